/*
 * Turns a text into printed pages in stages: spool_content and spool_lines make lines of it,
 * wrap_lines fits them to a width, and break_into_pages adds titles and headers. Wrapping has to
 * come before page breaking, since every piece of a wrapped line takes up a line of its page. No
 * state is kept between calls.
 */
#include "shell/print_pages.h"

namespace cybrawl::shell {

namespace {

constexpr int kAiFileRuleLength = 70;
// Title and text fill lines_per_page() exactly: 1 title and 58 text lines (60 - 2) make 59, as do
// 2 header and 57 text lines on later pages.
constexpr PageBreaking kPlainText{2, 60};
// Three title lines take the room of the AI file printout's first page.
constexpr PageBreaking kAiFileText{4, 59};

}  // namespace

PageBreaking page_breaking(TextPrintout kind) { return kind == TextPrintout::AiFile ? kAiFileText : kPlainText; }

std::vector<std::string> title_lines(TextPrintout kind, const PrintStamp& stamp, std::string_view file_name) {
    const std::string when = stamp.date + " " + stamp.time;
    switch (kind) {
    case TextPrintout::BattleSummary: return {"Battle Summary Printout " + when};
    case TextPrintout::DebugWatch: return {"Debug Watch Printout " + when};
    case TextPrintout::TournamentSummary: return {"Tournament Summary Printout " + when};
    case TextPrintout::AiFile:
        return {"AI File Printout for: " + std::string(file_name) + " " + when, std::string(kAiFileRuleLength, '-'),
                " "};
    }
    return {};
}

std::string spool_content(std::string_view text) { return std::string(text) + "\r\n"; }

std::vector<std::string> spool_lines(std::string_view spool) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Text ending in its own line break yields a blank last line: "a\n" is spooled as "a\n\r\n"
    // and gives "a" and "".
    while (start < spool.size()) {
        std::size_t end = spool.find('\n', start);
        if (end == std::string_view::npos) end = spool.size();
        std::string_view line = spool.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line);
        start = end + 1;
    }
    return lines;
}

std::vector<std::string> wrap_lines(const std::vector<std::string>& lines, std::size_t columns) {
    // With zero columns the loop below could cut off nothing and never end, so zero means no
    // wrapping.
    if (columns == 0) return lines;
    std::vector<std::string> wrapped;
    for (const std::string& line : lines) {
        std::string_view rest = line;
        while (rest.size() > columns) {
            // The search includes index `columns`, as a blank there still leaves a piece that
            // fits: "hello world" at 5 gives "hello" and "world". A blank at index 0 is not used,
            // since the piece before it would be empty.
            std::size_t cut = rest.rfind(' ', columns);
            const bool at_blank = cut != std::string_view::npos && cut > 0;
            if (!at_blank) cut = columns;
            wrapped.emplace_back(rest.substr(0, cut));
            rest.remove_prefix(at_blank ? cut + 1 : cut);
        }
        wrapped.emplace_back(rest);
    }
    return wrapped;
}

std::string page_footer(std::size_t page, std::size_t pages) {
    return "Page " + std::to_string(page) + " of " + std::to_string(pages);
}

std::vector<PrintedPage> break_into_pages(const std::vector<std::string>& title, const std::vector<std::string>& lines,
                                          PageBreaking breaking) {
    std::vector<PrintedPage> pages(1, title);
    int counter = breaking.counter_start;
    for (const std::string& line : lines) {
        pages.back().push_back(line);
        ++counter;
        if (counter == breaking.break_at) {
            counter = 3;  // the header counts as the page's first two lines
            // size() is read before the page is added, so the second page is headed "Page: 2".
            pages.push_back({"Page: " + std::to_string(pages.size() + 1), " "});
        }
    }
    return pages;
}

}  // namespace cybrawl::shell
