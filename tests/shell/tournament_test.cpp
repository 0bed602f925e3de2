// The tournament panel driving whole knock-outs at full speed: its controls, a tournament that
// agrees with cybrawl-cli on the same folder and seed, and the ways a tournament ends.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QTimer>

#include "ai/ai_file.h"
#include "shell/battle_mode_screen.h"
#include "shell/setup_screen.h"
#include "shell/title_screen.h"
#include "shell/tournament_panel.h"
#include "shell/value_field.h"
#include "shell_fixture.h"

using namespace cybrawl::shell;
using namespace cybrawl::shell::testing;

class TournamentTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void the_panel_holds_its_controls();
    void the_window_and_the_command_line_agree();
    void unchecked_summaries_leave_only_the_header();
    void fewer_than_two_files_complete_at_once();
    void cancel_battle_ends_the_tournament();
    void cancel_battle_ends_the_tournament_data();

private:
    void write_program(const QString& name, const std::string& text);
    void open_panel();
    void start_tournament();
    QByteArray contest_after_header() const { return read_file(game->path("contest.txt")).mid(kHeaderSize); }

    static constexpr int kHeaderSize = 25;  // MM-DD-YYYY, HH:MM:SS and a blank, each with CR LF
    Game* game = nullptr;
    MainWindow* w = nullptr;
    TournamentPanel* panel = nullptr;
};

namespace {

const std::string kIdle = "idle:\r\ngoto idle\r\n";
const std::string kBackfire = "raise shield\r\nlaunch missile\r\nidle:\r\ngoto idle\r\n";
const QRegularExpression kHeader("^\\d\\d-\\d\\d-\\d{4}\r\n\\d\\d:\\d\\d:\\d\\d\r\n \r\n$");

}  // namespace

void TournamentTest::init() {
    game = new Game;
    game->open();
    w = game->window.get();
    panel = w->tournament_overlay();
    w->battle_mode_screen()->speed()->setValue(BattleModeScreen::kFastest);
    QTest::mouseClick(w->title_screen()->start_button(), Qt::LeftButton);
}

void TournamentTest::cleanup() {
    delete game;
    game = nullptr;
}

void TournamentTest::write_program(const QString& name, const std::string& text) {
    cybrawl::Random rng;
    QCOMPARE(QString::fromStdString(cybrawl::encode_ai_file(file_name_bytes(game->path(name)), text, rng)), QString());
}

void TournamentTest::open_panel() {
    QVERIFY(!panel->isVisible());
    QTest::mouseClick(w->setup_screen()->tournament_button(), Qt::LeftButton);
    QVERIFY(panel->isVisible());
}

void TournamentTest::start_tournament() {
    QSignalSpy finished(w, &MainWindow::battle_finished);
    QTest::mouseClick(panel->start_button(), Qt::LeftButton);
    wait_until_battle_ends(*w);
    QCOMPARE(finished.count(), 1);
    QVERIFY(panel->isVisible());
    QVERIFY(w->setup_screen()->isVisible());
    QCOMPARE(w->battle().state.tournament_running, int16_t(0));
}

void TournamentTest::the_panel_holds_its_controls() {
    open_panel();
    QCOMPARE(panel->title(), QString("Tournament Mode"));
    QVERIFY(panel->save_box()->isChecked());
    QCOMPARE(panel->file_box()->text(), QString("contest.txt"));
    QVERIFY(panel->print_button()->isEnabled());
    QCOMPARE(panel->size_bar()->minimum(), 2);
    QCOMPARE(panel->size_bar()->maximum(), 10);
    QCOMPARE(panel->size_label()->text(), QString("2"));
    panel->size_bar()->setValue(7);
    QCOMPARE(panel->size_label()->text(), QString("7"));
    QCOMPARE(panel->group_size(), 7);

    // The initial check leaves the starting ammo alone; clicks lock and unlock it. (The setup
    // screen as a whole is disabled while the panel covers it, so ask about the field itself.)
    ValueField* ammo = w->setup_screen()->ammo();
    const auto ammo_enabled = [&] {
        return ammo->box()->isEnabledTo(w->setup_screen()) && ammo->bar()->isEnabledTo(w->setup_screen());
    };
    QVERIFY(ammo_enabled());
    QTest::mouseClick(panel->save_box(), Qt::LeftButton);
    QVERIFY(!panel->save_box()->isChecked());
    QVERIFY(ammo_enabled());
    QTest::mouseClick(panel->save_box(), Qt::LeftButton);
    QVERIFY(!ammo->box()->isEnabledTo(w->setup_screen()) && !ammo->bar()->isEnabledTo(w->setup_screen()));

    QTest::mouseClick(panel->cancel_button(), Qt::LeftButton);
    QVERIFY(!panel->isVisible());
    QVERIFY(w->setup_screen()->isVisible());
}

