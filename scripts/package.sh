#!/usr/bin/env bash
# Builds the package a musician installs on Linux: build/release/packages/vantrix_<version>_amd64.deb
# (the VST3 bundle with its factory bank in /usr/lib/vst3, vantrix-render in /usr/bin), and
# prints its contents and size.
# Usage: scripts/package.sh
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/scripts/common.sh"
cd "$root"

vantrix_ensure_packages
vantrix_build release vantrix_vst3 vantrix-render
rm -rf build/release/packages
(cd build/release && cpack >/dev/null)
deb=$(ls build/release/packages/*.deb)
dpkg-deb --info "$deb" | sed -n 's/^ \(Package\|Version\|Depends\|Installed-Size\):/package: \1:/p'
dpkg-deb --contents "$deb" | sed 's|^.* \./|package: /|' | grep -E 'bin/.|\.so$|\.json$|Presets/[^/]+/$'
# The packaged renderer plays a factory preset through the packaged plug-in.
unpacked=build/release/packages/unpacked
dpkg-deb -x "$deb" "$unpacked"
bundle="$unpacked/usr/lib/vst3/Vantrix.vst3"
echo "package: $("$unpacked/usr/bin/vantrix-render" --plugin "$bundle" --note C4 --out "$unpacked/check.wav" \
  --preset "$bundle/Contents/Resources/Presets/Keys/Poly Brass.vxp")"
echo "package: $deb, $(stat -c %s "$deb") bytes"
