// Printing: the page breaking of the text printouts (pure), the spool file, the title lines and
// page headers as they land in a PDF, the error message, and the rich-text printout's selection.
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTextEdit>

#include "shell/debug_watch_overlay.h"
#include "shell/print_pages.h"
#include "shell/printing.h"
#include "shell/summary_screen.h"
#include "shell_fixture.h"

using namespace cybrawl::shell;
using namespace cybrawl::shell::testing;

namespace {

std::vector<std::string> numbered_lines(int count) {
    std::vector<std::string> lines;
    for (int i = 1; i <= count; ++i) lines.push_back("line " + std::to_string(i));
    return lines;
}

std::string numbered_text(int count) {
    std::string text;
    for (const std::string& line : numbered_lines(count)) text += line + "\r\n";
    return text;
}

QString run_tool(const QString& tool, const QStringList& args) {
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty()) qFatal("%s is missing: scripts/setup installs poppler-utils", qPrintable(tool));
    QProcess process;
    process.start(program, args);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

int pdf_pages(const QString& pdf) {
    const QString info = run_tool("pdfinfo", {pdf});
    for (const QString& line : info.split('\n'))
        if (line.startsWith("Pages:")) return line.mid(6).trimmed().toInt();
    return -1;
}

QString pdf_page_text(const QString& pdf, int page) {
    return run_tool("pdftotext", {"-layout", "-f", QString::number(page), "-l", QString::number(page), pdf, "-"});
}

const QDateTime kPrintTime(QDate(2026, 3, 7), QTime(9, 5, 2));

}  // namespace

class PrintingTest : public QObject {
    Q_OBJECT
private slots:
    void pages_break_at_the_counts();
    void pages_break_at_the_counts_data();
    void title_lines_and_spool();
    void a_summary_prints_to_pdf_with_headers_on_later_pages();
    void the_debug_watch_prints_its_trace();
    void a_failed_printout_says_so();
    void rich_text_prints_the_selection_only();
};

void PrintingTest::pages_break_at_the_counts_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QList<int>>("page_sizes");  // printed lines per page, headers and titles included

    const int plain = static_cast<int>(TextPrintout::BattleSummary);
    const int code = static_cast<int>(TextPrintout::AiFile);
    QTest::newRow("empty text: the title alone") << plain << 0 << QList<int>{1};
    QTest::newRow("one page full but for one line") << plain << 57 << QList<int>{58};
    QTest::newRow("last line on the break: a header-only page") << plain << 58 << QList<int>{59, 2};
    QTest::newRow("one line onto page two") << plain << 59 << QList<int>{59, 3};
    QTest::newRow("second page full too") << plain << 58 + 57 << QList<int>{59, 59, 2};
    QTest::newRow("AI code: three title lines, empty") << code << 0 << QList<int>{3};
    QTest::newRow("AI code: first page full but one") << code << 54 << QList<int>{57};
    QTest::newRow("AI code: last line on the break") << code << 55 << QList<int>{58, 2};
    QTest::newRow("AI code: later pages hold 56") << code << 55 + 56 + 1 << QList<int>{58, 58, 3};
}

void PrintingTest::pages_break_at_the_counts() {
    QFETCH(int, kind);
    QFETCH(int, lines);
    QFETCH(QList<int>, page_sizes);
    const auto printout = static_cast<TextPrintout>(kind);
    const auto title = title_lines(printout, {"03-07-2026", "09:05:02"}, "BOT.AI");
    const auto pages = break_into_pages(title, numbered_lines(lines), page_breaking(printout));
    QList<int> sizes;
    for (const auto& page : pages) sizes << static_cast<int>(page.size());
    QCOMPARE(sizes, page_sizes);
    QCOMPARE(pages.front().front(), title.front());
    for (std::size_t page = 1; page < pages.size(); ++page) {
        QCOMPARE(pages[page][0], "Page: " + std::to_string(page + 1));
        QCOMPARE(pages[page][1], std::string(" "));
    }
    // Every text line is printed once, in order.
    std::vector<std::string> printed;
    for (std::size_t page = 0; page < pages.size(); ++page)
        printed.insert(printed.end(), pages[page].begin() + (page == 0 ? title.size() : 2), pages[page].end());
    QVERIFY(printed == numbered_lines(lines));
    // No page holds more lines than one printed page is made for.
    for (const auto& page : pages) QVERIFY(static_cast<int>(page.size()) <= page_breaking(printout).lines_per_page());
}

void PrintingTest::title_lines_and_spool() {
    const PrintStamp stamp{"03-07-2026", "09:05:02"};
    QVERIFY(title_lines(TextPrintout::BattleSummary, stamp) ==
            std::vector<std::string>{"Battle Summary Printout 03-07-2026 09:05:02"});
    QVERIFY(title_lines(TextPrintout::DebugWatch, stamp) ==
            std::vector<std::string>{"Debug Watch Printout 03-07-2026 09:05:02"});
    QVERIFY(title_lines(TextPrintout::AiFile, stamp, "HUNTER.AI") ==
            (std::vector<std::string>{"AI File Printout for: HUNTER.AI 03-07-2026 09:05:02", std::string(70, '-'), " "}));

    // The spool gives back the text's lines, and one empty line for a text ending in a line end.
    QVERIFY(spool_lines(spool_content("")) == std::vector<std::string>{""});
    QVERIFY(spool_lines(spool_content("a\r\nb")) == (std::vector<std::string>{"a", "b"}));
    QVERIFY(spool_lines(spool_content("a\r\n")) == (std::vector<std::string>{"a", ""}));
    QVERIFY(spool_lines("a\nb\n") == (std::vector<std::string>{"a", "b"}));
}

