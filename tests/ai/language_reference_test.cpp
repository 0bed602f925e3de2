// The language reference: the help page documents every entry in the table's own words, every
// word the interpreter acts on has an entry, and the cursor finds the entry it stands on.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>

#include "ai/command_table.h"
#include "ai/language_reference.h"
#include "ai/macro_expansion.h"
#include "effects/close_weapons.h"
#include "effects/scanning.h"
#include "support/temp_folder.h"

using namespace cybrawl;

namespace {

// The two texts compared for one entry. Its syntax is the map key and so is not repeated here.
struct PageEntry {
    std::string help;
    std::string example;
};

// help.rtf's entries: "\b SYNTAX\b0\f0  - HELP\par", then "Example:\i0  \f1 EXAMPLE\f0".
std::map<std::string, PageEntry> help_page_entries(const std::string& rtf) {
    // Group 1 ends at the first backslash, so a heading with RTF control words inside it yields no
    // entry. The example must stand on the line right after the one closed by \par, because
    // [^\r\n]* cannot cross a second line break.
    static const std::regex entry(R"(\\b ([^\\]+)\\b0\\f0  - ([^\r\n]*)\\par\r?\n[^\r\n]*Example:\\i0  \\f1 ([^\\]*)\\f0)");
    std::map<std::string, PageEntry> entries;
    // A default-constructed iterator marks the end. A syntax headed twice on the page keeps its
    // later entry.
    for (auto it = std::sregex_iterator(rtf.begin(), rtf.end(), entry); it != std::sregex_iterator(); ++it)
        entries[(*it)[1]] = {(*it)[2], (*it)[3]};
    return entries;
}

std::string help_page() {
    return cybrawl::testing::read_bytes(std::string(CYBRAWL_SOURCE_DIR) + "/assets/help.rtf");
}

// Values need no headed entry on the page, so the test below only looks for their text.
bool is_value(ReferenceKind kind) { return kind == ReferenceKind::Macro || kind == ReferenceKind::Variable; }

TEST(LanguageReference, TheHelpPageDocumentsEveryEntryInTheTablesWords) {
    const std::string rtf = help_page();
    const std::map<std::string, PageEntry> page = help_page_entries(rtf);
    ASSERT_FALSE(page.empty()) << "help.rtf's entries are no longer where the test looks for them";
    std::map<std::string, bool> in_table;
    for (const ReferenceEntry& entry : language_reference()) {
        SCOPED_TRACE(std::string(entry.syntax));
        if (is_value(entry.kind)) {
            // This searches the raw RTF, so a value counts as listed wherever its characters stand
            // unbroken, an example included.
            EXPECT_NE(rtf.find(entry.syntax), std::string::npos) << "help.rtf lists the value";
            continue;
        }
        // Remembered for the reverse check after the loop, which finds entries that the page has
        // and the table lacks.
        in_table[std::string(entry.syntax)] = true;
        const auto documented = page.find(std::string(entry.syntax));
        // The check has to stop the test here, since the next lines dereference the iterator.
        ASSERT_NE(documented, page.end()) << "help.rtf has no entry headed so";
        EXPECT_EQ(documented->second.help, entry.help);
        EXPECT_EQ(documented->second.example, entry.example);
    }
    for (const auto& [syntax, text] : page) EXPECT_TRUE(in_table.count(syntax)) << "only help.rtf has " << syntax;
    // Every value the page names has an entry of its own.
    static const std::regex value_name("#[a-z_]+");
    for (auto it = std::sregex_iterator(rtf.begin(), rtf.end(), value_name); it != std::sregex_iterator(); ++it) {
        // The name alone is the whole line, so column 0 stands on it.
        const std::string name = it->str();
        const ReferenceHit hit = reference_at(name, 0);
        EXPECT_TRUE(hit.entry != nullptr && hit.entry->kind == ReferenceKind::Macro) << name;
    }
}

TEST(LanguageReference, EveryWordTheInterpreterActsOnHasAnEntryOfItsKind) {
    struct Word {
        std::string text;
        ReferenceKind kind;
    };
    std::vector<Word> words;
    for (const CommandRowMatch& row : command_table_rows()) {
        if (row.role == CommandRole::Scan) continue;  // "scan" hands the line on; the scans' names follow
        // Other roles count as commands. A new condition role must be added here, or its words are
        // expected under the wrong kind.
        const bool condition = row.role == CommandRole::Condition || row.role == CommandRole::OperatorCondition ||
                               row.role == CommandRole::ValueCondition;
        words.push_back({std::string(row.literal), condition ? ReferenceKind::Condition : ReferenceKind::Command});
    }
    for (const ScanName& scan : kScanNames) words.push_back({std::string(scan.text), ReferenceKind::Command});
    for (std::string_view weapon : kCloseWeaponCommands) words.push_back({std::string(weapon), ReferenceKind::Command});
    // The ten names share a single entry, "~v0 ... ~v9", as the cursor test shows.
    for (int v = 0; v <= 9; ++v) words.push_back({"~v" + std::to_string(v), ReferenceKind::Variable});
    for (const Word& word : words) {
        SCOPED_TRACE(word.text);
        const ReferenceHit hit = reference_at(word.text, 0);
        ASSERT_NE(hit.entry, nullptr);
        EXPECT_EQ(hit.entry->kind, word.kind);
    }
    // The opposite direction: a macro entry must name a word that the expansion knows.
    for (const ReferenceEntry& entry : language_reference()) {
        if (entry.kind != ReferenceKind::Macro) continue;
        EXPECT_TRUE(is_macro_name(entry.words)) << entry.words << " is no value the fetch replaces";
    }
}

TEST(LanguageReference, TheCursorFindsTheLongestWordItStandsOn) {
    // Columns count from 0 and end is one past the last character: "fire weapon" covers 25 to 36,
    // eleven characters. Column 21 lies on "then", outside "if scan found", so the general "if
    // CONDITION then COMMAND" answers. "turn lefty" finds nothing because only whole words match.
    struct Case {
        const char* line;
        size_t column;
        const char* syntax;  // nullptr: no entry
        size_t begin, end;
    } cases[] = {
        {"if scan found enemy then fire weapon", 0, "if scan found WORD then COMMAND", 0, 13},
        {"if scan found enemy then fire weapon", 27, "fire weapon", 25, 36},
        {"if scan found enemy then fire weapon", 21, "if CONDITION then COMMAND", 20, 24},
        {"IF DAMAGE IS > 5 THEN GOTO RUN", 4, "if damage is OP NN then COMMAND", 0, 12},
        {"math v1 = #x_pos + ~v2", 12, "#x_pos", 10, 16},
        {"math v1 = #x_pos + ~v2", 20, "~v0 ... ~v9", 19, 22},
        {"  hunt:", 3, "label:", 2, 7},
        {"  hunt:", 0, nullptr, 0, 0},
        {"; move forward", 4, nullptr, 0, 0},
        {"turn lefty", 1, nullptr, 0, 0},
        {"goto hunt", 6, nullptr, 0, 0},
        {"scan right", 9, "scan forward / scan left / scan right", 0, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.line) + " @" + std::to_string(c.column));
        const ReferenceHit hit = reference_at(c.line, c.column);
        if (c.syntax == nullptr) {
            // The streamed text is evaluated only when the check fails, and then entry is not
            // null.
            EXPECT_EQ(hit.entry, nullptr) << hit.entry->syntax;
            continue;
        }
        ASSERT_NE(hit.entry, nullptr);
        EXPECT_EQ(hit.entry->syntax, c.syntax);
        EXPECT_EQ(hit.begin, c.begin);
        EXPECT_EQ(hit.end, c.end);
    }
}

}  // namespace
