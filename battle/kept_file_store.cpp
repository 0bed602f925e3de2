#include "battle/kept_file_store.h"

#include <sys/statfs.h>

#include <algorithm>
#include <iterator>

namespace cybrawl {

namespace {

// File systems whose clients may keep attributes the server has since changed (statfs f_type).
constexpr long long kSharedFileSystems[] = {
    0x6969,      // NFS
    0x517B,      // SMB
    0xFF534D42,  // CIFS
    0xFE534D42,  // SMB2
    0x65735546,  // FUSE (sshfs, virtiofs, ...)
    0x01021997,  // 9P
    0x00C36400,  // Ceph
    0x5346414F,  // AFS
    0x6B414653,  // kAFS
    0x73757245,  // Coda
    0x564C,      // NCP
    0x0BD00BD0,  // Lustre
    0x01161970,  // GFS2
    0x7461636F,  // OCFS2
};

// The entry of `path` made from exactly `bytes`, made anew with `make` when there is none.
template <class Made, class Make>
std::shared_ptr<const Made> entry_for(std::vector<KeptFileStore::Entry<Made>>& entries, const std::string& path,
                                      std::string&& bytes, const FileStamp& stamp, Make make) {
    auto same_path = [&](const KeptFileStore::Entry<Made>& e) { return e.path == path; };
    auto found = std::find_if(entries.begin(), entries.end(), same_path);
    // A device's file system does not change, and the stamp names the device: asked once a read.
    const bool local = file_system_kind(path) == FileSystemKind::Local;
    if (found != entries.end() && found->bytes == bytes) {
        found->stamp = stamp;
        found->local = local;
        return found->made;
    }
    if (found == entries.end()) {
        if (entries.size() == KeptFileStore::kMostEntries) entries.erase(entries.begin());
        entries.push_back({path, {}, {}, {}});
        found = entries.end() - 1;
    }
    found->bytes = std::move(bytes);
    found->made = std::make_shared<const Made>(make(found->bytes));
    found->stamp = stamp;
    found->local = local;
    return found->made;
}

// The entry of `path` when take_unread allows taking it as it is.
template <class Made>
std::shared_ptr<const Made> unchanged(const std::vector<KeptFileStore::Entry<Made>>& entries, const std::string& path,
                                      const FileStamp& stamp) {
    for (const auto& e : entries)
        if (e.path == path)
            return take_unread(e.stamp, stamp, e.local ? FileSystemKind::Local : FileSystemKind::Shared) ? e.made
                                                                                                      : nullptr;
    return nullptr;
}

// A file that could not be read is not kept: the reader's message only.
template <class Made>
std::shared_ptr<const Made> unread(const std::string& error) {
    auto made = std::make_shared<Made>();
    made->error = error;
    return made;
}

}  // namespace

FileSystemKind file_system_kind_of_type(long long type) {
    const bool shared = std::find(std::begin(kSharedFileSystems), std::end(kSharedFileSystems), type) !=
                        std::end(kSharedFileSystems);
    return shared ? FileSystemKind::Shared : FileSystemKind::Local;
}

FileSystemKind file_system_kind(const std::string& path) {
    struct statfs info {};
    if (::statfs(path.c_str(), &info) != 0) return FileSystemKind::Shared;  // unknown: read it
    // f_type is signed on some targets; the magic numbers are 32-bit.
    return file_system_kind_of_type(static_cast<long long>(static_cast<unsigned int>(info.f_type)));
}

bool take_unread(const FileStamp& kept, const FileStamp& now, FileSystemKind kind) {
    return kind == FileSystemKind::Local && kept.settled && kept.same_version(now);
}

std::shared_ptr<const DecodedAiFile> kept_program(KeptFileStore& store, const std::string& path) {
    const FileStamp stamp = file_stamp(path);
    if (auto kept = unchanged(store.programs, path, stamp)) return kept;
    FileContent file = read_file(path, kMaxAiFileBytes);
    if (!file.ok) return unread<DecodedAiFile>(file.error);
    return entry_for(store.programs, path, std::move(file.bytes), stamp,
                     [&](const std::string& bytes) { return decode_ai_text(bytes, path); });
}

std::shared_ptr<const MapFile> kept_map(KeptFileStore& store, const std::string& path) {
    const FileStamp stamp = file_stamp(path);
    if (auto kept = unchanged(store.maps, path, stamp)) return kept;
    FileContent file = read_file(path, kMaxMapFileBytes);
    if (!file.ok) return unread<MapFile>(file.error);
    return entry_for(store.maps, path, std::move(file.bytes), stamp, [](const std::string& bytes) {
        MapFile read;
        read.map = read_map_text(bytes);
        read.ok = true;
        return read;
    });
}

KeptFileStore& kept_file_store(Battle& b) {
    if (!b.kept_file_store) b.kept_file_store = std::make_shared<KeptFileStore>();
    return *b.kept_file_store;
}

}  // namespace cybrawl
