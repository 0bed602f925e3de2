// The replay viewer and the replays the window keeps: a recorded battle opened, seeked, stepped
// back and forward, its stats and its highlighted lines; damaged files told in one message;
// replays/ keeping the newest battles.
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTableWidget>

#include "battle/headless_battle.h"
#include "replay/replay_file.h"
#include "shell/battle_mode_screen.h"
#include "shell/battle_picture.h"
#include "shell/replay_seek_bar.h"
#include "shell/replay_store.h"
#include "shell/replay_viewer.h"
#include "shell/setup_screen.h"
#include "shell/summary_screen.h"
#include "shell_fixture.h"

using namespace cybrawl;
using namespace cybrawl::shell;
using namespace cybrawl::shell::testing;

namespace {

// Tutor traces itself while watched; three units so that someone dies before the end.
Replay recorded_battle(const QString& folder) {
    HeadlessBattle request;
    request.entries = {"tutor.ai", "hunter.ai", "sniper.ai"};
    request.working_folder = folder.toStdString();
    request.settings.map_file = "default.dat";
    request.settings.debug_unit = "1";
    request.seed = 11;
    request.record_replay = true;
    return play_headless_battle(request).replay;
}

QStringList lines_of(std::span<const std::string> lines) {
    QStringList texts;
    for (const std::string& line : lines) texts << QString::fromLatin1(line.c_str());
    return texts;
}

QString stats_cell(const ReplayViewer* viewer, int row, int column) { return viewer->stats()->item(row, column)->text(); }

}  // namespace

class ReplayViewerTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void a_replay_is_seeked_stepped_and_explained();
    void a_damaged_replay_is_told_in_one_message();
    void a_damaged_replay_is_told_in_one_message_data();
    void replays_keep_the_newest_battles();

private:
    void open_recorded();

    Game* game = nullptr;
    MainWindow* w = nullptr;
    ReplayViewer* viewer = nullptr;
    Replay replay;
    QString replay_path;
};

void ReplayViewerTest::init() {
    game = new Game;
    for (const char* name : {"tutor.ai", "hunter.ai", "sniper.ai"}) QVERIFY(QFile::copy(sample_path(name), game->path(name)));
    QVERIFY(QFile::copy(asset_path("default.dat"), game->path("default.dat")));
    game->open();
    w = game->window.get();
    viewer = w->replay_viewer();
}

void ReplayViewerTest::cleanup() {
    delete game;
    game = nullptr;
}

void ReplayViewerTest::open_recorded() {
    replay = recorded_battle(game->folder());
    QVERIFY(replay.pass_count() > 10);
    replay_path = game->path("duel.replay");
    QCOMPARE(write_replay_file(replay_path.toStdString(), replay), std::string());
    w->enter_setup();
    QTest::mouseClick(w->setup_screen()->replays_button(), Qt::LeftButton);
    QVERIFY(viewer->isVisible());
    viewer->choose_file = [this] { return replay_path; };
    QTest::mouseClick(viewer->open_button(), Qt::LeftButton);
    QVERIFY2(game->messages.isEmpty(), qPrintable(game->messages.join("\n")));
    QVERIFY(viewer->has_replay());
}

