// Develop mode as a player uses it: open a file from the setup screen, read it, break a line
// and see the problem listed at its line, save, the password rule, and the questions that keep
// unsaved work from being lost.
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextBlock>
#include <QTextBrowser>

#include "ai/ai_file.h"
#include "shell/ai_highlighter.h"
#include "shell/code_editor.h"
#include "shell/develop_screen.h"
#include "shell/setup_screen.h"
#include "shell_fixture.h"

using namespace cybrawl::shell;
using namespace cybrawl::shell::testing;

// QtTest runs each private slot as a test of its own, with init() before and cleanup() after it,
// once per data row where there are rows. Nothing carries over between tests: each gets a new game
// folder setup, a new window and empty question lists. Answers must be queued before the click
// that raises the question.
class DevelopModeTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void setup_click_then_program_unit_ai_opens_the_file();
    void save_then_load_gives_the_same_code();
    void password_refuses_unless_the_security_password_matches();
    void missing_and_damaged_files_name_the_file_and_empty_the_code();
    void saving_without_a_name_asks_for_one();
    void problems_follow_the_typing_and_a_click_goes_to_the_line();
    void captions_and_print_buttons();
    void code_is_coloured_from_the_core_tables();
    void unsaved_work_is_asked_about_before_it_goes();
    void unsaved_work_is_asked_about_before_it_goes_data();
    void naming_a_file_keeps_the_code();
    void unnamed_work_cannot_be_saved_from_the_question();
    void a_save_over_another_file_asks_and_honours_its_password();
    void a_failed_save_keeps_the_work_unsaved();
    void load_finds_the_name_save_would_write();
    void typing_undoes_and_redoes();
    void the_question_box_offers_save_discard_cancel();

private:
    void edit_hunter();  // hunter.ai loaded and a line added
    void click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    QStringList problem_texts() const { return item_texts(develop->problems()); }

    // Created in init() and deleted in cleanup(), so a test may leave its window in any state.
    Game* game = nullptr;
    // Obtained from the game's window and never deleted here; init() sets it again for each test.
    DevelopScreen* develop = nullptr;
    QStringList asked;                    // every question, in order
    // Taken from the front, one per question. With none queued, an unexpected question is answered
    // Cancel, so the work stays put and the text still shows up in asked.
    QList<UnsavedAnswer> answers;         // for "Save changes to ...?"; none left: Cancel
    QList<bool> replace_answers;          // for "Replace ...?"; none left: No
};

// The AI files are written before open() and enter_setup(), because one test picks HUNTER.AI from
// the setup screen's list.
void DevelopModeTest::init() {
    game = new Game;
    QFile::copy(sample_path("hunter.ai"), game->path("hunter.ai"));
    // The password line has mixed case, a double blank before the word and a blank after it, so
    // that the password test can show that neither case nor outer blanks matter.
    write_file(game->path("locked.ai"),
               QByteArray::fromStdString(cybrawl::encode_ai_text("name Locked\r\nPassword  TanGo \r\nturn left", 5)));
    game->open();
    game->window->enter_setup();
    develop = game->window->develop_screen();
    asked.clear();
    answers.clear();
    replace_answers.clear();
    // These hooks take the place of modal boxes, which would wait for a player and stall the run.
    // The question is noted before the answer is picked, so asked holds refused questions too.
    develop->ask_save_changes = [this](const QString& question) {
        asked << question;
        return answers.isEmpty() ? UnsavedAnswer::Cancel : answers.takeFirst();
    };
    develop->ask_replace = [this](const QString& question) {
        asked << question;
        // The emptiness check has to come first: takeFirst() must not be called on an empty list.
        return !replace_answers.isEmpty() && replace_answers.takeFirst();
    };
}

// Leaves the develop screen open with exactly one unsaved insertion. A failing check in here
// returns only from this helper, not from the test that called it, so the test goes on but is
// still marked as failed.
void DevelopModeTest::edit_hunter() {
    click(game->window->setup_screen()->develop_button());
    develop->file_box()->setText("hunter.ai");
    click(develop->load_button());
    QVERIFY(!develop->has_unsaved_work());
    QCOMPARE(develop->title(), QString("Develop Mode - hunter.ai"));
    // The new line goes at the very end, so a later test can tell whether the edit reached the
    // disk by looking at the last decoded line.
    develop->code()->moveCursor(QTextCursor::End);
    develop->code()->insertPlainText("\nturn left");
    QVERIFY(develop->has_unsaved_work());
    QCOMPARE(develop->title(), QString("Develop Mode - hunter.ai *"));
}

