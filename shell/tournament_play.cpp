// "Start Tournament Battle": the knock-out of the core, its battles played one after another on
// the Battle Mode screen in the window's own Battle, so they are drawn, paced and cancelled as
// any battle is.
#include <QCoreApplication>

#include <memory>

#include "base/calendar_time.h"
#include "battle/battle_start.h"
#include "battle/headless_battle.h"
#include "contest/tournament.h"
#include "contest/tournament_run.h"
#include "shell/main_window.h"
#include "shell/setup_screen.h"
#include "shell/tournament_panel.h"

namespace cybrawl::shell {

namespace {

QString text_of(std::string_view text) { return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())); }

// Plays the knock-out; returns the message that ends it early, or nothing.
QString play_knock_out(Battle& b, SetupScreen& setup, KnockOut& ko) {
    const BattlePlayer play = [&b, &setup](const TournamentBattle& battle) {
        prepare_tournament_battle(b, battle.entries, battle.seed);
        setup.show_battle_list();
        return played_battle_of(b, cybrawl::start_battle(b));
    };
    // The battles have written their summaries and results themselves, in this order.
    const BattleRecorder nothing_more = [](const TournamentBattle&, const PlayedBattle&, bool) {};
    const KnockOutEnd end = run_knock_out(ko, 1, play, nothing_more);
    return end == KnockOutEnd::QueueFull ? text_of(kQueueFullMessage) : QString();
}

}  // namespace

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

    if (refusal.isEmpty()) {
        battle_active_ = true;
        const QString ended_early = play_knock_out(b_, *setup_, *ko);
        battle_active_ = false;
        if (closing_) {
            QCoreApplication::quit();
            return;
        }
        if (!ended_early.isEmpty()) show_message(ended_early);
        show_message(text_of(kTournamentComplete));
    } else {
        show_message(refusal);
    }
    enter_setup();
    tournament_->show_summary(b_.tournament_summary_text);
    show_overlay(tournament_);
    layout_screens();  // a resize during the battles is applied now
}

}  // namespace cybrawl::shell
