// Window battles that the command line plays again byte for byte: each battle starts afresh with
// a seed of its own, and "Copy command" puts the cybrawl-cli line that replays it on the clipboard.
// The copied line is run as a player would paste it, through a shell.
#include <QCheckBox>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSlider>

#include "ai/ai_file.h"
#include "shell/battle_command_line.h"
#include "shell/battle_mode_screen.h"
#include "shell/battle_picture.h"
#include "shell/setup_screen.h"
#include "shell/summary_screen.h"
#include "shell_fixture.h"

using namespace cybrawl::shell;
using namespace cybrawl::shell::testing;

namespace {

struct CommandRun {
    int exit_code = -1;
    QByteArray out;
    QByteArray err;
};

// The line as a shell runs it, from another directory than the working folder, with the built
// cybrawl-cli first on the PATH.
CommandRun run_in_shell(const QString& line, const QByteArray& password = {}) {
    QProcess sh;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PATH", QFileInfo(CYBRAWL_CLI_PATH).absolutePath() + ":" + env.value("PATH"));
    if (!password.isEmpty()) env.insert(kPasswordVariable, password);
    sh.setProcessEnvironment(env);
    sh.setWorkingDirectory("/");
    sh.start("/bin/bash", {"-c", line});
    if (!sh.waitForFinished(120000)) return {};
    return {sh.exitCode(), sh.readAllStandardOutput(), sh.readAllStandardError()};
}

}  // namespace

class ReproducibleBattleTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void the_copied_command_plays_the_battle_again();
    void the_copied_command_plays_the_battle_again_data();
    void words_reach_the_command_unchanged();
    void words_reach_the_command_unchanged_data();

private:
    void play(const QStringList& units);

    Game* game = nullptr;
    MainWindow* w = nullptr;
};

void ReproducibleBattleTest::init() {
    game = new Game;
    for (const char* name : {"hunter.ai", "sniper.ai", "tank.ai", "tutor.ai"})
        QVERIFY(QFile::copy(sample_path(name), game->path(name)));
    QVERIFY(QFile::copy(sample_path("tank.ai"), game->path("it's a tank.ai")));
    QVERIFY(QFile::copy(sample_path("orchard.map"), game->path("orchard.map")));
    // Watched, its "password" line stops the battle unless the security password matches.
    write_file(game->path("guard.ai"),
               QByteArray::fromStdString(cybrawl::encode_ai_text(
                   "name Guard\r\npassword opensesame\r\ndebug on\r\nwalk:\r\nscan forward\r\n"
                   "if scan found enemy then launch missile\r\nmove forward\r\nif bump barrier then turn right\r\n"
                   "password opensesame\r\ngoto walk\r\n",
                   7)));
    QVERIFY(QFile::copy(asset_path("default.dat"), game->path("default.dat")));
    game->open();
    w = game->window.get();
    w->battle_mode_screen()->speed()->setValue(BattleModeScreen::kFastest);
    w->enter_setup();
}

void ReproducibleBattleTest::cleanup() {
    delete game;
    game = nullptr;
}

// The units by their listed names, then "Start Battle Simulation!", until the summary shows.
void ReproducibleBattleTest::play(const QStringList& units) {
    SetupScreen* setup = w->setup_screen();
    QTest::mouseClick(child<QPushButton>(setup, "clear_button"), Qt::LeftButton);
    const QStringList listed = item_texts(setup->ai_list());
    for (const QString& unit : units) {
        const int row = listed.indexOf(unit);
        QVERIFY2(row >= 0, qPrintable(unit + " is not listed: " + listed.join(", ")));
        double_click_row(setup->ai_list(), row);
    }
    QTest::mouseClick(setup->start_button(), Qt::LeftButton);
    wait_until_battle_ends(*w);
    QVERIFY2(game->messages.isEmpty(), qPrintable(game->messages.join("\n")));
    QTest::mouseClick(w->battle_mode_screen()->picture()->summary_button(), Qt::LeftButton);
    QVERIFY(w->summary_screen()->isVisible());
}

void ReproducibleBattleTest::the_copied_command_plays_the_battle_again_data() {
    QTest::addColumn<QStringList>("earlier");  // a battle played first in the same window, or none
    QTest::addColumn<QStringList>("units");
    QTest::addColumn<QString>("map");
    QTest::addColumn<bool>("debug_display");
    QTest::addColumn<bool>("snapshot");
    QTest::addColumn<QString>("password");
    QTest::newRow("first battle of the run")
        << QStringList() << QStringList({"HUNTER.AI", "SNIPER.AI"}) << "default.dat" << false << false << "";
    // The earlier battle leaves random values, a click label and a grid that must not carry over.
    QTest::newRow("after another battle, watched, with a snapshot")
        << QStringList({"TANK.AI", "TUTOR.AI", "HUNTER.AI"}) << QStringList({"SNIPER.AI", "TUTOR.AI", "TANK.AI"})
        << "orchard.map" << true << true << "";
    QTest::newRow("a file name with a quote and spaces")
        << QStringList({"HUNTER.AI", "SNIPER.AI"}) << QStringList({"IT'S A TANK.AI", "HUNTER.AI"}) << "orchard.map"
        << false << false << "";
    QTest::newRow("watched with a security password")
        << QStringList() << QStringList({"HUNTER.AI", "GUARD.AI"}) << "default.dat" << true << false << "opensesame";
}