void DevelopModeTest::cleanup() {
    delete game;
    game = nullptr;
}

void DevelopModeTest::setup_click_then_program_unit_ai_opens_the_file() {
    SetupScreen* setup = game->window->setup_screen();
    // Picking a row fills in the develop screen's file box while that screen is still hidden; the
    // develop button then loads whatever the box names. The list shows the name in upper case
    // although the file is hunter.ai.
    click_row(setup->ai_list(), static_cast<int>(item_texts(setup->ai_list()).indexOf("HUNTER.AI")));
    QCOMPARE(develop->file_box()->text(), QString("HUNTER.AI"));
    click(setup->develop_button());
    QVERIFY(develop->isVisible());
    QVERIFY(!setup->isVisible());
    const QString code = develop->code()->toPlainText();
    QVERIFY2(code.startsWith("; Hunter: chases the nearest unit"), qPrintable(code.left(80)));
    // Each newline starts a new block, so text with 2 newlines has 3 blocks. A mismatch would put
    // the editor's line numbers out of step with the code.
    QCOMPARE(develop->code()->document()->blockCount(), code.count('\n') + 1);
    QVERIFY(game->messages.isEmpty());
    // A sample is clean: the list says so.
    QCOMPARE(problem_texts().size(), 1);
    QVERIFY(problem_texts().first().startsWith("No problems"));

    // Changing the name keeps the code; Close goes back to the setup screen.
    develop->file_box()->setText("other.ai");
    QCOMPARE(develop->code()->toPlainText(), code);
    click(develop->close_button());
    // A changed name alone is not unsaved work, so Close had nothing to ask.
    QCOMPARE(asked, QStringList());
    QVERIFY(setup->isVisible());
    QVERIFY(!develop->isVisible());
}

void DevelopModeTest::save_then_load_gives_the_same_code() {
    // Each line tests something the round trip could lose: a character outside ASCII, blanks at
    // both ends of a line, and a last line without a newline. fromLatin1 is needed because the
    // single byte e9 is not valid UTF-8.
    const QString code = QString::fromLatin1("name Saver\n; a comment with \xe9\nif scan found enemy then fire weapon\n  move forward  \nlast:");
    develop->file_box()->setText("saver");
    develop->code()->setPlainText(code);
    click(develop->save_button());
    QVERIFY(game->messages.isEmpty());
    QVERIFY2(QFile::exists(game->path("saver.ai")), "\".ai\" is appended");
    QCOMPARE(develop->status_line()->text(), "Saved saver.ai as " + game->path("saver.ai"));
    QVERIFY(!QFile::exists(game->path("saver")));
    // Decoding the file directly, without the screen, shows what is really on disk. The four
    // newlines give five lines, and index 3 is the indented one with its trailing blanks intact.
    const auto decoded = cybrawl::decode_ai_file(game->path("saver.ai").toStdString());
    QVERIFY(decoded.ok);
    QCOMPARE(decoded.lines.size(), size_t(5));
    QCOMPARE(QString::fromStdString(decoded.lines[3]), QString("  move forward  "));
    // No temporary file is left beside the saved one.
    QCOMPARE(QDir(game->folder()).entryList({"*saver*"}, QDir::Files), QStringList({"saver.ai"}));

    // Emptying the box and the code first makes sure that the text compared below comes from the
    // file and is not left over from the save.
    click(develop->clear_button());
    QCOMPARE(develop->file_box()->text(), QString());
    QCOMPARE(develop->code()->toPlainText(), QString());
    develop->file_box()->setText("SAVER.AI");  // listed names are upper case; the file is found anyway
    click(develop->load_button());
    QCOMPARE(develop->code()->toPlainText(), code);

    // Saving the file being edited again overwrites it without asking.
    develop->code()->setPlainText("turn left");
    click(develop->save_button());
    QCOMPARE(cybrawl::decode_ai_file(game->path("saver.ai").toStdString()).lines, std::vector<std::string>{"turn left"});
    QCOMPARE(asked, QStringList());
}

