/*
 * Switches one window between its main screens, lays overlays on top of them and takes a battle
 * from the start click to its kept replay. Screens send signals, and the slots here decide which
 * screen follows. Battles run in driver_, whose end goes to tournament_play_ while a tournament
 * plays and to battle_ended otherwise. battle_active_ holds from the start click until
 * battle_ended, which blocks a second start and delays the quit of a closing window.
 * layout_screens leaves the screens alone during a battle or map editing, and the code that ends
 * either calls it again.
 */
#include "shell/main_window.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScreen>
#include <QScrollBar>
#include <QSlider>
#include <QTextBrowser>

#include <cmath>

#include "base/battle_display.h"
#include "base/battle_stop.h"
#include "base/numbers.h"
#include "battle/battle_results.h"
#include "battle/battle_start.h"
#include "battle/headless_battle.h"
#include "battle/replay_recorder.h"
#include "replay/replay_file.h"
#include "battle/turn_loop.h"
#include "shell/battle_command_line.h"
#include "shell/battle_driver.h"
#include "shell/battle_mode_screen.h"
#include "shell/battle_picture.h"
#include "shell/code_editor.h"
#include "shell/debug_watch_overlay.h"
#include "shell/develop_screen.h"
#include "shell/help_overlay.h"
#include "shell/help_pages.h"
#include "shell/load_overlay.h"
#include "shell/map_editor_screen.h"
#include "shell/option_files.h"
#include "shell/qt_battle_port.h"
#include "shell/replay_store.h"
#include "shell/replay_viewer.h"
#include "shell/scenario_controls.h"
#include "shell/setup_screen.h"
#include "shell/summary_screen.h"
#include "shell/value_field.h"
#include "shell/title_screen.h"
#include "shell/ladder_panel.h"
#include "shell/tournament_panel.h"
#include "shell/tournament_play.h"
#include "shell/twips.h"

