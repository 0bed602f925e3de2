// A game window over a fresh working folder, with every message box collected instead of shown.
#pragma once

#include <QDir>
#include <QFile>
#include <QAbstractItemView>
#include <QListView>
#include <QListWidget>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "shell/main_window.h"

namespace cybrawl::shell::testing {

inline void write_file(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(bytes);
}

inline QByteArray read_file(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return "<missing>";
    return file.readAll();
}

inline QString sample_path(const QString& name) { return QString(CYBRAWL_SOURCE_DIR) + "/samples/" + name; }
inline QString asset_path(const QString& name) { return QString(CYBRAWL_SOURCE_DIR) + "/assets/" + name; }

struct Game {
    QTemporaryDir dir;
    std::unique_ptr<MainWindow> window;
    QStringList messages;

    QString folder() const { return dir.path(); }
    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }

    void open() {
        window = std::make_unique<MainWindow>(folder());
        window->message_hook = [this](const QString& text) { messages << text; };
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
};

// A control found by its object name, as the screens name them; fails the test when missing.
template <typename W>
W* child(const QObject* screen, const char* name) {
    W* widget = screen->findChild<W*>(name);
    if (!widget) qFatal("no control named %s", name);
    return widget;
}

// Any list on the screens, whether it keeps its own items or shows a model.
inline QStringList item_texts(const QAbstractItemView* list) {
    QStringList texts;
    const QAbstractItemModel* model = list->model();
    for (int row = 0; row < model->rowCount(); ++row) texts << model->index(row, 0).data().toString();
    return texts;
}

inline void click_row(QAbstractItemView* list, int row) {
    const QModelIndex index = list->model()->index(row, 0);
    QVERIFY(index.isValid());
    list->scrollTo(index);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
}

inline void double_click_row(QAbstractItemView* list, int row) {
    click_row(list, row);
    const QPoint at = list->visualRect(list->model()->index(row, 0)).center();
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

// A battle or a tournament runs from the event loop; this waits for it to end.
inline void wait_until_battle_ends(const MainWindow& w) {
    QTRY_VERIFY_WITH_TIMEOUT(!w.battle_active(), 120000);
}

}  // namespace cybrawl::shell::testing
