// The Ladder panel: a tiny ladder of samples played from the event loop that ranks as
// cybrawl-cli ranks the same folder, a cancel between battles, and a folder too small for one.
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>

#include <map>

#include "ai/ai_file.h"
#include "base/random.h"
#include "shell/interval_chart.h"
#include "shell/ladder_panel.h"
#include "shell/setup_screen.h"
#include "shell/title_screen.h"
#include "shell/value_field.h"
#include "shell_fixture.h"

using namespace cybrawl::shell;
using namespace cybrawl::shell::testing;

// Drives the Ladder panel through mouse clicks on a real main window. Each test starts from the
// game that init opens, puts AI files in its working folder, opens the panel from the setup screen
// and presses Start. Battles then advance only while the test runs the event loop, so a test waits
// on playing() or on the ladder_ended signal before it reads the table, the chart and the status
// line. One test also runs the command line tool over the same folder and holds the panel's
// ratings against its output.
class LadderTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void a_tiny_ladder_ranks_as_the_command_line_does();
    void cancel_stops_between_battles_and_keeps_what_was_played();
    void a_folder_of_one_bot_plays_nothing();

private:
    void open_panel();
    void write_program(const QString& name, const std::string& text);
    // Bot -> "rating low .. high" as the command line prints it for the working folder.
    std::map<QString, QString> cli_ratings(const QStringList& options);

    // Owned by the test: made in init and deleted in cleanup. The two pointers below are taken
    // from its window, so they are good only between those two calls.
    Game* game = nullptr;
    MainWindow* w = nullptr;
    LadderPanel* panel = nullptr;
};

// Qt Test calls this before each test function and cleanup after it, so each test has its own
// Game. The click at the end leaves the title screen for the setup screen, where open_panel finds
// its button.
void LadderTest::init() {
    game = new Game;
    game->open();
    w = game->window.get();
    panel = w->ladder_overlay();
    QTest::mouseClick(w->title_screen()->start_button(), Qt::LeftButton);
}

void LadderTest::cleanup() {
    delete game;
    game = nullptr;
}

void LadderTest::open_panel() {
    QVERIFY(!panel->isVisible());
    QTest::mouseClick(w->setup_screen()->ladder_button(), Qt::LeftButton);
    QVERIFY(panel->isVisible());
}

// encode_ai_file reports through the string it returns: an empty one means success, so a failure
// shows its text in the comparison.
void LadderTest::write_program(const QString& name, const std::string& text) {
    cybrawl::Random rng;
    QCOMPARE(QString::fromStdString(cybrawl::encode_ai_file(file_name_bytes(game->path(name)), text, rng)), QString());
}

// A run that does not finish within two minutes or exits with a non-zero code gives an empty map,
// which the caller notices by its size. QVERIFY cannot be used here, because it contains a plain
// return and this function returns a value.
std::map<QString, QString> LadderTest::cli_ratings(const QStringList& options) {
    QProcess cli;
    cli.start(CYBRAWL_CLI_PATH, QStringList{"ladder", "--dir", game->folder(), "--jobs", "1"} + options);
    std::map<QString, QString> ratings;
    if (!cli.waitForFinished(120000) || cli.exitCode() != 0) return ratings;
    // Captures the bot, its rating and its interval, passing over four counts and a percentage. A
    // row like "  1  tank.ai  2  1  1  0  50.0%  1500  1400 .. 1600" becomes tank.ai -> "1500 1400
    // .. 1600". The optional \r accepts Windows line ends.
    static const QRegularExpression row("^ +\\d+  (\\S+) +\\d+ +\\d+ +\\d+ +\\d+ +[0-9.]+% +(\\d+) +(\\d+ \\.\\. \\d+)\r?$",
                                        QRegularExpression::MultilineOption);
    const QString out = QString::fromLatin1(cli.readAllStandardOutput());
    for (auto it = row.globalMatch(out); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        ratings[m.captured(1)] = m.captured(2) + " " + m.captured(3);
    }
    return ratings;
}

