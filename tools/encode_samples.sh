#!/usr/bin/env bash
# Re-encodes the sample programs: samples/src/NAME.txt -> samples/NAME.ai.
# Each run draws new keys, so only run it after changing a source.
set -euo pipefail
cd "$(dirname "$0")/.."
cli=${CLI:-build/cybrawl-cli}
for source in samples/src/*.txt; do
  name=$(basename "$source" .txt)
  "$cli" encode "$source" "samples/$name.ai"
done