namespace cybrawl::shell {

namespace {

// The setup screen keeps this width and is centred in wider windows.
constexpr int kSetupWidthTwips = 9400;
// Where the pictures and text areas sit inside their screens, below the screen's caption.
constexpr int kInsetLeftTwips = 125;
constexpr int kInsetTopTwips = 220;
// Positions are 16-bit picture units, so a huge window gets coarser units, never larger ones.
constexpr double kLargestScale = 30000;

const char* const kInitialCaption = "Cybrawl  v1.1a";
// "Clear Map" uses this both as the text of the map box and as the file it opens.
const char* const kDefaultMapName = "default.dat";

}  // namespace

// The order matters. The driver's delay callback reads port_, build() passes *driver_ to the
// tournament play, the connect functions need the widgets build() makes, and start_up() works on
// all of them.
MainWindow::MainWindow(const QString& working_folder) : folder_(working_folder) {
    b_.working_folder = file_name_bytes(folder_);
    pictures_.set_folder(folder_);
    sound_.set_folder(folder_);
    port_ = std::make_unique<QtBattlePort>(*this);
    b_.port = port_.get();
    driver_ = std::make_unique<BattleDriver>(b_, [this] { return port_->step_delay_ms(); });
    build();
    connect_screens();
    connect_battle_driver();
    start_up();
}

// port_ is destroyed with the window, so b_.port is first turned to the null port instead of being
// left pointing at a dead object.
MainWindow::~MainWindow() {
    sound_.close_sound();
    b_.port = &Battle::null_port;
}

// The widgets are children of the window, so Qt deletes them. setup_ has to come before
// tournament_play_ and scenarios_, which take a reference to it.
void MainWindow::build() {
    QFont f = font();
    f.setPointSizeF(9);
    setFont(f);
    background_ = new QLabel(this);
    background_->setScaledContents(true);
    background_->setStyleSheet("background: #101418;");
    title_ = new TitleScreen(this);
    setup_ = new SetupScreen(b_, this);
    setup_->set_folder(folder_);
    battle_mode_ = new BattleModeScreen(this);
    summary_ = new SummaryScreen(this);
    develop_ = new DevelopScreen(b_, this);
    develop_->set_folder(folder_);
    map_editor_ = new MapEditorScreen(b_, pictures_, this);
    load_ = new LoadOverlay(this);
    help_ = new HelpOverlay(this);
    help_->set_folder(folder_);
    debug_watch_ = new DebugWatchOverlay(this);
    tournament_ = new TournamentPanel(this);
    tournament_play_ = new TournamentPlay(b_, *setup_, *driver_, this);
    ladder_ = new LadderPanel(b_.settings, this);
    ladder_->set_folder(folder_);
    replay_viewer_ = new ReplayViewer(pictures_, this);
    replay_viewer_->set_folder(folder_);
    replay_viewer_->show_message = [this](const QString& text) { show_message(text); };

    // These messages go through the port, as 8-bit text, while the other screens call show_message
    // directly.
    setup_->show_message = [this](const QString& text) { b_.port->message_box(text.toLatin1().toStdString()); };
    map_editor_->show_message = [this](const QString& text) { show_message(text); };
    scenarios_ = new ScenarioControls(b_, *setup_, this);
    scenarios_->set_folder(folder_);
    scenarios_->show_message = [this](const QString& text) { show_message(text); };
    scenarios_->ask_text = [this](const QString& prompt) { return QInputDialog::getText(this, "Cybrawl", prompt); };
    // Entering the setup screen again refreshes the scenario controls, so they are brought up to
    // date after a save.
    scenarios_->on_saved = [this] { enter_setup(); };
    develop_->show_message = setup_->show_message;
    develop_->on_password_refused = [this] { show_main_screen(setup_); };
    printing_.show_message = [this](const QString& text) { show_message(text); };
    // The twip constants measure the whole window with its frame, but Qt's sizes leave the frame
    // out, so it is subtracted.
    setMinimumSize(twips_to_pixels(kMinimumWindowWidthTwips - kFrameWidthTwips),
                   twips_to_pixels(kMinimumWindowHeightTwips - kFrameHeightTwips));
    // Must follow the minimum set above, which it only raises, and comes before resize() so that
    // the first size already respects it.
    keep_setup_whole();
    resize(twips_to_pixels(kInitialWindowWidthTwips - kFrameWidthTwips),
           twips_to_pixels(kInitialWindowHeightTwips - kFrameHeightTwips));
    // eventFilter learns from this when an overlay is shown or hidden, whoever does it.
    for (QWidget* overlay : {static_cast<QWidget*>(load_), static_cast<QWidget*>(help_),
                             static_cast<QWidget*>(debug_watch_), static_cast<QWidget*>(tournament_), static_cast<QWidget*>(ladder_)})
        overlay->installEventFilter(this);
}

// The window never gets smaller than the setup screen's layout needs, so nothing of it is cut off.
void MainWindow::keep_setup_whole() {
    const QSize needed = setup_->minimumSizeHint();
    setup_width_ = std::max(twips_to_pixels(kSetupWidthTwips), needed.width());
    // layout_screens makes the screen area wider than the window's inside by this same frame part
    // and centres the setup screen in it. Say the setup needs 620 pixels and the part is 8: a
    // window of 628 gives an area of 636, and the setup runs from 8 to 628, just inside the right
    // edge.
    const int screens_width = setup_width_ + twips_to_pixels(kFrameWidthTwips - 100);
    setMinimumSize(std::max(minimumWidth(), screens_width), std::max(minimumHeight(), needed.height()));
}

// Controls under an overlay take no focus and no keys: the screens beneath are disabled while
// one is up (the overlay hides them, so they do not look greyed).
void MainWindow::disable_covered_screens() {
    // isVisibleTo asks whether an overlay would show with the window, so the answer also holds
    // before the window itself is shown.
    bool covered = false;
    for (QWidget* overlay : {static_cast<QWidget*>(load_), static_cast<QWidget*>(help_),
                             static_cast<QWidget*>(debug_watch_), static_cast<QWidget*>(tournament_), static_cast<QWidget*>(ladder_)})
        covered = covered || overlay->isVisibleTo(this);
    for (QWidget* main : {static_cast<QWidget*>(title_), static_cast<QWidget*>(setup_),
                          static_cast<QWidget*>(battle_mode_), static_cast<QWidget*>(summary_),
                          static_cast<QWidget*>(develop_), static_cast<QWidget*>(map_editor_),
                          static_cast<QWidget*>(replay_viewer_)})
        main->setEnabled(!covered);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show || event->type() == QEvent::Hide) {
        // The screens are enabled again before the picture is given the focus, since a disabled
        // widget cannot take it. The event itself is passed on unchanged.
        disable_covered_screens();
        if (event->type() == QEvent::Hide && battle_mode_->isVisible()) battle_mode_->picture()->setFocus();
    }
    return QWidget::eventFilter(watched, event);
}

