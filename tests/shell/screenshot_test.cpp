// The maintainers' screenshot tool: when no picture comes out, the message says why.
#include <QFile>

#include "base/game_messages.h"
#include "shell/screenshot.h"
#include "shell_fixture.h"

using namespace cybrawl::shell;
using namespace cybrawl::shell::testing;

class ScreenshotTest : public QObject {
    Q_OBJECT
private slots:
    void a_failed_screenshot_names_its_cause();
};

void ScreenshotTest::a_failed_screenshot_names_its_cause() {
    QTemporaryDir folder;
    for (const char* sample : {"tutor.ai", "sniper.ai", "tank.ai"})
        QVERIFY(QFile::copy(sample_path(sample), QDir(folder.path()).filePath(QString(sample).toUpper())));
    // The fixed battle's map, unsigned: the battle never starts.
    write_file(QDir(folder.path()).filePath("default.dat"), QByteArray(45, '0').append("\r\n").repeated(32));
    const QString picture = QDir(folder.path()).filePath("battle.png");

    const ScreenshotOutcome unsigned_map = take_screenshot("battle", picture, folder.path());
    QCOMPARE(unsigned_map.result, ScreenshotResult::Failed);
    QVERIFY2(unsigned_map.message.startsWith("no picture of the screen 'battle': "), qPrintable(unsigned_map.message));
    QVERIFY2(unsigned_map.message.contains(QString::fromLatin1(cybrawl::messages::kChecksumFailure.data(),
                                                               qsizetype(cybrawl::messages::kChecksumFailure.size()))),
             qPrintable(unsigned_map.message));
    QVERIFY(!QFile::exists(picture));

    // A screen that comes up but cannot be saved names the file.
    const QString nowhere = QDir(folder.path()).filePath("no/such/folder/title.png");
    const ScreenshotOutcome unwritable = take_screenshot("title", nowhere, folder.path());
    QCOMPARE(unwritable.result, ScreenshotResult::Failed);
    QCOMPARE(unwritable.message, "cannot write the picture " + nowhere);
}

QTEST_MAIN(ScreenshotTest)
#include "screenshot_test.moc"
