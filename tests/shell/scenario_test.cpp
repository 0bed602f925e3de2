// Scenarios on the setup screen: "Create Scenario" with its two input boxes, the list of titles
// and its entry-to-file rule, loading by a click, and the battle a loaded scenario plays being the
// one cybrawl-cli plays from the same file.
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>

#include "shell/battle_mode_screen.h"
#include "shell/scenario_controls.h"
#include "shell/setup_screen.h"
#include "shell/title_screen.h"
#include "shell/value_field.h"
#include "shell/working_folder.h"
#include "shell_fixture.h"

using namespace cybrawl::shell;
using namespace cybrawl::shell::testing;

// Each test plays through a real window over its own folder: init builds both, and cleanup throws
// them away. Scenario files that a test writes itself are listed only after another enter_setup.
class ScenarioTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void ten_units_save_list_and_load_back();
    void file_names_and_cancelled_boxes();
    void entries_open_the_file_at_their_position();
    void unreadable_scenario_leaves_the_setup_alone();
    void loaded_scenario_plays_the_cli_battle();
    void a_new_working_folder_lists_the_sample_scenarios();

private:
    // Answers the input boxes in order; an exhausted list answers "" (a cancelled box).
    void answer(QStringList answers);

    // Owned by the test from init to cleanup. `w` and `setup` point into its window, so they are
    // valid only as long as it is.
    Game* game = nullptr;
    MainWindow* w = nullptr;
    SetupScreen* setup = nullptr;
    // The prompts asked so far, in order. Qt Test uses one object for all the tests, so init has
    // to empty the list.
    QStringList prompts;
};

void ScenarioTest::init() {
    game = new Game;
    for (const char* name : {"hunter.ai", "sniper.ai", "orchard.map"})
        QVERIFY(QFile::copy(sample_path(name), game->path(name)));
    QVERIFY(QFile::copy(asset_path("default.dat"), game->path("default.dat")));
    // The files are copied in first, so that the setup screen finds them when it lists the folder.
    game->open();
    w = game->window.get();
    // Going through the title screen's button enters the setup the way a player does.
    QTest::mouseClick(w->title_screen()->start_button(), Qt::LeftButton);
    setup = w->setup_screen();
    prompts.clear();
}

void ScenarioTest::cleanup() {
    delete game;
    game = nullptr;
}

void ScenarioTest::answer(QStringList answers) {
    // The hook replaces the real input boxes. It owns its copy of the answers and is mutable so
    // that takeFirst can use them up; each call of answer() starts a new queue.
    w->scenarios()->ask_text = [this, answers](const QString& prompt) mutable {
        prompts << prompt;
        return answers.isEmpty() ? QString() : answers.takeFirst();
    };
}

void ScenarioTest::ten_units_save_list_and_load_back() {
    QVERIFY(setup->create_scenario_button()->isEnabled());
    // Rows 0 and 1 are HUNTER.AI and SNIPER.AI, so even positions get the hunter and odd ones the
    // sniper.
    for (int k = 0; k < 10; ++k) double_click_row(setup->ai_list(), k % 2);
    setup->map_box()->setText("orchard.map");
    setup->ammo()->box()->setText("45");
    setup->damage()->box()->setText("20");
    setup->fuel()->box()->setText("1200");

    // The title is saved without its outer blanks, and the file name without an extension gets
    // .scn.
    answer({" Big brawl ", "brawl"});
    QTest::mouseClick(setup->create_scenario_button(), Qt::LeftButton);
    QCOMPARE(prompts, QStringList({"Enter Scenario Title:", "Enter Scenario File Name: (.SCN file extension.)"}));
    // The whole file is compared byte by byte, so the order of the lines, the CRLF endings and the
    // ammo line after the units are all fixed here.
    QByteArray expected = "title=Big brawl\r\nmap=orchard.map\r\ndamage=20\r\nfuel=1200\r\n";
    for (int k = 0; k < 10; ++k) expected += k % 2 ? "unit=SNIPER.AI\r\n" : "unit=HUNTER.AI\r\n";
    expected += "ammo=45\r\n";
    QCOMPARE(read_file(game->path("brawl.scn")), expected);
    QCOMPARE(item_texts(setup->scenario_list()), QStringList({"Big brawl"}));

    // Another setup, then the click brings everything back through the boxes' own paths.
    setup->clear_battle_list();
    // These values differ from the saved ones, so the checks after the click cannot pass on
    // leftovers.
    setup->map_box()->setText("default.dat");
    setup->ammo()->box()->setText("5");
    setup->fuel()->box()->setText("99");
    click_row(setup->scenario_list(), 0);
    QCOMPARE(setup->battle_list()->count(), 10);
    // The shown numbers start at 1 and the positions at 0, so position 9 reads "10".
    QCOMPARE(setup->battle_list()->item(9)->text(), QString("10 SNIPER.AI"));
    // The widget and the battle's own list are checked separately, because the battle is played
    // from the latter.
    QCOMPARE(w->battle().state.battle_list_count, int16_t(10));
    QCOMPARE(w->battle().battle_list[9], std::string("SNIPER.AI"));
    QVERIFY(setup->start_button()->isEnabled());
    QCOMPARE(setup->map_box()->text(), QString("orchard.map"));
    QCOMPARE(w->battle().settings.map_file, std::string("orchard.map"));
    QCOMPARE(setup->ammo()->bar()->value(), 45);
    QCOMPARE(setup->fuel()->bar()->value(), 1200);
    QCOMPARE(w->battle().settings.starting_fuel, std::string("1200"));
}

