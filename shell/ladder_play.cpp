/*
 * Plays a ladder inside the event loop. start() has prepare_ladder load the bots and maps and fill
 * the setup, then a timer calls play_next, which plays one battle and adds it to tally_. The last
 * battle or a cancel leads to finish(), which turns the tally into standings_ and emits `ended`.
 */
#include "shell/ladder_play.h"


#include "base/file_paths.h"
#include "contest/ladder_files.h"
#include "contest/ladder_run.h"
#include "contest/tournament.h"

namespace cybrawl::shell {

// Each failure returns early with `error` set and the plan left empty. left_out is filled before
// the later checks, so its warnings survive them.
PreparedLadder prepare_ladder(const LadderRequest& request) {
    PreparedLadder ladder;
    const AiFileList listed = list_ai_files(request.folder);
    if (!listed.ok) {
        ladder.error = listed.error;
        return ladder;
    }
    std::vector<std::string> bot_paths;
    for (const std::string& name : listed.names) bot_paths.push_back(resolve_path(request.folder, name));
    LadderFiles files = load_ladder_files(
        bot_paths, ladder_map_paths(request.map_file.empty() ? std::vector<std::string>{} : std::vector{request.map_file}, request.folder));
    ladder.left_out = files.left_out;
    if (!files.error.empty()) {
        ladder.error = files.error;
        return ladder;
    }
    if (files.bots.size() < static_cast<size_t>(kLadderSmallestGroup)) {
        ladder.error = "A ladder needs at least two AI files in the working folder that load; " +
                       std::to_string(files.bots.size()) + " did.";
        return ladder;
    }
    LadderSetup& setup = ladder.setup;
    setup.bots = files.bots;
    setup.maps = files.maps;
    setup.rounds = request.rounds;
    setup.seed = request.seed;
    setup.starting_ammo = request.starting_ammo;
    setup.max_damage = request.max_damage;
    setup.starting_fuel = request.starting_fuel;
    // The plan's id and its battle count are computed from the setup, so every field above must be
    // set first.
    ladder.plan_id = ladder_plan_id(setup);
    ladder.total = ladder_battle_count(setup);
    ladder.kept = std::move(files.kept);
    return ladder;
}

LadderPlay::LadderPlay(QObject* parent) : QObject(parent) {
    // An interval of 0 fires whenever the event loop has dealt with its waiting events.
    timer_.setInterval(0);
    connect(&timer_, &QTimer::timeout, this, &LadderPlay::play_next);
}

QString LadderPlay::start(const LadderRequest& request) {
    // Checked before anything is assigned, so a second start cannot overwrite the ladder being
    // played.
    if (playing()) return "A ladder is being played already.";
    ladder_ = prepare_ladder(request);
    tally_ = {};
    done_ = 0;
    standings_ = {};
    if (!ladder_.error.empty()) return QString::fromStdString(ladder_.error);
    timer_.start();
    emit progressed(0, total());
    return {};
}

void LadderPlay::cancel() {
    if (playing()) finish(true);
}

// One battle a tick: the event loop runs between battles, so clicks and repaints are never held
// up by more than one battle.
void LadderPlay::play_next() {
    if (done_ >= ladder_.total) return finish(false);
    // Battles are numbered from 1 in the plan: with done_ at 0 this asks for battle 1.
    const LadderBattle battle = planned_battle(ladder_.setup, done_ + 1);
    const BattleLine line = battle_line_of(ladder_.setup, ladder_.plan_id, battle, static_cast<int>(ladder_.total));
    add_result(tally_, play_battle_line(line, ladder_.kept));
    ++done_;
    emit progressed(done(), total());
    if (done_ == ladder_.total) finish(false);
}

void LadderPlay::finish(bool cancelled) {
    // The timer stops first, so playing() is already false when the receivers of `ended` run. With
    // no battle played the standings stay empty instead of being computed from an empty tally.
    timer_.stop();
    standings_ = done_ == 0 ? LadderStandings{} : standings_of(std::move(tally_));
    tally_ = {};
    emit ended(cancelled);
}

}  // namespace cybrawl::shell
