// AI files and maps kept between the battles of one context, so a file whose bytes have not
// changed is neither decoded nor parsed again. The window, a tournament and a ladder all start
// their battles through start_battle, which keeps these in the battle context.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ai/ai_file.h"
#include "base/battle.h"
#include "base/file_paths.h"
#include "maps/map_file.h"

namespace cybrawl {

struct KeptFileStore {
    // At every battle start a kept file is taken as it is only when take_unread allows it; any
    // other is read again and compared byte for byte with the bytes its entry was made from, and
    // decoded afresh when they differ.
    template <class Made>
    struct Entry {
        std::string path;
        std::string bytes;
        std::shared_ptr<const Made> made;  // handed out; outlives the entry if a battle holds it
        FileStamp stamp;                   // taken just before `bytes` were read
        bool local = false;                // its file system is local, asked when `bytes` were read
    };
    // Enough for the ten files of a battle list and the maps of a run; beyond it the oldest goes.
    static constexpr std::size_t kMostEntries = 64;

    std::vector<Entry<DecodedAiFile>> programs;
    std::vector<Entry<MapFile>> maps;
};

// Whether the file system may serve a file's attributes from a cache that another machine's
// writes do not reach (NFS, SMB/CIFS, FUSE and the like): there a stamp proves nothing.
enum class FileSystemKind { Local, Shared };
FileSystemKind file_system_kind(const std::string& path);
// By the file system's type number, as statfs gives it.
FileSystemKind file_system_kind_of_type(long long type);

// A kept file may be taken without reading it when its stamp is unchanged, was taken long enough
// after its last change that a write in the same clock tick cannot hide behind it, and its file
// system's attributes are its own.
bool take_unread(const FileStamp& kept, const FileStamp& now, FileSystemKind kind);

// The decoded program of `path`, as decode_ai_file gives it.
std::shared_ptr<const DecodedAiFile> kept_program(KeptFileStore& store, const std::string& path);
// The read map file of `path`, as read_map_file gives it.
std::shared_ptr<const MapFile> kept_map(KeptFileStore& store, const std::string& path);

// The battle context's store, made on first use.
KeptFileStore& kept_file_store(Battle& b);

}  // namespace cybrawl