// Three samples in pairs with a typed seed (two battles: the third file meets the first winner);
// then cybrawl-cli on the same folder with that seed.
void TournamentTest::the_window_and_the_command_line_agree() {
    for (const char* name : {"hunter.ai", "sniper.ai", "tank.ai", "orchard.map", "crossroads.map"})
        QVERIFY(QFile::copy(sample_path(name), game->path(name)));
    w->enter_setup();  // the map box takes the first map
    w->setup_screen()->fuel()->box()->setText("200");
    open_panel();
    QVERIFY2(panel->map_label()->text().contains("crossroads.map"), qPrintable(panel->map_label()->text()));
    panel->seed_box()->setText("5");
    // Each battle names itself and the knock-out's length over the picture.
    QStringList titles;
    w->pass_hook = [&] {
        const QString title = w->battle_mode_screen()->title();
        if (titles.isEmpty() || titles.last() != title) titles << title;
    };
    start_tournament();
    w->pass_hook = nullptr;
    QCOMPARE(titles, QStringList({"Battle Mode  -  Tournament battle 1 of 2", "Battle Mode  -  Tournament battle 2 of 2"}));
    QCOMPARE(w->battle_mode_screen()->title(), QString("Battle Mode"));
    QCOMPARE(game->messages, QStringList({"Tournament is Complete"}));

    const cybrawl::Battle& b = w->battle();
    QCOMPARE(b.state.battle_number, int16_t(2));
    const QByteArray window_contest = read_file(game->path("contest.txt"));
    QVERIFY(kHeader.match(QString::fromLatin1(window_contest.left(kHeaderSize))).hasMatch());
    QCOMPARE(window_contest.count("End of Battle sequence"), 2);
    QString shown = QString::fromLatin1(b.tournament_summary_text.c_str());
    shown.replace("\r\n", "\n");
    QCOMPARE(panel->summary_text()->toPlainText(), shown);
    // The battle list shows the last group, as the core holds it.
    QCOMPARE(item_texts(w->setup_screen()->battle_list()).size(), b.state.battle_list_count);
    QCOMPARE(b.state.battle_list_count, int16_t(2));

    QProcess cli;
    cli.start(CYBRAWL_CLI_PATH, {"tournament", "--dir", game->folder(), "--size", "2", "--seed", "5", "--fuel", "200"});
    QVERIFY(cli.waitForFinished(60000));
    QCOMPARE(cli.exitCode(), 0);
    const QByteArray out = cli.readAllStandardOutput();
    // The same battles on the same map, and the same champion, named in the panel too.
    const qsizetype champion = out.indexOf("Champion: ");
    QVERIFY(champion > 0);
    QCOMPARE(out, QByteArray::fromStdString(b.tournament_summary_text));
    QCOMPARE(contest_after_header(), window_contest.mid(kHeaderSize));
    QVERIFY(window_contest.contains("Battle Map:                  crossroads.map\r\n"));
    QVERIFY(panel->result_label()->isVisible());
    QCOMPARE(panel->result_label()->text(), QString::fromLatin1(out.mid(champion)).trimmed());
}

