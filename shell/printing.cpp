#include "shell/printing.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextEdit>

#include <cmath>

namespace cybrawl::shell {

namespace {

// The busy pointer for as long as a printout runs, restored on every way out.
struct BusyPointer {
    BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QApplication::restoreOverrideCursor(); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

PrintStamp stamp_of(const QDateTime& when) {
    return {when.toString("MM-dd-yyyy").toStdString(), when.toString("HH:mm:ss").toStdString()};
}

// The largest fixed-pitch font whose line spacing fits `lines` lines into the page's height.
QFont page_font(QPrinter& printer, double line_height) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    int pixels = std::max(1, static_cast<int>(std::floor(line_height)));
    for (;; --pixels) {
        font.setPixelSize(pixels);
        if (pixels == 1 || QFontMetricsF(font, &printer).lineSpacing() <= line_height) return font;
    }
}

bool paint_pages(QPrinter& printer, const std::vector<PrintedPage>& pages, int lines_per_page) {
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    const double line_height = printer.pageLayout().paintRectPixels(printer.resolution()).height() /
                               static_cast<double>(lines_per_page);
    const QFont font = page_font(printer, line_height);
    painter.setFont(font);
    const double ascent = QFontMetricsF(font, &printer).ascent();
    for (std::size_t page = 0; page < pages.size(); ++page) {
        if (page > 0 && !printer.newPage()) return false;
        double y = ascent;
        for (const std::string& line : pages[page]) {
            // Lines wider than the page are cut by the page's edge, never wrapped.
            painter.drawText(QPointF(0, y), QString::fromLatin1(line.data(), static_cast<qsizetype>(line.size())));
            y += line_height;
        }
    }
    return painter.end();
}

bool write_spool(const QString& path, std::string_view text) {
    QFile spool(path);
    if (!spool.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    const std::string content = spool_content(text);
    return spool.write(content.data(), static_cast<qint64>(content.size())) == static_cast<qint64>(content.size());
}

bool read_spool(const QString& path, std::vector<std::string>& lines) {
    QFile spool(path);
    if (!spool.open(QIODevice::ReadOnly)) return false;
    const QByteArray content = spool.readAll();
    lines = spool_lines(std::string_view(content.constData(), static_cast<std::size_t>(content.size())));
    return spool.error() == QFile::NoError;
}

}  // namespace

std::unique_ptr<QPrinter> Printing::text_printer() {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QString pdf_file;
    if (pdf_file_hook) {
        pdf_file = pdf_file_hook();
    } else {
        QPrinterInfo chosen = QPrinterInfo::defaultPrinter();
        const QList<QPrinterInfo> printers = QPrinterInfo::availablePrinters();
        if (chosen.isNull() && !printers.isEmpty()) chosen = printers.first();
        if (!chosen.isNull()) {
            printer->setPrinterName(chosen.printerName());
            return printer;
        }
        pdf_file = QFileDialog::getSaveFileName(parent_, "Print to PDF file", QDir(folder_).filePath("print.pdf"),
                                                "PDF files (*.pdf)");
        if (pdf_file.isEmpty()) return nullptr;
    }
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(pdf_file);
    return printer;
}

void Printing::fail() {
    if (show_message) show_message(kPrintError);
}

PrintOutcome Printing::print_text(TextPrintout kind, std::string_view text, std::string_view file_name) {
    std::unique_ptr<QPrinter> printer = text_printer();
    if (!printer) return PrintOutcome::Cancelled;
    PrintOutcome outcome = PrintOutcome::Failed;
    {
        BusyPointer busy;
        const QString spool = QDir(folder_).filePath(kSpoolFileName);
        std::vector<std::string> lines;
        if (write_spool(spool, text) && read_spool(spool, lines)) {
            const PageBreaking breaking = page_breaking(kind);
            const auto pages = break_into_pages(title_lines(kind, stamp_of(clock()), file_name), lines, breaking);
            if (printer->isValid() && paint_pages(*printer, pages, breaking.lines_per_page()))
                outcome = PrintOutcome::Printed;
        }
    }
    if (outcome == PrintOutcome::Failed) fail();
    return outcome;
}

PrintOutcome Printing::print_rich_text(QTextEdit* source) {
    QPrinter printer(QPrinter::HighResolution);
    const bool selection = source->textCursor().hasSelection();
    if (pdf_file_hook) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf_file_hook());
        if (selection) printer.setPrintRange(QPrinter::Selection);
    } else {
        QPrintDialog dialog(&printer, parent_);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
        dialog.setOption(QAbstractPrintDialog::PrintSelection, selection);
        if (selection) dialog.setPrintRange(QAbstractPrintDialog::Selection);
        if (dialog.exec() != QDialog::Accepted) return PrintOutcome::Cancelled;
    }
    BusyPointer busy;
    source->print(&printer);
    if (printer.printerState() == QPrinter::Error) {
        fail();
        return PrintOutcome::Failed;
    }
    return PrintOutcome::Printed;
}

}  // namespace cybrawl::shell
