// cybrawl-cli lsp, driven as an editor drives it: a whole session on a program with known
// problems, messages no server should choke on, and the problems list against cybrawl-cli check.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/cli_run.h"
#include "support/lsp_client.h"

using namespace cybrawl;
using cybrawl::testing::LspClient;
using nlohmann::json;

namespace {

// The replies are compared with this exact string: the edits of a code action are keyed by it, and
// definition and references name it as their file. The text behind it is what didOpen and
// didChange send.
const char kUri[] = "file:///work/probe.cbot";

// Lines, from 0: the misspelt move (4), the capital label (5) that "goto hunt" (6) misses, a note (8).
const char kProgram[] =
    "name Probe\n"
    "start:\n"
    "scan forward\n"
    "if scan found enemy then fire weapon\n"
    "move forwrd\n"
    "Hunt:\n"
    "goto hunt\n"
    "goto start\n"
    "debug on\n";

// Builds the params that hover, completion and definition share. Both numbers count from 0, so
// at(kUri, 3, 27) is the fourth line and its 28th character. Nothing is checked here, which lets
// the refusal cases below send a line of -1.
json at(const char* uri, int line, int character) {
    return {{"textDocument", {{"uri", uri}}}, {"position", {{"line", line}, {"character", character}}}};
}

json range(int line, int begin, int end) {
    return {{"start", {{"line", line}, {"character", begin}}}, {"end", {{"line", line}, {"character", end}}}};
}

// Every session has to come through here before its other requests, since the server refuses them
// until it is initialized. The request is answered and the "initialized" notification then closes
// the handshake.
void initialize(LspClient& client) {
    const json reply = client.request("initialize", {{"processId", nullptr}, {"capabilities", json::object()}});
    const json& capabilities = reply["result"]["capabilities"];
    EXPECT_EQ(capabilities["hoverProvider"], true) << reply;
    EXPECT_EQ(capabilities["definitionProvider"], true);
    // 1 is full synchronisation in the protocol, which is why the didChange below sends the
    // complete program and no range.
    EXPECT_EQ(capabilities["textDocumentSync"]["change"], 1) << "whole texts on change";
    client.notify("initialized", json::object());
}

// A notification has no reply, so a test sees its effect through diagnostics_for. The default
// version 1 leaves 2 for the first change.
void open(LspClient& client, const std::string& uri, const std::string& text, int version = 1) {
    client.notify("textDocument/didOpen",
                  {{"textDocument", {{"uri", uri}, {"languageId", "cybrawl"}, {"version", version}, {"text", text}}}});
}

// "LINE: [note: ]message" per diagnostic, as cybrawl-cli check words them.
std::vector<std::string> as_check_lines(const json& diagnostics) {
    std::vector<std::string> lines;
    for (const json& d : diagnostics["diagnostics"])
        lines.push_back(std::to_string(d["range"]["start"]["line"].get<int>() + 1) + ": " +
                        (d["severity"] == 3 ? "note: " : "") + d["message"].get<std::string>());
    return lines;
}

// The steps share one server and one document, so each relies on the text the earlier ones left.
// After the change the misspelt move is gone, but the label is still "Hunt": the code action's
// edit is only inspected, not applied. Later expectations count on that capital.
TEST(LspCommand, AnEditorSessionFromOpenToExit) {
    LspClient client;
    initialize(client);
    open(client, kUri, kProgram);

    const json first = client.diagnostics_for(kUri);
    // An ASSERT, because the lines below index into the array.
    ASSERT_EQ(first["diagnostics"].size(), 3u) << first;
    const json& misspelt = first["diagnostics"][0];
    EXPECT_EQ(misspelt["range"], range(4, 0, 11));
    EXPECT_EQ(misspelt["severity"], 1);
    // rfind with position 0 matches only at the start, so this asks for a prefix and leaves the
    // rest of the message free.
    EXPECT_EQ(misspelt["message"].get<std::string>().rfind("\"move forwrd\" is not a command", 0), 0u);
    const json& label_case = first["diagnostics"][1];
    // "goto " fills columns 0 to 4, so the label stands in 5 to 9, end exclusive.
    EXPECT_EQ(label_case["range"], range(6, 5, 9)) << "the span of the label goto misses";
    const json& note = first["diagnostics"][2];
    EXPECT_EQ(note["range"], range(8, 0, 8));
    EXPECT_EQ(note["severity"], 3) << "\"debug on\" is a note";

    // The certain fix: the label in lower case.
    const json actions = client.request("textDocument/codeAction",
                                        {{"textDocument", {{"uri", kUri}}}, {"range", range(6, 0, 9)},
                                         {"context", {{"diagnostics", json::array()}}}})["result"];
    // The request covers the goto line and passes no diagnostics of its own, so the server has to
    // find the fix from the program. The edit it offers is on another line, 5, where the label is
    // written.
    ASSERT_EQ(actions.size(), 1u) << actions;
    const json edit = actions[0]["edit"]["changes"][kUri][0];
    // Five characters, "Hunt:" with its colon, which is why the new text carries a colon as well.
    EXPECT_EQ(edit["range"], range(5, 0, 5));
    EXPECT_EQ(edit["newText"], "hunt:");

    std::string fixed = kProgram;
    // Only this one word changes and no line is added, so the line numbers used further down still
    // hold.
    fixed.replace(fixed.find("forwrd"), 6, "forward");
    client.notify("textDocument/didChange", {{"textDocument", {{"uri", kUri}, {"version", 2}}},
                                             {"contentChanges", json::array({{{"text", fixed}}})}});
    const json second = client.diagnostics_for(kUri);
    // The version ties this list to the change; a list still answering the opening would carry 1.
    EXPECT_EQ(second["version"], 2);
    ASSERT_EQ(second["diagnostics"].size(), 2u) << second;
    EXPECT_EQ(second["diagnostics"][0]["range"]["start"]["line"], 6) << "the fixed line has no problem left";

    // Column 27 falls inside "fire", as "if scan found enemy then " takes up columns 0 to 24. The
    // range in the answer spans the whole two-word command, 25 to 36.
    const json hover = client.request("textDocument/hover", at(kUri, 3, 27))["result"];
    const std::string help = hover["contents"]["value"];
    EXPECT_NE(help.find("**fire weapon**"), std::string::npos) << help;
    EXPECT_NE(help.find("`if scan found enemy then fire weapon`"), std::string::npos) << "with its example";
    EXPECT_EQ(hover["range"], range(3, 25, 36));
    EXPECT_TRUE(client.request("textDocument/hover", at(kUri, 0, 7))["result"].is_null()) << "a name is no command";

    std::vector<std::string> labels;
    // Column 5 is directly behind "goto ". The labels are expected in program order and in the
    // program's own spelling, hence "Hunt" after "start".
    const json after_goto = client.request("textDocument/completion", at(kUri, 7, 5));
    for (const json& item : after_goto["result"]) labels.push_back(item["label"].get<std::string>());
    EXPECT_EQ(labels, (std::vector<std::string>{"start", "Hunt"})) << "after goto, the program's labels only";
    bool offers_commands = false;
    const json new_line = client.request("textDocument/completion", at(kUri, 9, 0));
    for (const json& item : new_line["result"]) offers_commands |= item["label"] == "move forward";
    EXPECT_TRUE(offers_commands) << "a new line is offered the commands";

    // Column 7 lies within "start" on the goto line. The answer is the label without its colon,
    // five characters of "start:".
    EXPECT_EQ(client.request("textDocument/definition", at(kUri, 7, 7))["result"],
              (json{{"uri", kUri}, {"range", range(1, 0, 5)}}));
    const json uses = client.request("textDocument/references",
                                     {{"textDocument", {{"uri", kUri}}}, {"position", {{"line", 1}, {"character", 2}}},
                                      {"context", {{"includeDeclaration", true}}}})["result"];
    EXPECT_EQ(uses, (json::array({{{"uri", kUri}, {"range", range(1, 0, 5)}}, {{"uri", kUri}, {"range", range(7, 5, 10)}}})));
    const json symbols = client.request("textDocument/documentSymbol", {{"textDocument", {{"uri", kUri}}}})["result"];
    ASSERT_EQ(symbols.size(), 2u) << symbols;
    EXPECT_EQ(symbols[0]["name"], "start");
    EXPECT_EQ(symbols[0]["range"]["end"]["line"], 4) << "a label's section ends before the next label";
    EXPECT_EQ(symbols[1]["name"], "Hunt");

    // The order matters: exit after shutdown ends the process with 0, while exit alone gives 1, as
    // the next test checks.
    EXPECT_TRUE(client.request("shutdown", nullptr)["result"].is_null());
    client.notify("exit", nullptr);
    EXPECT_EQ(client.wait_for_exit(), 0);
}

// One server takes every broken message in turn. That it goes on is shown by the later requests
// being answered and by the exit code at the end.
TEST(LspCommand, AnswersEveryBrokenMessageAndGoesOn) {
    LspClient client;
    // Sent before the handshake on purpose. The refusal must not spoil the session, since
    // initialize follows on the same connection.
    const json early = client.request("textDocument/hover", at(kUri, 0, 0));
    EXPECT_EQ(early["error"]["code"], -32002) << "nothing before initialize";
    initialize(client);
    open(client, kUri, kProgram);

    // The length counts bytes, so "not json!" is framed with 9. A correct frame makes sure the
    // body alone is at fault in the cases that use it.
    auto framed = [](const std::string& body) { return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body; };
    // Cases that fail before a valid request exists. -32700 is a parse error, for bad headers or a
    // body that is not UTF-8 JSON; -32600 is for JSON that parses but is not a request. The cases
    // with a bad header send no body, so the next message starts directly after their blank line.
    struct Unreadable {
        const char* what;
        std::string bytes;
        int code;
    } unreadable[] = {
        {"no JSON", framed("not json!"), -32700},
        {"text that is no UTF-8", framed("{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"\xff\"}"), -32700},
        {"no Content-Length", "Content-Type: x\r\n\r\n", -32700},
        {"a length that is no number", "Content-Length: ten\r\n\r\n", -32700},
        {"a length far too large", "Content-Length: 99999999999\r\n\r\n", -32700},
        {"a header line without a colon", "Content-Length 5\r\n\r\n", -32700},
        {"an array", framed("[]"), -32600},
        {"no method", framed("{\"jsonrpc\":\"2.0\",\"id\":null}"), -32600},
        {"an id of the wrong type", framed("{\"jsonrpc\":\"2.0\",\"id\":[1],\"method\":\"shutdown\"}"), -32600},
    };
    // Each error is awaited before the next bytes go out, so a code can't be credited to the wrong
    // case.
    for (const Unreadable& u : unreadable) {
        SCOPED_TRACE(u.what);
        client.send_raw(u.bytes);
        EXPECT_EQ(client.next_unreadable_response()["error"]["code"], u.code);
    }

    // Proper requests that are refused for what they ask, and so answered under their own id.
    // -32602 stands for bad params, including a line of 1e300 that is a JSON number but fits no
    // integer; -32601 for a method the server lacks; -32600 for a second initialize.
    struct Refused {
        const char* method;
        json params;
        int code;
    } refused[] = {
        {"textDocument/hover", {{"textDocument", {{"uri", kUri}}}, {"position", "here"}}, -32602},
        {"textDocument/hover", at(kUri, -1, 0), -32602},
        {"textDocument/hover", {{"textDocument", {{"uri", kUri}}}, {"position", {{"line", 1e300}, {"character", 0}}}}, -32602},
        {"textDocument/definition", at("file:///not/open.cbot", 0, 0), -32602},
        {"textDocument/formatting", {{"textDocument", {{"uri", kUri}}}}, -32601},
        {"initialize", json::object(), -32600},
    };
    for (const Refused& r : refused) {
        // The parentheses build a std::string first. Without them two char pointers would be
        // added, which does not compile.
        SCOPED_TRACE(r.method + (" " + r.params.dump()));
        EXPECT_EQ(client.request(r.method, r.params)["error"]["code"], r.code);
    }
    // A notification with params of the wrong shape changes nothing and gets no answer.
    client.notify("textDocument/didChange", {{"textDocument", 7}});
    // Positions past the end of a line or of the program are answered, not refused.
    EXPECT_TRUE(client.request("textDocument/hover", at(kUri, 500, 900))["result"].is_null());
    EXPECT_EQ(client.diagnostics_for(kUri)["diagnostics"].size(), 3u) << "the program is as it was opened";
    client.notify("exit", nullptr);
    EXPECT_EQ(client.wait_for_exit(), 1) << "exit without shutdown";
}

// Programs that show every kind of problem the checker reports (the 1001-line one aside).
std::vector<std::pair<std::string, std::string>> checker_programs() {
    auto lines_of = [](int count, const std::string& line) {
        std::string text;
        for (int i = 0; i < count; ++i) text += line + "\n";
        return text;
    };
    // The four words here grow by two for each " + 1". w is the count before adding and runs 4, 6,
    // ... 100, which makes 49 rounds and a line of 102 words.
    std::string math = "math v1 = 1";
    for (int w = 4; w < 102; w += 2) math += " + 1";
    return {
        {"misspelt.cbot", "name Bot\nmove forwrd\nif scan found enemy fire weapon\nif facing nort then turn left\n"},
        {"blocks.cbot", "turn left\nend if\nif shield is up then\nlower shield\n" + lines_of(51, "if facing north then")},
        {"labels.cbot", "goto hideout\nHunt:\ngoto hunt\nloop:\nloop:\ngoto far\n" + lines_of(494, "") + "far:\n"},
        {"late.cbot", "turn left\n" + lines_of(498, "; padding") + "fire weapon\n"},
        {"operators.cbot", "if ammo is >= 5 then fire weapon\nif ammo is > 100 then beep\nif value 3 == 3 then beep\n"
                           "if x coordinate is = 123 then turn left\n" + math + "\nscan forwards\ndebug on\ndebug on\n"},
    };
}

// Gives each program to both commands, as a file to check and as an opened text to the server, and
// compares the two lists. A problem worded, numbered or ordered differently in one of them fails
// here.
TEST(LspCommand, TheProblemsListIsWhatCheckPrints) {
    cybrawl::testing::TempFolder dir;
    std::vector<std::pair<std::string, std::string>> programs = checker_programs();
    const std::filesystem::path source(CYBRAWL_SOURCE_DIR);
    // The iterator's order is not fixed, which does no harm because every program is compared on
    // its own.
    for (const std::filesystem::path folder : {source / "samples/src", source / "tests/golden/programs"})
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            programs.push_back({entry.path().filename().string(), cybrawl::testing::read_bytes(entry.path())});
    // Makes sure the .ai branch below runs at least once.
    programs.push_back({"tutor.ai", cybrawl::testing::read_bytes(source / "samples/tutor.ai")});

    LspClient client;
    initialize(client);
    // All programs stay open in one server, kept apart by their URIs.
    for (const auto& [name, text] : programs) {
        SCOPED_TRACE(name);
        dir.write(name, text);
        const auto check = cybrawl::testing::run_cli(dir, "check '" + name + "'");
        std::vector<std::string> printed;
        // Cuts the output at its newlines; end is set in the condition, and text after the last
        // newline is ignored. From each line the file name and the one character behind it are
        // dropped, which leaves "LINE: message" as as_check_lines writes it.
        for (size_t at = 0, end; (end = check.out.find('\n', at)) != std::string::npos; at = end + 1)
            printed.push_back(check.out.substr(at + name.size() + 1, end - at - name.size() - 1));
        const std::string uri = "file://" + dir.file(name);
        open(client, uri, text);
        std::vector<std::string> listed = as_check_lines(client.diagnostics_for(uri));
        if (name.ends_with(".ai")) {
            // An AI file's problems stand where the program line's codes begin, named by the line.
            ASSERT_EQ(listed.size(), printed.size());
            for (size_t k = 0; k < printed.size(); ++k) {
                // The text before the first colon is the program's line number. It is looked for
                // in the message, because the diagnostic's own line counts lines of the .ai file.
                const std::string number = printed[k].substr(0, printed[k].find(':'));
                EXPECT_NE(listed[k].find("program line " + number + ": "), std::string::npos) << listed[k];
            }
            continue;
        }
        EXPECT_EQ(listed, printed);
    }
    EXPECT_TRUE(client.request("shutdown", nullptr)["result"].is_null());
}

}  // namespace
