// cybrawl [FOLDER]: the game window, working in FOLDER (default ~/Cybrawl).
// cybrawl FILE.replay: the game window (in ~/Cybrawl) showing that replay.
// cybrawl --help, --version: print and end, with or without a display.
// cybrawl --screenshot SCREEN FILE.png [FOLDER]: one screen drawn offscreen and saved (maintainers).
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

#include <cstdio>

#include "shell/main_window.h"
#include "shell/screenshot.h"
#include "shell/startup_options.h"
#include "shell/working_folder.h"

namespace {

using cybrawl::shell::StartupAction;

int screenshot(const std::vector<std::string>& args) {
    const QString folder = args.size() == 3 ? QString::fromLocal8Bit(args[2]) : QString();
    const auto outcome =
        cybrawl::shell::take_screenshot(QString::fromLocal8Bit(args[0]), QString::fromLocal8Bit(args[1]), folder);
    if (outcome.result == cybrawl::shell::ScreenshotResult::Saved) return 0;
    std::fprintf(stderr, "cybrawl --screenshot: %s\n", qPrintable(outcome.message));
    return outcome.result == cybrawl::shell::ScreenshotResult::Failed ? 1 : 2;
}

int play(const std::string& folder_argument) {
    // A replay file opens the viewer over the default folder; a folder is the working folder.
    const QString argument = QString::fromLocal8Bit(folder_argument);
    const bool replay_given = argument.endsWith(".replay", Qt::CaseInsensitive) && !QFileInfo(argument).isDir();
    const QString replay = replay_given ? QFileInfo(argument).absoluteFilePath() : QString();
    const QString folder =
        QDir(argument.isEmpty() || replay_given ? cybrawl::shell::default_working_folder() : argument).absolutePath();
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
    return QApplication::exec();
}

}  // namespace

int main(int argc, char** argv) {
    const auto options = cybrawl::shell::read_startup_options(std::vector<std::string>(argv + 1, argv + argc));
    switch (options.action) {
    case StartupAction::Help: std::fputs(cybrawl::shell::kStartupUsage, stdout); return 0;
    case StartupAction::Version: std::printf("cybrawl %s\n", CYBRAWL_VERSION); return 0;
    case StartupAction::Refused:
        std::fprintf(stderr, "cybrawl: %s\n%s", options.problem.c_str(), cybrawl::shell::kStartupUsage);
        return 2;
    case StartupAction::Screenshot:
        // Screenshots are drawn without a display.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        break;
    case StartupAction::Play: break;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName("Cybrawl");
    if (options.action == StartupAction::Screenshot) return screenshot(options.screenshot);
    return play(options.folder);
}
