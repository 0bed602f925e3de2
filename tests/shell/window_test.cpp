// The window as a new player finds it: buttons that do nothing harmful, a window that keeps its
// screens whole, keys that reach what they should, notes and warnings that say what is wrong,
// settings that are kept, and pausing a battle to step it and read its trace.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

#include "shell/battle_mode_screen.h"
#include "shell/battle_picture.h"
#include "shell/debug_watch_overlay.h"
#include "shell/load_overlay.h"
#include "shell/setup_screen.h"
#include "shell/summary_screen.h"
#include "shell/title_screen.h"
#include "shell/value_field.h"
#include "shell_fixture.h"

using namespace cybrawl::shell;
using namespace cybrawl::shell::testing;

namespace {

// Puts two AI files and default.dat in the game's folder before opening the window, so they are
// there at startup, then clicks the title screen's start button. Tests that call this begin on the
// setup screen.
void open_with_samples(Game& game) {
    for (const char* name : {"hunter.ai", "sniper.ai"})
        QVERIFY(QFile::copy(sample_path(name), game.path(name)));
    QVERIFY(QFile::copy(asset_path("default.dat"), game.path("default.dat")));
    game.open();
    QTest::mouseClick(game.window->title_screen()->start_button(), Qt::LeftButton);
}

// Searches the whole widget tree below `screen` for an exact match and takes the first one found.
// A caption changed by a single character therefore ends the run instead of yielding a null
// pointer.
QLabel* label_with_text(QWidget* screen, const QString& text) {
    for (QLabel* label : screen->findChildren<QLabel*>())
        if (label->text() == text) return label;
    // qFatal ends the program, which is why nothing is returned here and why callers use the
    // result without a null check.
    qFatal("no label %s", qPrintable(text));
}

}  // namespace

// QtTest runs the private slots one by one, in the order declared. Each test builds its own Game
// or BattlePicture, so nothing carries over and one can be run alone. A new test has to be
// declared as a slot here or it is not run.
class WindowTest : public QObject {
    Q_OBJECT
private slots:
    void save_waits_for_a_summary();
    void the_window_keeps_the_setup_screen_whole();
    void captions_stay_with_their_boxes_at_every_size();
    void name_labels_follow_a_resized_picture();
    void the_debug_panel_can_be_dragged_aside();
    void the_debug_display_sits_on_the_wall_and_shows_whole_commands();
    void the_pass_count_stays_clear_of_the_speed_control();
    void enter_and_esc_reach_what_they_should();
    void controls_under_an_overlay_take_no_focus();
    void a_refused_start_is_named_as_the_command_line_names_it();
    void messages_carry_the_warning_icon();
    void the_speed_is_kept_between_runs();
    void a_paused_battle_steps_and_shows_its_trace();
};

void WindowTest::save_waits_for_a_summary() {
    Game game;
    const QByteArray kept = QByteArray(5600, 'x');
    // A summary file from earlier is in place, and its full content is compared after the click,
    // so even a rewrite to an empty file would show.
    write_file(game.path("summary.txt"), kept);
    game.open();
    MainWindow& w = *game.window;
    w.show_summary();
    QPushButton* save = w.summary_screen()->save_button();
    QVERIFY(!save->isEnabled());
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(read_file(game.path("summary.txt")), kept);

    // The text is put straight into the battle and the screen shown again; `save` still points at
    // the same button, so the screen must update it rather than build a new one.
    w.battle().summary_text = "Battle number: 1\r\n";
    w.show_summary();
    QVERIFY(save->isEnabled());
}