void LadderTest::a_tiny_ladder_ranks_as_the_command_line_does() {
    const QStringList bots = {"hunter.ai", "sniper.ai", "tank.ai"};
    for (const QString& name : bots) QVERIFY(QFile::copy(sample_path(name), game->path(name)));
    // Fuel, rounds and seed must equal the options passed to cli_ratings below, or the two
    // rankings are not comparable.
    w->setup_screen()->fuel()->box()->setText("300");
    open_panel();
    QCOMPARE(panel->title(), QString("Ladder"));
    QVERIFY(!panel->cancel_button()->isEnabled());
    panel->rounds_box()->setValue(1);
    panel->seed_box()->setText("7");

    // The spy has to be listening before Start is pressed, or it could miss the signal.
    QSignalSpy ended(panel, &LadderPanel::ladder_ended);
    QTest::mouseClick(panel->start_button(), Qt::LeftButton);
    // The ladder runs from the event loop: right after the click it is under way, not done.
    QVERIFY(panel->playing());
    QVERIFY(panel->cancel_button()->isEnabled());
    QVERIFY(!panel->start_button()->isEnabled());
    // Waiting here runs the event loop, which is what lets the battles proceed.
    QTRY_VERIFY_WITH_TIMEOUT(!panel->playing(), 120000);
    QCOMPARE(ended.count(), 1);
    // The argument tells whether the ladder was cancelled: false here, true in the cancel test.
    QCOMPARE(ended.first().first().toBool(), false);

    // Three pairings, one round.
    QCOMPARE(panel->progress_bar()->maximum(), 3);
    QCOMPARE(panel->progress_bar()->value(), 3);
    QVERIFY2(panel->status_label()->text().startsWith("Ladder complete: 3 battles."), qPrintable(panel->status_label()->text()));
    QVERIFY(panel->start_button()->isEnabled());
    QVERIFY(!panel->cancel_button()->isEnabled());

    QTableWidget* table = panel->table();
    QCOMPARE(table->rowCount(), 3);
    const std::map<QString, QString> cli = cli_ratings({"--rounds", "1", "--seed", "7", "--fuel", "300"});
    // A failed run or an unmatched row stops the test here, before cli.at(bot) could throw for a
    // missing name.
    QCOMPARE(cli.size(), size_t(3));
    QStringList shown;
    for (int row = 0; row < 3; ++row) {
        const QString bot = table->item(row, 1)->text();
        shown << bot;
        QCOMPARE(table->item(row, 0)->text(), QString::number(row + 1));
        // With three bots and one round, each bot meets the other two once: two battles, whose
        // results the next three columns must add up to.
        QCOMPARE(table->item(row, 2)->text(), QString("2"));
        const int outcomes = table->item(row, 3)->text().toInt() + table->item(row, 4)->text().toInt() +
                             table->item(row, 5)->text().toInt();
        QCOMPARE(outcomes, 2);
        QCOMPARE(table->item(row, 7)->text() + " " + table->item(row, 8)->text(), cli.at(bot));
        // Equal neighbours are allowed, since two bots may share a rating.
        if (row > 0) QVERIFY(table->item(row, 7)->text().toInt() <= table->item(row - 1, 7)->text().toInt());
    }
    // The test does not fix who wins, so the names are sorted before they are compared; a bot
    // listed twice would fail here too.
    shown.sort();
    QCOMPARE(shown, bots);

    // The chart draws the table's ratings, best first, each inside the axis.
    const std::vector<ChartRow>& rows = panel->chart()->rows();
    QCOMPARE(rows.size(), size_t(3));
    for (int row = 0; row < 3; ++row) {
        QCOMPARE(rows[static_cast<size_t>(row)].name, table->item(row, 1)->text());
        QCOMPARE(QString::number(rows[static_cast<size_t>(row)].rating, 'f', 0), table->item(row, 7)->text());
        QVERIFY(rows[static_cast<size_t>(row)].rating - rows[static_cast<size_t>(row)].margin > panel->chart()->low());
        QVERIFY(rows[static_cast<size_t>(row)].rating + rows[static_cast<size_t>(row)].margin < panel->chart()->high());
    }
    QVERIFY(panel->chart()->x_of(rows[0].rating) > panel->chart()->x_of(rows[2].rating));

    QTest::mouseClick(panel->close_button(), Qt::LeftButton);
    QVERIFY(!panel->isVisible());
    QVERIFY(w->setup_screen()->isVisible());
}

void LadderTest::cancel_stops_between_battles_and_keeps_what_was_played() {
    const std::string idle = "idle:\r\ngoto idle\r\n";
    // Four bots make 4 * 3 / 2 = 6 pairings, and five rounds of them the 30 battles expected
    // below.
    for (const char* name : {"A.AI", "B.AI", "C.AI", "D.AI"}) write_program(name, idle);
    w->setup_screen()->fuel()->box()->setText("100");
    open_panel();
    panel->rounds_box()->setValue(5);
    // Cancelled as soon as the first battle has been counted.
    connect(panel->progress_bar(), &QProgressBar::valueChanged, this, [this](int value) {
        // The click comes from inside the progress bar's own signal. Testing for exactly 1 keeps
        // other value changes from pressing Cancel.
        if (value == 1) QTest::mouseClick(panel->cancel_button(), Qt::LeftButton);
    });
    QSignalSpy ended(panel, &LadderPanel::ladder_ended);
    QTest::mouseClick(panel->start_button(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 60000);
    QCOMPARE(ended.first().first().toBool(), true);
    QVERIFY(!panel->playing());
    QCOMPARE(panel->progress_bar()->value(), 1);
    QCOMPARE(panel->progress_bar()->maximum(), 30);
    QVERIFY2(panel->status_label()->text().startsWith("Ladder cancelled after 1 of 30 battles"),
             qPrintable(panel->status_label()->text()));
    // The one battle played: its two bots, one battle each.
    QCOMPARE(panel->table()->rowCount(), 2);
    for (int row = 0; row < 2; ++row) QCOMPARE(panel->table()->item(row, 2)->text(), QString("1"));
    QVERIFY(panel->start_button()->isEnabled());
    QVERIFY(!panel->cancel_button()->isEnabled());
    // Nothing more is played once cancelled.
    QTest::qWait(50);
    QCOMPARE(panel->progress_bar()->value(), 1);
}

void LadderTest::a_folder_of_one_bot_plays_nothing() {
    QVERIFY(QFile::copy(sample_path("hunter.ai"), game->path("hunter.ai")));
    open_panel();
    QSignalSpy ended(panel, &LadderPanel::ladder_ended);
    QTest::mouseClick(panel->start_button(), Qt::LeftButton);
    // One bot has no opponent, so Start must refuse at once; the checks follow the click without
    // waiting, and no ending is signalled.
    QVERIFY(!panel->playing());
    QVERIFY2(panel->status_label()->text().contains("at least two AI files"), qPrintable(panel->status_label()->text()));
    QCOMPARE(panel->table()->rowCount(), 0);
    QCOMPARE(ended.count(), 0);
    QVERIFY(panel->start_button()->isEnabled());
}

QTEST_MAIN(LadderTest)
#include "ladder_test.moc"