void DevelopModeTest::password_refuses_unless_the_security_password_matches() {
    SetupScreen* setup = game->window->setup_screen();
    click(setup->develop_button());
    develop->file_box()->setText("locked.ai");
    // The password is typed on the setup screen, not here. A refusal leads back to that screen and
    // empties both the name and the code, so nothing of the locked file is shown.
    child<QLineEdit>(setup, "password_box")->setText("wrong");
    click(develop->load_button());
    QCOMPARE(game->messages, QStringList({kPasswordRefused}));
    QCOMPARE(game->messages.first(), QString("Password Required! Security and file passwords do not match."));
    QVERIFY(setup->isVisible());
    QVERIFY(!develop->isVisible());
    QCOMPARE(develop->file_box()->text(), QString());
    QCOMPARE(develop->code()->toPlainText(), QString());

    // The same letters in another case, with blanks around them, open it.
    game->messages.clear();
    child<QLineEdit>(setup, "password_box")->setText(" TANGO ");
    // The refusal emptied the box, so the name is set again. This time the file is opened through
    // the setup screen's button, which shows that both ways in follow the password rule.
    develop->file_box()->setText("locked.ai");
    click(setup->develop_button());
    QVERIFY(game->messages.isEmpty());
    QVERIFY(develop->isVisible());
    QVERIFY(develop->code()->toPlainText().startsWith("name Locked"));
}

void DevelopModeTest::missing_and_damaged_files_name_the_file_and_empty_the_code() {
    // Written as plain text, without encode_ai_text, so the file exists but cannot be decoded.
    write_file(game->path("broken.ai"), "this is no AI file\r\n");
    struct Case { const char* name; const char* says; } cases[] = {
        {"nowhere.ai", "File not found: "},
        {"broken.ai", "Damaged AI file "},
    };
    for (const auto& c : cases) {
        game->messages.clear();
        develop->file_box()->setText(c.name);
        // Text placed with setPlainText does not count as unsaved work. If it did, the question
        // would be answered Cancel, as no answer is queued, and the load would leave this text in
        // place.
        develop->code()->setPlainText("left over");
        click(develop->load_button());
        QCOMPARE(game->messages.size(), 1);
        QVERIFY2(game->messages.first().startsWith(c.says) && game->messages.first().contains(c.name),
                 qPrintable(game->messages.first()));
        QCOMPARE(develop->code()->toPlainText(), QString());
        // The name stays in the box here, unlike after a refused password.
        QCOMPARE(develop->file_box()->text(), QString(c.name));
    }
}

void DevelopModeTest::saving_without_a_name_asks_for_one() {
    // A name made only of blanks counts as no name.
    develop->file_box()->setText("   ");
    develop->code()->setPlainText("turn left");
    click(develop->save_button());
    QCOMPARE(game->messages, QStringList({"Please specify a file name before saving."}));
    // The two files are hunter.ai and locked.ai from init(), so the refused save wrote no third
    // one.
    QCOMPARE(QDir(game->folder()).entryList({"*.ai"}, QDir::Files).size(), 2);
}

void DevelopModeTest::problems_follow_the_typing_and_a_click_goes_to_the_line() {
    develop->code()->setPlainText("name Typist\nhunt:\nscan forward\ngoto hunt");
    // Checks at once instead of waiting for the typing pause, which gives a known clean list to
    // start from.
    develop->check_now();
    QVERIFY(problem_texts().first().startsWith("No problems"));

    // Break line 3 as a player would, key by key; the list follows after the typing pause.
    QTextCursor cursor(develop->code()->document()->findBlockByNumber(2));
    cursor.movePosition(QTextCursor::EndOfBlock);
    develop->code()->setTextCursor(cursor);
    QTest::keyClicks(develop->code(), "s");
    // The check runs some time after the last key, so this polls for up to 3 seconds rather than
    // looking once.
    QTRY_VERIFY_WITH_TIMEOUT(problem_texts().first().startsWith("Line 3: \"scan forwards\" scans nothing"), 3000);
    QCOMPARE(develop->problems()->count(), 1);

    develop->code()->moveCursor(QTextCursor::Start);
    QListWidgetItem* item = develop->problems()->item(0);
    // Mouse events of an item view go to its viewport, and visualItemRect() gives coordinates
    // within that viewport, so the click is sent there and not to the list itself.
    QTest::mouseClick(develop->problems()->viewport(), Qt::LeftButton, {},
                      develop->problems()->visualItemRect(item).center());
    QCOMPARE(develop->code()->textCursor().blockNumber(), 2);
    QVERIFY(develop->code()->hasFocus());
}

