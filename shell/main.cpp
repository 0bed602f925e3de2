// cybrawl [FOLDER]: the game window, working in FOLDER (default ~/Cybrawl).
#include <QApplication>
#include <QDir>
#include <QMessageBox>

#include "shell/main_window.h"
#include "shell/working_folder.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Cybrawl");

    const QStringList args = QApplication::arguments();
    if (args.size() > 2 || (args.size() == 2 && (args[1] == "--help" || args[1] == "-h"))) {
        fprintf(stderr, "usage: cybrawl [FOLDER]   (default folder: ~/Cybrawl)\n");
        return args.size() > 2 ? 2 : 0;
    }
    const QString folder = QDir(args.size() == 2 ? args[1] : cybrawl::shell::default_working_folder()).absolutePath();
    const QString problem = cybrawl::shell::prepare_working_folder(folder);
    if (!problem.isEmpty()) {
        QMessageBox::critical(nullptr, "Cybrawl", problem);
        return 1;
    }
    // Names typed on the setup screen and in file boxes are relative to the working folder.
    QDir::setCurrent(folder);

    cybrawl::shell::MainWindow window(folder);
    window.show();
    return app.exec();
}
