#!/usr/bin/env bash
# Installs the build into a staging folder and checks what a desktop needs: both programs in bin/,
# a valid desktop entry whose command and icon are installed, the icon in the hicolor sizes, and
# the man pages. Usage: install_check.sh BUILD_DIR
set -euo pipefail
build="$1"
stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT

DESTDIR="$stage" cmake --install "$build" --prefix /usr >/dev/null
root="$stage/usr"
fail() { echo "FAIL: $*" >&2; exit 1; }

for program in cybrawl cybrawl-cli; do
  [ -x "$root/bin/$program" ] || fail "bin/$program is not installed"
done
"$root/bin/cybrawl-cli" --help >/dev/null 2>&1 || fail "the installed cybrawl-cli does not run"

entry="$root/share/applications/cybrawl.desktop"
[ -f "$entry" ] || fail "no desktop entry"
desktop-file-validate "$entry" || fail "the desktop entry does not validate"
exec_line="$(sed -n 's/^Exec=//p' "$entry")"
[ -x "$root/bin/${exec_line%% *}" ] || fail "the entry starts '$exec_line', which is not installed"
icon="$(sed -n 's/^Icon=//p' "$entry")"
for size in 16 32 48 64 128 256; do
  png="$root/share/icons/hicolor/${size}x${size}/apps/$icon.png"
  [ -f "$png" ] || fail "no ${size}x${size} icon"
  [ "$(identify -format '%wx%h' "$png")" = "${size}x${size}" ] || fail "the ${size}x${size} icon has another size"
done

for page in cybrawl cybrawl-cli; do
  man_page="$root/share/man/man6/$page.6"
  [ -f "$man_page" ] || fail "no man page for $page"
  man -l "$man_page" 2>/dev/null | grep -q "^NAME" || fail "the man page of $page does not render"
done
echo "installed and checked in $stage"
