#include "battle/loaded_files.h"

#include <algorithm>

#include "base/file_paths.h"

namespace cybrawl {

namespace {

// The entry of `path` made from exactly `bytes`, made anew with `make` when there is none.
template <class Made, class Make>
const Made& entry_for(std::vector<LoadedFiles::Entry<Made>>& entries, const std::string& path, std::string&& bytes,
                      const FileStamp& stamp, Make make) {
    auto same_path = [&](const LoadedFiles::Entry<Made>& e) { return e.path == path; };
    auto found = std::find_if(entries.begin(), entries.end(), same_path);
    if (found != entries.end() && found->bytes == bytes) {
        found->stamp = stamp;
        return found->made;
    }
    if (found == entries.end()) {
        if (entries.size() == LoadedFiles::kMostEntries) entries.erase(entries.begin());
        entries.push_back({path, {}, {}, {}});
        found = entries.end() - 1;
    }
    found->bytes = std::move(bytes);
    found->made = make(found->bytes);
    found->stamp = stamp;
    return found->made;
}

// The entry of `path` when its file has not changed since it was read, judged by its stamp alone.
template <class Made>
const Made* unchanged(const std::vector<LoadedFiles::Entry<Made>>& entries, const std::string& path,
                      const FileStamp& stamp) {
    for (const auto& e : entries)
        if (e.path == path) return e.stamp.settled && e.stamp.same_version(stamp) ? &e.made : nullptr;
    return nullptr;
}

// A file that could not be read is not kept: its slot carries the reader's message only.
template <class Made>
const Made& unread(Made& slot, const std::string& error) {
    slot = Made{};
    slot.error = error;
    return slot;
}

}  // namespace

const DecodedAiFile& loaded_program(LoadedFiles& files, const std::string& path) {
    const FileStamp stamp = file_stamp(path);
    if (const DecodedAiFile* kept = unchanged(files.programs, path, stamp)) return *kept;
    FileContent file = read_file(path, kMaxAiFileBytes);
    if (!file.ok) return unread(files.unread_program, file.error);
    return entry_for(files.programs, path, std::move(file.bytes), stamp,
                     [&](const std::string& bytes) { return decode_ai_text(bytes, path); });
}

const MapFile& loaded_map(LoadedFiles& files, const std::string& path) {
    const FileStamp stamp = file_stamp(path);
    if (const MapFile* kept = unchanged(files.maps, path, stamp)) return *kept;
    FileContent file = read_file(path, kMaxMapFileBytes);
    if (!file.ok) return unread(files.unread_map, file.error);
    return entry_for(files.maps, path, std::move(file.bytes), stamp, [](const std::string& bytes) {
        MapFile read;
        read.map = read_map_text(bytes);
        read.ok = true;
        return read;
    });
}

LoadedFiles& loaded_files(Battle& b) {
    if (!b.loaded_files) b.loaded_files = std::make_shared<LoadedFiles>();
    return *b.loaded_files;
}

}  // namespace cybrawl
