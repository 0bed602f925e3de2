// Opens the game window on a fresh working folder, drives it as a player would and saves
// pictures of develop mode (with a problem listed) and of the help panel.
// usage: cybrawl_screenshots OUT_FOLDER   (run under a display, e.g. xvfb-run)
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QThread>

#include <cstdio>

#include "shell/code_editor.h"
#include "shell/develop_screen.h"
#include "shell/help_overlay.h"
#include "shell/main_window.h"
#include "shell/setup_screen.h"
#include "shell/working_folder.h"

using namespace cybrawl::shell;

namespace {

void settle(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QApplication::processEvents();
        QThread::msleep(10);
    }
}

bool save(QWidget& window, const QString& path) {
    const bool ok = window.grab().save(path);
    std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(path));
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: cybrawl_screenshots OUT_FOLDER\n", stderr);
        return 2;
    }
    const QString out = QDir(argv[1]).absolutePath();
    QTemporaryDir parent;
    const QString folder = parent.path() + "/Cybrawl";
    if (!prepare_working_folder(folder).isEmpty()) return 1;

    MainWindow window(folder);
    window.resize(1180, 840);  // roomier than the first size, so the pictures read well
    window.show();
    settle(500);
    window.enter_setup();

    // Develop mode on the tutorial, with one line broken.
    window.develop_screen()->set_file_name("TUTOR.AI");
    window.setup_screen()->develop_button()->click();
    DevelopScreen* develop = window.develop_screen();
    QTextCursor cursor(develop->code()->document()->findBlockByNumber(27));
    cursor.movePosition(QTextCursor::EndOfBlock);
    cursor.insertText("s");
    develop->check_now();
    develop->code()->setTextCursor(cursor);
    develop->code()->centerCursor();
    settle(300);
    bool ok = save(window, out + "/develop.png");

    // The help panel on its first page.
    develop->close_button()->click();
    window.setup_screen()->help_button()->click();
    settle(300);
    ok = save(window, out + "/help.png") && ok;
    return ok ? 0 : 1;
}