void WindowTest::the_window_keeps_the_setup_screen_whole() {
    Game game;
    game.open();
    MainWindow& w = *game.window;
    w.enter_setup();
    // Far below the minimum, to show that the window does not follow the request: it must stop at
    // its minimum size.
    w.resize(200, 150);
    QVERIFY(w.width() >= w.minimumWidth() && w.height() >= w.minimumHeight());
    w.resize(w.minimumSize());
    // Layouts are applied through events, so these must run before the sizes below mean anything.
    QApplication::processEvents();
    SetupScreen* setup = w.setup_screen();
    const QSize needed = setup->minimumSizeHint();
    QVERIFY2(setup->width() >= needed.width() && setup->height() >= needed.height(),
             qPrintable(QString("setup %1x%2, needs %3x%4").arg(setup->width()).arg(setup->height())
                            .arg(needed.width()).arg(needed.height())));
    // right() is the last column inside the rectangle, left + width - 1, so a screen that starts
    // at 0 and fills the window passes by exactly one pixel.
    QVERIFY(setup->geometry().right() < w.width());
}

void WindowTest::captions_stay_with_their_boxes_at_every_size() {
    Game game;
    game.open();
    MainWindow& w = *game.window;
    w.enter_setup();
    SetupScreen* setup = w.setup_screen();
    // The smallest size shows whether captions and boxes get squeezed together, the large one
    // whether they drift apart.
    for (const QSize size : {w.minimumSize(), QSize(1900, 1300)}) {
        w.resize(size);
        QApplication::processEvents();
        const std::pair<const char*, ValueField*> fields[] = {
            {"Starting Ammo", setup->ammo()}, {"Maximum Damage", setup->damage()}, {"Starting Fuel", setup->fuel()}};
        for (const auto& [caption, field] : fields) {
            // geometry() is relative to the parent widget, so comparing these rectangles works
            // only while caption and box share a parent.
            const QRect label = label_with_text(setup, caption)->geometry();
            const QRect box = field->box()->geometry();
            // bottom() is the last row inside the label, so a box directly beneath its caption
            // gives 1. A caption ending at row 99 allows a box top from 99 to 109.
            QVERIFY2(box.top() - label.bottom() >= 0 && box.top() - label.bottom() <= 10,
                     qPrintable(QString("%1: caption ends at %2, box starts at %3").arg(caption).arg(label.bottom()).arg(box.top())));
        }
        const QRect password = child<QLineEdit>(setup, "password_box")->geometry();
        const QRect note = label_with_text(setup, "Security Password is required to edit or debug password protected AI Files")->geometry();
        // Both edges are pixels inside their widgets, so a difference of 10 leaves nine free
        // columns between them.
        QVERIFY(note.left() - password.right() >= 10);
    }
}

void WindowTest::name_labels_follow_a_resized_picture() {
    BattlePicture picture;
    picture.resize(900, 640);
    picture.show();
    // 9000 units over 900 pixels is 10 units to a pixel, so the label's 4500, 1600 must land at
    // 450, 160.
    picture.set_scale(9000, 6400);
    picture.prepare_canvas();
    picture.place_name_label(3, 4500, 1600, "SNIPER");
    QCOMPARE(picture.name_label(3)->pos(), QPoint(450, 160));
    // The window was resized during the battle; the picture takes its size afterwards.
    picture.resize(1800, 1280);
    // The label is not placed again, so the resize and the new scale must move it. It keeps its
    // share of the picture: 450 of 900 becomes 900 of 1800, and 160 of 640 becomes 320 of 1280.
    // Merely dividing the old 4500 by the new 10 units per pixel would leave it at 450.
    picture.set_scale(18000, 12800);
    QCOMPARE(picture.name_label(3)->pos(), QPoint(900, 320));
}

