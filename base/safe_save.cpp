// The one safe save: the new content goes to a temporary file beside the target, reaches the
// disk, and only then replaces the target by a rename. Where the file system allows it the
// temporary file has no name until it is complete, so a save killed at any moment leaves nothing
// in the player's folder.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/file_paths.h"
#include "base/safe_save_steps.h"

namespace fs = std::filesystem;

namespace cybrawl {

namespace save_steps {

namespace {

constexpr int kMaxLinkHops = 40;
constexpr int kTemporaryNameTries = 100;

std::string in_folder(const std::string& folder, const std::string& name) {
    return (fs::path(folder.empty() ? "." : folder) / name).string();
}

}  // namespace

std::string random_temporary_name() {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::random_device entropy;
    std::string name = ".cybrawl-";
    for (int i = 0; i < 4; ++i) {
        unsigned bits = entropy();
        for (int k = 0; k < 4; ++k, bits >>= 4) name += kDigits[bits & 15];
    }
    return name + ".saving";
}

bool link_is_trusted(const std::string& link, const struct stat& link_info) {
    const uid_t me = ::geteuid();
    if (link_info.st_uid == me) return true;
    const fs::path folder = fs::path(link).parent_path();
    struct stat folder_info {};
    if (::stat(folder.empty() ? "." : folder.c_str(), &folder_info) != 0) return false;
    const bool others_may_write = (folder_info.st_mode & (S_IWGRP | S_IWOTH)) != 0;
    return !others_may_write && (folder_info.st_uid == me || folder_info.st_uid == 0);
}

std::string save_target(const std::string& path, std::string& reason) {
    fs::path current(path);
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current.string();
        if (!link_is_trusted(current.string(), info)) {
            reason = current.string() + " is a link another user could have planted";
            return {};
        }
        std::error_code ec;
        fs::path next = fs::read_symlink(current, ec);
        if (ec) {
            reason = ec.message();
            return {};
        }
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    reason = "too many levels of symbolic links";
    return {};
}

int create_named_temporary(const std::string& folder, const NameSource& names, std::string& name) {
    for (int attempt = 0; attempt < kTemporaryNameTries; ++attempt) {
        name = in_folder(folder, names());
        // Exclusive creation never opens what is already there, a planted link included.
        int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

bool link_unnamed_temporary(int fd, const std::string& folder, const NameSource& names, std::string& name) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < kTemporaryNameTries; ++attempt) {
        name = in_folder(folder, names());
        // A link never replaces an entry, so a name someone planted is skipped, not followed.
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
        // Without /proc, a privileged process can still name the file by its descriptor.
        if (errno == ENOENT && ::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) return true;
        if (errno != EEXIST) return false;
    }
    errno = EEXIST;
    return false;
}

}  // namespace save_steps

namespace {

using save_steps::NameSource;

// What a save found out about its target before writing.
struct SavePlan {
    std::string target;
    std::string folder;
    bool exists = false;
    mode_t mode = 0;
};

std::string reason_of(int error) { return error != 0 ? std::strerror(error) : "unknown error"; }

bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t put = ::write(fd, bytes.data(), bytes.size());
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(put));
    }
    return true;
}

// The temporary file's content and mode, on the disk. 0 or the errno of the first failure.
int fill(int fd, const SavePlan& plan, std::string_view bytes) {
    if (plan.exists && ::fchmod(fd, plan.mode & 07777) != 0) return errno;
    if (!write_all(fd, bytes)) return errno != 0 ? errno : EIO;
    if (::fsync(fd) != 0) return errno;
    return 0;
}

// Renames the named temporary file over the target at once (the fewer steps between naming and
// renaming, the smaller the chance a killed save leaves the name behind), then closes `fd`; the
// temporary file is gone afterwards whatever happened. 0 or the errno of the first failure.
int finish(int fd, int error, const std::string& temporary, const SavePlan& plan) {
    if (error == 0 && ::rename(temporary.c_str(), plan.target.c_str()) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error != 0) ::unlink(temporary.c_str());
    return error;
}

// The way that leaves nothing behind when the process dies: an unnamed file, named only once
// complete. False when the file system or the system cannot do it; `error` is set otherwise.
bool save_unnamed(const SavePlan& plan, std::string_view bytes, const NameSource& names, int& error) {
    const std::string folder = plan.folder.empty() ? "." : plan.folder;
    int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) return false;
        error = errno;
        return true;
    }
    error = fill(fd, plan, bytes);
    std::string temporary;
    if (error == 0 && !save_steps::link_unnamed_temporary(fd, plan.folder, names, temporary)) {
        if (errno != EEXIST) {
            ::close(fd);
            return false;
        }
        error = errno;
    }
    if (error != 0) {
        ::close(fd);
        return true;
    }
    error = finish(fd, 0, temporary, plan);
    return true;
}

int save_named(const SavePlan& plan, std::string_view bytes, const NameSource& names) {
    std::string temporary;
    int fd = save_steps::create_named_temporary(plan.folder, names, temporary);
    if (fd < 0) return errno;
    return finish(fd, fill(fd, plan, bytes), temporary, plan);
}

// The folder's entry for the renamed file reaches the disk too; a failure here loses nothing.
void sync_folder(const std::string& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

std::string write_file_atomically(const std::string& path, std::string_view bytes) {
    if (path.empty()) return "Cannot write the file: no file name given";
    auto fail = [&](const std::string& reason) { return "Cannot write " + path + ": " + reason; };

    std::string reason;
    SavePlan plan;
    plan.target = save_steps::save_target(path, reason);
    if (plan.target.empty()) return fail(reason);
    plan.folder = fs::path(plan.target).parent_path().string();
    struct stat info {};
    plan.exists = ::stat(plan.target.c_str(), &info) == 0;
    if (!plan.exists && errno != ENOENT) return fail(reason_of(errno));
    if (plan.exists && S_ISDIR(info.st_mode)) return fail("it is a folder");
    if (plan.exists && !S_ISREG(info.st_mode)) return fail("it is not a regular file");
    // Root may write anything, so the permission bits are asked as well.
    if (plan.exists && ((info.st_mode & 0222) == 0 || ::access(plan.target.c_str(), W_OK) != 0))
        return fail("it is read-only");
    plan.mode = info.st_mode;

    const NameSource names = save_steps::random_temporary_name;
    int error = 0;
    if (!save_unnamed(plan, bytes, names, error)) error = save_named(plan, bytes, names);
    if (error == EEXIST) return fail("no free temporary name");
    if (error != 0) return fail(reason_of(error));
    sync_folder(plan.folder);
    return {};
}

std::string append_file_atomically(const std::string& path, std::string_view bytes) {
    FileContent old = read_file(path);
    if (!old.ok && old.error.rfind("File not found: ", 0) != 0) return old.error;
    old.bytes += bytes;
    return write_file_atomically(path, old.bytes);
}

}  // namespace cybrawl
