#!/usr/bin/env bash
# The VS Code extension folder is complete and agrees with itself: every file package.json names
# exists and parses, the grammar's scope is the one registered, and the script starts the server.
# usage: tests/editors/vscode_folder.sh SOURCE_DIR
set -euo pipefail
cd "${1:-$(dirname "$0")/../..}/editors/vscode"
node - <<'JS'
const fs = require('fs');
const path = require('path');
const problems = [];
const readJson = (file) => {
  try { return JSON.parse(fs.readFileSync(file, 'utf8')); }
  catch (e) { problems.push(`${file}: ${e.message}`); return {}; }
};
const pkg = readJson('package.json');
const contributes = pkg.contributes || {};
const languages = (contributes.languages || []).map((l) => l.id);
if (!fs.existsSync(pkg.main || '')) problems.push(`main ${pkg.main} is missing`);
for (const language of contributes.languages || []) {
  if (!(language.extensions || []).includes('.cbot')) problems.push(`${language.id} does not claim .cbot`);
  if (language.configuration) readJson(language.configuration);
}
for (const grammar of contributes.grammars || []) {
  const tm = readJson(grammar.path);
  if (tm.scopeName !== grammar.scopeName) problems.push(`${grammar.path} has scope ${tm.scopeName}, not ${grammar.scopeName}`);
  if (!languages.includes(grammar.language)) problems.push(`grammar for unknown language ${grammar.language}`);
  for (const [name, rule] of Object.entries(tm.repository || {}))
    for (const pattern of [rule.match, ...(rule.patterns || []).map((p) => p.match)].filter(Boolean))
      try { new RegExp(pattern.replace(/^\(\?i\)/, ''), 'i'); } catch (e) { problems.push(`${name}: ${e.message}`); }
}
if (!(contributes.grammars || []).length) problems.push('no grammar registered');
const script = fs.readFileSync(pkg.main || 'extension.js', 'utf8');
if (!/args:\s*\['lsp'\]/.test(script)) problems.push('the extension does not start "cybrawl-cli lsp"');
if (!(pkg.dependencies || {})['vscode-languageclient']) problems.push('vscode-languageclient is not a dependency');
if (problems.length) { console.error(problems.join('\n')); process.exit(1); }
console.log(`editors/vscode: ${languages.join(', ')} with ${contributes.grammars.length} grammar(s)`);
JS