void ReplayViewerTest::a_replay_is_seeked_stepped_and_explained() {
    open_recorded();
    const int last = static_cast<int>(replay.pass_count()) - 1;
    QCOMPARE(viewer->current(), 0);
    QCOMPARE(viewer->seek_bar()->maximum(), last);
    QVERIFY(viewer->title_label()->text().startsWith("duel.replay: "));

    // The seek bar marks every death and missile hit; "Next Death" goes to the first death.
    const std::vector<ReplayMarker> markers = replay_markers(replay);
    QCOMPARE(viewer->seek_bar()->markers().size(), markers.size());
    const auto death = std::find_if(markers.begin(), markers.end(), [](const ReplayMarker& m) { return m.kind == ReplayMarkerKind::Death; });
    QVERIFY(death != markers.end());
    QTest::mouseClick(viewer->next_death_button(), Qt::LeftButton);
    QCOMPARE(viewer->current(), death->pass_index);
    QCOMPARE(viewer->seek_bar()->value(), death->pass_index);
    const ReplayPassView death_pass = replay.pass(static_cast<size_t>(death->pass_index));
    QCOMPARE(viewer->pass_label()->text(), QString("Pass %1 of %2").arg(death_pass.pass).arg(replay.last_pass()));

    // The dead unit's row says so at its death and not a pass earlier; every row shows its unit
    // as the replay has it at the shown pass.
    const int dead_row = death->unit - 1;
    QVERIFY(stats_cell(viewer, dead_row, 0).endsWith("(dead)"));
    QVERIFY(viewer->highlighted_play_by_play().join("\n").contains("killed"));
    QCOMPARE(viewer->highlighted_play_by_play(), lines_of(death_pass.play_by_play));
    QTest::keyClick(viewer->play_by_play(), Qt::Key_Left);
    QCOMPARE(viewer->current(), death->pass_index - 1);
    QVERIFY(!stats_cell(viewer, dead_row, 0).endsWith("(dead)"));
    const ReplayUnitRows before = replay.units_at(static_cast<size_t>(death->pass_index - 1));
    for (size_t k = 0; k < before.size(); ++k) {
        const ReplayUnitPass& u = before[k];
        QCOMPARE(stats_cell(viewer, int(k), 1), QString::number(u.damage));
        QCOMPARE(stats_cell(viewer, int(k), 2), QString::number(u.fuel));
        QCOMPARE(stats_cell(viewer, int(k), 3), QString::number(u.ammo));
        QCOMPARE(stats_cell(viewer, int(k), 4), QString(u.shield_up ? "up" : "down"));
        QCOMPARE(stats_cell(viewer, int(k), 5), QString::number(u.score));
    }
    QTest::keyClick(viewer->play_by_play(), Qt::Key_Right);
    QCOMPARE(viewer->current(), death->pass_index);

    // The watched unit's trace lines of the shown pass are highlighted; a click on a line of
    // another pass goes there.
    int traced = -1;
    for (int k = 1; k <= last && traced < 0; ++k)
        if (!replay.pass(size_t(k)).trace.empty() && k != viewer->current()) traced = k;
    QVERIFY(traced > 0);
    viewer->seek(traced);
    QCOMPARE(viewer->highlighted_trace(), lines_of(replay.pass(size_t(traced)).trace));
    QListWidget* plays = viewer->play_by_play();
    const int row = plays->count() - 1;
    const int row_pass = plays->item(row)->data(Qt::UserRole).toInt();
    QVERIFY(row_pass != traced);
    plays->scrollToItem(plays->item(row));
    QTest::mouseClick(plays->viewport(), Qt::LeftButton, {}, plays->visualItemRect(plays->item(row)).center());
    QCOMPARE(viewer->current(), row_pass);
    QVERIFY(viewer->highlighted_play_by_play().contains(plays->item(row)->text()));

    // Played at full speed, it runs to the last pass and stops there.
    viewer->seek(0);
    viewer->speed()->setValue(ReplayViewer::kFastest);
    QTest::mouseClick(viewer->play_button(), Qt::LeftButton);
    QVERIFY(viewer->playing());
    QTRY_VERIFY_WITH_TIMEOUT(!viewer->playing(), 60000);
    QCOMPARE(viewer->current(), last);
    QVERIFY(!viewer->forward_button()->isEnabled());
    QCOMPARE(game->messages, QStringList());
}

void ReplayViewerTest::a_damaged_replay_is_told_in_one_message_data() {
    QTest::addColumn<int>("damage");  // 0 cut in half, 1 a byte of the packed body changed, 2 a later version, 3 not a replay
    QTest::addColumn<QString>("problem");
    QTest::newRow("truncated") << 0 << "";
    QTest::newRow("damaged body") << 1 << "";
    QTest::newRow("from a later version") << 2 << "version";
    QTest::newRow("not a replay") << 3 << "";
}

