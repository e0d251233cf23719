#!/usr/bin/env bash
# Instructions the instrument executes per second of audio, counted by valgrind's callgrind: the
# default patch playing the 8-note chord 48 52 55 59 62 65 69 72 for 20 s at 48 kHz in blocks
# of 256 frames, collecting only inside the engine's block loop (no start-up, no file writing).
# Unlike a wall-clock figure the count does not depend on what else the machine is doing.
#
# Usage: bench/instructions.sh [BUILD_DIR]   (default build/release; needs vantrix-render)
# Prints one line: "<count> M instructions per audio second".
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build/release}
render=$build/tools/render/vantrix-render
seconds=20

if ! command -v valgrind >/dev/null; then
  echo "instructions.sh: valgrind is not installed (apt-get install valgrind)" >&2
  exit 1
fi
if [ ! -x "$render" ]; then
  echo "instructions.sh: $render: no such program (build the vantrix-render target)" >&2
  exit 1
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

notes=()
for note in 48 52 55 59 62 65 69 72; do
  notes+=(--note "$note:100:0:$((seconds + 1))")
done
valgrind --tool=callgrind --callgrind-out-file="$scratch/callgrind.out" \
  --toggle-collect='VX_Engine::RenderBlock*' \
  "$render" "${notes[@]}" --seconds "$seconds" --rate 48000 --block 256 \
  --out "$scratch/chord.wav" >"$scratch/log" 2>&1 ||
  { cat "$scratch/log" >&2; exit 1; }

count=$(awk '/^totals:/ { print $2 }' "$scratch/callgrind.out")
if [ -z "$count" ] || [ "$count" -eq 0 ]; then
  echo "instructions.sh: nothing collected inside VX_Engine::RenderBlock" >&2
  exit 1
fi
awk -v n="$count" -v s="$seconds" 'BEGIN { printf "%.1f M instructions per audio second\n", n / s / 1e6 }'
