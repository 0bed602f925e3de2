/*
 * Finds files without regard to letter case, stamps them by their metadata and reads them whole
 * under a size limit. The three entry points share no state and can be called in any order. A file
 * that cannot be found or opened is reported in the result: the plainly joined path, a stamp whose
 * ok is false, or an error line.
 */
#include "base/file_paths.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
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

// The error_code overload turns a failed lookup into false instead of an exception.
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
        // Names compare by byte and capitals sort first, so of "Map.txt" and "MAP.txt" the second
        // wins.
        if (iequals_ascii(entry, component) && (best.empty() || entry < best)) best = entry;
    }
    if (best.empty()) return false;
    // resolve_path passes one variable as both folder and found; the joined path is complete
    // before the assignment, and a failed search leaves it unchanged.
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
    // Walks the name one component at a time, so "MAPS/A.TXT" can reach "Maps/a.txt": each step
    // searches the folder the previous step settled on.
    for (const fs::path& part : given) {
        std::string component = part.string();
        // A directory listing leaves out "." and "..", and a trailing slash yields an empty part,
        // so these are appended without a search.
        if (component.empty() || component == "." || component == "..") {
            current /= part;
            continue;
        }
        // An exact spelling wins over a name that sorts lower but differs in case.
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
    // The later of the two times counts: a file's modification time can be set back, while doing
    // so renews its change time.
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
        // An empty path is tested first because open was not called for it and errno may hold an
        // older error.
        if (path.empty() || errno == ENOENT || errno == ENOTDIR) {
            result.error = "File not found: " + path;
            return result;
        }
        return fail(reason_from_errno(errno));
    }
    FileDescriptor file(fd);
    struct stat info {};
    // Asks the open descriptor, not the path, so the checks hold for the very file being read even
    // if the path is replaced meanwhile.
    if (::fstat(fd, &info) != 0) return fail(reason_from_errno(errno));
    if (S_ISDIR(info.st_mode)) return fail("it is a folder");
    if (!S_ISREG(info.st_mode)) return fail("it is not a regular file");
    const std::string too_large = "it is larger than " + std::to_string(max_bytes) + " bytes";
    if (static_cast<unsigned long long>(info.st_size) > max_bytes) return fail(too_large);

    result.bytes.resize(static_cast<size_t>(info.st_size));
    size_t filled = 0;
    // The size from fstat is only a first guess, and the loop reads on until end of file. A
    // 100-byte file fills its buffer, which grows to 100 + 4096 + 50 = 4246 bytes, and the next
    // read returns 0.
    for (;;) {
        // One byte of room past the limit shows a file that grew while it was read.
        if (filled == result.bytes.size()) result.bytes.resize(std::min(max_bytes + 1, filled + 4096 + filled / 2));
        // Still no room after the resize means max_bytes + 1 bytes were read, which the check
        // below refuses.
        if (filled == result.bytes.size()) break;
        ssize_t got = ::read(fd, result.bytes.data() + filled, result.bytes.size() - filled);
        // A signal interrupted the read before any data arrived, so it is simply repeated.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            // fail returns result as it stands, so the partial content is dropped first.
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
    // Cuts off the unused room left by the last growth.
    result.bytes.resize(filled);
    result.ok = true;
    return result;
}

}  // namespace cybrawl
