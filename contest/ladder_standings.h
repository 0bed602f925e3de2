// A ladder's standings from its battles' results: battles, wins, draws and losses, the average
// score share and the rating of every bot, the results of every pairing, and the three ways they
// are written (the table on stdout, CSV, JSON). The ladder and `rank` both come through here, so
// the same results give the same bytes.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace cybrawl {

// One battle as the standings read it.
struct LadderOutcome {
    int number = 0;
    std::vector<int> group;          // bot indices in start-position order
    bool played = false;
    std::vector<long long> scores;   // final scores in start-position order, when played
    std::string error;               // why it was not played
};

struct BotStanding {
    int bot = 0;
    int battles = 0;
    int wins = 0;    // placed first alone
    int draws = 0;   // placed first with others
    int losses = 0;  // placed below first
    double share = 0;  // average of own score / sum of the battle's positive scores
    double rating = 0;
    double margin = 0;  // 95 % interval: rating +- margin
};

// Every two bots that met: in a battle of more than two, their two scores decide between them.
struct PairStanding {
    int a = 0;  // the earlier bot in ladder order
    int b = 0;
    int battles = 0;
    int a_wins = 0;
    int draws = 0;
    int b_wins = 0;
};

struct LadderStandings {
    std::vector<std::string> bots;      // ladder order
    std::vector<BotStanding> ranked;    // best first: rating, then ladder order
    std::vector<PairStanding> pairs;    // by a, then b
    int battles_played = 0;
    int battles_not_played = 0;
};

// What the standings need of the battles so far: counts per bot and per pairing, so a ladder's
// memory grows with its bots, not with its battles. Battles may be added in any order: score
// shares are summed as 128-bit fixed-point numbers with 62 fraction bits, which hold a double's
// share exactly, so their sum does not depend on the order of addition as a sum of doubles would.
struct LadderTally {
    std::vector<BotStanding> by_bot;                   // battles, wins, draws, losses
    std::vector<__int128> share_sum;                   // the bot's score shares, fixed point
    std::map<std::pair<int, int>, PairStanding> pairs; // by (a, b), a < b
    int battles_played = 0;
    int battles_not_played = 0;
};

LadderTally start_tally(int bots);
void add_outcome(LadderTally& tally, const LadderOutcome& outcome);
// Ratings: fit_ratings with one prior draw per bot.
LadderStandings standings_of_tally(const std::vector<std::string>& bots, const LadderTally& tally);

// `outcomes` in any order: start_tally, add_outcome for each, standings_of_tally.
LadderStandings rank_ladder(const std::vector<std::string>& bots, const std::vector<LadderOutcome>& outcomes);

// Each with CR LF line ends.
std::string standings_table(const LadderStandings& standings);
std::string standings_csv(const LadderStandings& standings);   // the ranking, a blank line, the pairings
std::string standings_json(const LadderStandings& standings);

}  // namespace cybrawl
