// How a text printout falls into pages: the printout's title lines, then the spool file's lines,
// with a page header wherever the line counter reaches the break value. Plain standard C++ so the
// counts can be checked without a printer.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace cybrawl::shell {

// The four text printouts.
enum class TextPrintout { BattleSummary, DebugWatch, TournamentSummary, AiFile };

struct PageBreaking {
    int counter_start;  // the line counter after the title lines
    int break_at;       // a new page starts when the counter reaches this
    // Lines a page can hold: the title or the header, and the text under it.
    int lines_per_page() const { return break_at - 1; }
};

PageBreaking page_breaking(TextPrintout kind);

// "MM-DD-YYYY" and "HH:MM:SS", as the title lines show them.
struct PrintStamp {
    std::string date;
    std::string time;
};

// The title line(s) of a printout; `file_name` is used by the AI file printout only.
std::vector<std::string> title_lines(TextPrintout kind, const PrintStamp& stamp, std::string_view file_name = {});

// What the spool file holds for `text`: the text and one line end.
std::string spool_content(std::string_view text);

// The lines the spool file gives back when read line by line (CR LF or LF; the last line end
// closes the last line, it does not open another).
std::vector<std::string> spool_lines(std::string_view spool);

// Lines longer than `columns` characters broken into several: after the last blank that lets the
// piece fit, else at `columns`. The blank a line breaks at is dropped; nothing else is lost.
std::vector<std::string> wrap_lines(const std::vector<std::string>& lines, std::size_t columns);

// "Page N of M", printed at the foot of every page.
std::string page_footer(std::size_t page, std::size_t pages);

// The printed pages: the first holds the title lines, every further page starts with the header
// "Page: N" and a line holding one blank. A text whose last line brings the counter to the break
// value ends with a page that holds only its header.
using PrintedPage = std::vector<std::string>;
std::vector<PrintedPage> break_into_pages(const std::vector<std::string>& title, const std::vector<std::string>& lines,
                                          PageBreaking breaking);

}  // namespace cybrawl::shell
