#!/usr/bin/env bash
# Writes the editor's generated pictures anew, after a deliberate change of the layout table or
# of the background's drawing (src/ui/layout_background.cpp), or of anything the editor shows:
# the background picture at both sizes (resources/editor/background.png, background@2x.png), then,
# drawn over it, the whole editor's reference image (tests/golden/editor/editor.png) and the
# README's screenshot (docs/editor.png). Commit them with the change.
# Usage: scripts/regenerate-artwork.sh
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/scripts/common.sh"
cd "$root"

vantrix_ensure_packages
render=build/release/tools/render/vantrix-render
vantrix_build release vantrix-render
"$render" --background-png resources/editor/background.png
"$render" --background-png resources/editor/background@2x.png --scale 2
# The renderer embeds the pictures: built again, it draws the editor over the new background.
vantrix_build release vantrix-render
"$render" --editor-png tests/golden/editor/editor.png
cp tests/golden/editor/editor.png docs/editor.png
echo "artwork: background, reference image and screenshot written; commit them"
