#!/usr/bin/env bash
# The README's GNU parallel recipe, end to end: a small ladder's plan played as N shares through
# parallel, one share killed midway and one share's results lost; rank refuses the ladder until
# the two shares are rerun with the recipe's own command, then ranks it as `ladder` does.
# Usage: ladder_parallel.sh CYBRAWL_CLI SOURCE_DIR
set -euo pipefail
cli=$1
source_dir=$2
command -v parallel >/dev/null || { echo "GNU parallel is missing; scripts/setup installs it" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir bots results logs
for bot in hunter tank wolf medic sniper; do cp "$source_dir/samples/$bot.ai" bots/; done
PATH="$(dirname "$cli"):$PATH"

fail() { echo "ladder_parallel: $*" >&2; exit 1; }

cybrawl-cli ladder --dir bots --rounds 4 --seed 9 > direct.txt
cybrawl-cli ladder --dir bots --rounds 4 --seed 9 --plan > plan.jsonl

# The recipe: N written once.
N=4
play_share='cybrawl-cli run-battles --dir bots --share {}/'$N' --resume results/{}.jsonl < plan.jsonl 2> logs/{}.log'
seq 0 $((N - 1)) | parallel --will-cite -j 2 "$play_share"
cybrawl-cli rank results/*.jsonl > ranked.txt
cmp direct.txt ranked.txt || fail "the shares rank differently from the ladder"

# Share 1 killed while it plays: its input holds back after the plan's first twelve lines (three
# of its battles), so the kill comes midway.
rm results/1.jsonl
mkfifo feed
cybrawl-cli run-battles --dir bots --share 1/$N --resume results/1.jsonl < feed 2> logs/1.log &
player=$!
exec 3> feed
head -n 12 plan.jsonl >&3
for _ in $(seq 600); do
  [ "$(grep -c . results/1.jsonl 2>/dev/null || true)" = 3 ] && break
  sleep 0.1
done
kill -KILL "$player"
wait "$player" 2>/dev/null || true
exec 3>&-
[ "$(grep -c . results/1.jsonl)" = 3 ] || fail "the killed share kept $(grep -c . results/1.jsonl) results, not 3"
# Share 3's results lost.
rm results/3.jsonl

if cybrawl-cli rank results/*.jsonl > partial.txt 2> partial.err; then fail "rank took a ladder with missing shares"; fi
grep -q "battles have no result" partial.err || fail "rank did not name the missing battles: $(cat partial.err)"

# Rerunning the two shares, as the recipe says.
printf '%s\n' 1 3 | parallel --will-cite -j 2 "$play_share"
cybrawl-cli rank results/*.jsonl > ranked.txt
cmp direct.txt ranked.txt || fail "the rerun shares rank differently from the ladder"
[ "$(cat results/*.jsonl | grep -c .)" = "$(grep -c . plan.jsonl)" ] || fail "a battle was played twice"
echo "ladder_parallel: $N shares, one killed and one lost, rank as the ladder"