void DevelopModeTest::captions_and_print_buttons() {
    QCOMPARE(develop->title(), QString("Develop Mode"));
    QCOMPARE(develop->reference_heading()->text(), QString("Commands & Syntax"));
    // The captions are looked up among all labels of the screen, so their position and nesting may
    // change without breaking this test.
    QStringList labels;
    for (QLabel* label : develop->findChildren<QLabel*>()) labels << label->text();
    for (const char* caption : {"AI File to edit:", "AI Code",
                                "[Control+C = Copy]     [Control+X = Cut]     [Control+V = Paste]"})
        QVERIFY2(labels.contains(caption), caption);
    QCOMPARE(develop->load_button()->text(), QString("Load File"));
    QCOMPARE(develop->clear_button()->text(), QString("Clear / Cancel"));
    QCOMPARE(develop->locate_button()->text(), QString("Locate File"));
    QCOMPARE(develop->save_button()->text(), QString("Save File"));
    QCOMPARE(develop->close_button()->text(), QString("Close"));
    QCOMPARE(develop->print_button()->text(), QString("Print"));
    QCOMPARE(develop->print_commands_button()->text(), QString("Print Commands"));
    QVERIFY(develop->print_button()->isEnabled());
    QVERIFY(develop->print_commands_button()->isEnabled());
    QVERIFY(develop->code()->font().fixedPitch());
    QVERIFY(develop->code()->font().bold());

    // "Locate File" offers AI files and loads what was chosen.
    QString filter;
    // Stands in for the file dialog. It refers to a local variable, so it is usable only while
    // this test runs.
    develop->choose_file = [&](const QString&, const QString& f) {
        filter = f;
        return game->path("hunter.ai");
    };
    click(develop->locate_button());
    QCOMPARE(filter, QString("AI Files (*.ai)"));
    // A located file appears in the box with its full path, not just its name.
    QCOMPARE(develop->file_box()->text(), game->path("hunter.ai"));
    QVERIFY(develop->code()->toPlainText().contains("name Hunter"));
}

void DevelopModeTest::code_is_coloured_from_the_core_tables() {
    develop->code()->setPlainText("; note\nhunt:\nif scan found enemy then fire weapon\nassign v1 #cur_fuel\nmath v2 = ~v1 + 25");
    // Highlighting is kept in the format ranges of each block's layout and not in the document's
    // own character formats, so the colour has to be read from there. A range covers start up to,
    // but not including, start + length.
    auto colour_at = [&](int line, int column) {
        const QTextBlock block = develop->code()->document()->findBlockByNumber(line);
        for (const QTextLayout::FormatRange& range : block.layout()->formats())
            if (column >= range.start && column < range.start + range.length) return range.format.foreground().color();
        // An invalid colour means that no range covers the column, and it is not equal to any
        // colour that has been set.
        return QColor();
    };
    auto expected = [](CodeColour c) { return AiHighlighter::format_of(c).foreground().color(); };
    // Columns count from 0 and point inside the word meant. In "if scan found enemy then fire
    // weapon" column 30 is the "w" of "weapon"; in "math v2 = ~v1 + 25" column 11 is the "v" after
    // "~", and column 17 is the "5".
    QCOMPARE(colour_at(0, 2), expected(CodeColour::Comment));
    QCOMPARE(colour_at(1, 0), expected(CodeColour::Label));
    QCOMPARE(colour_at(2, 0), expected(CodeColour::Condition));     // "if scan found enemy then"
    QCOMPARE(colour_at(2, 30), expected(CodeColour::Command));      // "fire weapon"
    QCOMPARE(colour_at(3, 12), expected(CodeColour::Macro));        // "#cur_fuel"
    QCOMPARE(colour_at(4, 11), expected(CodeColour::Variable));     // "~v1"
    QCOMPARE(colour_at(4, 17), expected(CodeColour::Number));       // "25"
}

// Five ways of leaving the code times three answers give 15 rows, each with its own fresh game.
// The answer travels as an int and is cast back in the test, so the enum needs no registration
// with Qt's type system.
void DevelopModeTest::unsaved_work_is_asked_about_before_it_goes_data() {
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<int>("answer_code");
    for (const char* trigger : {"Load File", "Clear / Cancel", "Close", "Locate File", "quitting the game"}) {
        QTest::addRow("%s, Save", trigger) << trigger << int(UnsavedAnswer::Save);
        QTest::addRow("%s, Discard", trigger) << trigger << int(UnsavedAnswer::Discard);
        QTest::addRow("%s, Cancel", trigger) << trigger << int(UnsavedAnswer::Cancel);
    }
}

