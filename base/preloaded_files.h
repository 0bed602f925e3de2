// AI files and maps read and decoded once and handed to many battles: a ladder plays thousands of
// battles of the same few files. Keys are the names as the battle list and the map setting hold
// them, so a held file is never looked for on disk; whatever is not held a battle reads as usual.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace cybrawl {

struct PreloadedFiles {
    std::map<std::string, std::vector<std::string>> program_lines;  // decoded program lines 1..k
    std::map<std::string, std::string> map_bytes;                   // a map file's bytes

    const std::vector<std::string>* program(const std::string& path) const {
        auto it = program_lines.find(path);
        return it == program_lines.end() ? nullptr : &it->second;
    }
    const std::string* map(const std::string& path) const {
        auto it = map_bytes.find(path);
        return it == map_bytes.end() ? nullptr : &it->second;
    }
};

}  // namespace cybrawl
