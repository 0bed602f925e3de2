#include "shell/screenshot.h"

#include <QCheckBox>
#include <QDir>
#include <QEventLoop>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QSlider>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>

#include <functional>

#include "base/battle_stop.h"
#include "shell/battle_mode_screen.h"
#include "shell/battle_picture.h"
#include "shell/code_editor.h"
#include "shell/debug_watch_overlay.h"
#include "shell/develop_screen.h"
#include "shell/ladder_panel.h"
#include "shell/main_window.h"
#include "shell/map_editor_screen.h"
#include "shell/replay_viewer.h"
#include "shell/setup_screen.h"
#include "shell/title_screen.h"
#include "shell/working_folder.h"

namespace cybrawl::shell {

namespace {

// The fixed battle: these samples on the default map, the debug display on unit 1 (the tutor,
// which turns "debug on", so the Debug Watch has a trace to show).
const char* const kBattleFiles[] = {"TUTOR.AI", "SNIPER.AI", "TANK.AI"};
constexpr int kBattlePictureAtPass = 40;
const QSize kPictureSize(1180, 840);  // roomier than the first size, so the pictures read well
constexpr int kMisspeltTutorLine = 27;  // "move forward", from 0

void fill_battle_list(MainWindow& w) {
    SetupScreen* setup = w.setup_screen();
    const QStringList files = setup->ai_files()->stringList();
    for (const char* name : kBattleFiles) {
        const qsizetype row = files.indexOf(name);
        if (row >= 0) setup->add_listed_file(static_cast<int>(row));
    }
    setup->map_box()->setText("DEFAULT.DAT");
}

// Plays the fixed battle; `at_pass` runs once at that pass, and the battle stops there. With
// stop_at_pass 0 the battle plays to its end.
void play_fixed_battle(MainWindow& w, int stop_at_pass, const std::function<void()>& at_pass) {
    fill_battle_list(w);
    w.setup_screen()->findChild<QCheckBox*>("debug_box")->setChecked(true);
    QSlider* speed = w.battle_mode_screen()->speed();
    const QSignalBlocker keep_speed_file(speed);  // the player's speed.dat stays as it was
    speed->setValue(BattleModeScreen::kFastest);
    int passes = 0;
    w.pass_hook = [&] {
        if (++passes != stop_at_pass) return;
        if (at_pass) at_pass();
        stop_battle(w.battle(), StopReason::CancelBattle);
    };
    // The battle runs from the event loop; this one waits for its end.
    QEventLoop until_finished;
    QObject::connect(&w, &MainWindow::battle_finished, &until_finished, &QEventLoop::quit);
    w.start_battle_clicked();
    if (w.battle_active()) until_finished.exec();
    w.pass_hook = nullptr;
}

void show_fixed_summary(MainWindow& w) {
    w.enter_setup();
    play_fixed_battle(w, 0, {});
    w.leave_finished_battle();
}

// A screen as it comes up from its button on the setup screen.
QPixmap opened_from_setup(MainWindow& w, QPushButton* (SetupScreen::*button)() const) {
    w.enter_setup();
    (w.setup_screen()->*button)()->click();
    return w.grab();
}

using Stage = std::function<void(MainWindow&, QPixmap&)>;

struct ScreenStage {
    const char* name;
    Stage stage;  // empty: the game has no such screen yet
};

const ScreenStage kScreens[] = {
    {"title", [](MainWindow& w, QPixmap& shot) { shot = w.grab(); }},
    {"setup",
     [](MainWindow& w, QPixmap& shot) {
         w.enter_setup();
         fill_battle_list(w);
         shot = w.grab();
     }},
    {"battle",
     [](MainWindow& w, QPixmap& shot) {
         w.enter_setup();
         play_fixed_battle(w, kBattlePictureAtPass, [&] {
             w.battle_mode_screen()->picture()->repaint_now();
             shot = w.grab();
         });
     }},
    {"summary",
     [](MainWindow& w, QPixmap& shot) {
         show_fixed_summary(w);
         shot = w.grab();
     }},
    {"debug-watch",
     [](MainWindow& w, QPixmap& shot) {
         show_fixed_summary(w);
         w.show_overlay(w.debug_watch_overlay());
         shot = w.grab();
     }},
    {"develop",
     [](MainWindow& w, QPixmap& shot) {
         // The tutorial with one line misspelt, so the problems list has something to show.
         w.enter_setup();
         DevelopScreen* develop = w.develop_screen();
         develop->set_file_name("TUTOR.AI");
         w.setup_screen()->develop_button()->click();
         QTextCursor cursor(develop->code()->document()->findBlockByNumber(kMisspeltTutorLine));
         cursor.movePosition(QTextCursor::EndOfBlock);
         cursor.insertText("s");
         develop->check_now();
         develop->code()->setTextCursor(cursor);
         develop->code()->centerCursor();
         shot = w.grab();
     }},
    {"editor",
     [](MainWindow& w, QPixmap& shot) {
         w.enter_setup();
         w.open_map_editor();
         w.map_editor_screen()->options_button()->click();  // the palette open
         shot = w.grab();
     }},
    {"replay-viewer",
     [](MainWindow& w, QPixmap& shot) {
         // The fixed battle's kept replay at its first death, the death's lines highlighted.
         show_fixed_summary(w);
         w.watch_replay_file(w.battle_replay());
         w.replay_viewer()->next_death();
         shot = w.grab();
     }},
    {"tournament", [](MainWindow& w, QPixmap& shot) { shot = opened_from_setup(w, &SetupScreen::tournament_button); }},
    {"help", [](MainWindow& w, QPixmap& shot) { shot = opened_from_setup(w, &SetupScreen::help_button); }},
    {"ladder",
     [](MainWindow& w, QPixmap& shot) {
         // The samples' ladder of two rounds, played to its end.
         w.enter_setup();
         w.setup_screen()->ladder_button()->click();
         LadderPanel* panel = w.ladder_overlay();
         panel->rounds_box()->setValue(2);
         QEventLoop until_ended;
         QObject::connect(panel, &LadderPanel::ladder_ended, &until_ended, &QEventLoop::quit);
         panel->start_button()->click();
         if (panel->playing()) until_ended.exec();
         shot = w.grab();
     }},
    {"scenarios",
     [](MainWindow& w, QPixmap& shot) {
         w.enter_setup();
         QListWidget* list = w.setup_screen()->scenario_list();
         if (list->count() > 0) {
             list->setCurrentRow(0);
             emit list->itemClicked(list->item(0));
         }
         shot = w.grab();
     }},
};

}  // namespace

QStringList screenshot_screens() {
    QStringList names;
    for (const ScreenStage& screen : kScreens) names << screen.name;
    return names;
}

ScreenshotOutcome take_screenshot(const QString& screen, const QString& file, const QString& folder) {
    const ScreenStage* found = nullptr;
    for (const ScreenStage& candidate : kScreens)
        if (screen == candidate.name) found = &candidate;
    if (!found)
        return {ScreenshotResult::UnknownScreen,
                "unknown screen '" + screen + "'; the screens are: " + screenshot_screens().join(", ")};
    if (!found->stage)
        return {ScreenshotResult::ScreenMissing, "the screen '" + screen + "' does not exist in the game yet"};

    QTemporaryDir samples;
    QString work = folder;
    if (work.isEmpty()) {
        work = samples.filePath("Cybrawl");
        const QString problem = prepare_working_folder(work);
        if (!problem.isEmpty()) return {ScreenshotResult::Failed, problem};
    }
    const QString previous = QDir::currentPath();
    QDir::setCurrent(work);
    QPixmap shot;
    QStringList messages;  // the window's message boxes: why a screen never came up
    {
        MainWindow window(QDir(work).absolutePath());
        window.message_hook = [&messages](const QString& text) { messages << text; };
        window.resize(kPictureSize);
        window.show();
        found->stage(window, shot);
    }
    QDir::setCurrent(previous);
    if (shot.isNull()) {
        const QString why = messages.isEmpty() ? QString("it never came up") : messages.join("; ");
        return {ScreenshotResult::Failed, "no picture of the screen '" + screen + "': " + why};
    }
    if (!shot.save(file, "PNG")) return {ScreenshotResult::Failed, "cannot write the picture " + file};
    return {ScreenshotResult::Saved, {}};
}

}  // namespace cybrawl::shell