// Whatever the trigger, the same must hold: one question is asked, Save and Discard let the action
// go ahead, Cancel stops it, and only Save changes hunter.ai. Each branch just performs its action
// and records in went_ahead whether it took effect.
void DevelopModeTest::unsaved_work_is_asked_about_before_it_goes() {
    QFETCH(QString, trigger);
    QFETCH(int, answer_code);
    const auto answer = static_cast<UnsavedAnswer>(answer_code);
    // A second file for the two loading triggers, with a different program name, so that its
    // arrival in the editor can be recognised.
    QFile::copy(sample_path("sniper.ai"), game->path("other.ai"));
    const QByteArray hunter_before = read_file(game->path("hunter.ai"));
    edit_hunter();
    const QString edited = develop->code()->toPlainText();
    MainWindow* w = game->window.get();
    // Exactly one answer is queued. A second question would get Cancel and also make asked too
    // long.
    answers = {answer};

    bool went_ahead = false;
    auto shows_other = [&] { return develop->code()->toPlainText().contains("name Sniper"); };
    if (trigger == "Load File") {
        // The box now names other.ai, yet the question expected below is about hunter.ai: the file
        // being edited is remembered apart from what the box says.
        develop->file_box()->setText("other.ai");
        click(develop->load_button());
        went_ahead = shows_other();
    } else if (trigger == "Clear / Cancel") {
        click(develop->clear_button());
        went_ahead = develop->code()->toPlainText().isEmpty() && develop->file_box()->text().isEmpty();
    } else if (trigger == "Close") {
        click(develop->close_button());
        went_ahead = w->setup_screen()->isVisible() && !develop->isVisible();
        // Discarded code does not come back as if it were the file's.
        if (answer == UnsavedAnswer::Discard) QCOMPARE(develop->code()->toPlainText(), QString());
    } else if (trigger == "Locate File") {
        develop->choose_file = [&](const QString&, const QString&) { return game->path("other.ai"); };
        click(develop->locate_button());
        went_ahead = shows_other();
    } else {
        // Quitting can be refused: after Cancel the window must still be visible and not be marked
        // as closing.
        w->close();
        went_ahead = w->closing() && !w->isVisible();
    }

    QCOMPARE(asked, QStringList({"Save changes to hunter.ai?"}));
    QCOMPARE(went_ahead, answer != UnsavedAnswer::Cancel);
    const auto saved = cybrawl::decode_ai_file(game->path("hunter.ai").toStdString());
    QVERIFY(saved.ok);
    // Both sides are true for Save and both false otherwise. After Discard, for instance, the last
    // line is still the sample's own, which is not "turn left".
    QCOMPARE(saved.lines.back() == "turn left", answer == UnsavedAnswer::Save);
    // Comparing bytes is stricter than comparing decoded lines: without Save the file must not
    // even be rewritten with the same content.
    if (answer != UnsavedAnswer::Save) QCOMPARE(read_file(game->path("hunter.ai")), hunter_before);
    if (answer == UnsavedAnswer::Cancel) {
        QCOMPARE(develop->code()->toPlainText(), edited);
        QVERIFY(develop->has_unsaved_work());
        QVERIFY(develop->isVisible());
    }
    QCOMPARE(game->messages, QStringList());
}

void DevelopModeTest::naming_a_file_keeps_the_code() {
    // New code first, then the name the save asked for: the code is still there to save.
    click(game->window->setup_screen()->develop_button());
    // insertPlainText counts as an edit, as typing does, whereas setPlainText would leave the code
    // looking unchanged.
    develop->code()->insertPlainText("name Fresh\nturn left");
    click(develop->save_button());
    QCOMPARE(game->messages, QStringList({kNameBeforeSaving}));
    // Real key presses are used, so a handler that reacts to each letter of the name would be
    // caught if it cleared or loaded anything.
    QTest::keyClicks(develop->file_box(), "fresh");
    QCOMPARE(develop->code()->toPlainText(), QString("name Fresh\nturn left"));
    QVERIFY(develop->has_unsaved_work());
    click(develop->save_button());
    QCOMPARE(cybrawl::decode_ai_file(game->path("fresh.ai").toStdString()).lines,
             (std::vector<std::string>{"name Fresh", "turn left"}));
    QVERIFY(!develop->has_unsaved_work());
    QCOMPARE(develop->title(), QString("Develop Mode - fresh.ai"));
    QCOMPARE(asked, QStringList());
}

