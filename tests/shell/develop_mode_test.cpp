// Develop mode as a player uses it: open a file from the setup screen, read it, break a line
// and see the problem listed at its line, save, and the password rule.
#include <QLabel>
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

private:
    void click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    QStringList problem_texts() const { return item_texts(develop->problems()); }

    Game* game = nullptr;
    DevelopScreen* develop = nullptr;
};

void DevelopModeTest::init() {
    game = new Game;
    QFile::copy(sample_path("hunter.ai"), game->path("hunter.ai"));
    write_file(game->path("locked.ai"),
               QByteArray::fromStdString(cybrawl::encode_ai_text("name Locked\r\nPassword  TanGo \r\nturn left", 5)));
    game->open();
    game->window->enter_setup();
    develop = game->window->develop_screen();
}

void DevelopModeTest::cleanup() {
    delete game;
    game = nullptr;
}

void DevelopModeTest::setup_click_then_program_unit_ai_opens_the_file() {
    SetupScreen* setup = game->window->setup_screen();
    click_row(setup->ai_list(), static_cast<int>(item_texts(setup->ai_list()).indexOf("HUNTER.AI")));
    QCOMPARE(develop->file_box()->text(), QString("HUNTER.AI"));
    click(setup->develop_button());
    QVERIFY(develop->isVisible());
    QVERIFY(!setup->isVisible());
    const QString code = develop->code()->toPlainText();
    QVERIFY2(code.startsWith("; Hunter: chases the nearest unit"), qPrintable(code.left(80)));
    QCOMPARE(develop->code()->document()->blockCount(), code.count('\n') + 1);
    QVERIFY(game->messages.isEmpty());
    // A sample is clean: the list says so.
    QCOMPARE(problem_texts().size(), 1);
    QVERIFY(problem_texts().first().startsWith("No problems"));

    // Changing the name empties the code; Close goes back to the setup screen.
    develop->file_box()->setText("other.ai");
    QCOMPARE(develop->code()->toPlainText(), QString());
    click(develop->close_button());
    QVERIFY(setup->isVisible());
    QVERIFY(!develop->isVisible());
}

void DevelopModeTest::save_then_load_gives_the_same_code() {
    const QString code = QString::fromLatin1("name Saver\n; a comment with \xe9\nif scan found enemy then fire weapon\n  move forward  \nlast:");
    develop->file_box()->setText("saver");
    develop->code()->setPlainText(code);
    click(develop->save_button());
    QVERIFY(game->messages.isEmpty());
    QVERIFY2(QFile::exists(game->path("saver.ai")), "\".ai\" is appended");
    QVERIFY(!QFile::exists(game->path("saver")));
    const auto decoded = cybrawl::decode_ai_file(game->path("saver.ai").toStdString());
    QVERIFY(decoded.ok);
    QCOMPARE(decoded.lines.size(), size_t(5));
    QCOMPARE(QString::fromStdString(decoded.lines[3]), QString("  move forward  "));
    // No temporary file is left beside the saved one.
    QCOMPARE(QDir(game->folder()).entryList({"*saver*"}, QDir::Files), QStringList({"saver.ai"}));

    click(develop->clear_button());
    QCOMPARE(develop->file_box()->text(), QString());
    QCOMPARE(develop->code()->toPlainText(), QString());
    develop->file_box()->setText("SAVER.AI");  // listed names are upper case; the file is found anyway
    click(develop->load_button());
    QCOMPARE(develop->code()->toPlainText(), code);

    // Saving again overwrites without asking.
    develop->code()->setPlainText("turn left");
    click(develop->save_button());
    QCOMPARE(cybrawl::decode_ai_file(game->path("saver.ai").toStdString()).lines, std::vector<std::string>{"turn left"});
}

void DevelopModeTest::password_refuses_unless_the_security_password_matches() {
    SetupScreen* setup = game->window->setup_screen();
    click(setup->develop_button());
    develop->file_box()->setText("locked.ai");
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
    develop->file_box()->setText("locked.ai");
    click(setup->develop_button());
    QVERIFY(game->messages.isEmpty());
    QVERIFY(develop->isVisible());
    QVERIFY(develop->code()->toPlainText().startsWith("name Locked"));
}

