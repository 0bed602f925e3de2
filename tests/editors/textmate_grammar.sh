#!/usr/bin/env bash
# The TextMate grammar (VS Code, Sublime Text, GitHub-style highlighters) against its syntax test
# files, with vscode-tmgrammar-test on VS Code's own tokenizer. scripts/setup installs the runner
# into editors/tests/node_modules.
# usage: tests/editors/textmate_grammar.sh SOURCE_DIR
set -euo pipefail
cd "${1:-$(dirname "$0")/../..}"
runner=editors/tests/node_modules/.bin/vscode-tmgrammar-test
if [ ! -x "$runner" ]; then
  echo "vscode-tmgrammar-test is not installed: run scripts/setup (it needs node and npm)" >&2
  exit 1
fi
"$runner" -g editors/vscode/syntaxes/cybrawl.tmLanguage.json 'editors/tests/*.test.cbot'