void WindowTest::the_debug_panel_can_be_dragged_aside() {
    BattlePicture picture;
    picture.resize(900, 640);
    picture.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picture));
    picture.show_debug_labels(true);
    QWidget* panel = picture.debug_panel();
    const QPoint start = panel->pos();
    QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(10, 10));
    // Positions are relative to the panel. Grabbed at 10, 10 and moved to 310, 210, it must shift
    // by the difference, 300 by 200.
    QTest::mouseMove(panel, QPoint(10 + 300, 10 + 200));
    // The panel has moved with the pointer by now, so the grabbed point is at 10, 10 again and the
    // release must not shift it further.
    QTest::mouseRelease(panel, Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(panel->pos(), start + QPoint(300, 200));
    // Off the far edge it stops at the picture's border.
    QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(10, 10));
    // The pointer's height stays at 10, so this pulls only to the right, far beyond the 900 pixels
    // of the picture.
    QTest::mouseMove(panel, QPoint(5000, 10));
    QTest::mouseRelease(panel, Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(panel->geometry().right(), picture.width() - 1);
    const QPoint dragged = panel->pos();

    // The next battle shows it where the player left it, and a larger picture keeps its place.
    picture.show_debug_labels(false);
    // Hiding and showing the labels stands in for the end of one battle and the start of the next.
    picture.show_debug_labels(true);
    QCOMPARE(panel->pos(), dragged);
    picture.resize(1800, 1280);
    // The height doubles from 640 to 1280, so the panel's top must double too: its place is kept
    // as a share of the picture, not in pixels.
    QCOMPARE(panel->pos().y(), dragged.y() * 2);
}

// Units never stand on the outer wall: the debug display lies on its top row and covers none of
// the field, and the longest command shows whole.
void WindowTest::the_debug_display_sits_on_the_wall_and_shows_whole_commands() {
    BattlePicture picture;
    picture.resize(1160, 780);
    picture.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picture));
    picture.show_debug_labels(true);
    const QString command = "if scan found friend then turn right and look again";
    // The five values are counted from 0, so the command is the one read back below as
    // debug_value(1).
    picture.update_debug_display({"look:", command.toStdString(), "2", "off", "nothing"});
    QWidget* panel = picture.debug_panel();
    QVERIFY(panel->isVisible());
    // The picture's height split evenly over the map's rows, rounded down, gives the pixel rows of
    // the top wall; the panel's last row must be below that number.
    const int wall_row = picture.height() / cybrawl::kMapRows;
    QVERIFY2(panel->geometry().top() >= 0 && panel->geometry().bottom() < wall_row,
             qPrintable(QString("panel %1..%2, wall row %3").arg(panel->y()).arg(panel->geometry().bottom()).arg(wall_row)));
    QVERIFY(panel->geometry().right() < picture.width());
    // This only shows that the value is held in full. Whether it can also be read depends on the
    // label's width, checked further down.
    QCOMPARE(picture.debug_value(1), command);
    QLabel* shown = nullptr;
    for (QLabel* label : panel->findChildren<QLabel*>())
        if (label->text() == command) shown = label;
    QVERIFY(shown);
    // A label's size hint is the room its text asks for, so a narrower label would cut the command
    // off.
    QVERIFY2(shown->width() >= shown->sizeHint().width(), qPrintable(QString::number(shown->width())));
}

// "Click: " and the passes of a long battle fit their label and never run into "Speed:", even in
// the smallest window.
void WindowTest::the_pass_count_stays_clear_of_the_speed_control() {
    Game game;
    open_with_samples(game);
    MainWindow& w = *game.window;
    w.resize(w.minimumSize());
    // The window system may apply the new size a little later, so this keeps checking until it
    // has.
    QTRY_COMPARE(w.size(), w.minimumSize());
    w.show_battle_mode();
    BattleModeScreen* mode = w.battle_mode_screen();
    QLabel* pass = mode->pass_label();
    // The slider's parent is measured rather than the slider, so whatever sits beside it in the
    // same parent counts as well.
    QWidget* speed = mode->speed()->parentWidget();
    for (const char* clicks : {"Click: 2057", "Click: 32767", "Click: 123456"}) {
        mode->show_pass(clicks);
        // The label and the speed control can have different parents, so both are converted to the
        // screen's own coordinates before they are compared.
        const QRect pass_rect(pass->mapTo(mode, QPoint(0, 0)), pass->size());
        const QRect speed_rect(speed->mapTo(mode, QPoint(0, 0)), speed->size());
        QVERIFY2(pass_rect.right() < speed_rect.left(),
                 qPrintable(QString("%1: pass ends at %2, speed starts at %3").arg(clicks).arg(pass_rect.right()).arg(speed_rect.left())));
        // Staying clear of the speed control is not enough, as a label squeezed too narrow would
        // pass that and still lose its last digits.
        QVERIFY2(pass->width() >= pass->fontMetrics().horizontalAdvance(pass->text()), clicks);
        // Nor may a long count push the speed control out over the right edge.
        QVERIFY(speed_rect.right() < mode->width());
    }
}

