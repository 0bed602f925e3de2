// A ladder of the working folder's bots played in the window: one battle a tick from the event
// loop, each made from the plan when its turn comes and tallied when played (so memory does not
// grow with the rounds), so the window stays live and a cancel takes
// effect before the next battle. The battles and their results are the command line's, so the
// same folder, settings, rounds and seed rank the same as `cybrawl-cli ladder`.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <string>
#include <vector>

#include "base/battle_state.h"
#include "base/kept_files.h"
#include "contest/ladder_lines.h"
#include "contest/ladder_plan.h"
#include "contest/ladder_standings.h"
#include "contest/result_standings.h"

namespace cybrawl::shell {

struct LadderRequest {
    std::string folder;       // the bots are its AI files
    std::string map_file;     // relative to the folder; "" for default.dat there, else the built-in map
    std::string starting_ammo = "30";
    std::string max_damage = "10";
    std::string starting_fuel = "2500";
    int rounds = 1;
    uint64_t seed = 0;
};

// Everything a ladder needs before its first battle, or why it cannot start.
struct PreparedLadder {
    std::string error;                  // "" when it can start
    std::vector<std::string> left_out;  // a warning for each bot that did not load
    KeptFiles kept;
    LadderSetup setup;
    std::string plan_id;
    long long total = 0;                // battles in the plan
};
PreparedLadder prepare_ladder(const LadderRequest& request);

class LadderPlay : public QObject {
    Q_OBJECT
public:
    explicit LadderPlay(QObject* parent = nullptr);

    // "" when the ladder started, else why it could not.
    QString start(const LadderRequest& request);
    void cancel();
    bool playing() const { return timer_.isActive(); }
    int total() const { return static_cast<int>(ladder_.total); }
    int done() const { return static_cast<int>(done_); }
    const std::vector<std::string>& left_out() const { return ladder_.left_out; }
    // The standings of the battles played, once the ladder has ended.
    const LadderStandings& standings() const { return standings_; }

signals:
    void progressed(int done, int total);
    void ended(bool cancelled);

private:
    void play_next();
    void finish(bool cancelled);

    QTimer timer_;
    PreparedLadder ladder_;
    ResultTally tally_;
    long long done_ = 0;
    LadderStandings standings_;
};

}  // namespace cybrawl::shell