void TournamentTest::unchecked_summaries_leave_only_the_header() {
    write_program("A.AI", kIdle);
    write_program("B.AI", kBackfire);
    w->setup_screen()->fuel()->box()->setText("400");
    open_panel();
    QTest::mouseClick(panel->save_box(), Qt::LeftButton);
    start_tournament();
    QCOMPARE(game->messages, QStringList({"Tournament is Complete"}));
    QVERIFY(kHeader.match(QString::fromLatin1(read_file(game->path("contest.txt")))).hasMatch());
    // The tournament summary holds the battle's results all the same, and keeps them for the next,
    // set apart by a line of its own.
    const std::string first = w->battle().tournament_summary_text;
    QVERIFY(first.find("1st Place      AI #1") != std::string::npos);
    QVERIFY(first.find("Champion: A.AI\r\n") != std::string::npos);
    start_tournament();
    const std::string both = w->battle().tournament_summary_text;
    QVERIFY(both.size() > 2 * first.size());
    QCOMPARE(both.substr(0, first.size()), first);
    QCOMPARE(both.substr(both.size() - first.size()), first);
    const std::string between = both.substr(first.size(), both.size() - 2 * first.size());
    QVERIFY2(between.find(std::string(20, '=')) != std::string::npos, between.c_str());
    QVERIFY(panel->summary_text()->toPlainText().contains(QString(20, '=')));
}

void TournamentTest::fewer_than_two_files_complete_at_once() {
    for (int files = 0; files <= 1; ++files) {
        if (files == 1) write_program("ONLY.AI", kIdle);
        game->messages.clear();
        open_panel();
        start_tournament();
        QCOMPARE(game->messages, QStringList({"Tournament is Complete"}));
        QCOMPARE(w->battle().state.battle_number, int16_t(0));
        QVERIFY(kHeader.match(QString::fromLatin1(read_file(game->path("contest.txt")))).hasMatch());
        QTest::mouseClick(panel->cancel_button(), Qt::LeftButton);
    }
}

void TournamentTest::cancel_battle_ends_the_tournament_data() {
    QTest::addColumn<bool>("close_window");
    QTest::newRow("Cancel Battle") << false;
    QTest::newRow("closing the window") << true;
}

void TournamentTest::cancel_battle_ends_the_tournament() {
    QFETCH(bool, close_window);
    for (const char* name : {"A.AI", "B.AI", "C.AI", "D.AI"}) write_program(name, kIdle);
    open_panel();
    // At the first pass of the first battle.
    auto* timer = new QTimer(w);
    timer->setInterval(0);
    connect(timer, &QTimer::timeout, w, [this, timer, close_window] {
        if (w->battle().state.battle_running != 1 || w->battle().pass_count < 1) return;
        timer->stop();
        if (close_window) w->close();
        else QTest::mouseClick(w->battle_mode_screen()->cancel_button(), Qt::LeftButton);
    });
    timer->start();
    QSignalSpy finished(w, &MainWindow::battle_finished);
    QTest::mouseClick(panel->start_button(), Qt::LeftButton);
    wait_until_battle_ends(*w);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(w->battle().state.tournament_running, int16_t(0));
    // A closed window says nothing more; a cancelled tournament says so, in the panel too.
    QCOMPARE(game->messages, close_window ? QStringList() : QStringList({"Tournament was Cancelled"}));
    if (!close_window) {
        QCOMPARE(panel->result_label()->text(), QString("Tournament cancelled during battle 1 of 3"));
        QVERIFY(panel->summary_text()->toPlainText().endsWith("Tournament cancelled during battle 1 of 3\n"));
    }
    QCOMPARE(w->isVisible(), !close_window);
    QCOMPARE(w->battle().state.battle_number, int16_t(1));
    // A stopped battle is no tournament battle: its summary is not appended.
    QVERIFY(kHeader.match(QString::fromLatin1(read_file(game->path("contest.txt")))).hasMatch());
}

QTEST_MAIN(TournamentTest)
#include "tournament_test.moc"
