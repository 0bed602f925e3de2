#!/usr/bin/env bash
# Plays the ten-sample battle for seeds 1..50 on both sample maps, every program tracing itself,
# then a mixed battle of the samples and two programs heavy in arithmetic, macros and blocks
# (tests/golden/programs) for seeds 1..25 on both maps, and compares the SHA-256 of each summary
# and Debug Watch trace with the recorded ones. A change that alters any battle shows here with
# the case that moved.
# usage: sample_battles.sh CLI SOURCE_DIR [--record]
set -euo pipefail
cli=$1
source_dir=$2
record=${3:-}
golden="$source_dir/tests/golden/sample_battles.sha256"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The samples with "debug on" as their first line, so the watched unit's trace has content.
names="hunter sniper minelayer medic tank crawler wolf drunkard"
for name in $names; do
  { printf 'debug on\n'; "$cli" decode "$source_dir/samples/$name.ai" | tr -d '\r'; } >"$work/$name.txt"
  "$cli" encode "$work/$name.txt" "$work/$name.ai"
done
for program in "$source_dir"/tests/golden/programs/*.txt; do
  name=$(basename "$program" .txt)
  "$cli" encode "$program" "$work/$name.ai"
done
cp "$source_dir/samples/crossroads.map" "$source_dir/samples/orchard.map" "$work/"

lines=()
for map in crossroads.map orchard.map; do
  for seed in $(seq 1 50); do
    watch=$(( seed % 10 + 1 ))
    (cd "$work" && "$cli" battle --dir . --map "$map" --seed "$seed" --watch "$watch" --trace trace.txt \
      hunter.ai sniper.ai minelayer.ai medic.ai tank.ai crawler.ai wolf.ai wolf.ai drunkard.ai hunter.ai \
      >summary.txt)
    lines+=("$(sha256sum <"$work/summary.txt" | cut -d' ' -f1) $(sha256sum <"$work/trace.txt" | cut -d' ' -f1) $map seed $seed")
  done
done
for map in crossroads.map orchard.map; do
  for seed in $(seq 1 25); do
    watch=$(( seed % 10 + 1 ))
    (cd "$work" && "$cli" battle --dir . --map "$map" --seed "$seed" --watch "$watch" --trace trace.txt \
      --damage 40 --ammo 20 calculator.ai blocks.ai hunter.ai wolf.ai calculator.ai blocks.ai sniper.ai \
      medic.ai calculator.ai blocks.ai >summary.txt)
    lines+=("$(sha256sum <"$work/summary.txt" | cut -d' ' -f1) $(sha256sum <"$work/trace.txt" | cut -d' ' -f1) $map seed $seed mixed")
  done
done

if [ "$record" = "--record" ]; then
  printf '%s\n' "${lines[@]}" >"$golden"
  echo "recorded ${#lines[@]} battles in $golden"
  exit 0
fi

printf '%s\n' "${lines[@]}" >"$work/now.sha256"
if ! diff "$golden" "$work/now.sha256" >"$work/diff.txt"; then
  echo "battles differ from the recorded ones (< recorded, > now; summary hash, trace hash, case):"
  cat "$work/diff.txt"
  exit 1
fi
echo "${#lines[@]} battles match their recorded summaries and traces"