void WindowTest::enter_and_esc_reach_what_they_should() {
    Game game;
    open_with_samples(game);
    MainWindow& w = *game.window;
    w.activateWindow();
    SetupScreen* setup = w.setup_screen();

    // Enter in the AI file list adds the current file.
    setup->ai_list()->setFocus();
    // Model rows count from 0, so this is the second file, sniper.ai; the battle list then shows
    // it in capitals with its number in front.
    setup->ai_list()->setCurrentIndex(setup->ai_list()->model()->index(1, 0));
    QTest::keyClick(setup->ai_list(), Qt::Key_Return);
    QCOMPARE(item_texts(setup->battle_list()), QStringList({"1 SNIPER.AI"}));

    // Enter presses the focused button.
    w.battle().summary_text = "summary\r\n";
    setup->last_summary_button()->setFocus();
    QTest::keyClick(setup->last_summary_button(), Qt::Key_Return);
    QVERIFY(w.summary_screen()->isVisible());

    // Esc closes the Debug Watch.
    QTest::mouseClick(w.summary_screen()->debug_watch_button(), Qt::LeftButton);
    QVERIFY(w.debug_watch_overlay()->isVisible());
    // The key goes to the text field inside the overlay, so Esc must close the overlay even when
    // that field is the first to receive it.
    QTest::keyClick(w.debug_watch_overlay()->text(), Qt::Key_Escape);
    QVERIFY(!w.debug_watch_overlay()->isVisible());
}

void WindowTest::controls_under_an_overlay_take_no_focus() {
    Game game;
    open_with_samples(game);
    MainWindow& w = *game.window;
    w.activateWindow();
    w.show_overlay(w.load_overlay());
    QVERIFY(!w.setup_screen()->isEnabled());
    // Tab is pressed more than once because focus moves one control at a time, and none of the
    // stops may lie on the setup screen. With nothing focused, the key goes to the window itself.
    for (int press = 0; press < 12; ++press) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &w, Qt::Key_Tab);
        QWidget* focus = QApplication::focusWidget();
        QVERIFY2(!focus || !w.setup_screen()->isAncestorOf(focus), qPrintable(focus->objectName()));
    }
    // Space presses a focused button, so an unchanged battle list shows that the key did not reach
    // the setup screen either.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &w, Qt::Key_Space);
    QCOMPARE(w.battle().state.battle_list_count, int16_t(0));
    w.hide_load_overlay();
    QVERIFY(w.setup_screen()->isEnabled());
}

