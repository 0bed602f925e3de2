#include "base/file_paths.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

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

FileContent read_file(const std::string& path) {
    FileContent result;
    std::error_code ec;
    fs::file_status status = fs::status(path, ec);
    if (path.empty() || !fs::exists(status)) {
        result.error = "File not found: " + path;
        return result;
    }
    if (fs::is_directory(status)) {
        result.error = "Cannot read " + path + ": it is a folder";
        return result;
    }
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        result.error = "Cannot read " + path + ": " + reason_from_errno(errno);
        return result;
    }
    result.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        result.error = "Cannot read " + path + ": " + reason_from_errno(errno);
        result.bytes.clear();
        return result;
    }
    result.ok = true;
    return result;
}

std::string write_file_atomically(const std::string& path, std::string_view bytes) {
    if (path.empty()) return "Cannot write the file: no file name given";
    std::error_code ec;
    if (fs::is_directory(path, ec)) return "Cannot write " + path + ": it is a folder";
    std::string temporary = path + ".saving";
    {
        errno = 0;
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) return "Cannot write " + path + ": " + reason_from_errno(errno);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            int error = errno;
            fs::remove(temporary, ec);
            return "Cannot write " + path + ": " + reason_from_errno(error);
        }
    }
    fs::rename(temporary, path, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return "Cannot write " + path + ": " + ec.message();
    }
    return {};
}

}  // namespace cybrawl
