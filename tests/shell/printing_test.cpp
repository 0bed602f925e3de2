// Printing: the page breaking and line wrapping of the text printouts (pure), the spool file, the
// title lines, page headers and numbers as they land in a PDF, the margins, the error message, the
// rich-text printout's selection, and the print dialog both kinds share.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QStandardPaths>
#include <QTextEdit>

#include "shell/code_editor.h"
#include "shell/debug_watch_overlay.h"
#include "shell/develop_screen.h"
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

// Every line ends in CR LF, the last one too, so a text of 130 lines reaches the spool with a
// closing line end.
std::string numbered_text(int count) {
    std::string text;
    for (const std::string& line : numbered_lines(count)) text += line + "\r\n";
    return text;
}

// Returns what the tool wrote to standard output; its error output and exit code are not passed
// on. A missing tool ends the whole test program through qFatal, so a machine without it cannot be
// mistaken for a failed printout.
QString run_tool(const QString& tool, const QStringList& args) {
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty()) qFatal("%s is missing: scripts/setup installs poppler-utils", qPrintable(tool));
    QProcess process;
    process.start(program, args);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Reads the count from the "Pages:" line of pdfinfo, whose label is the six characters that mid(6)
// drops. The -1 matches no expected count, so a PDF that is absent or unreadable fails the
// comparison.
int pdf_pages(const QString& pdf) {
    const QString info = run_tool("pdfinfo", {pdf});
    for (const QString& line : info.split('\n'))
        if (line.startsWith("Pages:")) return line.mid(6).trimmed().toInt();
    return -1;
}

// Pages count from 1. Equal -f and -l pick out the one page, -layout keeps the lines as they stand
// on paper, and the final "-" sends the text to standard output instead of a file.
QString pdf_page_text(const QString& pdf, int page) {
    return run_tool("pdftotext", {"-layout", "-f", QString::number(page), "-l", QString::number(page), pdf, "-"});
}

// A day, month, hour, minute and second of one digit each, so the expected "03-07-2026 09:05:02"
// shows both the zero padding and that the month comes before the day.
const QDateTime kPrintTime(QDate(2026, 3, 7), QTime(9, 5, 2));

}  // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data fills the table for
// the slot of the same name without the ending, which then runs once for every row.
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
    void long_lines_wrap();
    void long_lines_wrap_data();
    void long_lines_stay_inside_the_margins();
    void both_print_buttons_open_the_same_dialog_in_the_working_folder();
};

// Sizes count title and header lines. A plain first page takes 1 title line and 58 text lines, a
// later one 2 header lines and 57, both 59 in all. AI code takes 3 and 55, then 2 and 56, both 58.
// The break comes as soon as a page is full, even when no text is left: 58 plain lines give 59,
// then a page of 2 header lines.
void PrintingTest::pages_break_at_the_counts_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QList<int>>("page_sizes");  // printed lines per page, headers and titles included

    // The enum travels through the table as an int, a type Qt's meta-type system already knows,
    // and is cast back in the test.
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
    // 55 lines fill page one and 56 fill page two, so the one left over stands under two header
    // lines: 3.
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
    // Starts at 1 because the first page opens with the title instead. The index is one behind the
    // printed number, so pages[1] must say "Page: 2".
    for (std::size_t page = 1; page < pages.size(); ++page) {
        QCOMPARE(pages[page][0], "Page: " + std::to_string(page + 1));
        // The second header line is a single blank, not an empty string.
        QCOMPARE(pages[page][1], std::string(" "));
    }
    // Every text line is printed once, in order.
    std::vector<std::string> printed;
    // Skips the title on the first page and the two header lines on the others, leaving the text
    // alone. With 58 plain lines, page one gives all 58 and page two gives none.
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
    // The extra parentheses are needed: the preprocessor would take the commas inside the braces
    // for separators between macro arguments. The three lines are the ones the AI rows of the page
    // table count.
    QVERIFY(title_lines(TextPrintout::AiFile, stamp, "HUNTER.AI") ==
            (std::vector<std::string>{"AI File Printout for: HUNTER.AI 03-07-2026 09:05:02", std::string(70, '-'), " "}));

    // The spool gives back the text's lines, and one empty line for a text ending in a line end.
    QVERIFY(spool_lines(spool_content("")) == std::vector<std::string>{""});
    QVERIFY(spool_lines(spool_content("a\r\nb")) == (std::vector<std::string>{"a", "b"}));
    QVERIFY(spool_lines(spool_content("a\r\n")) == (std::vector<std::string>{"a", ""}));
    // Given directly to spool_lines, a bare LF ends a line too, and the last line end opens no
    // further, empty line.
    QVERIFY(spool_lines("a\nb\n") == (std::vector<std::string>{"a", "b"}));
}

