// Starts `cybrawl-cli lsp` for Cybrawl programs (.cbot) and stops it with the editor.
const vscode = require('vscode');
const { LanguageClient, TransportKind } = require('vscode-languageclient/node');

let client;

function activate(context) {
  const command = vscode.workspace.getConfiguration('cybrawl').get('cliPath') || 'cybrawl-cli';
  const server = { command, args: ['lsp'], transport: TransportKind.stdio };
  client = new LanguageClient('cybrawl', 'Cybrawl', server, {
    documentSelector: [{ scheme: 'file', language: 'cybrawl' }],
  });
  context.subscriptions.push(client);
  return client.start();
}

function deactivate() {
  return client ? client.stop() : undefined;
}

module.exports = { activate, deactivate };
