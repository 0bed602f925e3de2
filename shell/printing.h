// Printing what the screens show: the four text printouts (through a private spool file, with
// margins, long lines wrapped and every page numbered) and the two rich-text printouts, all through
// the same print dialog. With no printer on the system the dialog offers a PDF file in the
// working folder.
#pragma once

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>
#include <string_view>

#include "shell/print_pages.h"

class QPrinter;
class QTextEdit;
class QWidget;

namespace cybrawl::shell {

inline constexpr const char* kPrintError = "Print Error.  Check printer";

enum class PrintOutcome { Printed, Cancelled, Failed };

class Printing {
public:
    Printing(QWidget* parent, const QString& folder);

    // One of the four text printouts ("Print" on the summary and the Debug Watch, the tournament
    // summary, the AI code with `file_name`). A failure shows kPrintError.
    PrintOutcome print_text(TextPrintout kind, std::string_view text, std::string_view file_name = {});

    // A rich text through the printer dialog: its selection when there is one, else all of it.
    PrintOutcome print_rich_text(QTextEdit* source);

    // The message box; the window hands its own.
    std::function<void(const QString&)> show_message;
    // When set, every printout goes to the PDF file it names, without dialogs (tests, screenshots).
    std::function<QString()> pdf_file_hook;
    // The print dialog over `printer` (offering "selection only" when `selection`); false when the
    // player cancelled it. A test replaces it to see what the dialog would start with.
    std::function<bool(QPrinter& printer, bool selection)> print_dialog;
    // The date and time of the title lines.
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };

private:
    // The printer the player chose in the print dialog; null when the dialog was cancelled.
    std::unique_ptr<QPrinter> printer_for(const QString& document, bool selection);
    void fail();

    QWidget* parent_;
    QString folder_;
};

}  // namespace cybrawl::shell