void PrintingTest::a_summary_prints_to_pdf_with_headers_on_later_pages() {
    Game game;
    game.open();
    MainWindow& w = *game.window;
    const QString pdf = game.path("summary.pdf");
    // The hook names the file the printout lands in. It holds the local path by reference, so it
    // must not be called after this test returns.
    w.printing().pdf_file_hook = [&] { return pdf; };
    w.printing().clock = [] { return kPrintTime; };
    // 130 lines and the spool's closing empty line: 58 on page one, 57 on page two, 16 on three.
    w.battle().summary_text = numbered_text(130);
    w.show_summary();
    QTest::mouseClick(w.summary_screen()->print_button(), Qt::LeftButton);

    // Checked before the PDF is opened, so a print error shows as its own message rather than as a
    // wrong page count.
    QCOMPARE(game.messages, QStringList());
    QCOMPARE(pdf_pages(pdf), 3);
    const QString first = pdf_page_text(pdf, 1);
    QVERIFY2(first.trimmed().startsWith("Battle Summary Printout 03-07-2026 09:05:02"), qPrintable(first));
    // The colon tells the page header from the number at the foot: "Page 1 of 3" does not match.
    QVERIFY(!first.contains("Page:"));
    // Every page is numbered at its foot, the first one too.
    for (int page = 1; page <= 3; ++page)
        QVERIFY2(pdf_page_text(pdf, page).trimmed().endsWith(QString("Page %1 of 3").arg(page)), qPrintable(first));
    QVERIFY(first.contains("line 58\n"));
    QVERIFY(!first.contains("line 59\n"));
    const QString second = pdf_page_text(pdf, 2);
    QVERIFY2(second.trimmed().startsWith("Page: 2"), qPrintable(second));
    // Page two carries 57 text lines after its two header lines: 59 to 115.
    QVERIFY(second.contains("line 59\n") && second.contains("line 115\n") && !second.contains("line 116\n"));
    QVERIFY(pdf_page_text(pdf, 3).trimmed().startsWith("Page: 3"));
    // The spool is private: nothing is left in, or written to, the working folder.
    QCOMPARE(QDir(game.folder()).entryList({"print*"}), QStringList());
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
    // The clock is left alone here, so the title is checked only up to where the date begins.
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

    // A player's own print.txt, file or folder, is none of the printout's business.
    write_file(game.path("print.txt"), "mine\r\n");
    w.printing().pdf_file_hook = [&] { return game.path("out.pdf"); };
    QCOMPARE(w.printing().print_text(TextPrintout::DebugWatch, "text"), PrintOutcome::Printed);
    // Unchanged bytes show that printing did not use a print.txt in the working folder as its
    // spool.
    QCOMPARE(read_file(game.path("print.txt")), QByteArray("mine\r\n"));
    // Still the one message from the failed printout above; the good one added none.
    QCOMPARE(game.messages.size(), 1);
    QVERIFY(QFile::exists(game.path("out.pdf")));
}

void PrintingTest::rich_text_prints_the_selection_only() {
    QTemporaryDir dir;
    Printing printing(nullptr, dir.path());
    QTextEdit reference;
    reference.setHtml("<h1>Moving</h1><p>move forward</p><h1>Looking</h1><p>scan perimeter</p>");
    const QString pdf = dir.filePath("reference.pdf");
    printing.pdf_file_hook = [&] { return pdf; };

    // Nothing is selected yet, so the whole document is printed.
    QCOMPARE(printing.print_rich_text(&reference), PrintOutcome::Printed);
    QString all = pdf_page_text(pdf, 1);
    QVERIFY2(all.contains("Moving") && all.contains("scan perimeter"), qPrintable(all));

    QTextCursor cursor = reference.document()->find("scan perimeter");
    // find gives a cursor without a selection when the text is missing. Stopping here keeps that
    // from looking like a fault in the selection printing.
    QVERIFY(cursor.hasSelection());
    reference.setTextCursor(cursor);
    // Goes to the same file as before, so the check for "Moving" below also needs the earlier PDF
    // to have been replaced.
    QCOMPARE(printing.print_rich_text(&reference), PrintOutcome::Printed);
    const QString selected = pdf_page_text(pdf, 1);
    QVERIFY2(selected.contains("scan perimeter") && !selected.contains("Moving"), qPrintable(selected));
}

void PrintingTest::long_lines_wrap_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QStringList>("wrapped");
    QTest::newRow("short lines stay") << QStringList{"abc", "", "de f"} << 4 << QStringList{"abc", "", "de f"};
    QTest::newRow("exactly the width stays") << QStringList{"abcd"} << 4 << QStringList{"abcd"};
    // "move forward" is exactly 12 characters, so the blank just past the width still serves as
    // the break, and it is dropped.
    QTest::newRow("breaks at the last blank that fits")
        << QStringList{"move forward now"} << 12 << QStringList{"move forward", "now"};
    // With no blank to break at, the word is cut every 4 characters: 4, 4 and 2.
    QTest::newRow("a word longer than the line is cut")
        << QStringList{"abcdefghij"} << 4 << QStringList{"abcd", "efgh", "ij"};
    // Eight characters would end inside "then", so the break goes back to the blank before it,
    // leaving a first piece of 6 with its two leading blanks.
    QTest::newRow("indentation is kept on the first piece")
        << QStringList{"  if a then b"} << 8 << QStringList{"  if a", "then b"};
    QTest::newRow("several pieces") << QStringList{"aa bb cc dd ee"} << 5 << QStringList{"aa bb", "cc dd", "ee"};
}

