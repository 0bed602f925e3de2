// AI files and maps kept between the battles of one run, so a file whose bytes have not changed
// is neither decoded nor parsed again. The window, a tournament and a ladder all start their
// battles through start_battle, which keeps these in the battle context.
#pragma once

#include <string>
#include <vector>

#include "ai/ai_file.h"
#include "base/battle.h"
#include "base/file_paths.h"
#include "maps/map_file.h"

namespace cybrawl {

struct LoadedFiles {
    // At every battle start a file whose stamp is the entry's, settled when it was read, is
    // taken as it is; any other is read again and compared byte for byte with the bytes its
    // entry was made from, and decoded afresh when they differ.
    template <class Made>
    struct Entry {
        std::string path;
        std::string bytes;
        Made made;
        FileStamp stamp;  // taken just before `bytes` were read
    };
    // Enough for the ten files of a battle list and the maps of a run; beyond it the oldest goes.
    static constexpr std::size_t kMostEntries = 64;

    std::vector<Entry<DecodedAiFile>> programs;
    std::vector<Entry<MapFile>> maps;
    DecodedAiFile unread_program;  // a program file that could not be read: its message only
    MapFile unread_map;
};

// The decoded program of `path`, as decode_ai_file gives it.
const DecodedAiFile& loaded_program(LoadedFiles& files, const std::string& path);
// The read map file of `path`, as read_map_file gives it.
const MapFile& loaded_map(LoadedFiles& files, const std::string& path);

// The battle context's files, made on first use.
LoadedFiles& loaded_files(Battle& b);

}  // namespace cybrawl
