/*
 * Turns one-line setting files into an enum or a checked number and back, with every write handed
 * to write_file_atomically.
 */
#include "shell/option_files.h"

#include <QFile>

#include "base/file_paths.h"
#include "base/numbers.h"

namespace cybrawl::shell {

OptionValue read_option_file(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return OptionValue::Unreadable;
    if (file.atEnd()) return OptionValue::Unreadable;  // no first line to read
    QByteArray line = file.readLine();
    while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
    // The comparison is case sensitive: "On" or a blank first line gives Other, while a
    // zero-length file has already returned Unreadable.
    const std::string_view text = trim_spaces(std::string_view(line.constData(), line.size()));
    if (text == "on") return OptionValue::On;
    if (text == "off") return OptionValue::Off;
    return OptionValue::Other;
}

bool write_option_file(const QString& path, bool on) {
    // An empty result counts as success.
    return write_file_atomically(QFile::encodeName(path).toStdString(), on ? "on\r\n" : "off\r\n").empty();
}

int read_number_file(const QString& path, int low, int high, int fallback) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return fallback;
    bool ok = false;
    const int value = file.readLine().trimmed().toInt(&ok);
    // A number out of range is not clamped: with 1..10 and fallback 5, both "12" and "abc" give 5.
    return ok && value >= low && value <= high ? value : fallback;
}

bool write_number_file(const QString& path, int value) {
    return write_file_atomically(QFile::encodeName(path).toStdString(), std::to_string(value) + "\r\n").empty();
}

}  // namespace cybrawl::shell
