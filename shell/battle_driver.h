// Runs a battle from the event loop: one step of the core's battle run per timer tick, each pass
// (and each cell of the map load) paced by the speed control, held while paused. Stopping the
// battle is the core's stop_battle; the next step reads it.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

#include "battle/battle_start.h"

namespace cybrawl::shell {

class BattleDriver : public QObject {
    Q_OBJECT
public:
    // `paced_ms` is the time a step should take at the current speed.
    BattleDriver(Battle& b, std::function<int()> paced_ms, QObject* parent = nullptr);
    ~BattleDriver() override;

    // Begins a battle in the Battle; its steps follow from the event loop. Refused while one runs.
    bool start();
    bool running() const { return run_ != nullptr; }

    // A paused battle holds before its next pass; a step request lets exactly one pass through.
    void set_paused(bool paused);
    bool paused() const { return paused_; }
    void step_one_pass();

signals:
    void pass_played();
    void finished(const cybrawl::BattleOutcome& outcome);
    // A step threw: the battle is dropped unfinished.
    void failed(const QString& message);

private:
    void step();
    void schedule(int ms);
    bool more_cells_fit(int laid, int paced_ms) const;

    Battle& b_;
    std::function<int()> paced_ms_;
    std::unique_ptr<BattleRun> run_;
    QTimer timer_;
    QElapsedTimer step_clock_;
    bool paused_ = false;
    bool step_requested_ = false;
};

}  // namespace cybrawl::shell
