/*
 * Loads bot and map files, pairs each content with a hash and keeps it under its bare file name.
 * load_ladder_files does this for lists of paths; keep_plan_bot and keep_plan_map do it for one
 * file that a plan names, and accept it only if its hash equals the plan's. Both ways go through
 * read_bot and read_map, so the two hashes being compared are made alike.
 */
#include "contest/ladder_files.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "ai/ai_file.h"
#include "base/file_paths.h"
#include "base/game_messages.h"
#include "base/content_hash.h"
#include "maps/map_file.h"

namespace cybrawl {

extern const std::string_view kBuiltinDefaultMap;

namespace {

struct ReadBot {
    std::string error;
    std::string hash;
    std::vector<std::string> lines;
};

// The hash is the decoder's own, while read_map computes one over the map's bytes. Hash and lines
// are filled only when error stays empty.
ReadBot read_bot(const std::string& path) {
    ReadBot bot;
    FileContent content = read_file(path);
    if (!content.ok) {
        bot.error = content.error;
        return bot;
    }
    DecodedAiFile decoded = decode_ai_text(content.bytes, path);
    if (!decoded.ok) {
        bot.error = decoded.error;
        return bot;
    }
    bot.hash = std::move(decoded.content_hash);
    bot.lines = std::move(decoded.lines);
    return bot;
}

struct ReadMap {
    std::string error;
    std::string hash;
    std::string bytes;
};

// An empty path selects the built-in map, which passes through the same checksum test and hashing
// as a file, so a plan holds a hash for it too.
ReadMap read_map(const std::string& path) {
    ReadMap map;
    if (path.empty()) {
        map.bytes = std::string(kBuiltinDefaultMap);
    } else {
        FileContent content = read_file(path);
        if (!content.ok) {
            map.error = content.error;
            return map;
        }
        map.bytes = std::move(content.bytes);
    }
    if (!checksum_holds(read_map_text(map.bytes))) {
        map.error = (path.empty() ? std::string("the built-in map") : path) + ": " + std::string(messages::kChecksumFailure);
        return map;
    }
    map.hash = content_hash(map.bytes);
    return map;
}

std::string differs(const std::string& path, const std::string& hash, const std::string& planned) {
    return path + " is not the file the plan was made with (content " + hash + ", the plan's " + planned + ")";
}

}  // namespace

// "bots/a" gives "a". An empty path stays empty, and that empty name stands for the built-in map.
std::string plan_name(const std::string& path) {
    if (path.empty()) return path;
    return std::filesystem::path(path).filename().string();
}

LadderFiles load_ladder_files(const std::vector<std::string>& bot_paths, const std::vector<std::string>& map_paths) {
    LadderFiles files;
    std::map<std::string, std::string> path_of_name;
    for (const std::string& path : bot_paths) {
        const std::string name = plan_name(path);
        // The name is claimed before the file is read, so a clash stops the ladder even if one of
        // the two bots would not have loaded. The same path given twice is a clash as well.
        auto [it, fresh] = path_of_name.emplace(name, path);
        if (!fresh) {
            files.error = "two bots are named " + name + " (" + it->second + " and " + path + "); a plan names bots by file name";
            return files;
        }
        ReadBot bot = read_bot(path);
        if (!bot.error.empty()) {
            files.left_out.push_back(bot.error);
            continue;
        }
        files.kept.program_lines[name] = std::move(bot.lines);
        files.bots.push_back({name, bot.hash});
    }
    std::sort(files.bots.begin(), files.bots.end(),
              [](const LadderFile& a, const LadderFile& b) { return ladder_name_before(a.name, b.name); });

    for (const std::string& path : map_paths) {
        const std::string name = plan_name(path);
        ReadMap map = read_map(path);
        if (!map.error.empty()) {
            files.error = map.error;
            return files;
        }
        // One map may be listed twice if the bytes agree: maps then gets two entries over one kept
        // copy.
        auto kept = files.kept.map_bytes.find(name);
        if (kept != files.kept.map_bytes.end() && kept->second != map.bytes) {
            files.error = "two different maps are named " + name + "; a plan names maps by file name";
            return files;
        }
        // The built-in map has no name to be kept under, so it gets only its entry in maps.
        if (!name.empty()) files.kept.map_bytes[name] = map.bytes;
        files.maps.push_back({name, map.hash});
    }
    return files;
}

// A name already kept returns at once, with no read and no hash comparison, so the first content
// kept under a name stays.
std::string keep_plan_bot(KeptFiles& kept, const std::string& folder, const LadderFile& bot) {
    if (kept.program(bot.name)) return {};
    // "sub/a" is refused here, because plan_name cuts it to "a".
    if (bot.name.empty() || bot.name != plan_name(bot.name)) return "the plan names a bot '" + bot.name + "' that is not a file name";
    const std::string path = resolve_path(folder, bot.name);
    ReadBot read = read_bot(path);
    if (!read.error.empty()) return read.error;
    if (read.hash != bot.hash) return differs(path, read.hash, bot.hash);
    kept.program_lines[bot.name] = std::move(read.lines);
    return {};
}

// Unlike a bot, a map may have an empty name. The built-in map's hash is then compared like a
// file's, so a plan made with a different built-in map is refused.
std::string keep_plan_map(KeptFiles& kept, const std::string& folder, const LadderFile& map) {
    if (kept.map(map.name)) return {};
    if (map.name != plan_name(map.name)) return "the plan names a map '" + map.name + "' that is not a file name";
    const std::string path = map.name.empty() ? std::string() : resolve_path(folder, map.name);
    ReadMap read = read_map(path);
    if (!read.error.empty()) return read.error;
    if (read.hash != map.hash) return differs(path.empty() ? "the built-in map" : path, read.hash, map.hash);
    if (!map.name.empty()) kept.map_bytes[map.name] = std::move(read.bytes);
    return {};
}

std::vector<std::string> ladder_map_paths(const std::vector<std::string>& maps, const std::string& folder) {
    std::vector<std::string> paths;
    for (const std::string& map : maps) paths.push_back(resolve_path(folder, map));
    if (paths.empty()) {
        const std::string name = folder_default_map(folder);
        paths.push_back(name.empty() ? std::string() : resolve_path(folder, name));
    }
    return paths;
}

}  // namespace cybrawl