void ReplayViewerTest::a_damaged_replay_is_told_in_one_message() {
    QFETCH(int, damage);
    QFETCH(QString, problem);
    open_recorded();
    viewer->seek(5);
    QByteArray bytes = read_file(replay_path);
    if (damage == 0) bytes.truncate(bytes.size() / 2);
    if (damage == 1) bytes[bytes.size() - 20] = char(bytes[bytes.size() - 20] ^ 0x5a);
    if (damage == 2) bytes[8] = bytes[9] = char(0x7f);
    if (damage == 3) bytes = "name Tutor\r\nmove forward\r\n";
    const QString bad = game->path("bad.replay");
    write_file(bad, bytes);

    viewer->choose_file = [&] { return bad; };
    QTest::mouseClick(viewer->open_button(), Qt::LeftButton);
    QCOMPARE(game->messages.size(), 1);
    QVERIFY2(game->messages[0].startsWith("Cannot read replay " + bad + ": "), qPrintable(game->messages[0]));
    QVERIFY2(game->messages[0].contains(problem, Qt::CaseInsensitive), qPrintable(game->messages[0]));
    // The replay that was shown stays, where it was.
    QVERIFY(viewer->has_replay());
    QCOMPARE(viewer->current(), 5);
    QCOMPARE(viewer->replay().pass_count(), replay.pass_count());

    // Given to the window as a file to watch, the same one message.
    game->messages.clear();
    w->watch_replay_file(bad);
    QCOMPARE(game->messages.size(), 1);
    QVERIFY(viewer->isVisible());
}

// Fifty older window replays and a player's own file in replays/: a battle adds its replay,
// the oldest window replay goes, the player's file stays; the summary saves a copy elsewhere.
void ReplayViewerTest::replays_keep_the_newest_battles() {
    const QString folder = replays_folder(game->folder());
    QVERIFY(QDir().mkpath(folder));
    QStringList older;
    for (int k = 0; k < kKeptReplays; ++k) {
        older << QString("battle-20200101-0000%1000-00.replay").arg(k, 2, 10, QChar('0'));
        write_file(QDir(folder).filePath(older.back()), "old");
    }
    write_file(QDir(folder).filePath("my best.replay"), "mine");

    w->battle_mode_screen()->speed()->setValue(BattleModeScreen::kFastest);
    w->enter_setup();
    SetupScreen* setup = w->setup_screen();
    double_click_row(setup->ai_list(), item_texts(setup->ai_list()).indexOf("HUNTER.AI"));
    double_click_row(setup->ai_list(), item_texts(setup->ai_list()).indexOf("SNIPER.AI"));
    QTest::mouseClick(setup->start_button(), Qt::LeftButton);
    wait_until_battle_ends(*w);
    QVERIFY2(game->messages.isEmpty(), qPrintable(game->messages.join("\n")));

    const QStringList kept = kept_replays(game->folder());
    QCOMPARE(kept.size(), kKeptReplays);
    QCOMPARE(kept.front(), w->battle_replay());
    QVERIFY(!QFile::exists(QDir(folder).filePath(older.front())));
    QVERIFY(QFile::exists(QDir(folder).filePath(older[1])));
    QVERIFY(QFile::exists(QDir(folder).filePath("my best.replay")));
    const ReplayReadResult read = read_replay_file(w->battle_replay().toStdString());
    QVERIFY2(read.ok(), read.error.c_str());
    QCOMPARE(read.replay.summary, w->battle().summary_text);
    QCOMPARE(read.replay.seed, *w->battle_seed());

    // The viewer lists them newest first.
    QTest::mouseClick(w->battle_mode_screen()->picture()->summary_button(), Qt::LeftButton);
    const QString copy = game->path("keep me.replay");
    w->choose_replay_file = [&] { return copy; };
    QTest::mouseClick(w->summary_screen()->save_replay_button(), Qt::LeftButton);
    QCOMPARE(read_file(copy), read_file(w->battle_replay()));
    w->enter_setup();
    QTest::mouseClick(setup->replays_button(), Qt::LeftButton);
    QCOMPARE(viewer->replay_list()->count(), kKeptReplays);
    QCOMPARE(viewer->replay_list()->item(0)->text(), QFileInfo(w->battle_replay()).completeBaseName());
    QCOMPARE(game->messages, QStringList());
}

QTEST_MAIN(ReplayViewerTest)
#include "replay_viewer_test.moc"
