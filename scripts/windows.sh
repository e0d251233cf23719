#!/usr/bin/env bash
# The Windows x64 module: cross-builds the windows preset with mingw-w64, runs its test suite
# under Wine, then checks that the Windows and the Linux module sound and store the same: the
# demo song rendered through each module (the largest difference in dB below full scale), and a
# preset file and a state chunk (with a non-ASCII preset path) written by each and read by the
# other. The Linux side is the release preset, built here if needed.
# Usage: scripts/windows.sh
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/scripts/common.sh"
cd "$root"

vantrix_ensure_packages "${VANTRIX_WINDOWS_PACKAGES[@]}"
vantrix_build windows
prefix="$root/build/windows/wineprefix"
# However this script ends, no Wine process of its prefix outlives it.
trap 'WINEPREFIX="$prefix" /usr/lib/wine/wineserver -w || true' EXIT
ctest --preset windows -j"$(nproc)"

vantrix_build release vantrix-render vantrix_vst3 vantrix-wav-diff
linux_render="$root/build/release/tools/render/vantrix-render"
linux_module="$root/build/release/Vantrix.vst3"
windows_render() {
  "$root/scripts/wine-run.sh" "$prefix" "$root/build/windows/tools/render/vantrix-render.exe" "$@"
}
windows_module="$root/build/windows/Vantrix.vst3"

compare="$root/build/windows/compare"
rm -rf "$compare"
mkdir -p "$compare/linux" "$compare/windows"
# Both runs name the preset by the same relative path, which the state chunk then stores.
preset="Bässe – Glöckchen ☃.vxp"
(cd "$compare/linux" &&
  "$linux_render" --plugin "$linux_module" --demo --out demo.wav &&
  "$linux_render" --plugin "$linux_module" --demo --save-preset "$preset" --state-out song.state)
(cd "$compare/windows" &&
  windows_render --plugin "$windows_module" --demo --out demo.wav &&
  windows_render --plugin "$windows_module" --demo --save-preset "$preset" --state-out song.state)

cd "$compare"
echo "windows: demo song, Windows module against Linux module:"
"$root/build/release/tools/render/vantrix-wav-diff" linux/demo.wav windows/demo.wav
cmp "linux/$preset" "windows/$preset"
cmp linux/song.state windows/song.state
echo "windows: preset file and state chunk are the same bytes on both systems"
# Each system reads the other's files and writes them again unchanged. (Wine writes its
# programs' output slowly to /dev/null, so the reports go to a file.)
(cd windows &&
  windows_render --plugin "$windows_module" --state-in ../linux/song.state \
    --state-out from-linux.state >>reports.txt &&
  windows_render --plugin "$windows_module" --preset "../linux/$preset" \
    --save-preset from-linux.vxp >>reports.txt)
(cd linux &&
  "$linux_render" --plugin "$linux_module" --state-in ../windows/song.state \
    --state-out from-windows.state >>reports.txt &&
  "$linux_render" --plugin "$linux_module" --preset "../windows/$preset" \
    --save-preset from-windows.vxp >>reports.txt)
cmp windows/from-linux.state linux/song.state
cmp linux/from-windows.state windows/song.state
cmp windows/from-linux.vxp "linux/$preset"
cmp linux/from-windows.vxp "windows/$preset"
echo "windows: each system reads the other's preset file and state chunk and writes them again unchanged"
