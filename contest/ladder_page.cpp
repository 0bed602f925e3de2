/*
 * Turns ranked standings into one string of markup: a fixed head, a summary sentence, the ranking,
 * the cross-table and, when a replay folder is named, the lists of links. The helpers each return
 * a finished piece and share no state, so standings_html alone decides their order. Bots travel
 * through the standings, pairs and outcome groups as indices into st.bots, so standings and
 * replays must come from the same list of bots. Names become markup through html_text and the
 * folder becomes part of a link through link_path.
 */
#include "contest/ladder_page.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <utility>

#include "base/escaped_text.h"
#include "replay/replay_file.h"

namespace cybrawl {

namespace {

// Nothing may be fetched: no script, no pictures, no fonts, no connections; the style is inline.
constexpr const char* kHead =
    "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
    "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'; "
    "form-action 'none'; base-uri 'none'\">\n"
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
    "<title>Cybrawl ladder</title>\n<style>\n"
    "body{font-family:sans-serif;margin:1.5em;color:#111;background:#fafafa}\n"
    "table{border-collapse:collapse;margin-bottom:1.5em}\n"
    "th,td{border:1px solid #bbb;padding:.25em .6em;text-align:right;white-space:nowrap}\n"
    "th{background:#e8e8e8}\n"
    "td.bot,th.bot{text-align:left;white-space:pre}\n"
    "td.self{background:#ddd}\n"
    "td.chart{width:22em;padding:0 .4em}\n"
    ".track{position:relative;height:.9em;background:#eee}\n"
    ".span{position:absolute;top:.2em;height:.5em;background:#6b8fc7}\n"
    ".mark{position:absolute;top:0;height:.9em;width:2px;margin-left:-1px;background:#1b2f57}\n"
    "details{margin:.2em 0}\nsummary{cursor:pointer}\n.replays a{margin-right:.5em}\n"
    "</style>\n</head>\n<body>\n";

// The pattern must take exactly one double. A result of 64 characters or more is cut to fit the
// buffer rather than written past it.
std::string format(const char* pattern, double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, pattern, value);
    return buffer;
}

// The text goes in as markup, unescaped, because callers pass entities such as &ndash; in it; a
// name has to go through html_text first.
std::string cell(const std::string& text, const char* css_class = nullptr) {
    return css_class ? "<td class=\"" + std::string(css_class) + "\">" + text + "</td>" : "<td>" + text + "</td>";
}

// A path as a link names it: every byte but letters, digits, "-._~/" percent-encoded, so no name
// can end the attribute or turn into another scheme.
std::string link_path(const std::string& path) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : path) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || std::string("-._~/").find(static_cast<char>(c)) != std::string::npos) {
            out += static_cast<char>(c);
        } else {
            // The unsigned loop variable keeps both hex digits within 0..15: a space, 0x20,
            // becomes %20. A percent sign is encoded too, so a path that was already encoded would
            // be encoded twice, %20 turning into %2520.
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// The bar chart's scale: every interval fits, with a little room either side.
struct Scale {
    // The default range is one wide, not zero, so percent can divide even when there are no bots
    // to take a scale from.
    double low = 0;
    double high = 1;
    // Where a rating lies along the track: on a scale from 1400 to 1600, 1450 is at 25%. It needs
    // high above low, which scale_of ensures; the clamp keeps rounding from pushing a bar off the
    // track.
    double percent(double rating) const { return std::clamp(100 * (rating - low) / (high - low), 0.0, 100.0); }
};

// Both ends start at the first bot's rating instead of the default 0 and 1, which would otherwise
// stretch every scale down to zero.
Scale scale_of(const LadderStandings& st) {
    if (st.ranked.empty()) return {};
    Scale s{st.ranked.front().rating, st.ranked.front().rating};
    for (const BotStanding& b : st.ranked) {
        s.low = std::min(s.low, b.rating - b.margin);
        s.high = std::max(s.high, b.rating + b.margin);
    }
    // At least 10 points a side, so the range has width even for one bot with no margin: 1500
    // gives 1490 to 1510. A spread of 1300 to 1700 gets 5%, that is 20 a side.
    const double room = std::max(10.0, (s.high - s.low) * 0.05);
    return {s.low - room, s.high + room};
}

std::string ranking_table(const LadderStandings& st) {
    const Scale scale = scale_of(st);
    std::string out = "<h2>Ranking</h2>\n<table class=\"ranking\">\n<thead><tr><th>Rank</th><th class=\"bot\">Bot</th>"
                      "<th>Battles</th><th>Wins</th><th>Draws</th><th>Losses</th><th>Share</th><th>Rating</th>"
                      "<th>95% interval</th><th>" +
                      format("%.0f", scale.low) + " &ndash; " + format("%.0f", scale.high) + "</th></tr></thead>\n<tbody>\n";
    // Ranks follow the order of st.ranked, so bots with equal ratings still get consecutive
    // numbers.
    int rank = 0;
    for (const BotStanding& s : st.ranked) {
        // The bar's ends in percent of the track. With a scale of 1400 to 1600, a rating of 1500
        // and a margin of 50 give 25 and 75: the bar starts at 25%, is 50% wide, and the mark
        // stands at 50%.
        const double from = scale.percent(s.rating - s.margin), to = scale.percent(s.rating + s.margin);
        out += "<tr>" + cell(std::to_string(++rank)) + cell(html_text(st.bots[static_cast<size_t>(s.bot)]), "bot");
        for (int count : {s.battles, s.wins, s.draws, s.losses}) out += cell(std::to_string(count));
        out += cell(format("%.1f%%", 100 * s.share)) + cell(format("%.0f", s.rating));
        out += cell(format("%.0f", s.rating - s.margin) + " .. " + format("%.0f", s.rating + s.margin));
        out += "<td class=\"chart\"><div class=\"track\"><div class=\"span\" style=\"left:" + format("%.2f", from) +
               "%;width:" + format("%.2f", to - from) + "%\"></div><div class=\"mark\" style=\"left:" +
               format("%.2f", scale.percent(s.rating)) + "%\"></div></div></td></tr>\n";
    }
    return out + "</tbody>\n</table>\n";
}

// Rows and columns in ranking order; a cell is the row bot's wins, draws and losses against the
// column bot.
std::string cross_table(const LadderStandings& st) {
    // Pairs are stored once, under the smaller bot index first, as add_outcome files them; the
    // lookup below has to build its key the same way. The map only points into st.pairs, which
    // must not change meanwhile.
    std::map<std::pair<int, int>, const PairStanding*> pair_of;
    for (const PairStanding& p : st.pairs) pair_of[{p.a, p.b}] = &p;
    std::string out = "<h2>Pairings</h2>\n<p>Each cell: the row's wins &ndash; draws &ndash; losses against the column.</p>\n"
                      "<table class=\"cross\">\n<thead><tr><th class=\"bot\">Bot</th>";
    for (size_t k = 0; k < st.ranked.size(); ++k)
        out += "<th title=\"" + html_text(st.bots[static_cast<size_t>(st.ranked[k].bot)]) + "\">" + std::to_string(k + 1) + "</th>";
    out += "</tr></thead>\n<tbody>\n";
    for (size_t r = 0; r < st.ranked.size(); ++r) {
        const int row = st.ranked[r].bot;
        out += "<tr><th class=\"bot\">" + std::to_string(r + 1) + ". " + html_text(st.bots[static_cast<size_t>(row)]) + "</th>";
        for (const BotStanding& c : st.ranked) {
            const int column = c.bot;
            if (column == row) {
                out += cell("", "self");
                continue;
            }
            auto it = pair_of.find({std::min(row, column), std::max(row, column)});
            // Two bots that never met have no entry, and their cell stays blank rather than
            // showing zeros.
            if (it == pair_of.end()) {
                out += cell("");
                continue;
            }
            const PairStanding& p = *it->second;
            // The counts are kept from a's side, so they are turned round when the row is b: with
            // 3 wins for a, 1 draw and 4 wins for b, row a shows 3, 1, 4 and row b shows 4, 1, 3.
            const bool row_is_a = p.a == row;
            out += cell(std::to_string(row_is_a ? p.a_wins : p.b_wins) + " &ndash; " + std::to_string(p.draws) +
                        " &ndash; " + std::to_string(row_is_a ? p.b_wins : p.a_wins));
        }
        out += "</tr>\n";
    }
    return out + "</tbody>\n</table>\n";
}

// Every pairing's battles, each a link to its replay.
std::string replay_lists(const LadderStandings& st, const ReplayLinks& replays) {
    std::map<std::pair<int, int>, std::vector<int>> battles_of;
    // A battle is listed under every pair within its group, so one of four bots appears in six
    // lists. Members with a negative index are passed over, as they name no bot in st.bots.
    for (const LadderOutcome& o : replays.battles)
        for (size_t k = 0; k < o.group.size(); ++k)
            for (size_t m = k + 1; m < o.group.size(); ++m)
                if (o.group[k] >= 0 && o.group[m] >= 0)
                    battles_of[{std::min(o.group[k], o.group[m]), std::max(o.group[k], o.group[m])}].push_back(o.number);
    // The slash is added after encoding and only where it is lacking, so "replays" and "replays/"
    // give the same links.
    std::string folder = link_path(replays.folder);
    if (!folder.empty() && folder.back() != '/') folder += '/';
    std::string out = "<h2>Replays</h2>\n<div class=\"replays\">\n";
    for (const auto& [pair, numbers] : battles_of) {
        out += "<details><summary>" + html_text(st.bots[static_cast<size_t>(pair.first)]) + " &ndash; " +
               html_text(st.bots[static_cast<size_t>(pair.second)]) + " (" + std::to_string(numbers.size()) +
               (numbers.size() == 1 ? " battle" : " battles") + ")</summary>\n";
        for (int number : numbers)
            out += "<a href=\"" + folder + ladder_replay_name(number) + "\">" + std::to_string(number) + "</a>";
        out += "\n</details>\n";
    }
    return out + "</div>\n";
}

}  // namespace

std::string html_text(const std::string& text) {
    std::string out;
    // Controls are escaped first, then each character is replaced once, so the ampersands added
    // here are not escaped again. A name holding "&lt;" is shown as those four characters, since
    // it is written as "&amp;lt;".
    for (char c : escape_controls(text)) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string standings_html(const LadderStandings& st, const ReplayLinks& replays) {
    std::string out = kHead;
    out += "<h1>Ladder</h1>\n<p>" + std::to_string(st.bots.size()) + " bots, " + std::to_string(st.battles_played) +
           " battles played";
    if (st.battles_not_played > 0) out += ", " + std::to_string(st.battles_not_played) + " not played";
    out += ". Ratings on the Elo scale (mean 1500) with their 95% intervals.</p>\n";
    out += ranking_table(st) + cross_table(st);
    // The folder decides, not the battles: with no folder, outcomes that were passed are ignored.
    if (!replays.folder.empty()) out += replay_lists(st, replays);
    return out + "</body>\n</html>\n";
}

}  // namespace cybrawl