void DevelopModeTest::unnamed_work_cannot_be_saved_from_the_question() {
    click(game->window->setup_screen()->develop_button());
    develop->code()->insertPlainText("turn left");
    // Answering Save cannot work without a name, so the clear must be called off as if the answer
    // had been Cancel; otherwise the code would be gone without having been saved.
    answers = {UnsavedAnswer::Save};
    click(develop->clear_button());
    QCOMPARE(asked, QStringList({"Save changes to the unnamed program?"}));
    QCOMPARE(game->messages, QStringList({kNameBeforeSaving}));
    QCOMPARE(develop->code()->toPlainText(), QString("turn left"));
    // Emptying a new box again leaves nothing to ask about.
    develop->code()->selectAll();
    develop->code()->textCursor().removeSelectedText();
    QVERIFY(!develop->has_unsaved_work());
}

void DevelopModeTest::a_save_over_another_file_asks_and_honours_its_password() {
    SetupScreen* setup = game->window->setup_screen();
    click(setup->develop_button());
    develop->code()->insertPlainText("name Mine\nturn right");
    struct Case {
        const char* name;
        const char* security_password;
        bool yes;
        const char* question;  // "" = none
        bool replaced;
    } cases[] = {
        {"hunter", "", false, "Replace hunter.ai?", false},
        {"HUNTER.AI", "", true, "Replace HUNTER.AI?", true},
        {"locked", "wrong", true, "", false},
        {"locked.ai", " tango ", true, "Replace locked.ai?", true},
    };
    for (const Case& c : cases) {
        // Works out the name on disk for either spelling: "HUNTER.AI" and "hunter" both become
        // "hunter.ai".
        const QString file = QString(c.name).toLower().remove(".ai") + ".ai";
        const QByteArray before = read_file(game->path(file));
        asked.clear();
        game->messages.clear();
        // Assigned anew for each case, which also drops a yes that the refused case never used.
        replace_answers = {c.yes};
        child<QLineEdit>(setup, "password_box")->setText(c.security_password);
        develop->file_box()->setText(c.name);
        click(develop->save_button());
        QCOMPARE(asked, *c.question ? QStringList({c.question}) : QStringList());
        QCOMPARE(read_file(game->path(file)) != before, c.replaced);
        if (!c.replaced) QVERIFY(develop->has_unsaved_work());
        if (QString(c.name) == "locked") {
            QCOMPARE(game->messages.size(), 1);
            QVERIFY2(game->messages[0].contains("password") && game->messages[0].contains(game->path("locked.ai")),
                     qPrintable(game->messages[0]));
        } else {
            QCOMPARE(game->messages, QStringList());
        }
        // The file just written is now the one being edited: saving it again asks nothing.
        if (c.replaced) {
            develop->code()->insertPlainText("\n");
            asked.clear();
            click(develop->save_button());
            QCOMPARE(asked, QStringList());
            // Leaves the code edited again for the next case. Without it the "locked" case would
            // start with everything saved, and its check for unsaved work would fail.
            develop->code()->insertPlainText("\n");
        }
    }
}

void DevelopModeTest::a_failed_save_keeps_the_work_unsaved() {
    edit_hunter();
    // A folder where the file should go cannot be replaced by a file.
    QVERIFY(QDir(game->folder()).mkdir("blocked.ai"));
    develop->file_box()->setText("blocked");
    replace_answers = {true};
    click(develop->save_button());
    QCOMPARE(game->messages.size(), 1);
    QVERIFY(develop->has_unsaved_work());
    QVERIFY(develop->status_line()->text().startsWith("Not saved"));
    QVERIFY(develop->title().endsWith(" *"));

    // The failed save must not switch to the new name: the question still speaks of hunter.ai. No
    // answer is queued, so it is cancelled and the screen stays open.
    asked.clear();
    click(develop->close_button());
    QCOMPARE(asked, QStringList({"Save changes to hunter.ai?"}));
    QVERIFY(develop->isVisible());
}