void ReproducibleBattleTest::the_copied_command_plays_the_battle_again() {
    QFETCH(QStringList, earlier);
    QFETCH(QStringList, units);
    QFETCH(QString, map);
    QFETCH(bool, debug_display);
    QFETCH(bool, snapshot);
    QFETCH(QString, password);
    SetupScreen* setup = w->setup_screen();
    if (!earlier.isEmpty()) {
        play(earlier);
        QTest::mouseClick(w->summary_screen()->close_button(), Qt::LeftButton);
    }
    const std::optional<uint64_t> earlier_seed = w->battle_seed();

    setup->map_box()->setText(map);
    child<QCheckBox>(setup, "debug_box")->setChecked(debug_display);
    child<QCheckBox>(setup, "snapshot_box")->setChecked(snapshot);
    child<QLineEdit>(setup, "password_box")->setText(password);
    if (debug_display) child<QLineEdit>(setup, "debug_unit_box")->setText("2");
    play(units);
    QVERIFY(w->battle().stop_reason == cybrawl::StopReason::None);
    const std::string summary = w->battle().summary_text;
    const std::string trace = w->battle().debug_watch;

    SummaryScreen* screen = w->summary_screen();
    QVERIFY(w->battle_seed().has_value());
    if (earlier_seed) QVERIFY(*earlier_seed != *w->battle_seed());
    QVERIFY(screen->seed_label()->isVisible());
    QCOMPARE(screen->seed_label()->text(), "Seed: " + QString::number(*w->battle_seed()));
    // The seed shows beside the summary, never inside it, and every window battle counts from 1.
    QVERIFY(summary.find(std::to_string(*w->battle_seed())) == std::string::npos);
    QVERIFY(summary.rfind("Battle number:               1\r\n", 0) == 0);

    QGuiApplication::clipboard()->clear();
    QTest::mouseClick(screen->copy_command_button(), Qt::LeftButton);
    const QString line = QGuiApplication::clipboard()->text();
    QVERIFY(line.startsWith("cybrawl-cli battle "));
    QVERIFY2(line.contains("--seed " + QString::number(*w->battle_seed())), qPrintable(line));
    if (!password.isEmpty()) QVERIFY2(!line.contains(password), qPrintable(line));

    const QString trace_file = game->path("copied-trace.txt");
    const CommandRun run = run_in_shell(line + " --trace " + trace_file, password.toLatin1());
    QVERIFY2(run.exit_code == 0, run.err.constData());
    QCOMPARE(run.out, QByteArray::fromStdString(summary));
    QCOMPARE(read_file(trace_file), QByteArray::fromStdString(trace));
    if (debug_display) QVERIFY(!trace.empty());
}

void ReproducibleBattleTest::words_reach_the_command_unchanged_data() {
    QTest::addColumn<QByteArray>("word");
    QTest::newRow("plain") << QByteArray("HUNTER.AI");
    QTest::newRow("spaces and a quote") << QByteArray("it's a tank.ai");
    QTest::newRow("shell characters") << QByteArray("$(touch pwned);`id`|&>*?.ai");
    QTest::newRow("a leading dash") << QByteArray("-x");
    QTest::newRow("empty") << QByteArray("");
    QTest::newRow("Latin-1 and control bytes") << QByteArray("caf\xe9\t\x01\\'.ai");
}

// Whatever a name or a value holds, the shell hands the command exactly those bytes, and runs
// nothing that the bytes spell.
void ReproducibleBattleTest::words_reach_the_command_unchanged() {
    QFETCH(QByteArray, word);
    const QString line = "printf '%s' " + QString::fromLatin1(shell_word(word.toStdString()));
    QProcess sh;
    sh.setWorkingDirectory(game->folder());
    sh.start("/bin/bash", {"-c", line});
    QVERIFY(sh.waitForFinished(10000));
    QCOMPARE(sh.exitCode(), 0);
    QCOMPARE(sh.readAllStandardOutput(), word);
    QVERIFY(!QFile::exists(game->path("pwned")));
}

QTEST_MAIN(ReproducibleBattleTest)
#include "reproducible_battle_test.moc"
