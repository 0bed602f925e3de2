// Finding and saving the game's files. Names listed from the working folder are stored in upper
// case, while the files themselves may be spelled in any case, so lookups ignore letter case.
#pragma once

#include <string>
#include <string_view>

namespace cybrawl {

// The path of `name` in `folder` ("" = the current directory). An absolute name, or one that exists
// in the folder exactly as spelled, is used as it is; otherwise each component of the name is matched
// against the folder's entries without regard to ASCII letter case. When nothing matches the result
// is folder/name, so the caller's open fails with that path in its message.
std::string resolve_path(const std::string& folder, const std::string& name);

// The whole content of a file. `error` is "" on success, otherwise one line naming the file and the
// reason: "File not found: PATH" when it does not exist, "Cannot read PATH: REASON" otherwise.
struct FileContent {
    bool ok = false;
    std::string bytes;
    std::string error;
};
FileContent read_file(const std::string& path);

// Writes `bytes` to a temporary file beside `path` and renames it over `path`, so a failed save never
// destroys the old file. Returns "" or "Cannot write PATH: REASON".
std::string write_file_atomically(const std::string& path, std::string_view bytes);

}  // namespace cybrawl
