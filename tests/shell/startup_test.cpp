// Start-up: the caption and the title screen, the option files read in order and created when
// missing, the working folder filled on first start, and a player's pictures taking precedence.
#include <QCheckBox>
#include <QImage>
#include <QProcess>
#include <QPushButton>

#include "shell/debug_watch_overlay.h"
#include "shell/help_overlay.h"
#include "shell/load_overlay.h"
#include "shell/map_editor_screen.h"
#include "shell/picture_library.h"
#include "shell/startup_options.h"
#include "shell/setup_screen.h"
#include "shell/title_screen.h"
#include "shell/tournament_panel.h"
#include "shell/working_folder.h"
#include "shell_fixture.h"

using namespace cybrawl::shell;
using namespace cybrawl::shell::testing;

// Checks start-up at several levels: the command-line parser called directly, the built program
// run as a child process, the working folder being filled, and the window opened over a prepared
// folder. Window tests go through Game, which has a fresh folder for each test or data row, so
// option files must be written before open() for the window to find them. The option test then
// clicks a box and follows the change into both the file and the battle settings.
class StartupTest : public QObject {
    Q_OBJECT
private slots:
    void opens_on_the_title_screen();
    void option_files_set_the_boxes();
    void option_files_set_the_boxes_data();
    void first_start_fills_a_new_folder_only();
    void pictures_of_the_working_folder_come_first();
    void command_line_is_read_before_any_display();
    void help_and_version_need_no_display();
};

void StartupTest::opens_on_the_title_screen() {
    Game game;
    game.open();
    MainWindow& w = *game.window;
    QCOMPARE(w.windowTitle(), QString("Cybrawl  v1.1a"));
    QVERIFY(w.title_screen()->isVisible());
    QCOMPARE(w.title_screen()->start_button()->text(), QString("Click Here to Start Game"));
    for (QWidget* hidden : {static_cast<QWidget*>(w.setup_screen()), static_cast<QWidget*>(w.load_overlay()),
                            static_cast<QWidget*>(w.help_overlay()), static_cast<QWidget*>(w.debug_watch_overlay()),
                            static_cast<QWidget*>(w.tournament_overlay()), static_cast<QWidget*>(w.map_editor_screen())})
        QVERIFY(!hidden->isVisible());
    // This is the setup screen's own start button, not the title's; it is disabled here, in a
    // folder that holds no programs.
    QVERIFY(!w.setup_screen()->start_button()->isEnabled());

    QTest::mouseClick(w.title_screen()->start_button(), Qt::LeftButton);
    QCOMPARE(w.windowTitle(), QString("Cybrawl"));
    QVERIFY(w.setup_screen()->isVisible());
    QVERIFY(!w.title_screen()->isVisible());
}

void StartupTest::option_files_set_the_boxes_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");   // "" = no file at all
    QTest::addColumn<bool>("checked");
    QTest::addColumn<QByteArray>("after");

    // Design states: "Sound Effects On" off, "Show Unit Names" on, "Save Map Snapshot" off.
    QTest::newRow("missing name.dat: created off, box stays on") << "name.dat" << QByteArray() << true << QByteArray("off\r\n");
    // QByteArray("") is empty but not null, so this row does write a file, one of zero bytes. The
    // box ends up off and the file is rewritten to say so.
    QTest::newRow("empty file counts as unreadable") << "sound.dat" << QByteArray("") << false << QByteArray("off\r\n");
    // Blanks around the word are ignored on reading, and the file ends up in its plain form
    // without them.
    QTest::newRow("on with blanks checks sound") << "sound.dat" << QByteArray("  on  \r\n") << true << QByteArray("on\r\n");
    QTest::newRow("off unchecks names and rewrites") << "name.dat" << QByteArray("off") << false << QByteArray("off\r\n");
    QTest::newRow("on for snapshot") << "map.dat" << QByteArray("on\n") << true << QByteArray("on\r\n");
    // Matching is case-sensitive: "ON" is neither on nor off, so the box keeps its design state
    // and the file keeps its bytes.
    QTest::newRow("other text leaves design state") << "name.dat" << QByteArray("ON\r\n") << true << QByteArray("ON\r\n");
    // The "on" in the second line would check the box if it were read; the unchecked box and the
    // untouched file show that it is not.
    QTest::newRow("only the first line counts") << "map.dat" << QByteArray("maybe\r\non\r\n") << false << QByteArray("maybe\r\non\r\n");
}