void ScenarioTest::file_names_and_cancelled_boxes() {
    double_click_row(setup->ai_list(), 0);
    answer({"Upper", "DUEL.SCN"});
    QTest::mouseClick(setup->create_scenario_button(), Qt::LeftButton);
    // A name that already ends in .SCN, in capitals too, gets no second extension.
    QCOMPARE(QDir(game->folder()).entryList({"*.scn", "*.SCN"}, QDir::Files), QStringList({"DUEL.SCN"}));

    // A cancelled or blank answer to either box writes nothing.
    for (const QStringList& answers : {QStringList{}, QStringList{"   "}, QStringList{"Title", ""}}) {
        // The three rounds are a cancelled title box, a title of blanks only, and a good title
        // with an empty file name.
        answer(answers);
        QTest::mouseClick(setup->create_scenario_button(), Qt::LeftButton);
    }
    QCOMPARE(QDir(game->folder()).entryList({"*.scn", "*.SCN"}, QDir::Files), QStringList({"DUEL.SCN"}));

    // A three-digit damage is cut by the box to two characters, and a file without a map line
    // leaves the map box alone.
    write_file(game->path("hard.scn"), "title=Hard\r\ndamage=150\r\nunit=HUNTER.AI\r\n");
    // Entering the setup again reads the folder, which puts the new file in the list.
    w->enter_setup();
    setup->map_box()->setText("orchard.map");
    // The scenario saved earlier in this test is listed as well, so the row is looked up by its
    // title.
    click_row(setup->scenario_list(), item_texts(setup->scenario_list()).indexOf("Hard"));
    QCOMPARE(setup->damage()->box()->text(), QString("15"));
    QCOMPARE(setup->damage()->bar()->value(), 15);
    QCOMPARE(setup->map_box()->text(), QString("orchard.map"));
    // The hunter added at the start is replaced, not joined by a second one: loading empties the
    // battle list first.
    QCOMPARE(item_texts(setup->battle_list()), QStringList({"1 HUNTER.AI"}));
}

void ScenarioTest::entries_open_the_file_at_their_position() {
    write_file(game->path("a.scn"), "title=Same\r\nunit=A.AI\r\n");
    write_file(game->path("b.scn"), "unit=B.AI\r\n");  // no title
    write_file(game->path("c.scn"), "title=Same\r\nunit=C.AI\r\n");
    write_file(game->path("d.scn"), "title=Last\r\nunit=D.AI\r\n");
    w->enter_setup();
    // b.scn has no title line and so gets no entry, which leaves three entries for four files.
    QCOMPARE(item_texts(setup->scenario_list()), QStringList({"Same", "Same", "Last"}));
    // An entry opens the file at the same position in the folder's list of scenarios, untitled
    // files included. Entry 1 shows the title of c.scn but opens b.scn, and entry 2 shows "Last"
    // but opens c.scn.
    const char* opened[] = {"1 A.AI", "1 B.AI", "1 C.AI"};
    for (int entry = 0; entry < 3; ++entry) {
        click_row(setup->scenario_list(), entry);
        QCOMPARE(item_texts(setup->battle_list()), QStringList({opened[entry]}));
    }
}

