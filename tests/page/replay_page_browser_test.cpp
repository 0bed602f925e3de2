// The battle page in a real browser: recorded battles are written as pages by the built
// cybrawl-cli, headless chromium opens each with ?selftest, and what the page says it showed at
// the last and the middle pass is held against the replay file read through the replay reader.
// Exits 77 (a skip, said on stdout) only when chromium is not installed.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "replay/replay_file.h"
#include "support/replay_passes.h"
#include "support/cli_run.h"
#include "support/small_replay.h"
#include "support/temp_folder.h"

using namespace cybrawl;
using cybrawl::testing::CliResult;
using cybrawl::testing::TempFolder;
using nlohmann::json;

namespace {

std::string find_chromium() {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');)
        for (const char* name : {"chromium", "chromium-browser"}) {
            const std::filesystem::path candidate = std::filesystem::path(folder) / name;
            std::error_code ec;
            if (std::filesystem::is_regular_file(candidate, ec)) return candidate.string();
        }
    return {};
}

const std::string& chromium() {
    static const std::string path = find_chromium();
    return path;
}

struct BrowserRun {
    int exit_code = -1;
    std::string dom;
    std::vector<std::string> console;  // every message the page wrote to the console
};

// Headless, as root in a container: no sandbox, no GPU, a profile of its own. Virtual time lets
// the page finish loading (its pictures decode) before the DOM is dumped.
BrowserRun open_in_chromium(const TempFolder& scratch, const std::string& page, const std::string& query) {
    const std::string dom = scratch.file("dom.html");
    const std::string log = scratch.file("chromium.log");
    const std::string command = "'" + chromium() + "' --headless --no-sandbox --disable-gpu --no-first-run" +
                                " --user-data-dir='" + scratch.file("profile") + "'" +
                                " --enable-logging=stderr --v=0 --virtual-time-budget=5000 --dump-dom" +
                                " 'file://" + page + query + "' >'" + dom + "' 2>'" + log + "'";
    const int status = std::system(command.c_str());
    BrowserRun run;
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.dom = cybrawl::testing::read_bytes(dom);
    std::stringstream lines(cybrawl::testing::read_bytes(log));
    for (std::string line; std::getline(lines, line);)
        if (line.find(":CONSOLE") != std::string::npos) run.console.push_back(line);
    return run;
}

std::string unescaped(std::string text) {
    const std::pair<std::string, std::string> entities[] = {{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""},
                                                            {"&#39;", "'"}, {"&nbsp;", "\xc2\xa0"}, {"&amp;", "&"}};
    for (const auto& [entity, character] : entities)
        for (std::size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + character.size()))
            text.replace(at, entity.size(), character);
    return text;
}

// The text of the element with `id` in the dumped DOM ("" when it is not there).
std::string element_text(const std::string& dom, const std::string& id) {
    const std::size_t open = dom.find("id=\"" + id + "\"");
    if (open == std::string::npos) return {};
    const std::size_t start = dom.find('>', open) + 1;
    const std::size_t end = dom.find("</", start);
    return unescaped(dom.substr(start, end - start));
}

std::string shield_text(const ReplayUnitPass& u) { return u.shield_up ? "up" : "down"; }

// What the page showed at one pass against the replay's record of that pass.
void expect_shown_as_recorded(const Replay& replay, const json& shown, std::size_t index) {
    SCOPED_TRACE("pass index " + std::to_string(index));
    ASSERT_EQ(shown["index"], index);
    const ReplayPassView pass = replay.pass(index);
    EXPECT_EQ(shown["label"], "Pass " + std::to_string(pass.pass) + " of " + std::to_string(replay.last_pass()));
    ASSERT_EQ(shown["units"].size(), replay.units.size());
    const ReplayUnitRows units = replay.units_at(index);
    for (std::size_t u = 0; u < replay.units.size(); ++u) {
        const ReplayUnitPass& unit = units[u];
        const json& seen = shown["units"][u];
        SCOPED_TRACE("unit " + replay.units[u].name);
        EXPECT_EQ(seen["slot"], replay.units[u].slot);
        EXPECT_EQ(seen["column"], unit.column);
        EXPECT_EQ(seen["row"], unit.row);
        EXPECT_EQ(seen["damage"], std::to_string(unit.damage) + (unit.alive ? "" : " dead"));
        EXPECT_EQ(seen["fuel"], std::to_string(unit.fuel));
        EXPECT_EQ(seen["ammo"], std::to_string(unit.ammo));
        EXPECT_EQ(seen["shield"], shield_text(unit));
        EXPECT_EQ(seen["score"], std::to_string(unit.score));
        if (!unit.alive) continue;
        // A living unit's cell shows the unit, facing its way, unless a blast of this pass still
        // covers it (the window keeps a blast on a unit until the unit is drawn again).
        const std::string picture = seen["picture"];
        const char letter = "?nesw"[unit.heading >= 1 && unit.heading <= 4 ? unit.heading : 0];
        const bool unit_drawn = picture == std::string("mek_") + letter + ".bmp" ||
                                picture == std::string("mek_") + letter + "2.bmp";
        EXPECT_TRUE(unit_drawn || picture.rfind("explode", 0) == 0) << picture;
    }
}

