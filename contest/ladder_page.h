// A ladder's standings as one self-contained web page: the ranking, every rating's interval drawn
// as a bar, the cross-table of pairings and, when the battles were recorded, links to their
// replays. The page loads nothing: its style is inline, it has no script, and its
// Content-Security-Policy forbids every request, so it opens the same from a file or a mail.
#pragma once

#include <string>
#include <vector>

#include "contest/ladder_standings.h"

namespace cybrawl {

struct ReplayLinks {
    // The replays' folder as the page's links name it (relative to the page); "" for no links.
    std::string folder;
    // Who met in which battle (numbers from 1, groups in ladder order), to list each pairing's
    // replays.
    std::vector<LadderOutcome> battles;
};

// The page, UTF-8, with LF line ends. Bot names are shown as text whatever they hold.
std::string standings_html(const LadderStandings& standings, const ReplayLinks& replays = {});

// `text` with & < > " ' written as character references, control characters escaped as the
// tables show them.
std::string html_text(const std::string& text);

}  // namespace cybrawl
