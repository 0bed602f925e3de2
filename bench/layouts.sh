#!/usr/bin/env bash
# Runs benchmark cases once in each of several code layouts and gives their mean. A change of a
# point or two in a ratio like recording_cost_pct cannot be told from one build here: where the
# linker happens to put the functions moves that figure by as much (same source, 10 to 14 %). So
# the Release build is made with one section per function, and the benchmark linked again with
# lld for each layout, its functions shuffled by the layout's number.
#   bench/layouts.sh                         recording_cost_pct of BM_TenUnitRecordingCost, 8 layouts
#   bench/layouts.sh 16 TenUnitRecordingCost recording_cost_pct
# Needs lld (Debian package lld). Builds into build-layouts/.
set -euo pipefail
cd "$(dirname "$0")/.."
layouts=${1:-8}
filter=${2:-TenUnitRecordingCost}
counter=${3:-recording_cost_pct}
command -v ld.lld >/dev/null || { echo "bench/layouts.sh needs lld: apt-get install lld" >&2; exit 1; }

build=build-layouts
values=()
for layout in $(seq 1 "$layouts"); do
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCYBRAWL_BUILD_SHELL=OFF \
    -DCMAKE_CXX_FLAGS="-ffunction-sections" \
    -DCMAKE_EXE_LINKER_FLAGS="-fuse-ld=lld -Wl,--shuffle-sections=.text*=$layout" >/dev/null
  cmake --build "$build" -j"$(nproc)" --target cybrawl_bench >"$build/last-build.log" 2>&1 ||
    { cat "$build/last-build.log" >&2; exit 1; }
  # Three repetitions in each layout; their median is the layout's figure.
  value=$("$build/bench/cybrawl_bench" --benchmark_filter="$filter" --benchmark_repetitions=3 2>/dev/null |
    grep -o "$counter=[0-9.e+-]*" | head -3 | cut -d= -f2 | sort -g | sed -n 2p)
  [ -n "$value" ] || { echo "no $counter from $filter" >&2; exit 1; }
  echo "layout $layout: $counter $value"
  values+=("$value")
done
printf '%s\n' "${values[@]}" | awk -v c="$counter" '{ s += $1; if (NR == 1 || $1 < lo) lo = $1; if (NR == 1 || $1 > hi) hi = $1 }
  END { printf "mean over %d layouts: %s %.2f (from %.2f to %.2f)\n", NR, c, s / NR, lo, hi }'
