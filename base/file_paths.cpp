#include "base/file_paths.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/numbers.h"

namespace fs = std::filesystem;

namespace cybrawl {

namespace {

fs::path join(const std::string& folder, const std::string& name) {
    return folder.empty() ? fs::path(name) : fs::path(folder) / name;
}

bool path_exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

// The entry of `folder` whose name equals `component` without regard to case; the smallest such
// name when several differ only in case, so the choice never depends on the listing order.
bool find_entry(const fs::path& folder, const std::string& component, fs::path& found) {
    std::error_code ec;
    fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec);
    if (ec) return false;
    std::string best;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) return false;
        std::string entry = it->path().filename().string();
        if (iequals_ascii(entry, component) && (best.empty() || entry < best)) best = entry;
    }
    if (best.empty()) return false;
    found = folder / best;
    return true;
}

std::string reason_from_errno(int error) {
    return error != 0 ? std::strerror(error) : "unknown error";
}

// Closes the descriptor when the reader returns, whichever way.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() { ::close(fd_); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

private:
    int fd_;
};

}  // namespace

std::string resolve_path(const std::string& folder, const std::string& name) {
    if (name.empty()) return name;
    fs::path given(name);
    if (given.is_absolute()) return name;
    fs::path joined = join(folder, name);
    if (path_exists(joined)) return joined.string();

    fs::path current = folder.empty() ? fs::path() : fs::path(folder);
    for (const fs::path& part : given) {
        std::string component = part.string();
        if (component.empty() || component == "." || component == "..") {
            current /= part;
            continue;
        }
        fs::path exact = current / part;
        if (path_exists(exact)) {
            current = exact;
            continue;
        }
        if (!find_entry(current, component, current)) return joined.string();
    }
    return current.string();
}

FileStamp file_stamp(const std::string& path) {
    FileStamp stamp;
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return stamp;
    auto nanoseconds = [](const timespec& t) { return static_cast<long long>(t.tv_sec) * 1'000'000'000LL + t.tv_nsec; };
    stamp.ok = true;
    stamp.device = info.st_dev;
    stamp.inode = info.st_ino;
    stamp.size = info.st_size;
    stamp.modified_ns = nanoseconds(info.st_mtim);
    stamp.changed_ns = nanoseconds(info.st_ctim);
    const long long now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                              std::chrono::system_clock::now().time_since_epoch()).count();
    constexpr long long kSettled = 2'000'000'000LL;
    stamp.settled = std::max(stamp.modified_ns, stamp.changed_ns) < now - kSettled;
    return stamp;
}

FileContent read_file(const std::string& path, size_t max_bytes) {
    FileContent result;
    auto fail = [&](const std::string& reason) {
        result.error = "Cannot read " + path + ": " + reason;
        return result;
    };
    // Non-blocking, so a FIFO without a writer is refused below instead of waited on.
    int fd = path.empty() ? -1 : ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (path.empty() || errno == ENOENT || errno == ENOTDIR) {
            result.error = "File not found: " + path;
            return result;
        }
        return fail(reason_from_errno(errno));
    }
    FileDescriptor file(fd);
    struct stat info {};
    if (::fstat(fd, &info) != 0) return fail(reason_from_errno(errno));
    if (S_ISDIR(info.st_mode)) return fail("it is a folder");
    if (!S_ISREG(info.st_mode)) return fail("it is not a regular file");
    const std::string too_large = "it is larger than " + std::to_string(max_bytes) + " bytes";
    if (static_cast<unsigned long long>(info.st_size) > max_bytes) return fail(too_large);

    result.bytes.resize(static_cast<size_t>(info.st_size));
    size_t filled = 0;
    for (;;) {
        // One byte of room past the limit shows a file that grew while it was read.
        if (filled == result.bytes.size()) result.bytes.resize(std::min(max_bytes + 1, filled + 4096 + filled / 2));
        if (filled == result.bytes.size()) break;
        ssize_t got = ::read(fd, result.bytes.data() + filled, result.bytes.size() - filled);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            result.bytes.clear();
            return fail(reason_from_errno(errno));
        }
        if (got == 0) break;
        filled += static_cast<size_t>(got);
    }
    if (filled > max_bytes) {
        result.bytes.clear();
        return fail(too_large);
    }
    result.bytes.resize(filled);
    result.ok = true;
    return result;
}

namespace {

constexpr int kMaxLinkHops = 40;
constexpr int kTemporaryNameTries = 100;

// The file a save replaces: `path` itself, or the file at the end of its chain of links, so a
// player's linked files keep working. `reason` is set when the chain cannot be followed.
std::string save_target(const std::string& path, std::string& reason) {
    fs::path current(path);
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        std::error_code ec;
        fs::file_status status = fs::symlink_status(current, ec);
        if (!fs::is_symlink(status)) return current.string();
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

// A fresh name beside `target` that no one can guess ahead of the save.
std::string temporary_name(const fs::path& target, std::random_device& entropy) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string name = "." + target.filename().string() + ".";
    for (int i = 0; i < 4; ++i) {
        unsigned bits = entropy();
        for (int k = 0; k < 4; ++k, bits >>= 4) name += kDigits[bits & 15];
    }
    return (target.parent_path() / (name + ".saving")).string();
}

bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t put = ::write(fd, bytes.data(), bytes.size());
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(put));
    }
    return true;
}

// The folder's entry for the renamed file reaches the disk too; a failure here loses nothing.
void sync_folder(const fs::path& folder) {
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
    const std::string target = save_target(path, reason);
    if (target.empty()) return fail(reason);
    struct stat info {};
    const bool exists = ::stat(target.c_str(), &info) == 0;
    if (!exists && errno != ENOENT) return fail(reason_from_errno(errno));
    if (exists && S_ISDIR(info.st_mode)) return fail("it is a folder");
    if (exists && !S_ISREG(info.st_mode)) return fail("it is not a regular file");
    // Root may write anything, so the permission bits are asked as well.
    if (exists && ((info.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0)) return fail("it is read-only");

    // Exclusive creation never follows a link planted at the name.
    std::random_device entropy;
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < kTemporaryNameTries && fd < 0; ++attempt) {
        temporary = temporary_name(fs::path(target), entropy);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return fail(reason_from_errno(errno));
    }
    if (fd < 0) return fail("no free temporary name");

    int error = 0;
    if (exists && ::fchmod(fd, info.st_mode & 07777) != 0) error = errno;
    if (error == 0 && !write_all(fd, bytes)) error = errno != 0 ? errno : EIO;
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        return fail(reason_from_errno(error));
    }
    sync_folder(fs::path(target).parent_path());
    return {};
}

std::string append_file_atomically(const std::string& path, std::string_view bytes) {
    FileContent old = read_file(path);
    if (!old.ok && old.error.rfind("File not found: ", 0) != 0) return old.error;
    old.bytes += bytes;
    return write_file_atomically(path, old.bytes);
}

}  // namespace cybrawl
