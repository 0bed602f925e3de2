/*
 * Adds up battle outcomes and turns the sums into a ranking, which it writes as a text table, CSV
 * or JSON. start_tally makes an empty tally, add_outcome counts one battle into it, and
 * standings_of_tally fits ratings to the pair results and sorts the bots; rank_ladder runs the
 * three in turn. Bots are indices into one list of names throughout, so a tally must be started
 * with that list's size and read back with the same list. The writers take finished standings and
 * change nothing.
 */
#include "contest/ladder_standings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <utility>

#include "base/escaped_text.h"
#include "contest/json_line.h"
#include "contest/rating_fit.h"

namespace cybrawl {

namespace {

// Draws credited to every bot against a 1500 opponent, so clean sweeps stay finite.
constexpr double kPriorDraws = 1;

// Shared by the table, the CSV and the JSON, so all three end their lines alike.
constexpr const char* kLineEnd = "\r\n";

// A battle's score shares: the positive part of each score over the sum of the positive scores;
// when no score is positive the battle is shared equally. The sum is taken in 128 bits, so ten
// scores of up to the largest 64-bit value cannot overflow it.
std::vector<double> score_shares(const std::vector<long long>& scores) {
    unsigned __int128 positive = 0;
    // Negative scores count as zero: 30, 10 and -5 give shares of 0.75, 0.25 and 0. Two scores of
    // 0 leave nothing to divide by, so each gets 0.5.
    for (long long s : scores) positive += static_cast<unsigned long long>(std::max(s, 0LL));
    std::vector<double> shares;
    for (long long s : scores)
        shares.push_back(positive > 0 ? static_cast<double>(std::max(s, 0LL)) / static_cast<double>(positive)
                                      : 1.0 / static_cast<double>(scores.size()));
    return shares;
}

// Shares are summed as whole multiples of 2^-62, so rounding does not depend on the order in which
// battles are added. A whole share is 2^62, which still fits the long long that llround returns,
// but two of them do not, so the sums need a wider type.
constexpr int kShareBits = 62;

std::string format(const char* pattern, double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, pattern, value);
    return buffer;
}

// A field is quoted only when it holds a comma, a quote or a line break, and quotes inside are
// doubled: a"b becomes "a""b".
std::string csv_field(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

// Width is counted in bytes. Longer text is kept whole, so a wide value shifts its row instead of
// losing digits.
std::string padded_left(const std::string& text, size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}
std::string padded_right(const std::string& text, size_t width) {
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

}  // namespace

// Entry i belongs to bot i, which lets add_outcome and standings_of_tally index by bot without
// searching.
LadderTally start_tally(int bots) {
    LadderTally tally;
    tally.by_bot.resize(static_cast<size_t>(bots));
    tally.share_sum.assign(static_cast<size_t>(bots), 0);
    for (int i = 0; i < bots; ++i) tally.by_bot[static_cast<size_t>(i)].bot = i;
    return tally;
}

void add_outcome(LadderTally& tally, const LadderOutcome& o) {
    // A battle whose scores do not match its group one to one cannot be credited to anyone, so it
    // counts as not played, even if it is marked as played.
    if (!o.played || o.scores.size() != o.group.size()) {
        ++tally.battles_not_played;
        return;
    }
    ++tally.battles_played;
    const long long top = *std::max_element(o.scores.begin(), o.scores.end());
    // The battle is won only by a sole top score; bots sharing the top all draw. Scores of 40, 40
    // and 10 give two draws and a loss.
    const long long at_top = std::count(o.scores.begin(), o.scores.end(), top);
    const std::vector<double> shares = score_shares(o.scores);
    for (size_t k = 0; k < o.group.size(); ++k) {
        BotStanding& s = tally.by_bot[static_cast<size_t>(o.group[k])];
        ++s.battles;
        if (o.scores[k] < top) ++s.losses;
        else if (at_top == 1) ++s.wins;
        else ++s.draws;
        tally.share_sum[static_cast<size_t>(o.group[k])] += std::llround(std::ldexp(shares[k], kShareBits));
        for (size_t m = k + 1; m < o.group.size(); ++m) {
            size_t first = k, second = m;
            // The smaller bot index goes first, so a pair has one entry whichever side each bot
            // started on. Positions are swapped rather than bots, which keeps the scores matched
            // to their owners.
            if (o.group[second] < o.group[first]) std::swap(first, second);
            PairStanding& p = tally.pairs[{o.group[first], o.group[second]}];
            p.a = o.group[first];
            p.b = o.group[second];
            ++p.battles;
            // Pairs are judged on their own two scores, apart from the battle's winner: with 50,
            // 30 and 10 the second bot loses the battle but still wins its pairing against the
            // third.
            if (o.scores[first] > o.scores[second]) ++p.a_wins;
            else if (o.scores[first] < o.scores[second]) ++p.b_wins;
            else ++p.draws;
        }
    }
}

LadderStandings standings_of_tally(const std::vector<std::string>& bots, const LadderTally& tally) {
    LadderStandings st;
    st.bots = bots;
    st.battles_played = tally.battles_played;
    st.battles_not_played = tally.battles_not_played;
    std::vector<PairTally> tallies;
    for (const auto& [key, p] : tally.pairs) {
        st.pairs.push_back(p);
        // A draw is worth half a point to each side: 3 wins and 2 draws in 5 battles give a 4
        // points.
        tallies.push_back({p.a, p.b, static_cast<double>(p.battles), p.a_wins + 0.5 * p.draws});
    }
    const size_t n = bots.size();
    const RatingFit fit = fit_ratings(static_cast<int>(n), tallies, kPriorDraws);
    std::vector<BotStanding> by_bot = tally.by_bot;
    for (size_t i = 0; i < n; ++i) {
        BotStanding& s = by_bot[i];
        // Undoes the scaling and averages over the bot's battles; a bot that has not played keeps
        // its default share instead of dividing by zero.
        if (s.battles > 0) s.share = std::ldexp(static_cast<double>(tally.share_sum[i]), -kShareBits) / s.battles;
        // When the fit fails, every bot gets the mean and no margin, so the ranking falls back to
        // ladder order.
        s.rating = fit.ok ? fit.rating[i] : kRatingMean;
        s.margin = fit.ok ? fit.margin[i] : 0;
    }
    st.ranked = by_bot;
    // The sort is stable, so bots with equal ratings stay in ladder order and the output is the
    // same from run to run.
    std::stable_sort(st.ranked.begin(), st.ranked.end(),
                     [](const BotStanding& x, const BotStanding& y) { return x.rating > y.rating; });
    return st;
}

LadderStandings rank_ladder(const std::vector<std::string>& bots, const std::vector<LadderOutcome>& outcomes) {
    LadderTally tally = start_tally(static_cast<int>(bots.size()));
    for (const LadderOutcome& o : outcomes) add_outcome(tally, o);
    return standings_of_tally(bots, tally);
}

std::string standings_table(const LadderStandings& st) {
    // A bot's file name may hold control characters; the table keeps one row per bot.
    std::vector<std::string> shown;
    for (const std::string& name : st.bots) shown.push_back(escape_controls(name));
    // Starts at the width of the heading "Bot". Names are measured after escaping, since that is
    // the form printed.
    size_t name_width = 3;
    for (const std::string& name : shown) name_width = std::max(name_width, name.size());
    std::string out = padded_left("Rank", 4) + "  " + padded_right("Bot", name_width) +
                      "  Battles    Wins   Draws  Losses   Share  Rating  95% interval" + kLineEnd;
    int rank = 0;
    for (const BotStanding& s : st.ranked) {
        out += padded_left(std::to_string(++rank), 4) + "  " + padded_right(shown[static_cast<size_t>(s.bot)], name_width);
        out += padded_left(std::to_string(s.battles), 9);
        for (int count : {s.wins, s.draws, s.losses}) out += padded_left(std::to_string(count), 8);
        out += padded_left(format("%.1f%%", 100 * s.share), 8);
        out += padded_left(format("%.0f", s.rating), 8);
        out += "  " + padded_left(format("%.0f", s.rating - s.margin), 5) + " .. " + format("%.0f", s.rating + s.margin);
        out += kLineEnd;
    }
    out += std::to_string(st.battles_played) + " battles";
    if (st.battles_not_played > 0) out += ", " + std::to_string(st.battles_not_played) + " not played";
    out += kLineEnd;
    return out;
}

std::string standings_csv(const LadderStandings& st) {
    std::string out = std::string("rank,bot,battles,wins,draws,losses,score_share,rating,rating_low,rating_high") + kLineEnd;
    int rank = 0;
    // Names are written as they are, quoted where needed, without the escaping the text table
    // uses. Low and high are the rating less and plus its margin.
    for (const BotStanding& s : st.ranked) {
        out += std::to_string(++rank) + "," + csv_field(st.bots[static_cast<size_t>(s.bot)]) + "," +
               std::to_string(s.battles) + "," + std::to_string(s.wins) + "," + std::to_string(s.draws) + "," +
               std::to_string(s.losses) + "," + format("%.4f", s.share) + "," + format("%.1f", s.rating) + "," +
               format("%.1f", s.rating - s.margin) + "," + format("%.1f", s.rating + s.margin) + kLineEnd;
    }
    // A blank line parts the two tables, which have different columns, so a reader has to split
    // the text there.
    out += kLineEnd;
    out += std::string("bot_a,bot_b,battles,a_wins,draws,b_wins") + kLineEnd;
    for (const PairStanding& p : st.pairs) {
        out += csv_field(st.bots[static_cast<size_t>(p.a)]) + "," + csv_field(st.bots[static_cast<size_t>(p.b)]) + "," +
               std::to_string(p.battles) + "," + std::to_string(p.a_wins) + "," + std::to_string(p.draws) + "," +
               std::to_string(p.b_wins) + kLineEnd;
    }
    return out;
}

namespace {

// Carries the same columns as the CSV ranking, with the same decimals: 4 for the share and 1 for
// the ratings.
Json bot_json(const LadderStandings& st, const BotStanding& s, int rank) {
    Json out = Json::object();
    out["rank"] = rank;
    out["bot"] = json_bytes(st.bots[static_cast<size_t>(s.bot)]);
    out["battles"] = s.battles;
    out["wins"] = s.wins;
    out["draws"] = s.draws;
    out["losses"] = s.losses;
    out["score_share"] = json_fixed(s.share, 4);
    out["rating"] = json_fixed(s.rating, 1);
    out["rating_low"] = json_fixed(s.rating - s.margin, 1);
    out["rating_high"] = json_fixed(s.rating + s.margin, 1);
    return out;
}

Json pair_json(const LadderStandings& st, const PairStanding& p) {
    Json out = Json::object();
    out["bot_a"] = json_bytes(st.bots[static_cast<size_t>(p.a)]);
    out["bot_b"] = json_bytes(st.bots[static_cast<size_t>(p.b)]);
    out["battles"] = p.battles;
    out["a_wins"] = p.a_wins;
    out["draws"] = p.draws;
    out["b_wins"] = p.b_wins;
    return out;
}

// `"key":[` and the items, one a line.
std::string array_lines(const char* key, const std::vector<Json>& items) {
    // The comma goes before each item but the first, so none trails after the last; an empty list
    // gives "key":[] on a single line.
    std::string out = json_text(key) + ":[";
    for (size_t k = 0; k < items.size(); ++k) out += (k ? "," : "") + std::string(kLineEnd) + json_text(items[k]);
    return out + "]";
}

}  // namespace

// One object, laid out for reading and diffing: the counts on the first line, then every bot and
// every pairing on a line of its own.
std::string standings_json(const LadderStandings& st) {
    Json counts = Json::object();
    counts["battles_played"] = st.battles_played;
    counts["battles_not_played"] = st.battles_not_played;
    std::string out = json_text(counts);
    out.pop_back();  // the object goes on past its counts
    std::vector<Json> ranking, pairings;
    // The rank is taken from the list's size before the item is added, so the first bot gets 1.
    for (const BotStanding& s : st.ranked) ranking.push_back(bot_json(st, s, static_cast<int>(ranking.size()) + 1));
    for (const PairStanding& p : st.pairs) pairings.push_back(pair_json(st, p));
    // Continues the object that lost its closing brace above, which is why a comma comes first;
    // the brace is put back in the return.
    out += std::string(",") + kLineEnd + array_lines("ranking", ranking) + "," + kLineEnd + array_lines("pairings", pairings);
    return out + "}" + kLineEnd;
}

}  // namespace cybrawl
