// The AI language's reference: every command, condition, directive, macro and variable with its
// syntax, help text and an example. Develop mode's built-in reference, the language server's hover
// and completion read it; help.rtf documents every entry (a test holds the page to the table).
#pragma once

#include <span>
#include <string_view>

namespace cybrawl {

enum class ReferenceKind {
    Directive,  // read by the fetch itself: name, author, password, blocks, labels
    Command,
    Condition,
    Macro,      // #cur_fuel ... : a value of the unit or the battle
    Variable,   // ~v0 .. ~v9
};

struct ReferenceEntry {
    std::string_view topic;    // the help page's heading the entry stands under
    ReferenceKind kind;
    std::string_view syntax;   // as the help page heads the entry
    std::string_view words;    // the lower-case words that name it in a line, '|' between them
    std::string_view help;
    std::string_view example;
};

std::span<const ReferenceEntry> language_reference();

// A found word of an entry in a line: the entry and the word's columns [begin, end).
struct ReferenceHit {
    const ReferenceEntry* entry = nullptr;
    size_t begin = 0;
    size_t end = 0;
};

// The entry whose word covers `column` of `line` (any letter case); the longest word wins, so
// "if scan found" names its condition rather than "if". A label line names the label entry.
ReferenceHit reference_at(std::string_view line, size_t column);

// Calls `take(word)` for each of the entry's words.
template <typename Take>
void for_each_word(const ReferenceEntry& entry, Take take) {
    std::string_view rest = entry.words;
    while (!rest.empty()) {
        const size_t bar = rest.find('|');
        take(rest.substr(0, bar));
        rest = bar == std::string_view::npos ? std::string_view{} : rest.substr(bar + 1);
    }
}

}  // namespace cybrawl
