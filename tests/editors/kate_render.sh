#!/usr/bin/env bash
# The Kate definition (KSyntaxHighlighting) loads without a complaint and colours every line of
# every sample program: kate-syntax-highlighter renders each to
# HTML, and each non-blank line must hold a coloured span.
# usage: tests/editors/kate_render.sh SOURCE_DIR
set -euo pipefail
cd "${1:-$(dirname "$0")/../..}"
if ! command -v kate-syntax-highlighter >/dev/null; then
  echo "kate-syntax-highlighter is not installed: run scripts/setup (libkf5syntaxhighlighting-tools)" >&2
  exit 1
fi
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
mkdir -p "$data/org.kde.syntax-highlighting/syntax"
cp editors/kate/cybrawl.xml "$data/org.kde.syntax-highlighting/syntax/"
export XDG_DATA_HOME="$data" QT_QPA_PLATFORM=offscreen

status=0
for program in samples/src/*.txt; do
  if ! kate-syntax-highlighter --syntax Cybrawl --output-format html --output "$data/page.html" "$program" \
      2>"$data/complaints"; then
    echo "$program: kate-syntax-highlighter failed"; status=1
  fi
  if [ -s "$data/complaints" ]; then
    echo "$program: $(cat "$data/complaints")"; status=1
  fi
  # The page holds the program's lines in order inside <pre>; a line without a span kept its
  # default colour.
  uncoloured=$(awk 'NR == FNR { source[FNR] = $0; next }
                    /<pre>/ { inside = 1; sub(/.*<pre>/, ""); if ($0 == "") next }
                    inside { n++; if (source[n] ~ /[^ \r]/ && $0 !~ /<span/) print n ": " source[n] }
                    /<\/pre>/ { inside = 0 }' "$program" "$data/page.html")
  if [ -n "$uncoloured" ]; then
    echo "$program: lines left uncoloured:"; echo "$uncoloured"; status=1
  fi
done
[ $status -eq 0 ] && echo "the Kate definition colours every line of every sample program"
exit $status
