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

// Readers refuse files above their size so damaged or hostile input cannot take all the memory.
// Readers of small formats pass a smaller limit of their own.
constexpr size_t kMaxReadBytes = 64 * 1024 * 1024;

// The whole content of a file. `error` is "" on success, otherwise one line naming the file and the
// reason: "File not found: PATH" when it does not exist, "Cannot read PATH: REASON" otherwise
// (also for anything but a regular file, such as a FIFO or a device, which is never waited on, and
// for a file larger than `max_bytes`).
struct FileContent {
    bool ok = false;
    std::string bytes;
    std::string error;
};
FileContent read_file(const std::string& path, size_t max_bytes = kMaxReadBytes);

// What tells one version of a regular file from another without reading it. `settled` when its
// times were at least two seconds old at the stat: file times move in coarse ticks, so a write
// within the tick of an earlier one can keep the time, but a later write cannot.
struct FileStamp {
    bool ok = false;  // the path names a regular file (links followed)
    unsigned long long device = 0;
    unsigned long long inode = 0;
    long long size = 0;
    long long modified_ns = 0;
    long long changed_ns = 0;
    bool settled = false;
    bool same_version(const FileStamp& other) const {
        return ok && other.ok && device == other.device && inode == other.inode && size == other.size &&
               modified_ns == other.modified_ns && changed_ns == other.changed_ns;
    }
};
FileStamp file_stamp(const std::string& path);

// The one safe save. Writes `bytes` to a new temporary file beside the target (unnamed until it is
// complete where the file system allows, else under an unpredictable name created exclusively, never
// through a link), flushes and syncs it, then renames it over the target, so a failed save leaves the
// old file byte for byte as it was and a killed one leaves no temporary file behind. A target that is
// a symbolic link is saved through to the file it names when no other user could have planted the
// link (the saving user owns it, or its folder is writable by nobody else); otherwise the save is
// refused, naming the link. A target that is not a regular file (a folder, a device, a FIFO) or is
// read-only is refused; the target's permissions are kept.
// Returns "" or "Cannot write PATH: REASON".
std::string write_file_atomically(const std::string& path, std::string_view bytes);

// Appends `bytes` to the file (created when missing) as a safe save of old content plus new.
std::string append_file_atomically(const std::string& path, std::string_view bytes);

}  // namespace cybrawl