// The start refuses what cybrawl-cli battle refuses: a value the boxes do not keep, or a start the
// note beside "Start" names in the command line's words.
void WindowTest::a_refused_start_is_named_as_the_command_line_names_it() {
    Game game;
    open_with_samples(game);
    MainWindow& w = *game.window;
    SetupScreen* setup = w.setup_screen();
    // Runs the command line tool on the same folder and returns its error text without the
    // program's prefix. Only exit code 2 counts as a refusal; a timeout or another code returns a
    // bracketed marker, which matches no note and names the cause in the failed comparison.
    const auto cli_refusal = [&](const QStringList& args) {
        QProcess cli;
        cli.start(CYBRAWL_CLI_PATH, QStringList({"battle", "--dir", game.folder()}) + args);
        if (!cli.waitForFinished(60000)) return QString("<no answer>");
        if (cli.exitCode() != 2) return QString("<exit %1>").arg(cli.exitCode());
        return QString::fromLatin1(cli.readAllStandardError()).remove("cybrawl-cli battle: ").trimmed();
    };

    // One AI file: nothing starts.
    double_click_row(setup->ai_list(), 0);
    QTest::mouseClick(setup->start_button(), Qt::LeftButton);
    QVERIFY(setup->isVisible());
    QVERIFY(!w.battle_active());
    QVERIFY(setup->start_note()->isVisible());
    QCOMPARE(setup->start_note()->text(), cli_refusal({"hunter.ai"}));
    // With the second file the list is complete, so from here on a start can only be refused for
    // its value.
    double_click_row(setup->ai_list(), 1);

    const struct {
        ValueField* field;
        const char* option;
        const char* text;
    } cases[] = {
        {setup->fuel(), "--fuel", "-100"}, {setup->damage(), "--damage", "-1"}, {setup->ammo(), "--ammo", "1e3"},
        {setup->ammo(), "--ammo", "12abc"}, {setup->fuel(), "--fuel", "none"}, {setup->ammo(), "--ammo", "0"},
        {setup->fuel(), "--fuel", "40000"},
    };
    for (const auto& c : cases) {
        const QString row = QString("%1 %2").arg(c.option, c.text);
        // All three boxes go back to accepted values for each row, so that a text left by the row
        // before cannot cause the refusal.
        setup->ammo()->box()->setText("30");
        setup->damage()->box()->setText("10");
        setup->fuel()->box()->setText("2500");
        const QString refusal = cli_refusal({c.option, c.text, "hunter.ai", "sniper.ai"});
        // The command line must quote the text as typed, such as got '-100', for each row,
        // including those the boxes do not take.
        QVERIFY2(refusal.contains(QString("got '%1'").arg(c.text)), qPrintable(row + ": " + refusal));
        // As a scenario file sets it: a text outside the scroll bar's range is not taken at all.
        c.field->box()->setText(c.text);
        // The box kept another text, so there is nothing for the window to refuse, and the row
        // ends with its command line half checked.
        if (c.field->box()->text() != c.text) continue;
        QTest::mouseClick(setup->start_button(), Qt::LeftButton);
        QVERIFY2(setup->isVisible() && !w.battle_active(), qPrintable(row));
        QVERIFY2(setup->start_note()->isVisible(), qPrintable(row));
        QCOMPARE(setup->start_note()->text(), refusal);
    }
    QCOMPARE(game.messages, QStringList());
    // A changed value clears the note.
    setup->ammo()->box()->setText("30");
    QVERIFY(!setup->start_note()->isVisible());
}

void WindowTest::messages_carry_the_warning_icon() {
    Game game;
    game.open();
    // With the hook gone, show_message opens a real message box, which is what this test has to
    // look at.
    game.window->message_hook = nullptr;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString text;
    // show_message does not return until its box is closed, so the look at the box is queued
    // beforehand. It runs inside the box's own event loop and must accept the box, or the test
    // would hang.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        icon = box->icon();
        text = box->text();
        box->accept();
    });
    game.window->show_message("CheckSum Failure: This map was not created with the map editor.");
    QCOMPARE(icon, QMessageBox::Warning);
    QCOMPARE(text, QString("CheckSum Failure: This map was not created with the map editor."));
}

