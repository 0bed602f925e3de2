#include "shell/tournament_play.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QTimer>

#include "base/calendar_time.h"
#include "battle/headless_battle.h"
#include "battle/number_settings.h"
#include "contest/tournament.h"
#include "shell/battle_driver.h"
#include "shell/battle_mode_screen.h"
#include "shell/main_window.h"
#include "shell/setup_screen.h"
#include "shell/tournament_panel.h"

namespace cybrawl::shell {

namespace {

QString text_of(std::string_view text) { return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())); }

// Between the summaries of one tournament and the next in the panel (and its printout).
const std::string kTournamentSeparator = "\r\n" + std::string(64, '=') + "\r\n\r\n";

// The line that closes a tournament's summaries: its champions, as cybrawl-cli tournament prints
// them, or why it ended early.
// `last_battle` is the last one taken back, the one a cancel or a failure ended in.
std::string closing_lines(KnockOutEnd end, const std::vector<std::string>& champions, int last_battle, int expected) {
    std::string lines;
    switch (end) {
    case KnockOutEnd::Complete:
        for (const std::string& champion : champions) lines += "Champion: " + champion + "\r\n";
        break;
    case KnockOutEnd::Cancelled:
        lines = "Tournament cancelled during battle " + std::to_string(last_battle) + " of " +
                std::to_string(expected) + "\r\n";
        break;
    case KnockOutEnd::BattleNotPlayed:
        lines = "Tournament stopped: battle " + std::to_string(last_battle) + " could not be played\r\n";
        break;
    case KnockOutEnd::QueueFull: lines = std::string(kQueueFullMessage) + "\r\n"; break;
    case KnockOutEnd::Running: break;
    }
    return lines;
}

}  // namespace

int expected_battle_count(const KnockOut& ko) {
    const int waiting = (ko.next_winner_slot - ko.read_position) + (ko.battles_planned - ko.battles_recorded);
    return ko.battles_planned + queue_entries_needed(waiting, ko.group_size) - waiting;
}

QString tournament_progress(int battle, int of) {
    return QString("Tournament battle %1 of %2").arg(battle).arg(of);
}

TournamentPlay::TournamentPlay(Battle& b, SetupScreen& setup, BattleDriver& driver, QObject* parent)
    : QObject(parent), b_(b), setup_(setup), driver_(driver) {}

TournamentPlay::~TournamentPlay() = default;

void TournamentPlay::start(std::unique_ptr<KnockOut> ko) {
    ko_ = std::move(ko);
    champions_.clear();
    battles_played_ = 0;
    battles_expected_ = expected_battle_count(*ko_);
    play_next();
}

void TournamentPlay::play_next() {
    current_ = plan_next_battle(*ko_);
    if (!current_) {
        const KnockOutEnd end = ko_->end;
        champions_ = ko_->last_winners;
        battles_played_ = ko_->battles_recorded;
        ko_.reset();
        emit ended(end);
        return;
    }
    battles_played_ = ko_->battles_recorded;
    battles_expected_ = expected_battle_count(*ko_);
    emit battle_starting(current_->number, battles_expected_);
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

    // The battles would refuse the numbers one by one; the tournament refuses them at once.
    QString refusal = text_of(number_settings_problem(b_.settings));
    auto ko = std::make_unique<KnockOut>();  // 2000 names: too large for the stack
    if (refusal.isEmpty()) {
        AiFileList files = list_ai_files(b_.working_folder);
        KnockOutStart start;
        if (files.ok) start = start_knock_out(*ko, files.names, tournament_->group_size(), tournament_->seed());
        if (!files.ok) refusal = QString::fromStdString(files.error);
        else if (start.status != KnockOutStartStatus::Ready) refusal = QString::fromStdString(start.message);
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
    if (!b_.tournament_summary_text.empty()) b_.tournament_summary_text += kTournamentSeparator;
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
    battle_mode_->show_tournament_progress({});
    const TournamentPlay& play = *tournament_play_;
    const std::string closing = closing_lines(end, play.champions(), play.battles_played(), play.battles_expected());
    b_.tournament_summary_text += closing;
    if (end == KnockOutEnd::QueueFull) show_message(text_of(kQueueFullMessage));
    show_message(end == KnockOutEnd::Cancelled ? QString("Tournament was Cancelled") : text_of(kTournamentComplete));
    show_tournament_summary();
    QString result = text_of(closing).trimmed();
    result.replace("\r\n", ",  ");
    tournament_->show_result(result);
    emit battle_finished();
}

void MainWindow::show_tournament_summary() {
    enter_setup();
    tournament_->show_map(setup_->map_box()->text());
    tournament_->show_summary(b_.tournament_summary_text);
    show_overlay(tournament_);
    layout_screens();  // a resize during the battles is applied now
}

}  // namespace cybrawl::shell
