#include "shell/battle_driver.h"

#include <exception>

namespace cybrawl::shell {

BattleDriver::BattleDriver(Battle& b, std::function<int()> paced_ms, QObject* parent)
    : QObject(parent), b_(b), paced_ms_(std::move(paced_ms)) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);  // map cells are paced in milliseconds
    connect(&timer_, &QTimer::timeout, this, &BattleDriver::step);
}

BattleDriver::~BattleDriver() = default;

bool BattleDriver::start() {
    if (run_) return false;
    run_ = std::make_unique<BattleRun>(b_);
    step_requested_ = false;
    step();  // the start itself, so a refused battle is answered at once
    return true;
}

void BattleDriver::set_paused(bool paused) {
    paused_ = paused;
    step_requested_ = false;
    if (!paused_ && run_ && !timer_.isActive()) schedule(0);
}

void BattleDriver::step_one_pass() {
    if (!paused_ || !run_) return;
    step_requested_ = true;
    if (!timer_.isActive()) schedule(0);
}

void BattleDriver::schedule(int ms) { timer_.start(ms > 0 ? ms : 0); }

// One pass or one map cell takes at least its paced time: the timer waits what the step left.
void BattleDriver::step() {
    if (!run_) return;
    if (paused_ && !step_requested_ && pass_is_next(*run_)) return;  // set_paused or a step wakes it
    step_clock_.start();
    BattleStep done;
    try {
        done = step_battle(*run_);
    } catch (const std::exception& e) {
        run_.reset();
        emit failed(QString::fromLocal8Bit(e.what()));
        return;
    }
    if (done == BattleStep::Ended) {
        const BattleOutcome outcome = run_->outcome;
        run_.reset();
        emit finished(outcome);
        return;
    }
    if (done == BattleStep::Pass) {
        step_requested_ = false;
        emit pass_played();
    }
    const bool paced = done == BattleStep::Pass || done == BattleStep::MapCell;
    schedule(paced ? paced_ms_() - static_cast<int>(step_clock_.elapsed()) : 0);
}

}  // namespace cybrawl::shell