void StartupTest::option_files_set_the_boxes() {
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(bool, checked);
    QFETCH(QByteArray, after);
    Game game;
    // The other two files hold their design values so only `file` is under test.
    for (const auto& [name, value] : {std::pair<QString, QByteArray>{"sound.dat", "off\r\n"},
                                      {"name.dat", "on\r\n"}, {"map.dat", "off\r\n"}})
        if (name != file) write_file(game.path(name), value);
    // Null stands for "no file", so only the missing-file row skips this write. Testing isEmpty()
    // instead would also skip the zero-byte row and turn it into a second missing-file case.
    if (!content.isNull()) write_file(game.path(file), content);
    game.open();

    SetupScreen* setup = game.window->setup_screen();
    const char* box_name = file == "sound.dat" ? "sound_box" : file == "name.dat" ? "names_box" : "snapshot_box";
    QCheckBox* box = child<QCheckBox>(setup, box_name);
    QCOMPARE(box->isChecked(), checked);
    QCOMPARE(read_file(game.path(file)), after);

    // A click writes the file anew, and the battle reads the new value.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    QCOMPARE(box->isChecked(), !checked);
    // The click replaces the whole file. The "maybe" row starts unchecked, so afterwards map.dat
    // holds one line, "on", and nothing of its two old lines.
    QCOMPARE(read_file(game.path(file)), QByteArray(checked ? "off\r\n" : "on\r\n"));
    const auto& settings = game.window->battle().settings;
    const bool setting = file == "sound.dat" ? settings.sound_effects : file == "name.dat" ? settings.show_unit_names : settings.save_snapshot;
    QCOMPARE(setting, !checked);
}

void StartupTest::first_start_fills_a_new_folder_only() {
    QTemporaryDir parent;
    const QString folder = parent.path() + "/Cybrawl";
    // An empty return means success. Only the parent exists at this point; the folder itself must
    // not, because an existing one is left alone, as the second call below shows.
    QCOMPARE(prepare_working_folder(folder), QString());
    const QStringList samples = QDir(QString(CYBRAWL_SOURCE_DIR) + "/samples").entryList({"*.ai"}, QDir::Files);
    // Guards the loop below, which would pass without comparing anything if no samples were found.
    QVERIFY(!samples.isEmpty());
    for (const QString& name : samples) QCOMPARE(read_file(folder + "/" + name), read_file(sample_path(name)));
    for (const char* name : {"default.dat", "help.rtf", "help2.rtf"})
        QCOMPARE(read_file(folder + "/" + name), read_file(asset_path(name)));
    // The options start as the setup screen is designed: names shown, sound and snapshot off.
    QCOMPARE(read_file(folder + "/sound.dat"), QByteArray("off\r\n"));
    QCOMPARE(read_file(folder + "/name.dat"), QByteArray("on\r\n"));
    QCOMPARE(read_file(folder + "/map.dat"), QByteArray("off\r\n"));
    // The copies are the player's to edit.
    QVERIFY(QFileInfo(folder + "/default.dat").isWritable());
    QVERIFY(QFileInfo(folder + "/help.rtf").isWritable());

    // A folder that exists is not touched again.
    QVERIFY(QFile::remove(folder + "/" + samples.first()));
    QCOMPARE(prepare_working_folder(folder), QString());
    QVERIFY(!QFile::exists(folder + "/" + samples.first()));
}

void StartupTest::pictures_of_the_working_folder_come_first() {
    QTemporaryDir dir;
    QImage red(4, 4, QImage::Format_RGB32);
    red.fill(Qt::red);
    // Saved under an upper-case name and asked for in lower case below, so the lookup has to
    // ignore case even on a case-sensitive file system.
    QVERIFY(red.save(dir.path() + "/GRASS.BMP", "BMP"));
    PictureLibrary pictures;
    pictures.set_folder(dir.path());
    QCOMPARE(pictures.picture("grass.bmp").pixelColor(1, 1), QColor(Qt::red));
    // Not in the folder: the built-in copy.
    const QImage builtin(asset_path("flag.bmp"));
    // QImage equality also compares the pixel format, so both sides are converted to the same one
    // first.
    QCOMPARE(pictures.picture("flag.bmp").convertToFormat(QImage::Format_RGB32), builtin.convertToFormat(QImage::Format_RGB32));
    // An unknown name gives a null image, which callers can test for.
    QVERIFY(pictures.picture("no_such_picture.bmp").isNull());
}