void WindowTest::the_speed_is_kept_between_runs() {
    Game game;
    game.open();
    game.window->battle_mode_screen()->speed()->setValue(7);
    // The window is still open here, so the file has to be written when the slider changes, not at
    // closing.
    QCOMPARE(read_file(game.path("speed.dat")), QByteArray("7\r\n"));
    // The first window is destroyed before the second opens in the same folder, so the 7 can only
    // come from the file.
    game.window.reset();
    game.open();
    QCOMPARE(game.window->battle_mode_screen()->speed()->value(), 7);
    // A damaged file leaves the standard pacing.
    game.window.reset();
    write_file(game.path("speed.dat"), "fast\r\n");
    game.open();
    QCOMPARE(game.window->battle_mode_screen()->speed()->value(), 0);
}

void WindowTest::a_paused_battle_steps_and_shows_its_trace() {
    Game game;
    open_with_samples(game);
    MainWindow& w = *game.window;
    w.activateWindow();
    BattleModeScreen* mode = w.battle_mode_screen();
    mode->speed()->setValue(BattleModeScreen::kFastest);
    SetupScreen* setup = w.setup_screen();
    double_click_row(setup->ai_list(), 0);
    double_click_row(setup->ai_list(), 1);

    // Everything below happens at the ends of the battle's passes, or in the events between them.
    int pass = 0;
    // The hook's findings are gathered in order and compared once at the end, since a failed check
    // inside a lambda leaves only the lambda, not the test.
    QStringList seen;
    w.pass_hook = [&] {
        ++pass;
        if (pass == 5) {
            seen << (QApplication::focusWidget() == mode->picture() ? "picture has focus" : "focus elsewhere");
            QTest::keyClick(mode->picture(), Qt::Key_Space);  // pause
            seen << mode->pause_button()->text() << mode->pass_label()->text();
            // The click is queued so that it arrives after this hook has returned, while the
            // paused battle waits and handles events.
            QTimer::singleShot(0, [&] { QTest::mouseClick(mode->step_button(), Qt::LeftButton); });
        } else if (pass == 6) {
            // One step is exactly one pass: the count goes from 5 to 6, and the battle is still
            // paused afterwards.
            seen << mode->pass_label()->text();
            QVERIFY(w.paused());
            QTimer::singleShot(0, [&] {
                QTest::mouseClick(mode->debug_watch_button(), Qt::LeftButton);
                seen << (w.debug_watch_overlay()->isVisible() ? "watch open" : "watch closed");
                // The text widget separates lines with a bare newline, so the trace's line ends
                // are converted before comparing.
                seen << (w.debug_watch_overlay()->text()->toPlainText() ==
                                 latin1_text(w.battle().debug_watch).replace("\r\n", "\n")
                             ? "trace so far"
                             : "other trace");
                QTest::mouseClick(w.debug_watch_overlay()->cancel_button(), Qt::LeftButton);
                QTest::mouseClick(mode->pause_button(), Qt::LeftButton);  // resume
            });
        } else if (pass == 7) {
            // The caption is back to "Pause", so the battle runs again and pass 7 came without a
            // step; Esc then stops it.
            seen << mode->pause_button()->text();
            QTest::keyClick(mode->picture(), Qt::Key_Escape);
        }
    };
    QTest::mouseClick(setup->start_button(), Qt::LeftButton);
    wait_until_battle_ends(w);
    // The hook refers to `pass` and `seen`, which are destroyed before `game`, so the window must
    // not keep it.
    w.pass_hook = nullptr;
    QCOMPARE(seen, QStringList({"picture has focus", "Resume", "Click: 5", "Click: 6", "watch open", "trace so far", "Pause"}));
    // Esc during pass 7 has to end the battle before an eighth pass.
    QCOMPARE(pass, 7);
    QVERIFY(w.battle().stop_reason == cybrawl::StopReason::EscapeKey);
    // A battle stopped by hand still leaves a summary.
    QVERIFY(!w.battle().summary_text.empty());
}

// Supplies main() with the application object that widgets need. The generated moc file is
// included below because the Q_OBJECT class is defined in a source file rather than a header.
QTEST_MAIN(WindowTest)
#include "window_test.moc"