void ScenarioTest::unreadable_scenario_leaves_the_setup_alone() {
    write_file(game->path("gone.scn"), "title=Gone\r\nunit=X.AI\r\nammo=7\r\n");
    write_file(game->path("hollow.scn"), "");
    write_file(game->path("named.scn"), "title=Named\r\n");  // its entry opens the empty file
    w->enter_setup();
    QCOMPARE(item_texts(setup->scenario_list()), QStringList({"Gone", "Named"}));
    double_click_row(setup->ai_list(), 0);
    // The file goes away after it was listed. The clicks must still use the positions from that
    // listing; with a new listing, entry 0 would be hollow.scn.
    QVERIFY(QFile::remove(game->path("gone.scn")));

    click_row(setup->scenario_list(), 0);
    click_row(setup->scenario_list(), 1);
    QCOMPARE(game->messages.size(), 2);
    QCOMPARE(game->messages[0], "File not found: " + game->path("gone.scn"));
    QCOMPARE(game->messages[1], QString("Cannot load the scenario \"Named\": no scenario file stands behind it."));
    QCOMPARE(item_texts(setup->battle_list()), QStringList({"1 HUNTER.AI"}));
    // The box keeps its starting 30; the 7 from the removed file must not appear.
    QCOMPARE(setup->ammo()->box()->text(), QString("30"));
}

void ScenarioTest::loaded_scenario_plays_the_cli_battle() {
    write_file(game->path("duel.scn"),
               "title=Duel\r\nmap=orchard.map\r\ndamage=8\r\nfuel=400\r\nunit=HUNTER.AI\r\nunit=SNIPER.AI\r\nammo=12\r\n");
    w->enter_setup();
    click_row(setup->scenario_list(), 0);
    // The speed is set before the start, so that the battle finishes within the wait.
    w->battle_mode_screen()->speed()->setValue(BattleModeScreen::kFastest);
    QTest::mouseClick(setup->start_button(), Qt::LeftButton);
    wait_until_battle_ends(*w);
    // A battle that was refused or broke off with a message would show up here, with its text.
    QVERIFY2(game->messages.isEmpty(), qPrintable(game->messages.join("\n")));
    const std::string& summary = w->battle().summary_text;
    QVERIFY(summary.find("Battle Map:                  orchard.map\r\n") != std::string::npos);

    // The command line plays the scenario with the battle's seed to the same summary.
    QVERIFY(w->battle_seed().has_value());
    QProcess cli;
    // The program runs inside the game folder, so "." names the same files the window used.
    cli.setWorkingDirectory(game->folder());
    // The picture size and the seed are handed over so that both runs start from the same values.
    // The name is in capitals while the file is duel.scn, so the command line must find it
    // whatever its case.
    cli.start(CYBRAWL_CLI_PATH, {"battle", "--dir", ".", "--scenario", "DUEL.SCN", "--picture",
                                 QString::number(w->battle().picture_width), QString::number(w->battle().picture_height),
                                 "--seed", QString::number(*w->battle_seed())});
    QVERIFY(cli.waitForFinished(60000));
    QCOMPARE(cli.exitCode(), 0);
    // Both summaries must match to the byte, line endings included.
    QCOMPARE(cli.readAllStandardOutput(), QByteArray::fromStdString(summary));
}

void ScenarioTest::a_new_working_folder_lists_the_sample_scenarios() {
    QTemporaryDir parent;
    // The folder does not exist yet; prepare_working_folder has to create it, and it answers with
    // an empty string on success.
    const QString folder = parent.path() + "/Cybrawl";
    QCOMPARE(prepare_working_folder(folder), QString());
    MainWindow fresh(folder);
    // This second window reports into the same message list, so the check at the end covers it.
    // The hook is set before the setup is entered, to catch messages from the listing too.
    fresh.message_hook = [this](const QString& text) { game->messages << text; };
    fresh.enter_setup();
    SetupScreen* fresh_setup = fresh.setup_screen();
    QCOMPARE(item_texts(fresh_setup->scenario_list()), QStringList({"Crossroads Melee", "Orchard Skirmish"}));
    for (int entry = 0; entry < 2; ++entry) {
        click_row(fresh_setup->scenario_list(), entry);
        // The count stays at 4 for the second sample as well, so loading replaces the units of the
        // first.
        QCOMPARE(fresh_setup->battle_list()->count(), 4);
        // Every unit and the map the sample names are in the folder.
        for (const std::string& name : fresh.battle().battle_list)
            if (!name.empty()) QVERIFY2(!find_in_folder(folder, QString::fromStdString(name)).isEmpty(), name.c_str());
        QVERIFY(!find_in_folder(folder, fresh_setup->map_box()->text()).isEmpty());
    }
    QVERIFY(game->messages.isEmpty());
}

QTEST_MAIN(ScenarioTest)
#include "scenario_test.moc"