void DevelopModeTest::missing_and_damaged_files_name_the_file_and_empty_the_code() {
    write_file(game->path("broken.ai"), "this is no AI file\r\n");
    struct Case { const char* name; const char* says; } cases[] = {
        {"nowhere.ai", "File not found: "},
        {"broken.ai", "Damaged AI file "},
    };
    for (const auto& c : cases) {
        game->messages.clear();
        develop->file_box()->setText(c.name);
        develop->code()->setPlainText("left over");
        click(develop->load_button());
        QCOMPARE(game->messages.size(), 1);
        QVERIFY2(game->messages.first().startsWith(c.says) && game->messages.first().contains(c.name),
                 qPrintable(game->messages.first()));
        QCOMPARE(develop->code()->toPlainText(), QString());
        QCOMPARE(develop->file_box()->text(), QString(c.name));
    }
}

void DevelopModeTest::saving_without_a_name_asks_for_one() {
    develop->file_box()->setText("   ");
    develop->code()->setPlainText("turn left");
    click(develop->save_button());
    QCOMPARE(game->messages, QStringList({"Please specify a file name before saving."}));
    QCOMPARE(QDir(game->folder()).entryList({"*.ai"}, QDir::Files).size(), 2);
}

void DevelopModeTest::problems_follow_the_typing_and_a_click_goes_to_the_line() {
    develop->code()->setPlainText("name Typist\nhunt:\nscan forward\ngoto hunt");
    develop->check_now();
    QVERIFY(problem_texts().first().startsWith("No problems"));

    // Break line 3 as a player would, key by key; the list follows after the typing pause.
    QTextCursor cursor(develop->code()->document()->findBlockByNumber(2));
    cursor.movePosition(QTextCursor::EndOfBlock);
    develop->code()->setTextCursor(cursor);
    QTest::keyClicks(develop->code(), "s");
    QTRY_VERIFY_WITH_TIMEOUT(problem_texts().first().startsWith("Line 3: \"scan forwards\" scans nothing"), 3000);
    QCOMPARE(develop->problems()->count(), 1);

    develop->code()->moveCursor(QTextCursor::Start);
    QListWidgetItem* item = develop->problems()->item(0);
    QTest::mouseClick(develop->problems()->viewport(), Qt::LeftButton, {},
                      develop->problems()->visualItemRect(item).center());
    QCOMPARE(develop->code()->textCursor().blockNumber(), 2);
    QVERIFY(develop->code()->hasFocus());
}

void DevelopModeTest::captions_and_print_buttons() {
    QCOMPARE(develop->title(), QString("Develop Mode"));
    QCOMPARE(develop->reference_heading()->text(), QString("Commands & Syntax"));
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
    develop->choose_file = [&](const QString&, const QString& f) {
        filter = f;
        return game->path("hunter.ai");
    };
    click(develop->locate_button());
    QCOMPARE(filter, QString("AI Files (*.ai)"));
    QCOMPARE(develop->file_box()->text(), game->path("hunter.ai"));
    QVERIFY(develop->code()->toPlainText().contains("name Hunter"));
}

void DevelopModeTest::code_is_coloured_from_the_core_tables() {
    develop->code()->setPlainText("; note\nhunt:\nif scan found enemy then fire weapon\nassign v1 #cur_fuel\nmath v2 = ~v1 + 25");
    auto colour_at = [&](int line, int column) {
        const QTextBlock block = develop->code()->document()->findBlockByNumber(line);
        for (const QTextLayout::FormatRange& range : block.layout()->formats())
            if (column >= range.start && column < range.start + range.length) return range.format.foreground().color();
        return QColor();
    };
    auto expected = [](CodeColour c) { return AiHighlighter::format_of(c).foreground().color(); };
    QCOMPARE(colour_at(0, 2), expected(CodeColour::Comment));
    QCOMPARE(colour_at(1, 0), expected(CodeColour::Label));
    QCOMPARE(colour_at(2, 0), expected(CodeColour::Condition));     // "if scan found enemy then"
    QCOMPARE(colour_at(2, 30), expected(CodeColour::Command));      // "fire weapon"
    QCOMPARE(colour_at(3, 12), expected(CodeColour::Macro));        // "#cur_fuel"
    QCOMPARE(colour_at(4, 11), expected(CodeColour::Variable));     // "~v1"
    QCOMPARE(colour_at(4, 17), expected(CodeColour::Number));       // "25"
}

QTEST_MAIN(DevelopModeTest)
#include "develop_mode_test.moc"
