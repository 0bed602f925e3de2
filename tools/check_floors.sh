#!/usr/bin/env bash
# Fails when a file includes a header of a floor it may not use. The floors' libraries enforce
# the same at link time for calls; this catches headers used only for types and inline code.
# usage: tools/check_floors.sh [SOURCE_DIR]
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

# What each folder may include besides itself.
declare -A allowed=(
  [base]=""
  [effects]="base"
  [maps]="base"
  [ai]="base effects"
  [battle]="base effects maps ai"
  [replay]="base effects maps ai battle"
  [contest]="base effects maps ai battle replay"
  [cli]="base effects maps ai battle replay contest"
  [shell]="base effects maps ai battle replay contest"
  # A floor's tests use that floor and those below it, and the shared test helpers.
  [tests/base]="base support"
  [tests/effects]="base effects support"
  [tests/maps]="base maps support"
  [tests/ai]="base effects ai support"
  [tests/battle]="base effects maps ai battle support"
  [tests/replay]="base effects maps ai battle replay support"
  [tests/contest]="base effects maps ai battle replay contest support"
  [tests/cli]="base effects maps ai battle replay contest cli support"
)

status=0
for folder in "${!allowed[@]}"; do
  [ -d "$folder" ] || continue
  while IFS= read -r hit; do
    file=${hit%%:*}
    included=$(sed -E 's/.*#include "([^/"]+)\/.*/\1/' <<<"$hit")
    [ "$included" = "${folder#tests/}" ] && continue
    case " ${allowed[$folder]} " in
      *" $included "*) ;;
      *) echo "$file: $folder may not include $included/ (${hit#*:})"; status=1 ;;
    esac
  done < <(grep -rHE '^[[:space:]]*#[[:space:]]*include "[^/"]+/' "$folder" --include='*.h' --include='*.cpp' || true)
done
[ $status -eq 0 ] && echo "floors hold: every include points down"
exit $status
