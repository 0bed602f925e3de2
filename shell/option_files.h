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

// "speed.dat": the Battle Mode speed from the last run, one number. Ours, beside the three above.
inline constexpr const char* kSpeedFileName = "speed.dat";
// The number on the first line when it lies in low..high; else `fallback`.
int read_number_file(const QString& path, int low, int high, int fallback);
bool write_number_file(const QString& path, int value);

}  // namespace cybrawl::shell
