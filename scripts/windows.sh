#!/usr/bin/env bash
# The Windows x64 module: cross-builds the windows preset with mingw-w64, runs its test suite
# under Wine, then checks that the Windows and the Linux module sound and store the same: the
# demo song rendered through each module (the largest difference in dB below full scale), and a
# preset file and a state chunk (with a non-ASCII preset path) written by each and read by the
# other, the factory bank, and the editor's picture drawn by each (the largest pixel difference);
# then makes the .zip package for Windows users. The Linux side is
# the release preset, built here if needed.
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
# A test program that Wine failed to start (seen once in hundreds of runs: no output, failed at
# once) gets a second run; a test that fails on its own fails both.
ctest --preset windows -j"$(nproc)" --repeat until-pass:2

# The module exports its three entry points only and imports only DLLs every Windows has.
module="$root/build/windows/Vantrix.vst3/Contents/x86_64-win/Vantrix.vst3"
exports=$(x86_64-w64-mingw32-objdump -p "$module" |
  sed -n 's/^[[:space:]]*\[ *[0-9]*\] \([A-Za-z_][A-Za-z_0-9]*\)$/\1/p' | sort | tr '\n' ' ')
if [ "$exports" != "ExitDll GetPluginFactory InitDll " ]; then
  echo "windows: the module exports $exports" >&2
  exit 1
fi
system_dlls=" KERNEL32.dll msvcrt.dll ole32.dll SHELL32.dll USER32.dll ADVAPI32.dll GDI32.dll "
for dll in $(x86_64-w64-mingw32-objdump -p "$module" | sed -n 's/^[[:space:]]*DLL Name: //p'); do
  if [[ "$system_dlls" != *" $dll "* ]]; then
    echo "windows: the module imports $dll, which is not a system DLL" >&2
    exit 1
  fi
done
echo "windows: the module exports ${exports% } and imports system DLLs only ($(stat -c %s "$module") bytes)"

vantrix_build release vantrix-render vantrix_vst3 vantrix-wav-diff vantrix-png-diff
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

# The installed bundle is the built one, with the moduleinfo.json of the Linux bundle.
cmake --install build/windows --component vst3 --prefix "$compare/install" >/dev/null
cmp "$compare/install/Vantrix.vst3/Contents/x86_64-win/Vantrix.vst3" "$module"
cmp "$compare/install/Vantrix.vst3/Contents/Resources/moduleinfo.json" \
  "$linux_module/Contents/Resources/moduleinfo.json"
echo "windows: the installed bundle holds the module and the same moduleinfo.json as on Linux"
# The factory bank, compiled under Wine by the Windows vantrix-preset, is the Linux one.
diff -r "$compare/install/Vantrix.vst3/Contents/Resources/Presets" \
  "$linux_module/Contents/Resources/Presets"
echo "windows: the installed bundle holds the same factory bank as on Linux"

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

# The editor draws the same pixels on both systems: its picture at every zoom, headless, with a
# few settings that change what the controls show.
editor_settings=(--set "Osc1 Type=Pulse" --set "Filter Cutoff=0.3" --set "Unison Voices=4")
for scale in 0.7 1 1.5 2; do
  (cd linux && "$linux_render" "${editor_settings[@]}" --editor-png "editor-$scale.png" \
    --scale "$scale" >>reports.txt)
  (cd windows && windows_render "${editor_settings[@]}" --editor-png "editor-$scale.png" \
    --scale "$scale" >>reports.txt)
  echo "windows: the editor at zoom $scale, Windows against Linux:"
  "$root/build/release/tools/render/vantrix-png-diff" --max "${VANTRIX_EDITOR_PIXEL_TOLERANCE:-0}" \
    "linux/editor-$scale.png" "windows/editor-$scale.png"
done

# The package for Windows users: the bundle and its install note in a .zip.
(cd "$root/build/windows" && rm -rf packages && cpack >/dev/null)
zip=$(ls "$root"/build/windows/packages/*.zip)
contents=$(cmake -E tar tf "$zip")
for entry in INSTALL.txt Vantrix.vst3/Contents/x86_64-win/Vantrix.vst3 \
  Vantrix.vst3/Contents/Resources/moduleinfo.json "Vantrix.vst3/Contents/Resources/Presets/Pad/"; do
  if ! grep -qxF "$entry" <<<"$contents"; then
    echo "windows: $zip lacks $entry" >&2
    exit 1
  fi
done
echo "windows: $zip, $(stat -c %s "$zip") bytes"
