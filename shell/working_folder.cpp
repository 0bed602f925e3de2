/*
 * Fills a new folder with copies of the built-in files and looks up entries by name without regard
 * to letter case. prepare_working_folder stops at the first copy or write that fails and returns a
 * message for it. Both finders share find_entry, and asset_source asks the folder before the
 * resources, so a player's own file wins.
 */
#include "shell/working_folder.h"

#include "shell/option_files.h"

#include <string_view>

#include "base/file_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace cybrawl::shell {

QString default_working_folder() { return QDir::home().filePath("Cybrawl"); }

namespace {

// Written by the game's one safe save, so the player's copies are plain editable files.
bool copy_resource(const QString& resource, const QString& target) {
    QFile in(resource);
    if (!in.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = in.readAll();
    // The writer answers with an error text, so an empty answer means success.
    return write_file_atomically(QFile::encodeName(target).toStdString(),
                                 std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())))
        .empty();
}

// Letter case is folded for ASCII letters only, as everywhere in the game.
bool same_name_ignoring_case(const QString& a, const QString& b) {
    // Folding turns one code unit into one, so names of different length cannot match.
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a[i].unicode(), y = b[i].unicode();
        // 'M' becomes 77 - 65 + 97 = 109, which is 'm'. A letter such as 'Ä' is left alone and so
        // does not match 'ä'.
        if (x >= 'A' && x <= 'Z') x = static_cast<char16_t>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char16_t>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

}  // namespace

QString prepare_working_folder(const QString& folder) {
    QDir dir(folder);
    if (dir.exists()) return {};
    if (!QDir().mkpath(folder)) return "Cannot create the working folder " + folder;
    const QDir samples(":/samples");
    for (const QString& name : samples.entryList(QDir::Files)) {
        if (!copy_resource(samples.filePath(name), dir.filePath(name)))
            return "Cannot copy " + name + " into " + folder;
    }
    // The options start as the setup screen's design has them.
    for (const auto& [name, value] : {std::pair<const char*, bool>{"sound.dat", false}, {"name.dat", true}, {"map.dat", false}})
        if (!write_option_file(dir.filePath(name), value)) return QString("Cannot write ") + name + " into " + folder;
    // The help pages too, so a player may edit them.
    for (const char* name : {"default.dat", "help.rtf", "help2.rtf"}) {
        const QString resource = QString(":/assets/") + name;
        // A page missing from the resources is passed over; one that is there but cannot be copied
        // ends the set-up.
        if (QFile::exists(resource) && !copy_resource(resource, dir.filePath(name)))
            return QString("Cannot copy ") + name + " into " + folder;
    }
    return {};
}

namespace {

QString find_entry(const QString& folder, const QString& name, QDir::Filters kind) {
    const QDir dir(folder.isEmpty() ? QString(".") : folder);
    const QFileInfo exact(dir.filePath(name));
    // The exact spelling wins over one that differs in case. An entry of the wrong kind, such as a
    // folder where a file is sought, falls through to the scan.
    if (exact.exists() && (kind & QDir::Files ? exact.isFile() : exact.isDir())) return exact.filePath();
    // Hidden entries are listed only when asked for. Of several spellings the first one listed is
    // taken.
    for (const QString& entry : dir.entryList(kind | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (same_name_ignoring_case(entry, name)) return dir.filePath(entry);
    }
    return {};
}

}  // namespace

QString find_in_folder(const QString& folder, const QString& name) { return find_entry(folder, name, QDir::Files); }

QString find_subfolder(const QString& folder, const QString& name) { return find_entry(folder, name, QDir::Dirs); }

QString asset_source(const QString& folder, const QString& name) {
    QString own = find_in_folder(folder, name);
    if (!own.isEmpty()) return own;
    return find_in_folder(":/assets", name);
}

}  // namespace cybrawl::shell