void DevelopModeTest::load_finds_the_name_save_would_write() {
    click(game->window->setup_screen()->develop_button());
    // No file is called just "hunter", so the load goes on to hunter.ai and puts the name it found
    // in the box.
    develop->file_box()->setText("hunter");
    click(develop->load_button());
    QCOMPARE(game->messages, QStringList());
    QVERIFY(develop->code()->toPlainText().contains("name Hunter"));
    QCOMPARE(develop->file_box()->text(), QString("hunter.ai"));
    QCOMPARE(develop->status_line()->text(), "Loaded " + game->path("hunter.ai"));

    // A file named exactly as typed comes first.
    write_file(game->path("plain"), QByteArray::fromStdString(cybrawl::encode_ai_text("name Plain", 3)));
    develop->file_box()->setText("plain");
    click(develop->load_button());
    QCOMPARE(develop->code()->toPlainText(), QString("name Plain"));
    QCOMPARE(develop->file_box()->text(), QString("plain"));

    // When neither spelling exists, the message gives the name with ".ai" added.
    develop->file_box()->setText("nothing");
    click(develop->load_button());
    QCOMPARE(game->messages.size(), 1);
    QVERIFY2(game->messages[0].startsWith("File not found: ") && game->messages[0].endsWith("nothing.ai"),
             qPrintable(game->messages[0]));
}

void DevelopModeTest::typing_undoes_and_redoes() {
    edit_hunter();
    CodeEditor* code = develop->code();
    // The text as loaded, worked out by cutting off the 10 characters that edit_hunter() added: a
    // newline and the 9 of "turn left".
    const QString loaded = code->toPlainText().chopped(QString("\nturn left").size());
    code->setFocus();
    QTest::keyClicks(code, "x");
    QVERIFY(code->toPlainText().endsWith("turn leftx"));
    // Two undos cover both the typed "x" and the inserted line, whether or not the editor has
    // joined them into one step.
    QTest::keyClick(code, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(code, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(code->toPlainText(), loaded);
    // Back where it was loaded: nothing left unsaved.
    QVERIFY(!develop->has_unsaved_work());
    QCOMPARE(develop->title(), QString("Develop Mode - hunter.ai"));
    QTest::keyClick(code, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    // Only the start is compared, because a single redo may bring back the "x" together with the
    // line.
    QVERIFY2(code->toPlainText().startsWith(loaded + "\nturn left"), qPrintable(code->toPlainText().right(20)));
    QVERIFY(develop->has_unsaved_work());
}

void DevelopModeTest::the_question_box_offers_save_discard_cancel() {
    // The window's own question, answered by pressing its buttons as a player would.
    struct Case {
        QMessageBox::StandardButton button;
        UnsavedAnswer answer;
    } cases[] = {
        {QMessageBox::Save, UnsavedAnswer::Save},
        {QMessageBox::Discard, UnsavedAnswer::Discard},
        {QMessageBox::Cancel, UnsavedAnswer::Cancel},
    };
    for (const Case& c : cases) {
        QString text;
        qsizetype buttons = 0;
        // The box blocks in its own event loop until it is answered, so the click has to be queued
        // beforehand; the zero timer fires once that loop runs. Capturing locals by reference
        // works because the call below does not return before the box is closed.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            text = box->text();
            buttons = box->buttons().size();
            box->button(c.button)->click();
        });
        // save_changes_box() returns the function that shows the box, in the same form as the
        // ask_save_changes hook replaced in init().
        const UnsavedAnswer got = save_changes_box(develop)(save_changes_question("hunter.ai"));
        QCOMPARE(text, QString("Save changes to hunter.ai?"));
        QCOMPARE(buttons, qsizetype(3));
        QVERIFY(got == c.answer);
    }
    // The same arrangement for the replace question, where pressing No must come back as false.
    QTimer::singleShot(0, [] { qobject_cast<QMessageBox*>(QApplication::activeModalWidget())->button(QMessageBox::No)->click(); });
    QVERIFY(!replace_box(develop)(replace_question("hunter.ai")));
}

// Sets up the application object that widgets need and runs the tests. The .moc include follows
// because a Q_OBJECT class declared in a .cpp needs its meta-object code included in that same
// .cpp.
QTEST_MAIN(DevelopModeTest)
#include "develop_mode_test.moc"
