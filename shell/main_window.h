// The game's one window: it owns the Battle for the whole run, the six main screens and the four
// overlays, and moves between them. A battle runs from the event loop (BattleDriver) and reaches
// the window only through the port.
#pragma once

#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/battle.h"
#include "battle/battle_outcome.h"
#include "shell/picture_library.h"
#include "shell/printing.h"
#include "shell/sound_player.h"

class QLabel;

namespace cybrawl {
enum class KnockOutEnd;
class ReplayRecorder;
}

namespace cybrawl::shell {

class BattleDriver;
class BattleModeScreen;
class DebugWatchOverlay;
class DevelopScreen;
class HelpOverlay;
class LoadOverlay;
class MapEditorScreen;
class QtBattlePort;
class ReplayViewer;
class ScenarioControls;
class SetupScreen;
class SummaryScreen;
class TitleScreen;
class LadderPanel;
class TournamentPanel;
class TournamentPlay;

class MainWindow : public QWidget {
    Q_OBJECT
public:
    explicit MainWindow(const QString& working_folder);
    ~MainWindow() override;

    Battle& battle() { return b_; }
    const QString& working_folder() const { return folder_; }
    PictureLibrary& pictures() { return pictures_; }
    SoundPlayer& sound() { return sound_; }
    // Every "Print" button of the game prints through this.
    Printing& printing() { return printing_; }

    TitleScreen* title_screen() const { return title_; }
    SetupScreen* setup_screen() const { return setup_; }
    BattleModeScreen* battle_mode_screen() const { return battle_mode_; }
    SummaryScreen* summary_screen() const { return summary_; }
    DevelopScreen* develop_screen() const { return develop_; }
    MapEditorScreen* map_editor_screen() const { return map_editor_; }
    ScenarioControls* scenarios() const { return scenarios_; }
    LoadOverlay* load_overlay() const { return load_; }
    HelpOverlay* help_overlay() const { return help_; }
    DebugWatchOverlay* debug_watch_overlay() const { return debug_watch_; }
    TournamentPanel* tournament_overlay() const { return tournament_; }
    LadderPanel* ladder_overlay() const { return ladder_; }
    ReplayViewer* replay_viewer() const { return replay_viewer_; }
    QLabel* background() const { return background_; }

    // Navigation (the actions of the buttons and of the battle's screen switches).
    void enter_setup();
    void show_main_screen(QWidget* screen);
    void show_battle_mode();
    void show_summary();
    void show_overlay(QWidget* overlay);
    void hide_load_overlay();
    void start_battle_clicked();
    void leave_finished_battle();  // "Battle Complete Click here to see Summary"
    void save_summary_clicked();
    void open_map_editor();  // "Map Editor" on the setup screen
    void start_tournament_clicked();  // "Start Tournament Battle" (tournament_play.cpp)
    void program_unit_ai_clicked();  // "Program Unit AI"
    // The replay viewer with the kept replays listed; with a file, that replay shown (a file that
    // cannot be read is told in one message and the viewer stays as it was).
    void show_replay_viewer();
    void watch_replay_file(const QString& path);
    void save_replay_clicked();  // "Save Replay..." on the summary screen

    // Every message box of the game comes here; a test sets the hook to read them unattended.
    void show_message(const QString& text);
    std::function<void(const QString&)> message_hook;
    // Asked where "Save Replay..." writes (tests answer it themselves); "" = cancelled.
    std::function<QString()> choose_replay_file;

    // Pausing a running battle, so a player can study a pass: the battle holds after the pass it is in.
    void set_paused(bool paused);
    bool paused() const;
    void step_one_pass();
    // Runs at the end of every pass, before any pause (the screenshot tool stops a battle here).
    std::function<void()> pass_hook;

    // From "Start Battle Simulation!" or "Start Tournament Battle" until battle_finished.
    bool battle_active() const { return battle_active_; }
    // The seed of the last battle started from the setup screen, and the cybrawl-cli line that
    // plays it again (what "Copy command" copies); none after a tournament.
    std::optional<uint64_t> battle_seed() const { return battle_seed_; }
    const std::string& battle_command() const { return battle_command_; }
    // The kept replay of that battle in replays/, "" when none was kept.
    const QString& battle_replay() const { return battle_replay_; }
    bool closing() const { return closing_; }

signals:
    // A battle, or a tournament's last battle, has ended and the window has shown what came of it.
    void battle_finished();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void build();
    void connect_screens();
    void connect_setup_screen();
    void connect_battle_mode_screen();
    void connect_summary_screen();
    void connect_editing_screens();
    void connect_overlays();
    void connect_battle_driver();
    void end_of_pass();
    void battle_ended(const BattleOutcome& outcome);
    void keep_battle_replay(const BattleOutcome& outcome);
    void tournament_ended(KnockOutEnd end);
    void show_tournament_summary();
    void start_up();
    void layout_screens();
    void keep_setup_whole();
    void disable_covered_screens();

    Battle b_;
    QString folder_;
    PictureLibrary pictures_;
    SoundPlayer sound_;
    Printing printing_{this, folder_};
    std::unique_ptr<QtBattlePort> port_;
    std::unique_ptr<BattleDriver> driver_;  // after b_, so it goes first

    QLabel* background_ = nullptr;
    QImage background_image_;
    TitleScreen* title_ = nullptr;
    SetupScreen* setup_ = nullptr;
    BattleModeScreen* battle_mode_ = nullptr;
    SummaryScreen* summary_ = nullptr;
    DevelopScreen* develop_ = nullptr;
    MapEditorScreen* map_editor_ = nullptr;
    ScenarioControls* scenarios_ = nullptr;
    LoadOverlay* load_ = nullptr;
    HelpOverlay* help_ = nullptr;
    DebugWatchOverlay* debug_watch_ = nullptr;
    TournamentPanel* tournament_ = nullptr;
    TournamentPlay* tournament_play_ = nullptr;
    LadderPanel* ladder_ = nullptr;
    ReplayViewer* replay_viewer_ = nullptr;
    std::unique_ptr<ReplayRecorder> recorder_;  // while a battle from the setup screen records

    bool battle_active_ = false;
    std::optional<uint64_t> battle_seed_;
    std::string battle_command_;
    QString battle_replay_;
    bool map_editor_open_ = false;
    bool closing_ = false;
    int setup_width_ = 0;  // pixels; the setup screen's design width or its layout's minimum
};

}  // namespace cybrawl::shell
