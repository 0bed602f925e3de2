// Printing what the screens show: the four text printouts through the spool file "print.txt"
// and the two rich-text printouts through the printer dialog. With no printer on the system the
// pages go to a PDF file the player names.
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
inline constexpr const char* kSpoolFileName = "print.txt";

enum class PrintOutcome { Printed, Cancelled, Failed };

class Printing {
public:
    Printing(QWidget* parent, const QString& folder) : parent_(parent), folder_(folder) {}

    // One of the four text printouts ("Print" on the summary and the Debug Watch, the tournament
    // summary, the AI code with `file_name`). A failure shows kPrintError.
    PrintOutcome print_text(TextPrintout kind, std::string_view text, std::string_view file_name = {});

    // A rich text through the printer dialog: its selection when there is one, else all of it.
    PrintOutcome print_rich_text(QTextEdit* source);

    // The message box; the window hands its own.
    std::function<void(const QString&)> show_message;
    // When set, every printout goes to the PDF file it names, without dialogs (tests, screenshots).
    std::function<QString()> pdf_file_hook;
    // The date and time of the title lines.
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };

private:
    // The printer a text printout uses: the system's default printer, else a PDF file chosen in a
    // save dialog. Null when the player cancelled the dialog.
    std::unique_ptr<QPrinter> text_printer();
    void fail();

    QWidget* parent_;
    QString folder_;
};

}  // namespace cybrawl::shell