void PrintingTest::a_summary_prints_to_pdf_with_headers_on_later_pages() {
    Game game;
    game.open();
    MainWindow& w = *game.window;
    const QString pdf = game.path("summary.pdf");
    w.printing().pdf_file_hook = [&] { return pdf; };
    w.printing().clock = [] { return kPrintTime; };
    // 130 lines and the spool's closing empty line: 58 on page one, 57 on page two, 16 on three.
    w.battle().summary_text = numbered_text(130);
    w.show_summary();
    QTest::mouseClick(w.summary_screen()->print_button(), Qt::LeftButton);

    QCOMPARE(game.messages, QStringList());
    QCOMPARE(read_file(game.path("print.txt")), QByteArray::fromStdString(numbered_text(130) + "\r\n"));
    QCOMPARE(pdf_pages(pdf), 3);
    const QString first = pdf_page_text(pdf, 1);
    QVERIFY2(first.trimmed().startsWith("Battle Summary Printout 03-07-2026 09:05:02"), qPrintable(first));
    QVERIFY(!first.contains("Page:"));
    QVERIFY(first.contains("line 58\n"));
    QVERIFY(!first.contains("line 59\n"));
    const QString second = pdf_page_text(pdf, 2);
    QVERIFY2(second.trimmed().startsWith("Page: 2"), qPrintable(second));
    QVERIFY(second.contains("line 59\n") && second.contains("line 115\n") && !second.contains("line 116\n"));
    QVERIFY(pdf_page_text(pdf, 3).trimmed().startsWith("Page: 3"));
}

void PrintingTest::the_debug_watch_prints_its_trace() {
    Game game;
    game.open();
    MainWindow& w = *game.window;
    const QString pdf = game.path("trace.pdf");
    w.printing().pdf_file_hook = [&] { return pdf; };
    w.battle().debug_watch = "Unit 1 -> scan forward\r\n";
    w.show_overlay(w.debug_watch_overlay());
    QTest::mouseClick(w.debug_watch_overlay()->print_button(), Qt::LeftButton);
    QCOMPARE(game.messages, QStringList());
    QCOMPARE(pdf_pages(pdf), 1);
    const QString page = pdf_page_text(pdf, 1);
    QVERIFY2(page.contains("Debug Watch Printout ") && page.contains("Unit 1 -> scan forward"), qPrintable(page));
}

void PrintingTest::a_failed_printout_says_so() {
    Game game;
    game.open();
    MainWindow& w = *game.window;
    // A PDF that cannot be written, then a spool file that cannot be.
    w.printing().pdf_file_hook = [&] { return game.path("no_such_folder/out.pdf"); };
    QCOMPARE(w.printing().print_text(TextPrintout::BattleSummary, "text"), PrintOutcome::Failed);
    QCOMPARE(game.messages, QStringList({"Print Error.  Check printer"}));

    QCOMPARE(read_file(game.path("print.txt")), QByteArray("text\r\n"));  // the spool stays
    QVERIFY(QFile::remove(game.path("print.txt")));
    QVERIFY(QDir(game.folder()).mkdir("print.txt"));
    w.printing().pdf_file_hook = [&] { return game.path("out.pdf"); };
    QCOMPARE(w.printing().print_text(TextPrintout::DebugWatch, "text"), PrintOutcome::Failed);
    QCOMPARE(game.messages.size(), 2);
    QCOMPARE(game.messages.last(), QString("Print Error.  Check printer"));
    QVERIFY(!QFile::exists(game.path("out.pdf")));
}

void PrintingTest::rich_text_prints_the_selection_only() {
    QTemporaryDir dir;
    Printing printing(nullptr, dir.path());
    QTextEdit reference;
    reference.setHtml("<h1>Moving</h1><p>move forward</p><h1>Looking</h1><p>scan perimeter</p>");
    const QString pdf = dir.filePath("reference.pdf");
    printing.pdf_file_hook = [&] { return pdf; };

    QCOMPARE(printing.print_rich_text(&reference), PrintOutcome::Printed);
    QString all = pdf_page_text(pdf, 1);
    QVERIFY2(all.contains("Moving") && all.contains("scan perimeter"), qPrintable(all));

    QTextCursor cursor = reference.document()->find("scan perimeter");
    QVERIFY(cursor.hasSelection());
    reference.setTextCursor(cursor);
    QCOMPARE(printing.print_rich_text(&reference), PrintOutcome::Printed);
    const QString selected = pdf_page_text(pdf, 1);
    QVERIFY2(selected.contains("scan perimeter") && !selected.contains("Moving"), qPrintable(selected));
}

QTEST_MAIN(PrintingTest)
#include "printing_test.moc"