void PrintingTest::long_lines_wrap() {
    QFETCH(QStringList, lines);
    QFETCH(int, columns);
    QFETCH(QStringList, wrapped);
    std::vector<std::string> in;
    for (const QString& line : lines) in.push_back(line.toStdString());
    QStringList out;
    for (const std::string& line : wrap_lines(in, static_cast<std::size_t>(columns))) {
        // The width is a hard limit for every piece, cut words included.
        QVERIFY(static_cast<int>(line.size()) <= columns);
        out << QString::fromStdString(line);
    }
    QCOMPARE(out, wrapped);
}

void PrintingTest::long_lines_stay_inside_the_margins() {
    QTemporaryDir dir;
    Printing printing(nullptr, dir.path());
    const QString pdf = dir.filePath("long.pdf");
    printing.pdf_file_hook = [&] { return pdf; };
    std::string words;
    // Each word is padded to three digits, so a search for "w012" cannot be met by part of "w120",
    // as "w12" would be. At 5 characters a word, the single line is 600 characters long.
    for (int i = 1; i <= 120; ++i) words += QString("w%1 ").arg(i, 3, 10, QChar('0')).toStdString();
    QCOMPARE(printing.print_text(TextPrintout::BattleSummary, words + "\r\nlast"), PrintOutcome::Printed);

    // Every word is printed, whole, and the text keeps clear of the paper's edges.
    const QString text = pdf_page_text(pdf, 1);
    for (int i = 1; i <= 120; ++i) QVERIFY2(text.contains(QString("w%1").arg(i, 3, 10, QChar('0'))), qPrintable(text));
    // -bbox writes the page size and a box for each word, in points, as tags that the two patterns
    // below read.
    const QString boxes = run_tool("pdftotext", {"-bbox", "-f", "1", "-l", "1", pdf, "-"});
    // The raw strings need the "re" delimiter because the patterns contain a closing parenthesis
    // followed by a quote, which would end a plain raw string.
    const QRegularExpression page_size(R"re(<page width="([\d.]+)" height="([\d.]+)")re");
    const QRegularExpression word(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)")re");
    const auto size = page_size.match(boxes);
    QVERIFY(size.hasMatch());
    const double width = size.captured(1).toDouble();
    const double height = size.captured(2).toDouble();
    // Ten millimetres in points, at 72 points and 25.4 mm to the inch: about 28.35.
    const double ten_mm = 72.0 * 10 / 25.4;
    int words_seen = 0;
    for (auto it = word.globalMatch(boxes); it.hasNext(); ++words_seen) {
        const auto m = it.next();
        QVERIFY2(m.captured(1).toDouble() > ten_mm && m.captured(3).toDouble() < width - ten_mm, qPrintable(m.captured(0)));
        QVERIFY2(m.captured(2).toDouble() > ten_mm && m.captured(4).toDouble() < height - ten_mm, qPrintable(m.captured(0)));
    }
    // The title and "last" come on top of the 120 words. Without this count, a pattern that
    // matched nothing would skip the loop and let the margin checks pass.
    QVERIFY(words_seen > 120);
}

void PrintingTest::both_print_buttons_open_the_same_dialog_in_the_working_folder() {
    Game game;
    game.open();
    MainWindow& w = *game.window;
    QStringList offered;
    int dialogs = 0;
    // Stands in for the print dialog and notes the file name the printer was set up with.
    // Returning false cancels, so both clicks must go through this hook without printing anything.
    w.printing().print_dialog = [&](QPrinter& printer, bool) {
        ++dialogs;
        offered << printer.outputFileName();
        return false;  // the player cancels
    };
    w.program_unit_ai_clicked();
    w.develop_screen()->code()->setPlainText("turn left");
    QTest::mouseClick(w.develop_screen()->print_button(), Qt::LeftButton);
    QTest::mouseClick(w.develop_screen()->print_commands_button(), Qt::LeftButton);
    QCOMPARE(dialogs, 2);
    QCOMPARE(game.messages, QStringList());
    // The offered file name is checked only where no printer is installed; with one, just the two
    // dialogs, the lack of messages and the untouched folder are tested.
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        for (const QString& file : offered) {
            QVERIFY2(QFileInfo(file).absolutePath() == QFileInfo(game.folder()).absoluteFilePath(), qPrintable(file));
            QVERIFY(file.endsWith(".pdf"));
        }
    }
    // A cancelled dialog leaves neither a PDF nor a spool file in the working folder.
    QCOMPARE(QDir(game.folder()).entryList({"*.pdf", "print*"}), QStringList());
}

// Supplies main with the application object that widgets need. The .moc include after it is
// required because a class with Q_OBJECT is defined in a source file.
QTEST_MAIN(PrintingTest)
#include "printing_test.moc"
