// The steps of the safe save (write_file_atomically in file_paths.h), open to tests so each guard
// can be shown to hold on its own: a planted link is never followed, and a temporary file is
// never opened or named through an entry someone else put there.
#pragma once

#include <functional>
#include <string>

#include <sys/stat.h>

namespace cybrawl::save_steps {

// Gives the next candidate name for a temporary file in a folder (a bare name, no folder).
using NameSource = std::function<std::string()>;

// An unpredictable temporary name of fixed length, so a target name of any legal length can be
// saved beside it.
std::string random_temporary_name();

// Whether a save may follow the link `link` (described by `link_info`, from lstat): only when no
// other user could have planted it, that is when the saving user owns the link, or when its folder
// is writable by nobody but its owner and that owner is the saving user or root.
bool link_is_trusted(const std::string& link, const struct stat& link_info);

// The file a save replaces: `path`, or the end of its chain of trusted links. On failure returns
// "" and sets `reason`.
std::string save_target(const std::string& path, std::string& reason);

// A new, empty temporary file in `folder` for writing, opened exclusively and never through a
// link; `name` receives its path. -1 with errno set when no name is free or the open fails.
int create_named_temporary(const std::string& folder, const NameSource& names, std::string& name);

// Gives the unnamed file `fd` (opened with O_TMPFILE) a name in `folder` that nobody held before;
// `name` receives its path. False with errno set otherwise.
bool link_unnamed_temporary(int fd, const std::string& folder, const NameSource& names, std::string& name);

}  // namespace cybrawl::save_steps
