// AI files and maps a run read and decoded once and keeps for all its battles: a ladder plays
// thousands of battles of the same few files. Keys are the names as the battle list and the map
// setting hold them, so a kept file is never looked for on disk; whatever is not kept a battle
// reads as usual.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace cybrawl {

struct KeptFiles {
    std::map<std::string, std::vector<std::string>> program_lines;  // decoded program lines 1..k
    std::map<std::string, std::string> map_bytes;                   // a map file's bytes

    const std::vector<std::string>* program(const std::string& name) const {
        auto it = program_lines.find(name);
        return it == program_lines.end() ? nullptr : &it->second;
    }
    const std::string* map(const std::string& name) const {
        auto it = map_bytes.find(name);
        return it == map_bytes.end() ? nullptr : &it->second;
    }
};

}  // namespace cybrawl