// Feeds argument lists, without the program name, straight to the parser. The table fixes its
// rules: at most one folder is accepted, a lone "-" is a folder, and "./-odd" names a folder that
// starts with a dash. Help still wins after a folder, while a folder after --version is refused.
// Toolkit options are passed over together with their values, so in the -platform row "games"
// becomes the folder and "offscreen" does not.
void StartupTest::command_line_is_read_before_any_display() {
    struct Case {
        std::vector<std::string> args;
        StartupAction action;
        std::string folder;
    } cases[] = {
        {{}, StartupAction::Play, ""},
        {{"games"}, StartupAction::Play, "games"},
        {{"./-odd"}, StartupAction::Play, "./-odd"},
        {{"--help"}, StartupAction::Help, ""},
        {{"-h"}, StartupAction::Help, ""},
        {{"games", "--help"}, StartupAction::Help, ""},
        {{"--version"}, StartupAction::Version, ""},
        {{"--version", "games"}, StartupAction::Refused, ""},
        {{"--versions"}, StartupAction::Refused, ""},
        {{"-"}, StartupAction::Play, "-"},
        {{"games", "-x"}, StartupAction::Refused, ""},
        {{"one", "two"}, StartupAction::Refused, ""},
        {{"-platform", "offscreen", "games"}, StartupAction::Play, "games"},
        {{"--style", "fusion", "-reverse"}, StartupAction::Play, ""},
        {{"--screenshot", "setup", "out.png"}, StartupAction::Screenshot, ""},
        {{"--screenshot", "setup"}, StartupAction::Refused, ""},
    };
    for (const Case& c : cases) {
        const QString shown = QString::fromStdString(c.args.empty() ? "(none)" : c.args.front() + " ...");
        const StartupOptions options = read_startup_options(c.args);
        QVERIFY2(options.action == c.action, qPrintable(shown));
        // Checked for every action, not just Play: "games" followed by "--help" must come back
        // with an empty folder.
        QCOMPARE(options.folder, c.folder);
        // A problem text is present exactly when the command line is refused.
        QCOMPARE(options.problem.empty(), c.action != StartupAction::Refused);
    }
}

void StartupTest::help_and_version_need_no_display() {
    QTemporaryDir home;
    struct Case {
        QStringList args;
        int exit_code;
        const char* out;  // in stdout, or in stderr for a refusal
    } cases[] = {
        {{"--help"}, 0, "usage: cybrawl"},
        {{"--version"}, 0, "cybrawl 1."},
        {{"--bogus"}, 2, "unknown option --bogus"},
    };
    for (const Case& c : cases) {
        QProcess game;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // With these gone, an X11 or Wayland system offers no display to connect to, so creating
        // the GUI application before reading the option would fail. An inherited QT_QPA_PLATFORM
        // such as "offscreen" would hide that.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
        // Home and working directory are the same temporary folder, so a folder made in either
        // place shows up in the listing at the end of the loop.
        env.insert("HOME", home.path());
        game.setProcessEnvironment(env);
        game.setWorkingDirectory(home.path());
        game.start(CYBRAWL_GAME_PATH, c.args);
        QVERIFY(game.waitForFinished(30000));
        // Comes before the exit code, which QProcess defines only for a normal exit.
        QCOMPARE(game.exitStatus(), QProcess::NormalExit);
        QCOMPARE(game.exitCode(), c.exit_code);
        const QString said = QString::fromUtf8(c.exit_code == 0 ? game.readAllStandardOutput() : game.readAllStandardError());
        QVERIFY2(said.contains(c.out), qPrintable(said));
        // Nothing was created: no folder named after the option, no default folder.
        QCOMPARE(QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    }
}

QTEST_MAIN(StartupTest)
#include "startup_test.moc"
