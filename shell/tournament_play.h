// "Start Tournament Battle": the knock-out of the core, its battles played one after another on
// the Battle Mode screen in the window's own Battle, so they are drawn, paced and cancelled as
// any battle is. Each battle runs from the event loop; the next is planned when it has ended.
#pragma once

#include <QObject>

#include <memory>
#include <optional>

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
    // The battle the driver played has ended (or could not be played: `outcome` is nothing).
    void battle_ended(const std::optional<BattleOutcome>& outcome, const QString& failure = {});

signals:
    void ended(cybrawl::KnockOutEnd end);

private:
    void play_next();

    Battle& b_;
    SetupScreen& setup_;
    BattleDriver& driver_;
    std::unique_ptr<KnockOut> ko_;
    std::optional<TournamentBattle> current_;
};

}  // namespace cybrawl::shell
