// The help pages' RTF reader on any bytes. It must return (complete or not) without a sanitizer
// report, and never show more than its character limit.
#include <QGuiApplication>
#include <QTextDocument>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "shell/rtf_reader.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);  // fonts and text layout need one
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QTextDocument document;
    cybrawl::shell::read_rtf(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)), &document);
    // Paragraph breaks count as shown characters; the document adds one of its own at the end.
    if (document.characterCount() > cybrawl::shell::kRtfMaxCharacters + 1) std::abort();
    return 0;
}
