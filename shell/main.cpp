// cybrawl [FOLDER]: the game window, working in FOLDER (default ~/Cybrawl).
// cybrawl FILE.replay: the game window (in ~/Cybrawl) showing that replay.
// cybrawl --screenshot SCREEN FILE.png [FOLDER]: one screen drawn offscreen and saved (maintainers).
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

#include <cstring>

#include "shell/main_window.h"
#include "shell/screenshot.h"
#include "shell/working_folder.h"

namespace {

const char* const kUsage =
    "usage: cybrawl [FOLDER]   (default folder: ~/Cybrawl)\n"
    "       cybrawl FILE.replay\n"
    "       cybrawl --screenshot SCREEN FILE.png [FOLDER]\n";

int screenshot(const QStringList& args) {
    if (args.size() < 4 || args.size() > 5) {
        fprintf(stderr, "%s", kUsage);
        return 2;
    }
    const auto outcome = cybrawl::shell::take_screenshot(args[2], args[3], args.size() == 5 ? args[4] : QString());
    if (outcome.result == cybrawl::shell::ScreenshotResult::Saved) return 0;
    fprintf(stderr, "cybrawl --screenshot: %s\n", qPrintable(outcome.message));
    return outcome.result == cybrawl::shell::ScreenshotResult::Failed ? 1 : 2;
}

}  // namespace

int main(int argc, char** argv) {
    // Screenshots are drawn without a display.
    if (argc > 1 && std::strcmp(argv[1], "--screenshot") == 0 && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName("Cybrawl");

    const QStringList args = QApplication::arguments();
    if (args.size() > 1 && args[1] == "--screenshot") return screenshot(args);
    if (args.size() > 2 || (args.size() == 2 && (args[1] == "--help" || args[1] == "-h"))) {
        fprintf(stderr, "%s", kUsage);
        return args.size() > 2 ? 2 : 0;
    }
    // A replay file opens the viewer over the default folder; a folder is the working folder.
    const bool replay_given = args.size() == 2 && args[1].endsWith(".replay", Qt::CaseInsensitive) &&
                              !QFileInfo(args[1]).isDir();
    const QString replay = replay_given ? QFileInfo(args[1]).absoluteFilePath() : QString();
    const QString folder =
        QDir(args.size() == 2 && !replay_given ? args[1] : cybrawl::shell::default_working_folder()).absolutePath();
    const QString problem = cybrawl::shell::prepare_working_folder(folder);
    if (!problem.isEmpty()) {
        QMessageBox::critical(nullptr, "Cybrawl", problem);
        return 1;
    }
    // Names typed on the setup screen and in file boxes are relative to the working folder.
    QDir::setCurrent(folder);

    // The window ends the program itself once a battle running when it closed has ended.
    QApplication::setQuitOnLastWindowClosed(false);
    cybrawl::shell::MainWindow window(folder);
    window.show();
    if (replay_given) window.watch_replay_file(replay);
    return app.exec();
}
