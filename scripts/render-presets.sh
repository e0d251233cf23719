#!/usr/bin/env bash
# Auditions the factory bank: renders every preset of the built bundle playing the audition
# phrase (resources/presets/audition.notes, a chord and a line) to a WAV file, and sets a
# spectrogram of each on a one-page overview. For listening and looking; not part of CI.
# Usage: scripts/render-presets.sh [OUTPUT-FOLDER]   (default build/release/audition)
#   OUTPUT-FOLDER/<folder>/<name>.wav, OUTPUT-FOLDER/overview.png
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=$(realpath -m "${1:-$root/build/release/audition}")
source "$root/scripts/common.sh"
cd "$root"

vantrix_ensure_packages "${VANTRIX_AUDITION_PACKAGES[@]}"
vantrix_build release vantrix-render vantrix_factory_bank
render=build/release/tools/render/vantrix-render
bank=build/release/Vantrix.vst3/Contents/Resources/Presets

notes=()
while IFS= read -r line; do
  [[ -z $line || $line == \#* ]] || notes+=(--note "$line")
done <resources/presets/audition.notes

rm -rf "$out"
mkdir -p "$out/spectrograms"
count=0
for preset in "$bank"/*/*.vxp; do
  folder=$(basename "$(dirname "$preset")")
  name=$(basename "$preset" .vxp)
  mkdir -p "$out/$folder"
  wav="$out/$folder/$name.wav"
  echo "render-presets: $folder / $name: $("$render" --preset "$preset" "${notes[@]}" --out "$wav")"
  sox -V1 "$wav" -n remix 1,2 rate 24k spectrogram -x 320 -y 129 -z 80 -c "" \
    -t "$folder / $name" -o "$out/spectrograms/$folder - $name.png"
  count=$((count + 1))
done
montage "$out"/spectrograms/*.png -tile 6x -geometry +2+2 "$out/overview.png"
echo "render-presets: $count presets in $out, overview in $out/overview.png"
