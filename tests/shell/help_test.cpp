// The help pages: the panel's two pages, the develop panel's reference, and the player's own
// copies in the working folder taking the place of the built-in ones.
#include <QPushButton>
#include <QTextBrowser>

#include <memory>

#include "shell/develop_screen.h"
#include "shell/help_overlay.h"
#include "shell/help_pages.h"
#include "shell/setup_screen.h"
#include "shell_fixture.h"

using namespace cybrawl::shell;
using namespace cybrawl::shell::testing;

class HelpTest : public QObject {
    Q_OBJECT
private slots:
    void panel_shows_how_to_play_first_and_switches_pages();
    void pages_of_the_working_folder_come_first();
    void a_missing_page_says_so_and_the_reference_stays_built_in();
    void a_damaged_page_names_its_fault_in_place_of_the_page();

private:
    void click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
};

void HelpTest::panel_shows_how_to_play_first_and_switches_pages() {
    Game game;
    game.open();
    game.window->enter_setup();
    HelpOverlay* help = game.window->help_overlay();
    QVERIFY(!help->isVisible());
    QCOMPARE(help->title(), QString("How to Play Cybrawl"));
    QVERIFY(help->print_button()->isEnabled());

    click(game.window->setup_screen()->help_button());
    QVERIFY(help->isVisible());
    QVERIFY(help->viewer()->isReadOnly());
    QVERIFY(help->viewer()->toPlainText().startsWith("How to Play Cybrawl"));

    click(help->language_button());
    QVERIFY(help->viewer()->toPlainText().startsWith("AI Command Language:"));
    // Closing and opening again shows the page last chosen, not the instructions.
    click(help->close_button());
    QVERIFY(!help->isVisible());
    click(game.window->setup_screen()->help_button());
    QVERIFY(help->viewer()->toPlainText().startsWith("AI Command Language:"));
    click(help->how_to_play_button());
    QVERIFY(help->viewer()->toPlainText().startsWith("How to Play Cybrawl"));

    // Develop mode shows the language reference beside the code.
    QVERIFY(game.window->develop_screen()->reference()->toPlainText().startsWith("AI Command Language:"));
}

void HelpTest::pages_of_the_working_folder_come_first() {
    Game game;
    write_file(game.path("HELP.RTF"), "{\\rtf1 {\\b My own reference}\\par edited by the player}");
    write_file(game.path("help2.rtf"), "{\\rtf1 My own instructions}");
    game.open();
    QCOMPARE(game.window->develop_screen()->reference()->toPlainText(), QString("My own reference\nedited by the player"));
    HelpOverlay* help = game.window->help_overlay();
    QCOMPARE(help->viewer()->toPlainText(), QString("My own instructions"));

    // The buttons read the file again: an edit shows at the next press.
    write_file(game.path("help2.rtf"), "{\\rtf1 Edited again}");
    click(help->language_button());
    click(help->how_to_play_button());
    QCOMPARE(help->viewer()->toPlainText(), QString("Edited again"));
}

void HelpTest::a_missing_page_says_so_and_the_reference_stays_built_in() {
    QTextDocument doc;
    const HelpLoadResult missing = load_help_page(QDir::tempPath(), "nohelp.rtf", &doc);
    QCOMPARE(missing.outcome, HelpLoad::Missing);
    QVERIFY(doc.toPlainText().startsWith("nohelp.rtf was not found in "));

    const HelpLoadResult built_in = load_help_page(QDir::tempPath() + "/surely-not-here", kLanguageHelpFile, &doc);
    QCOMPARE(built_in.outcome, HelpLoad::BuiltIn);

    // The develop panel starts with the built-in reference before any file is read.
    auto battle = std::make_unique<cybrawl::Battle>();
    DevelopScreen screen(*battle);
    QVERIFY(screen.reference()->toPlainText().startsWith("AI Command Language:"));
}

void HelpTest::a_damaged_page_names_its_fault_in_place_of_the_page() {
    Game game;
    const struct {
        const char* rtf;
        HelpLoad outcome;
        const char* cause;
    } cases[] = {
        {"", HelpLoad::Unreadable, "holds no text"},
        {"{\\rtf1 }", HelpLoad::Unreadable, "holds no text"},
        {"{\\rtf1 {\\*\\generator half a header", HelpLoad::Unreadable, "the file ends inside an open group"},
        // What could be read stays, under the note of what could not.
        {"{\\rtf1 The first lines survive", HelpLoad::FromFolder, "the file ends inside an open group"},
    };
    for (const auto& c : cases) {
        write_file(game.path("help2.rtf"), c.rtf);
        QTextDocument doc;
        const HelpLoadResult loaded = load_help_page(game.folder(), kPlayingHelpFile, &doc);
        const QString page = doc.toPlainText();
        QCOMPARE(loaded.outcome, c.outcome);
        QVERIFY2(loaded.message.contains("help2.rtf") && loaded.message.contains(c.cause), qPrintable(loaded.message));
        QVERIFY2(page.startsWith(loaded.message), qPrintable(page));
        QCOMPARE(page.endsWith("The first lines survive"), c.outcome == HelpLoad::FromFolder);
    }
}

QTEST_MAIN(HelpTest)
#include "help_test.moc"
