#include "cli/replay_page.h"

#include <string_view>
#include <utility>
#include <vector>

#include "base/file_paths.h"
#include "cli/replay_page_data.h"
#include "cli/replay_page_png.h"
#include "cli/replay_page_sprites.h"

namespace cybrawl::cli {

// Compiled in from cli/replay_page.html and cli/replay_page.js (tools/embed_page.cmake).
extern const std::string_view kReplayPageTemplate;
extern const std::string_view kReplayPageScript;
extern const std::string_view kReplayPageScriptSha256;  // hex digits

namespace {

std::string bytes_of_hex(std::string_view hex) {
    auto digit = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
    std::string bytes;
    for (std::size_t at = 0; at + 1 < hex.size(); at += 2)
        bytes += static_cast<char>(digit(hex[at]) * 16 + digit(hex[at + 1]));
    return bytes;
}

// Image elements the script finds by picture index ("background" for the field's fill). Only
// indices and base64 go into the markup: no name from the replay is written here.
std::string sprite_elements(const Replay& replay) {
    std::vector<std::string> names = replay.pictures;
    names.push_back(replay.background);
    const auto uris = sprite_data_uris(names);
    std::string markup;
    auto add = [&](const std::string& key, const std::string& name) {
        const auto found = uris.find(name);
        if (found == uris.end()) return;
        markup += "<img data-picture=\"" + key + "\" alt=\"\" src=\"" + found->second + "\">";
    };
    for (std::size_t index = 0; index < replay.pictures.size(); ++index)
        add(std::to_string(index), replay.pictures[index]);
    add("background", replay.background);
    return markup;
}

// The template's @NAME@ marks filled in one pass over the template, so nothing filled in is
// searched again (a unit may well be named "@DATA@").
std::string fill(std::string_view page, const std::vector<std::pair<std::string_view, std::string>>& values) {
    std::string out;
    for (std::size_t at = 0; at < page.size();) {
        const std::size_t mark = page.find('@', at);
        if (mark == std::string_view::npos) {
            out += page.substr(at);
            break;
        }
        out += page.substr(at, mark - at);
        bool filled = false;
        for (const auto& [name, value] : values) {
            if (page.substr(mark, name.size()) != name) continue;
            out += value;
            at = mark + name.size();
            filled = true;
            break;
        }
        if (!filled) {
            out += '@';
            at = mark + 1;
        }
    }
    return out;
}

}  // namespace

std::string replay_page_policy() {
    return "default-src 'none'; img-src data:; style-src 'unsafe-inline'; script-src 'sha256-" +
           base64(bytes_of_hex(kReplayPageScriptSha256)) + "'";
}

std::string replay_page_html(const Replay& replay) {
    return fill(kReplayPageTemplate, {{"@POLICY@", replay_page_policy()},
                                      {"@SPRITES@", sprite_elements(replay)},
                                      {"@DATA@", replay_page_data(replay)},
                                      {"@SCRIPT@", std::string(kReplayPageScript)}});
}

std::string write_replay_page(const std::string& path, const Replay& replay) {
    return write_file_atomically(path, replay_page_html(replay));
}

}  // namespace cybrawl::cli
