// "Save to file" on the summary screen: it says where it saved, and refuses a name of blanks
// rather than writing a file named by them.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "shell/develop_screen.h"
#include "shell/summary_screen.h"
#include "shell_fixture.h"

using namespace cybrawl::shell;
using namespace cybrawl::shell::testing;

// Puts several names in turn into the file box of one summary screen and checks that each either
// writes the file and shows its path, or raises the message and leaves the folder as it was.
class SummarySaveTest : public QObject {
    Q_OBJECT
private slots:
    void a_save_says_where_and_blank_names_are_refused();
};

void SummarySaveTest::a_save_says_where_and_blank_names_are_refused() {
    Game game;
    game.open();
    MainWindow& w = *game.window;
    // Planted directly, so no battle has to run. The text has no final line break, and the saved
    // file is expected to gain one.
    w.battle().summary_text = "Battle number: 1\r\nEnd of Battle sequence";
    w.show_summary();
    SummaryScreen* summary = w.summary_screen();

    struct Case {
        const char* name;
        bool saved;
    } cases[] = {{"kept.txt", true}, {" ", false}, {"", false}, {"   \t", false}, {" padded name.txt", true}};
    for (const Case& c : cases) {
        game.messages.clear();
        const QStringList before = QDir(game.folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        summary->file_box()->setText(c.name);
        QTest::mouseClick(summary->save_button(), Qt::LeftButton);
        if (c.saved) {
            // The leading blank of " padded name.txt" stays part of the file name; blanks are
            // refused only when there is nothing else.
            const QString path = QDir(game.folder()).absoluteFilePath(c.name);
            QCOMPARE(game.messages, QStringList());
            QCOMPARE(summary->save_note()->text(), "Saved to " + path);
            QCOMPARE(read_file(path), QByteArray("Battle number: 1\r\nEnd of Battle sequence\r\n"));
        } else {
            QCOMPARE(game.messages, QStringList({kNameBeforeSaving}));
            // The row before saved kept.txt, so the first refusal also shows that the old "Saved
            // to" note is cleared.
            QCOMPARE(summary->save_note()->text(), QString());
            QCOMPARE(QDir(game.folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
        }
    }
}

QTEST_MAIN(SummarySaveTest)
#include "summary_save_test.moc"
