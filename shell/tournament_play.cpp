#include "shell/tournament_play.h"

#include <QCoreApplication>
#include <QTimer>

#include "base/calendar_time.h"
#include "battle/headless_battle.h"
#include "contest/tournament.h"
#include "shell/battle_driver.h"
#include "shell/main_window.h"
#include "shell/setup_screen.h"
#include "shell/tournament_panel.h"

namespace cybrawl::shell {

namespace {

QString text_of(std::string_view text) { return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

TournamentPlay::TournamentPlay(Battle& b, SetupScreen& setup, BattleDriver& driver, QObject* parent)
    : QObject(parent), b_(b), setup_(setup), driver_(driver) {}

TournamentPlay::~TournamentPlay() = default;

void TournamentPlay::start(std::unique_ptr<KnockOut> ko) {
    ko_ = std::move(ko);
    play_next();
}

void TournamentPlay::play_next() {
    current_ = plan_next_battle(*ko_);
    if (!current_) {
        const KnockOutEnd end = ko_->end;
        ko_.reset();
        emit ended(end);
        return;
    }
    prepare_tournament_battle(b_, current_->entries, current_->seed);
    setup_.show_battle_list();
    driver_.start();
}

// The battles write their summaries and results themselves; the knock-out takes back the winners.
void TournamentPlay::battle_ended(const std::optional<BattleOutcome>& outcome, const QString& failure) {
    if (!ko_ || !current_) return;
    PlayedBattle played;
    if (outcome) {
        played = played_battle_of(b_, *outcome);
    } else {
        played.messages.push_back("Battle " + std::to_string(current_->number) + " failed: " +
                                  failure.toStdString());
    }
    record_battle(*ko_, played);
    // The next battle starts from the event loop, after whatever the last one left to be served.
    QTimer::singleShot(0, this, &TournamentPlay::play_next);
}

// "Start Tournament Battle".
void MainWindow::start_tournament_clicked() {
    if (battle_active_) return;
    setup_->clear_battle_list();
    tournament_->hide();

    QString refusal;
    AiFileList files = list_ai_files(b_.working_folder);
    auto ko = std::make_unique<KnockOut>();  // 2000 names: too large for the stack
    if (!files.ok) {
        refusal = QString::fromStdString(files.error);
    } else {
        KnockOutStart start = start_knock_out(*ko, files.names, tournament_->group_size(), tournament_->seed());
        if (start.status != KnockOutStartStatus::Ready) refusal = QString::fromStdString(start.message);
    }
    if (refusal.isEmpty()) {
        const std::string error = write_contest_header(b_.working_folder, calendar_now());
        if (!error.empty()) refusal = QString::fromStdString(error);
    }
    if (!refusal.isEmpty()) {
        show_message(refusal);
        show_tournament_summary();
        return;
    }
    battle_active_ = true;
    battle_seed_.reset();  // the summary shown next is a tournament battle's
    tournament_play_->start(std::move(ko));
}

void MainWindow::tournament_ended(KnockOutEnd end) {
    battle_active_ = false;
    if (closing_) {
        QCoreApplication::quit();
        emit battle_finished();
        return;
    }
    if (end == KnockOutEnd::QueueFull) show_message(text_of(kQueueFullMessage));
    show_message(text_of(kTournamentComplete));
    show_tournament_summary();
    emit battle_finished();
}

void MainWindow::show_tournament_summary() {
    enter_setup();
    tournament_->show_summary(b_.tournament_summary_text);
    show_overlay(tournament_);
    layout_screens();  // a resize during the battles is applied now
}

}  // namespace cybrawl::shell
