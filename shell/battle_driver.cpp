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
    int cells = 0;
    const int paced_ms = paced_ms_();
    try {
        done = step_battle(*run_);
        while (done == BattleStep::MapCell && more_cells_fit(++cells, paced_ms)) done = step_battle(*run_);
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
    const int paced_total = done == BattleStep::Pass ? paced_ms : done == BattleStep::MapCell ? cells * paced_ms : 0;
    schedule(paced_total - static_cast<int>(step_clock_.elapsed()));
}

// The map load lays as many cells in one tick as fit a frame, in paced time and in real time: the
// load keeps its pace at the standard speed, and a fast speed is not held up by a redraw per cell.
bool BattleDriver::more_cells_fit(int laid, int paced_ms) const {
    constexpr int kFrameMs = 15;
    return run_->phase == BattleRun::Phase::MapCells && laid * paced_ms < kFrameMs && step_clock_.elapsed() < kFrameMs;
}

}  // namespace cybrawl::shell
