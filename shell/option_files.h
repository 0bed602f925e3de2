// The three one-line option files ("sound.dat", "name.dat", "map.dat") that keep a check box's
// state from one run to the next.
#pragma once

#include <QString>

namespace cybrawl::shell {

enum class OptionValue { On, Off, Other, Unreadable };

// The first line of the file, blanks trimmed, compared with "on" and "off". A missing, unreadable
// or empty file is Unreadable.
OptionValue read_option_file(const QString& path);

// Writes "on" or "off" and a line end, replacing the file. Returns false when it failed.
bool write_option_file(const QString& path, bool on);

}  // namespace cybrawl::shell
