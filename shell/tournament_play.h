// "Start Tournament Battle": the knock-out of the core, its battles played one after another on
// the Battle Mode screen in the window's own Battle, so they are drawn, paced and cancelled as
// any battle is. Each battle runs from the event loop; the next is planned when it has ended.
#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "contest/tournament.h"

namespace cybrawl::shell {

class BattleDriver;
class SetupScreen;

class TournamentPlay : public QObject {
    Q_OBJECT
public:
    TournamentPlay(Battle& b, SetupScreen& setup, BattleDriver& driver, QObject* parent = nullptr);
    ~TournamentPlay() override;

    // Plays the knock-out, whose queue is filled already.
    void start(std::unique_ptr<KnockOut> ko);
    bool playing() const { return ko_ != nullptr; }
    // The winners of the last battle once a knock-out has ended, and how far it came.
    const std::vector<std::string>& champions() const { return champions_; }
    int battles_played() const { return battles_played_; }
    int battles_expected() const { return battles_expected_; }
    // The battle the driver played has ended (or could not be played: `outcome` is nothing).
    void battle_ended(const std::optional<BattleOutcome>& outcome, const QString& failure = {});

signals:
    void ended(cybrawl::KnockOutEnd end);
    // Battle `battle` of about `of` (winners sharing a place add battles) begins.
    void battle_starting(int battle, int of);

private:
    void play_next();

    Battle& b_;
    SetupScreen& setup_;
    BattleDriver& driver_;
    std::unique_ptr<KnockOut> ko_;
    std::optional<TournamentBattle> current_;
    std::vector<std::string> champions_;
    int battles_played_ = 0;
    int battles_expected_ = 0;
};

// Battles a knock-out will have played in all when each battle from here on has one winner: the
// battles planned so far and those of the names still to meet (queued, or winners to come).
int expected_battle_count(const KnockOut& ko);

// "Tournament battle 3 of 7".
QString tournament_progress(int battle, int of);

}  // namespace cybrawl::shell
