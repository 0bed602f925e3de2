/*
 * Takes a text or a rich-text widget to a printer or a PDF file and reports whether it was
 * printed, cancelled or failed. Both public calls first get a printer from printer_for, where a
 * null result means the player cancelled. Plain text then goes through a temporary file, is
 * wrapped to the page width, broken into pages and painted line by line, while rich text is left
 * to QTextEdit's own printing. A failure on either path ends in fail(), which needs show_message
 * to be set to tell the player.
 */
#include "shell/printing.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryFile>
#include <QTextEdit>

#include <cmath>

namespace cybrawl::shell {

namespace {

// The busy pointer for as long as a printout runs, restored on every way out.
struct BusyPointer {
    // Qt keeps override cursors on a stack, so each set needs exactly one restore; a copy of this
    // object would restore once too often.
    BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QApplication::restoreOverrideCursor(); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

PrintStamp stamp_of(const QDateTime& when) {
    return {when.toString("MM-dd-yyyy").toStdString(), when.toString("HH:mm:ss").toStdString()};
}

// Room around the text on every page, in millimetres.
const QMarginsF kPageMargins(20, 15, 15, 15);
// The foot of a page holds a blank line and the page number.
constexpr int kFooterLines = 2;

// The largest fixed-pitch font whose line spacing fits `lines` lines into the page's height.
QFont page_font(QPrinter& printer, double line_height) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Starting at the line height and never going below 1 keeps the pixel size valid and lets the
    // loop end even when no size fits.
    int pixels = std::max(1, static_cast<int>(std::floor(line_height)));
    for (;; --pixels) {
        font.setPixelSize(pixels);
        if (pixels == 1 || QFontMetricsF(font, &printer).lineSpacing() <= line_height) return font;
    }
}

// Latin-1 makes one character of each byte, so the byte counts wrap_lines works with are also
// character counts.
QString latin1(const std::string& line) { return QString::fromLatin1(line.data(), static_cast<qsizetype>(line.size())); }

bool paint_pages(QPrinter& printer, const std::vector<std::string>& title, const std::vector<std::string>& lines,
                 PageBreaking breaking) {
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    const QRectF area = printer.pageLayout().paintRectPixels(printer.resolution());
    // The footer lines are part of the division: 59 text lines and 2 footer lines on an area 6100
    // pixels high give 100 pixels a line.
    const double line_height = area.height() / static_cast<double>(breaking.lines_per_page() + kFooterLines);
    const QFont font = page_font(printer, line_height);
    painter.setFont(font);
    const QFontMetricsF metrics(font, &printer);
    const double ascent = metrics.ascent();
    // Long lines continue on the next line rather than run off the page.
    const auto columns = static_cast<std::size_t>(std::max(1.0, std::floor(area.width() / metrics.horizontalAdvance('M'))));
    // The column count is at least 1 because wrap_lines takes 0 as "do not wrap". An area 4700
    // wide with an "M" 100 wide gives 47 columns, which holds for every character only because the
    // font is fixed-pitch.
    const auto pages = break_into_pages(title, wrap_lines(lines, columns), breaking);
    for (std::size_t page = 0; page < pages.size(); ++page) {
        // begin() has already opened the first page, so only later pages ask for a new one.
        if (page > 0 && !printer.newPage()) return false;
        double y = ascent;
        for (const std::string& line : pages[page]) {
            painter.drawText(QPointF(0, y), latin1(line));
            y += line_height;
        }
        const double foot = ascent + line_height * (breaking.lines_per_page() + kFooterLines - 1);
        const QString number = latin1(page_footer(page + 1, pages.size()));
        painter.drawText(QPointF((area.width() - metrics.horizontalAdvance(number)) / 2, foot), number);
    }
    return painter.end();
}

// The text goes through a private spool file that is gone when the printout is done.
bool spool_round_trip(std::string_view text, std::vector<std::string>& lines) {
    // QTemporaryFile deletes its file when it goes out of scope, on the early returns too.
    QTemporaryFile spool;
    if (!spool.open()) return false;
    const std::string content = spool_content(text);
    // A short write counts as failure. Writing leaves the position at the end, so without seek(0)
    // the read below would find nothing.
    if (spool.write(content.data(), static_cast<qint64>(content.size())) != static_cast<qint64>(content.size()) ||
        !spool.flush() || !spool.seek(0))
        return false;
    const QByteArray back = spool.readAll();
    lines = spool_lines(std::string_view(back.constData(), static_cast<std::size_t>(back.size())));
    // readAll() has no way to report an error itself, so the file's error state decides whether
    // the lines are complete.
    return spool.error() == QFile::NoError;
}

bool run_print_dialog(QPrinter& printer, bool selection, QWidget* parent) {
    QPrintDialog dialog(&printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, selection);
    if (selection) dialog.setPrintRange(QAbstractPrintDialog::Selection);
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace

Printing::Printing(QWidget* parent, const QString& folder) : parent_(parent), folder_(folder) {
    // The default dialog captures `this`, so this object must stay in place for as long as the
    // function may be called.
    print_dialog = [this](QPrinter& printer, bool selection) { return run_print_dialog(printer, selection, parent_); };
}

std::unique_ptr<QPrinter> Printing::printer_for(const QString& document, bool selection) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(document);
    if (pdf_file_hook) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf_file_hook());
        // No dialog runs on this path, so the range a player would have confirmed is set here.
        if (selection) printer->setPrintRange(QPrinter::Selection);
        return printer;
    }
    // Without a printer on the system the pages go to a PDF file, offered in the working folder.
    if (QPrinterInfo::availablePrinters().isEmpty())
        printer->setOutputFileName(QDir(folder_).filePath(document + ".pdf"));
    if (!print_dialog(*printer, selection)) return nullptr;
    return printer;
}

void Printing::fail() {
    if (show_message) show_message(kPrintError);
}

PrintOutcome Printing::print_text(TextPrintout kind, std::string_view text, std::string_view file_name) {
    std::unique_ptr<QPrinter> printer = printer_for("print", false);
    if (!printer) return PrintOutcome::Cancelled;
    PrintOutcome outcome = PrintOutcome::Failed;
    {
        // The inner block ends before fail() is called, so the normal pointer is back when the
        // message appears.
        BusyPointer busy;
        printer->setPageMargins(kPageMargins, QPageLayout::Millimeter);
        std::vector<std::string> lines;
        // The order matters: painting starts only once the whole text has been read back and the
        // printer is valid, and `outcome` stays Failed if any step fails.
        if (spool_round_trip(text, lines) && printer->isValid() &&
            paint_pages(*printer, title_lines(kind, stamp_of(clock()), file_name), lines, page_breaking(kind)))
            outcome = PrintOutcome::Printed;
    }
    if (outcome == PrintOutcome::Failed) fail();
    return outcome;
}

PrintOutcome Printing::print_rich_text(QTextEdit* source) {
    // Read before the dialog opens, because it decides whether "selection only" is offered and
    // preset.
    const bool selection = source->textCursor().hasSelection();
    std::unique_ptr<QPrinter> printer = printer_for("commands", selection);
    if (!printer) return PrintOutcome::Cancelled;
    BusyPointer busy;
    // QTextEdit's print() honours the printer's Selection range, so the choice made in the dialog
    // carries through without further code.
    source->print(printer.get());
    // print() returns nothing, so the printer's state is the only sign of failure here.
    if (printer->printerState() == QPrinter::Error) {
        fail();
        return PrintOutcome::Failed;
    }
    return PrintOutcome::Printed;
}

}  // namespace cybrawl::shell
