#!/usr/bin/env bash
# Regenerates every picture in docs/ with the game's screenshot tool: docs/NAME.png is the
# screen NAME (title, setup, battle, summary, debug-watch, scenarios, ladder, ...; map_editor.png is the
# screen editor). Usage: tools/screenshots.sh [BUILD_DIR]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
game="${1:-$root/build}/cybrawl"
[ -x "$game" ] || { echo "no game at $game: build the cybrawl target first" >&2; exit 1; }
status=0
for picture in "$root"/docs/*.png; do
  screen="$(basename "$picture" .png)"
  [ "$screen" = map_editor ] && screen=editor
  if QT_QPA_PLATFORM=offscreen "$game" --screenshot "$screen" "$picture"; then
    echo "docs/$screen.png"
  else
    status=1
  fi
done
exit $status