struct PageCheck {
    Replay replay;
    BrowserRun run;
    json report;
};

// Writes `replay_file` as a page through cybrawl-cli, opens it with ?selftest and checks what the
// page showed against the file's replay.
PageCheck check_page(const TempFolder& dir, const std::string& replay_file) {
    PageCheck check;
    const ReplayReadResult read = read_replay_file(dir.file(replay_file));
    EXPECT_TRUE(read.ok()) << read.error;
    check.replay = read.replay;
    const CliResult written = cybrawl::testing::run_cli(dir, "replay '" + replay_file + "' --html page.html");
    EXPECT_EQ(written.exit_code, 0) << written.err;
    check.run = open_in_chromium(dir, dir.file("page.html"), "?selftest");
    EXPECT_EQ(check.run.exit_code, 0);
    EXPECT_EQ(check.run.console, std::vector<std::string>{});
    EXPECT_EQ(element_text(check.run.dom, "errors"), "");
    const std::string selftest = element_text(check.run.dom, "selftest");
    check.report = json::parse(selftest, nullptr, false);
    if (check.report.is_discarded()) {
        ADD_FAILURE() << "the page wrote no self-test report: " << selftest.substr(0, 300);
        return check;
    }
    const std::size_t passes = check.replay.pass_count();
    EXPECT_EQ(check.report["passes"], passes);
    EXPECT_EQ(check.report["faults"], json::array());
    if (check.report["shown"].size() != 2) {
        ADD_FAILURE() << "expected the last and the middle pass: " << selftest.substr(0, 300);
        return check;
    }
    expect_shown_as_recorded(check.replay, check.report["shown"][0], passes - 1);
    expect_shown_as_recorded(check.replay, check.report["shown"][1], (passes - 1) / 2);
    return check;
}

std::string samples() { return std::string(CYBRAWL_SOURCE_DIR) + "/samples"; }

}  // namespace

TEST(ReplayPageInChromium, RecordedBattlesShowTheirPassesAsRecorded) {
    struct Case {
        const char* what;
        std::string battle;
        std::size_t most_page_bytes;
    } cases[] = {
        {"two units, the tutor watched", "--seed 7 --watch 1 tutor.ai sniper.ai", 1u << 20},
        {"ten units on the orchard", "--seed 3 --map orchard.map crawler.ai drunkard.ai hunter.ai medic.ai "
                                     "minelayer.ai sniper.ai tank.ai tutor.ai wolf.ai hunter.ai", 1u << 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        const CliResult battle = cybrawl::testing::run_cli(
            dir, "battle --dir '" + samples() + "' --replay battle.replay " + c.battle);
        ASSERT_EQ(battle.exit_code, 0) << battle.err;
        const PageCheck check = check_page(dir, "battle.replay");
        EXPECT_GT(check.replay.pass_count(), 10u);
        EXPECT_LT(std::filesystem::file_size(dir.file("page.html")), c.most_page_bytes);
    }
}

TEST(ReplayPageInChromium, HostileNamesStayTextOnThePage) {
    TempFolder dir;
    Replay replay = cybrawl::testing::small_replay(7);
    replay.units[0].name = "</script><script>document.title='taken'</script>";
    replay.units[1].name = "<img src=x onerror=\"document.title='taken'\">";
    cybrawl::testing::edit_passes(replay, [](auto& passes) { passes[2].play_by_play.push_back("<b>not bold</b> & </pre>"); });
    ASSERT_EQ(write_replay_file(dir.file("hostile.replay"), replay), "");

    const PageCheck check = check_page(dir, "hostile.replay");
    const std::string& dom = check.run.dom;
    EXPECT_EQ(dom.find("<title>Cybrawl battle: </script>"), std::string::npos);
    EXPECT_NE(dom.find("<title>Cybrawl battle: &lt;/script&gt;&lt;script&gt;document.title='taken'&lt;/script&gt;, "
                       "&lt;img src=x onerror=\"document.title='taken'\"&gt;</title>"),
              std::string::npos);
    EXPECT_NE(dom.find("\">&lt;/script&gt;&lt;script&gt;document.title='taken'&lt;/script&gt;</td>"), std::string::npos);
    EXPECT_NE(dom.find("&lt;b&gt;not bold&lt;/b&gt; &amp; &lt;/pre&gt;</li>"), std::string::npos);
    EXPECT_EQ(dom.find("<img src=\"x\""), std::string::npos);
}

int main(int argc, char** argv) {
    if (chromium().empty()) {
        std::puts("SKIPPED: chromium is not installed (scripts/setup installs it); the battle page was not tested");
        return 77;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
