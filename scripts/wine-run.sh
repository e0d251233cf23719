#!/usr/bin/env bash
# Runs a Windows program of the cross build under Wine:
#   scripts/wine-run.sh PREFIX PROGRAM.exe [ARGS...]
# PREFIX is a Wine prefix of the build folder's own, made on first use (never the user's
# ~/.wine). The program's exit status is passed on; a program still running after
# $VANTRIX_WINE_TIMEOUT seconds (default 600) is stopped and the status is 124.
set -euo pipefail
export WINEPREFIX=$1
shift
export WINEDEBUG=-all
# Wine turns the arguments into the program's UTF-16 command line by the locale's encoding.
export LC_ALL=C.UTF-8
# A new prefix would otherwise offer to download Mono and Gecko, which nothing here needs.
export WINEDLLOVERRIDES="mscoree,mshtml="
wine=${VANTRIX_WINE:-/usr/lib/wine/wine64}

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  # Tests start in parallel: the first makes the prefix, the others wait for it. Wine's own
  # messages go to a file (sent to /dev/null, Wine writes many times slower).
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 9
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      timeout 300 "$wine" wineboot --init >"$WINEPREFIX.log" 2>&1
    fi
  ) 9>"$WINEPREFIX.lock"
fi
exec timeout --kill-after=10 "${VANTRIX_WINE_TIMEOUT:-600}" "$wine" "$@"
