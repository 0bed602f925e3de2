// A game window over a fresh working folder, with every message box collected instead of shown.
#pragma once

#include <QDir>
#include <QFile>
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

inline QStringList item_texts(const QListWidget* list) {
    QStringList texts;
    for (int row = 0; row < list->count(); ++row) texts << list->item(row)->text();
    return texts;
}

inline void double_click_row(QListWidget* list, int row) {
    QListWidgetItem* item = list->item(row);
    QVERIFY(item);
    list->scrollToItem(item);
    const QPoint at = list->visualItemRect(item).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

inline void click_row(QListWidget* list, int row) {
    QListWidgetItem* item = list->item(row);
    QVERIFY(item);
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

}  // namespace cybrawl::shell::testing
