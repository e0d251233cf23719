#!/usr/bin/env bash
# Real-time factors of two builds side by side: runs BEFORE's and AFTER's vantrix-realtime in
# turn, RUNS times each, and prints the median of every case for both and their ratio. Taking
# turns spreads whatever else the machine does over both builds alike.
#
# Usage: bench/realtime_compare.sh BEFORE_BUILD_DIR AFTER_BUILD_DIR [RUNS]   (RUNS default 5)
set -euo pipefail
if [ $# -lt 2 ]; then
  echo "usage: realtime_compare.sh BEFORE_BUILD_DIR AFTER_BUILD_DIR [RUNS]" >&2
  exit 2
fi
before=$1/bench/vantrix-realtime
after=$2/bench/vantrix-realtime
runs=${3:-5}
for program in "$before" "$after"; do
  if [ ! -x "$program" ]; then
    echo "realtime_compare.sh: $program: no such program (build the vantrix-realtime target)" >&2
    exit 1
  fi
done
if ! [[ $runs =~ ^[1-9][0-9]*$ ]]; then
  echo "realtime_compare.sh: RUNS must be a positive whole number, not \"$runs\"" >&2
  exit 2
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for ((run = 0; run < runs; ++run)); do
  "$before" >>"$scratch/before"
  "$after" >>"$scratch/after"
done

# The case lines: "  (x) description ...   123.4x".
factors() { grep -E '^  \([a-z]\) .*x$' "$1" | sed -E 's/^  (\([a-z]\)).* ([0-9.]+)x$/\1 \2/'; }
factors "$scratch/before" >"$scratch/before.cases"
factors "$scratch/after" >"$scratch/after.cases"
median() { awk -v c="$2" '$1 == c { print $2 }' "$1" | sort -g | awk '{ v[NR] = $1 }
  END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

printf 'median real-time factor of %d runs each, taken in turns\n' "$runs"
printf '%-62s %9s %9s %7s\n' "case" "before" "after" "ratio"
while IFS= read -r line; do
  id=${line:2:3}
  name=$(sed -E 's/ +[0-9.]+x$//' <<<"${line:2}")
  b=$(median "$scratch/before.cases" "$id")
  a=$(median "$scratch/after.cases" "$id")
  awk -v n="$name" -v b="$b" -v a="$a" 'BEGIN { printf "%-62s %8.1fx %8.1fx %6.2fx\n", n, b, a, a / b }'
done < <(grep -E '^  \([a-z]\) .*x$' "$scratch/after" | awk '!seen[substr($0, 3, 3)]++')