// Keys the focused control leaves alone: Enter presses the focused button, Esc closes the
// Debug Watch.
void MainWindow::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Without a focused, enabled button the key falls through to the default handling at the
        // end.
        if (auto* button = qobject_cast<QPushButton*>(focusWidget()); button && button->isEnabled()) {
            button->click();
            return;
        }
    }
    if (key == Qt::Key_Escape && debug_watch_->isVisibleTo(this)) {
        // Hiding the overlay reaches eventFilter, which enables the screens and returns the focus
        // to the battle picture if that is showing.
        debug_watch_->hide();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The driver and the battle screen are changed together, so what the screen shows matches what the
// driver does.
void MainWindow::set_paused(bool paused) {
    driver_->set_paused(paused);
    battle_mode_->show_paused(paused);
}

bool MainWindow::paused() const { return driver_->paused(); }

void MainWindow::step_one_pass() { driver_->step_one_pass(); }

void MainWindow::end_of_pass() {
    battle_mode_->show_pass(b_.state.click_label);
    // The optional hook runs after the screen has taken in the pass.
    if (pass_hook) pass_hook();
}

void MainWindow::connect_battle_driver() {
    connect(driver_.get(), &BattleDriver::pass_played, this, &MainWindow::end_of_pass);
    connect(driver_.get(), &BattleDriver::finished, this, [this](const BattleOutcome& outcome) {
        // Single and tournament battles share one driver, so each end is routed by asking whether
        // a tournament is playing.
        if (tournament_play_->playing()) tournament_play_->battle_ended(outcome);
        else battle_ended(outcome);
    });
    connect(driver_.get(), &BattleDriver::failed, this, [this](const QString& message) {
        if (tournament_play_->playing()) {
            tournament_play_->battle_ended(std::nullopt, message);
            return;
        }
        // After a failure an empty outcome still goes through battle_ended, which releases
        // battle_active_, detaches the recorder and quits if the window is closing.
        show_message(message);
        battle_ended(BattleOutcome{});
    });
    connect(tournament_play_, &TournamentPlay::ended, this, &MainWindow::tournament_ended);
    connect(tournament_play_, &TournamentPlay::battle_starting, battle_mode_,
            [this](int battle, int of) { battle_mode_->show_tournament_progress(tournament_progress(battle, of)); });
}

// Each screen says what its controls asked for; the window decides where that leads.
void MainWindow::connect_screens() {
    connect(title_, &TitleScreen::start_requested, this, &MainWindow::enter_setup);
    connect_setup_screen();
    connect_battle_mode_screen();
    connect_summary_screen();
    connect_editing_screens();
    connect_overlays();
}

void MainWindow::connect_setup_screen() {
    connect(setup_, &SetupScreen::start_requested, this, &MainWindow::start_battle_clicked);
    connect(setup_, &SetupScreen::develop_requested, this, &MainWindow::program_unit_ai_clicked);
    connect(setup_, &SetupScreen::last_summary_requested, this, &MainWindow::show_summary);
    connect(setup_, &SetupScreen::map_editor_requested, this, &MainWindow::open_map_editor);
    connect(setup_, &SetupScreen::replays_requested, this, &MainWindow::show_replay_viewer);
    connect(replay_viewer_, &ReplayViewer::close_requested, this, &MainWindow::enter_setup);
    connect(setup_, &SetupScreen::tournament_requested, this, [this] {
        // The map's name is copied from the setup screen each time the panel opens, so it shows
        // the present choice.
        tournament_->show_map(setup_->map_box()->text());
        show_overlay(tournament_);
    });
    connect(setup_, &SetupScreen::ladder_requested, this, [this] { show_overlay(ladder_); });
    connect(setup_, &SetupScreen::help_requested, this, [this] { show_overlay(help_); });
    // Exit uses close(), so it passes through closeEvent with its questions about unsaved work.
    connect(setup_, &SetupScreen::exit_requested, this, &QWidget::close);
    // The clicked name only fills the develop screen's file box; program_unit_ai_clicked loads the
    // file when that screen is opened.
    connect(setup_, &SetupScreen::ai_file_clicked, develop_, &DevelopScreen::set_file_name);
}

void MainWindow::connect_battle_mode_screen() {
    connect(battle_mode_, &BattleModeScreen::cancel_requested, this, [this] { stop_battle(b_, StopReason::CancelBattle); });
    battle_mode_->picture()->on_key = [this](int key, bool character) {
        // Space pauses or resumes only while a battle runs. At other times it goes to
        // battle_picture_key like any other key.
        if (key == keys::kSpace && b_.state.battle_running == 1) set_paused(!paused());
        else battle_picture_key(b_, key, character);
    };
    connect(battle_mode_, &BattleModeScreen::pause_requested, this, [this] { set_paused(!paused()); });
    connect(battle_mode_, &BattleModeScreen::step_requested, this, &MainWindow::step_one_pass);
    connect(battle_mode_, &BattleModeScreen::debug_watch_requested, this, [this] { show_overlay(debug_watch_); });
    // Each change of speed is written to the working folder, where start_up reads it back.
    connect(battle_mode_, &BattleModeScreen::speed_changed, this,
            [this](int speed) { write_number_file(QDir(folder_).filePath(kSpeedFileName), speed); });
    connect(battle_mode_, &BattleModeScreen::summary_requested, this, &MainWindow::leave_finished_battle);
}

void MainWindow::connect_summary_screen() {
    connect(summary_, &SummaryScreen::close_requested, this, &MainWindow::enter_setup);
    connect(summary_, &SummaryScreen::save_requested, this, &MainWindow::save_summary_clicked);
    connect(summary_, &SummaryScreen::print_requested, this,
            [this] { printing_.print_text(TextPrintout::BattleSummary, b_.summary_text); });
    connect(summary_, &SummaryScreen::debug_watch_requested, this, [this] { show_overlay(debug_watch_); });
    // The command was fixed when the battle started, so later changes on the setup screen do not
    // alter what is copied.
    connect(summary_, &SummaryScreen::copy_command_requested, this,
            [this] { QGuiApplication::clipboard()->setText(QString::fromLatin1(battle_command_)); });
    connect(summary_, &SummaryScreen::save_replay_requested, this, &MainWindow::save_replay_clicked);
    connect(summary_, &SummaryScreen::watch_replay_requested, this, [this] { watch_replay_file(battle_replay_); });
    connect(summary_, &SummaryScreen::file_name_changed, this,
            [this](const QString& name) { b_.settings.summary_file = file_name_bytes(name); });
}

void MainWindow::connect_editing_screens() {
    connect(develop_, &DevelopScreen::print_requested, this, [this] {
        // The code as the editor shows it, in the game's 8-bit text with its line ends.
        QString code = develop_->code()->toPlainText();
        // The editor's plain text ends its lines with "\n" alone.
        code.replace("\n", "\r\n");
        printing_.print_text(TextPrintout::AiFile, code.toLatin1().toStdString(),
                             develop_->file_box()->text().toLatin1().toStdString());
    });
    connect(develop_, &DevelopScreen::print_commands_requested, this,
            [this] { printing_.print_rich_text(develop_->reference()); });
    connect(develop_, &DevelopScreen::close_requested, this, [this] {
        show_main_screen(setup_);
        enter_setup();
    });
    connect(map_editor_, &MapEditorScreen::close_requested, this, [this] {
        map_editor_->hide();
        enter_setup();
        // The flag has to be cleared before the layout call below, which would otherwise return
        // early and leave the old geometry.
        map_editor_open_ = false;
        layout_screens();  // a resize while the editor was open is applied now
    });
    // "Clear Map" opens the default map and leaves the map box on it.
    connect(map_editor_, &MapEditorScreen::clear_map_requested, this, [this] {
        setup_->map_box()->setText(kDefaultMapName);
        map_editor_->open(kDefaultMapName);
    });
}

void MainWindow::connect_overlays() {
    connect(load_, &LoadOverlay::cancel_requested, this, [this] {
        // This only asks the battle to stop. battle_active_ stays set until battle_ended runs, so
        // a click on Start in between is ignored.
        stop_battle(b_, StopReason::CancelLoad);
        enter_setup();
    });
    connect(debug_watch_, &DebugWatchOverlay::print_requested, this,
            [this] { printing_.print_text(TextPrintout::DebugWatch, b_.debug_watch); });
    connect(help_, &HelpOverlay::print_requested, this, [this] { printing_.print_rich_text(help_->viewer()); });
    connect(tournament_, &TournamentPanel::print_requested, this,
            [this] { printing_.print_text(TextPrintout::TournamentSummary, b_.tournament_summary_text); });
    connect(tournament_, &TournamentPanel::start_requested, this, &MainWindow::start_tournament_clicked);
    // A click (not the initial check) locks the starting ammo while summaries are saved.
    connect(tournament_, &TournamentPanel::save_clicked, this, [this](bool checked) {
        setup_->ammo()->box()->setEnabled(!checked);
        setup_->ammo()->bar()->setEnabled(!checked);
    });
    connect(tournament_, &TournamentPanel::save_toggled, this, [this](bool on) { b_.settings.save_tournament_summaries = on; });
    connect(tournament_, &TournamentPanel::file_name_changed, this,
            [this](const QString& name) { b_.settings.tournament_file = file_name_bytes(name); });
}

// Gives the freshly built widgets their first contents. Child widgets appear with their parent
// unless hidden explicitly, so the overlays and two of the screens are hidden by hand before
// anything is shown.
void MainWindow::start_up() {
    setWindowTitle(kInitialCaption);
    for (QWidget* hidden : {static_cast<QWidget*>(load_), static_cast<QWidget*>(help_),
                            static_cast<QWidget*>(debug_watch_), static_cast<QWidget*>(tournament_), static_cast<QWidget*>(ladder_),
                            static_cast<QWidget*>(map_editor_), static_cast<QWidget*>(replay_viewer_)})
        hidden->hide();
    b_.state.battle_list_count = 0;
    b_.state.battle_number = 0;
    setup_->read_option_files();
    battle_mode_->speed()->setValue(read_number_file(QDir(folder_).filePath(kSpeedFileName), 0,
                                                     BattleModeScreen::kFastest, battle_mode_->speed()->value()));
    title_->load_pictures(pictures_);
    background_image_ = pictures_.picture("background.bmp");
    // Without a usable picture the label keeps the dark colour of its style sheet.
    if (!background_image_.isNull()) background_->setPixmap(QPixmap::fromImage(background_image_));
    develop_->load_reference();
    help_->show_page(kPlayingHelpFile);
    setup_->start_button()->setEnabled(false);
    // Centres the window in the part of the display free of task bars. A frame of 800 by 600 in an
    // area of 1920 by 1040 starting at 0, 0 goes to 560, 220.
    if (const QScreen* s = screen()) {
        const QRect area = s->availableGeometry();
        move(area.left() + (area.width() - frameGeometry().width()) / 2,
             area.top() + (area.height() - frameGeometry().height()) / 2);
    }
    show_main_screen(title_);
    layout_screens();
}

// `screen` must be one of the main screens listed here. It is not hidden and shown again if it is
// already up, so its focus is not disturbed.
void MainWindow::show_main_screen(QWidget* screen) {
    for (QWidget* main : {static_cast<QWidget*>(title_), static_cast<QWidget*>(setup_),
                          static_cast<QWidget*>(battle_mode_), static_cast<QWidget*>(summary_),
                          static_cast<QWidget*>(develop_), static_cast<QWidget*>(map_editor_),
                          static_cast<QWidget*>(replay_viewer_)})
        if (main != screen) main->hide();
    screen->show();
    // Overlays stay above whatever main screen comes up.
    for (QWidget* overlay : {static_cast<QWidget*>(load_), static_cast<QWidget*>(help_),
                             static_cast<QWidget*>(debug_watch_), static_cast<QWidget*>(tournament_), static_cast<QWidget*>(ladder_)})
        if (overlay->isVisibleTo(this)) overlay->raise();
}

void MainWindow::show_overlay(QWidget* overlay) {
    // The trace is handed over when the overlay opens, so it shows the text as it stood at that
    // moment.
    if (overlay == debug_watch_)
        debug_watch_->show_trace(b_.debug_watch, QString::fromLatin1(b_.settings.debug_unit.c_str()));
    // Showing the overlay also disables the screens beneath, through eventFilter.
    overlay->show();
    overlay->raise();
    // Keys typed while the map loads belong to the load screen, not to the hidden battle picture.
    if (overlay == load_) load_->cancel_button()->setFocus();
}

void MainWindow::hide_load_overlay() {
    load_->hide();
    // An overlay that was hidden already sends no Hide event, so the focus is set here as well as
    // in eventFilter.
    if (battle_mode_->isVisible()) battle_mode_->picture()->setFocus();
}

// The usual way back to the setup screen: besides showing it, this resets the caption and the
// tournament flag and refreshes the lists. It does not stop a battle; callers do that first.
void MainWindow::enter_setup() {
    setWindowTitle("Cybrawl");
    scenarios_->refresh();
    b_.state.tournament_running = 0;
    // This can only switch the button off. A list that is filled leaves it as it was.
    if (trim_spaces(b_.battle_list[1]).empty()) setup_->start_button()->setEnabled(false);
    setup_->refresh_lists();
    show_main_screen(setup_);
}

void MainWindow::open_map_editor() {
    // While this is set layout_screens resizes just the background, so the picture being edited
    // keeps its geometry and scale.
    map_editor_open_ = true;
    show_main_screen(map_editor_);
    map_editor_->open(setup_->map_box()->text());
}

void MainWindow::program_unit_ai_clicked() {
    show_main_screen(develop_);
    // With a blank file name nothing is loaded, and the editor keeps what it has.
    if (!develop_->file_box()->text().trimmed().isEmpty()) develop_->load_file();
}

void MainWindow::show_battle_mode() {
    pictures_.reload();  // a player's changed pictures count from this battle on
    // Clears a pause left from before, so the new battle does not begin standing still.
    set_paused(false);
    battle_mode_->show_pass(BattleModeScreen::kNoPassesYet);
    show_main_screen(battle_mode_);
    battle_mode_->picture()->prepare_canvas();
    // The focus is set once the screen is shown, so that keys reach the picture's on_key.
    battle_mode_->picture()->setFocus();
}

void MainWindow::show_summary() {
    summary_->show_summary(b_.summary_text);
    summary_->show_seed(battle_seed_);
    // The replay buttons need both a seed and a kept file. start_battle_clicked empties the path,
    // so an earlier battle's replay is not offered for a later one.
    summary_->enable_replay(battle_seed_ && !battle_replay_.isEmpty());
    show_main_screen(summary_);
}

void MainWindow::leave_finished_battle() {
    sound_.close_sound();
    show_summary();
}

void MainWindow::save_summary_clicked() {
    const QString name = summary_->file_box()->text();
    if (name.trimmed().isEmpty()) {
        // Removes an earlier "Saved to" note, which would otherwise stand beside the refusal.
        summary_->save_note()->clear();
        show_message(kNameBeforeSaving);
        return;
    }
    // A relative name lands in the working folder; an absolute one is kept as typed.
    const QString path = QDir(folder_).absoluteFilePath(name);
    const std::string error = save_summary(b_, file_name_bytes(path));
    summary_->save_note()->setText(error.empty() ? "Saved to " + path : QString("Not saved"));
    summary_->save_note()->setToolTip(error.empty() ? path : QString());
    if (!error.empty()) b_.port->message_box(error);
}

void MainWindow::start_battle_clicked() {
    // A battle whose load was cancelled may still be running out its cells.
    if (battle_active_) return;
    const QString problem = setup_->start_problem();
    // An empty problem is passed on too, which replaces the note of an earlier refusal.
    setup_->show_start_note(problem);
    if (!problem.isEmpty()) return;
    battle_active_ = true;
    // Each battle starts afresh with a seed of its own, so the copied command plays it again.
    const uint64_t seed = QRandomGenerator::system()->generate64();
    prepare_fresh_battle(b_, b_.battle_list, seed);
    battle_seed_ = seed;
    // Built after prepare_fresh_battle and before the battle runs. The folder is written as an
    // absolute path, so the command does not depend on the directory it is started from.
    battle_command_ = reproducing_command(b_, seed, file_name_bytes(QDir(folder_).absolutePath()));
    battle_replay_.clear();
    // The recorder is told of the battle's draws until the battle ends.
    recorder_ = std::make_unique<ReplayRecorder>(b_, seed);
    // Attached before the driver starts, so the recording covers the battle from its beginning.
    attach_recorder(b_, *recorder_);
    driver_->start();
}

// Reached after a normal end, a stop and a failure alike. The replay is stored before the program
// may quit, and battle_finished goes out last, when the window's own state is settled.
void MainWindow::battle_ended(const BattleOutcome& outcome) {
    battle_active_ = false;
    keep_battle_replay(outcome);
    set_paused(false);
    // A battle refused for a missing value names the setting on the setup screen.
    if (outcome.result == BattleResult::NotStarted) setup_->show_start_note(missing_value_note(outcome.setting));
    if (closing_) {
        QCoreApplication::quit();
    } else {
        layout_screens();  // a resize during the battle is applied now
    }
    emit battle_finished();
}

// Every battle that came to a summary is kept in replays/, the newest few of them.
void MainWindow::keep_battle_replay(const BattleOutcome& outcome) {
    if (!recorder_) return;
    // The recorder is detached before it is destroyed, so that b_ is not left with a reference to
    // a dead object.
    detach_recorder(b_);
    const Replay replay = recorder_->take();
    recorder_.reset();
    // A battle without a summary leaves battle_replay_ empty, as the start click set it.
    if (!outcome.summary_ready()) return;
    const KeptReplay kept = keep_replay(folder_, replay);
    if (!kept.error.isEmpty()) show_message(kept.error);
    battle_replay_ = kept.path;
}

void MainWindow::show_replay_viewer() {
    replay_viewer_->refresh_list();
    show_main_screen(replay_viewer_);
    replay_viewer_->setFocus();
}

void MainWindow::watch_replay_file(const QString& path) {
    // The viewer comes up first and stays open if the file cannot be read, with the message over
    // it.
    show_replay_viewer();
    const QString error = replay_viewer_->open_file(path);
    if (!error.isEmpty()) show_message(error);
}

void MainWindow::save_replay_clicked() {
    if (battle_replay_.isEmpty()) return;
    // The optional hook stands in for the file dialog. An empty answer from either means the save
    // was called off.
    const QString target = choose_replay_file
                               ? choose_replay_file()
                               : QFileDialog::getSaveFileName(this, "Save Replay", QDir(folder_).filePath(QFileInfo(battle_replay_).fileName()),
                                                              "Replays (*.replay)");
    if (target.isEmpty()) return;
    // The kept file is read completely before the target is written, so a replay that cannot be
    // read leaves the target untouched. `error` holds whichever step failed first.
    const ReplayReadResult read = read_replay_file(file_name_bytes(battle_replay_));
    std::string error = read.error;
    if (error.empty()) error = write_replay_file(file_name_bytes(target), read.replay);
    if (!error.empty()) show_message(QString::fromLocal8Bit(error.c_str()));
}

void MainWindow::show_message(const QString& text) {
    // A message box waits for an answer, which would hold up the end of a window already closed,
    // so messages are dropped from then on.
    if (closing_) return;
    if (message_hook) {
        message_hook(text);
        return;
    }
    QMessageBox::warning(this, "Cybrawl", text);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Unsaved work in develop mode or the map editor is saved, dropped or keeps the game open.
    if (!develop_->settle_unsaved_work() || !map_editor_->settle_unsaved_work()) {
        // If the develop screen keeps the game open, the map editor is not asked at all.
        event->ignore();
        return;
    }
    // A running battle stops at the end of its pass (a map load runs out its cells without
    // waiting); its end then ends the program.
    closing_ = true;
    stop_battle(b_, StopReason::CloseWindow);
    sound_.close_sound();
    event->accept();
    // main() turns off Qt's quitting with the last window, so quit() is called by hand: here when
    // no battle is active, otherwise in battle_ended.
    if (!battle_active_) QCoreApplication::quit();
}

void MainWindow::resizeEvent(QResizeEvent*) { layout_screens(); }

// Works in twips measured over the whole window, frame included, and converts to pixels when
// geometry is set. A minimised window is skipped, as its size says nothing about the layout
// wanted.
void MainWindow::layout_screens() {
    if (isMinimized()) return;
    const double window_w = pixels_to_twips(width()) + kFrameWidthTwips;
    const double window_h = pixels_to_twips(height()) + kFrameHeightTwips;
    background_->setGeometry(0, 0, twips_to_pixels(window_w - 300), twips_to_pixels(window_h - 700));
    background_->lower();
    // A new picture scale in the middle of a battle or an edit would no longer fit positions
    // already given in the old units. Both connected ends call this method again.
    if (b_.state.battle_running == 1 || map_editor_open_) return;

    // The minimum size itself is kept by the window system (setMinimumSize).
    const double screen_w = window_w - 100;
    const double screen_h = window_h - 400;
    const QRect screen_rect(0, 0, twips_to_pixels(screen_w), twips_to_pixels(screen_h));
    for (QWidget* screen : {static_cast<QWidget*>(title_), static_cast<QWidget*>(battle_mode_),
                            static_cast<QWidget*>(summary_), static_cast<QWidget*>(develop_),
                            static_cast<QWidget*>(map_editor_), static_cast<QWidget*>(load_),
                            static_cast<QWidget*>(help_), static_cast<QWidget*>(debug_watch_),
                            static_cast<QWidget*>(tournament_), static_cast<QWidget*>(ladder_),
                            static_cast<QWidget*>(replay_viewer_)})
        screen->setGeometry(screen_rect);
    // The setup screen takes its fixed width, or the whole area if that is narrower, and sits in
    // the middle.
    const int setup_w = std::min(setup_width_, screen_rect.width());
    setup_->setGeometry((screen_rect.width() - setup_w) / 2, 0, setup_w, screen_rect.height());

    const double picture_w = screen_w - 250;
    const double picture_h = screen_h - 720;
    const int left = twips_to_pixels(kInsetLeftTwips);
    const int top = twips_to_pixels(kInsetTopTwips);
    const QRect picture(left, top, twips_to_pixels(picture_w), twips_to_pixels(picture_h));
    battle_mode_->set_picture_geometry(picture);
    map_editor_->set_picture_geometry(picture);
    title_->set_picture_geometry(QRect(left, top, twips_to_pixels(picture_w), twips_to_pixels(picture_h + 350)));

    // A whole number of picture units per cell, so the map's tiles meet without gaps and fill
    // the picture to its edges.
    const double scale_w = kMapColumns * std::round(std::min(picture_w, kLargestScale) / kMapColumns);
    // With 20 rows, for example, a height of 4905 gives 245.25 units a row, rounded to 245, and so
    // a scale of 4900. A height of 40000 counts as 30000 before the division.
    const double scale_h = kMapRows * std::round(std::min(picture_h, kLargestScale) / kMapRows);
    battle_mode_->picture()->set_scale(scale_w, scale_h);
    // The picture and the battle must get the same pair, or positions reckoned in one would be
    // drawn elsewhere in the other.
    set_picture_scale(b_, scale_w, scale_h);

    // One rectangle serves the summary, the Debug Watch and the help, so their texts sit in the
    // same place.
    const QRect text_area(left, top, twips_to_pixels(screen_w - 500), twips_to_pixels(screen_h - 1000));
    summary_->set_text_geometry(text_area);
    debug_watch_->set_text_geometry(text_area);
    help_->set_text_geometry(text_area);
}

}  // namespace cybrawl::shell
