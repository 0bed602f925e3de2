// Files kept between battles: an unchanged file is reused, a changed one (even at the same size,
// within the same second, or with its time put back) is read afresh, a missing one says so every
// time, and a file handed out stays whole whatever is kept after it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "ai/ai_file.h"
#include "base/battle.h"
#include "battle/battle_start.h"
#include "battle/kept_file_store.h"
#include "maps/map_file.h"
#include "support/temp_folder.h"

namespace cybrawl {
namespace {

using cybrawl::testing::TempFolder;

using Lines = std::vector<std::string>;

TEST(KeptFileStore, ReusesUnchangedFilesAndRereadsChangedOnes) {
    TempFolder dir;
    KeptFileStore files;
    const std::string program = dir.write("a.ai", encode_ai_text("name Alpha\r\nmove forward", 7));
    // The handle is held through the test, so later answers can be compared with it by identity
    // and not just by content.
    const auto first = kept_program(files, program);
    ASSERT_TRUE(first->ok);
    EXPECT_EQ(first->lines, (Lines{"name Alpha", "move forward"}));
    EXPECT_EQ(kept_program(files, program), first);  // the same entry, not decoded again

    // Alpha and Gamma have equal length, so the file size gives no hint of the edit. The file is
    // also too young for its stamp to be relied on, which leaves the content to show the change.
    dir.write("a.ai", encode_ai_text("name Gamma\r\nmove forward", 7));  // same size, same second
    EXPECT_EQ(kept_program(files, program)->lines, (Lines{"name Gamma", "move forward"}));

    const std::string map = dir.write("m.map", map_file_text(std::string(1440, '0')));
    ASSERT_TRUE(kept_map(files, map)->ok);
    EXPECT_EQ(kept_map(files, map)->map.cell(5, 5), '0');
    std::string codes(1440, '0');
    // Row 5, column 5 is index 230 in a map 45 cells wide, the cell read back below.
    codes[5 * 45 + 5] = '9';
    dir.write("m.map", map_file_text(codes));
    EXPECT_EQ(kept_map(files, map)->map.cell(5, 5), '9');

    // Both loaders are asked for both paths, and the map loader twice, so a failed first try must
    // not turn into a different answer later.
    for (const std::string& missing : {dir.file("gone.ai"), dir.file("gone.map")}) {
        EXPECT_EQ(kept_program(files, missing)->error, "File not found: " + missing);
        EXPECT_FALSE(kept_map(files, missing)->ok);
        EXPECT_EQ(kept_map(files, missing)->error, "File not found: " + missing);
    }
}

// A file left alone for two seconds is taken by its stamp without being read again; a change
// behind its modification time (same size, the time put back) still shows in its change time.
TEST(KeptFileStore, ASettledFileIsTakenByItsStampAndAnyChangeIsReadAgain) {
    TempFolder dir;
    KeptFileStore files;
    const std::string program = dir.write("a.ai", encode_ai_text("name Alpha\r\nmove forward", 7));
    // Taken before the wait, so that the edit below can be given exactly this modification time.
    const auto written = std::filesystem::last_write_time(program);
    // A little over the two seconds a file must rest. The first read has to come after the wait,
    // since the stamp is judged settled when it is taken.
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    const auto first = kept_program(files, program);
    ASSERT_TRUE(files.programs.front().stamp.settled);
    EXPECT_EQ(kept_program(files, program), first);

    dir.write("a.ai", encode_ai_text("name Gamma\r\nmove forward", 7));
    // Size and modification time now equal the kept stamp. Setting the time is itself a change to
    // the file's record, so the change time moves on and cannot be put back this way.
    std::filesystem::last_write_time(program, written);
    EXPECT_EQ(kept_program(files, program)->lines, (Lines{"name Gamma", "move forward"}));
    EXPECT_EQ(first->lines, (Lines{"name Alpha", "move forward"}));  // what a battle already holds
}

// The entry a handle came from is pushed out and its vector grows past its first storage.
TEST(KeptFileStore, AHandleStaysWholeAfterMoreFilesAreKept) {
    TempFolder dir;
    KeptFileStore files;
    const auto first = kept_program(files, dir.write("first.ai", encode_ai_text("name First\r\nraise shield", 5)));
    const auto map = kept_map(files, dir.write("first.map", map_file_text(std::string(1440, '3'))));
    // The bound is inclusive, so one file more than the limit is added after the first. With a
    // limit of 4, that would be six files for four places, and first.ai has to give way.
    for (size_t k = 0; k <= KeptFileStore::kMostEntries; ++k) {
        const std::string name = "bot" + std::to_string(k);
        kept_program(files, dir.write(name + ".ai", encode_ai_text("name " + name + "\r\nraise shield", 5)));
        // These maps hold '0' where the first holds '3', so a handle that had slipped to another
        // entry's data would show the wrong cell.
        kept_map(files, dir.write(name + ".map", map_file_text(std::string(1440, '0'))));
    }
    // Stops the test before front() could be called on an empty list.
    ASSERT_EQ(files.programs.size(), KeptFileStore::kMostEntries);
    EXPECT_NE(files.programs.front().path, dir.file("first.ai"));
    EXPECT_EQ(first->lines, (Lines{"name First", "raise shield"}));
    EXPECT_EQ(map->map.cell(5, 5), '3');
}

TEST(KeptFileStore, AFileIsTakenUnreadOnlyWithAnUnchangedSettledStampOnALocalFileSystem) {
    // The stamps are made up by hand, which lets the decision be tested without a disk or a wait.
    FileStamp kept;
    kept.ok = true;
    kept.device = 8;
    kept.inode = 42;
    kept.size = 100;
    kept.modified_ns = 1'000'000'000;
    kept.changed_ns = 1'000'000'000;
    kept.settled = true;
    // Works on a copy of kept, so changes do not add up from case to case and a refusal points to
    // a single field.
    auto changed = [&](auto change) {
        FileStamp stamp = kept;
        change(stamp);
        return stamp;
    };
    // Used on both sides of its case: the two stamps are then equal, and the missing settled mark
    // alone must cause the refusal.
    const FileStamp unsettled = changed([](FileStamp& s) { s.settled = false; });
    const struct {
        const char* what;
        FileStamp kept;
        FileStamp now;
        FileSystemKind kind;
        bool taken;
    } cases[] = {
        {"unchanged, local", kept, kept, FileSystemKind::Local, true},
        {"unchanged, shared", kept, kept, FileSystemKind::Shared, false},
        {"read too soon after a change", unsettled, unsettled, FileSystemKind::Local, false},
        {"changed a nanosecond later", kept, changed([](FileStamp& s) { s.changed_ns += 1; }), FileSystemKind::Local, false},
        {"modified", kept, changed([](FileStamp& s) { s.modified_ns += 1; }), FileSystemKind::Local, false},
        {"replaced", kept, changed([](FileStamp& s) { s.inode += 1; }), FileSystemKind::Local, false},
        {"another device", kept, changed([](FileStamp& s) { s.device += 1; }), FileSystemKind::Local, false},
        {"grown", kept, changed([](FileStamp& s) { s.size += 1; }), FileSystemKind::Local, false},
        {"gone", kept, FileStamp{}, FileSystemKind::Local, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(take_unread(c.kept, c.now, c.kind), c.taken);
    }
}

// The types are the numbers Linux reports for mounted file systems. Some, such as cifs at
// 0xFF534D42, exceed the signed 32-bit range and would turn negative in an int, so the table holds
// them as long long. A kind of Shared means the file is read again even when its stamp is
// unchanged.
TEST(KeptFileStore, NetworkAndUserSpaceFileSystemsAreShared) {
    const struct {
        const char* name;
        long long type;
        FileSystemKind kind;
    } cases[] = {
        {"ext4", 0xEF53, FileSystemKind::Local},
        {"tmpfs", 0x01021994, FileSystemKind::Local},
        {"xfs", 0x58465342, FileSystemKind::Local},
        {"overlay", 0x794C7630, FileSystemKind::Local},
        {"nfs", 0x6969, FileSystemKind::Shared},
        {"smb", 0x517B, FileSystemKind::Shared},
        {"cifs", 0xFF534D42, FileSystemKind::Shared},
        {"smb2", 0xFE534D42, FileSystemKind::Shared},
        {"fuse", 0x65735546, FileSystemKind::Shared},
        {"9p", 0x01021997, FileSystemKind::Shared},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(file_system_kind_of_type(c.type), c.kind);
    }
    EXPECT_EQ(file_system_kind("/no/such/folder/a.ai"), FileSystemKind::Shared);  // unknown: read it
}

TEST(KeptFileStore, ABattleAfterAnEditPlaysTheEditedProgram) {
    TempFolder dir;
    // One Battle serves both rounds, so the second start meets the files kept by the first.
    Battle b;
    b.working_folder = dir.path();
    b.battle_list[0] = "one.ai";
    b.battle_list[1] = "two.ai";
    // Written once and left alone, while one.ai is rewritten before each battle.
    dir.write("two.ai", encode_ai_text("name Idle\r\nraise shield", 3));
    for (const char* name : {"Before", "After"}) {
        dir.write("one.ai", encode_ai_text(std::string("name ") + name + "\r\nraise shield", 3));
        b.settings.starting_fuel = "20";
        start_battle(b);
        // The second round fails here if the kept program is played, because the summary would
        // still say "#1 Before".
        EXPECT_NE(b.summary_text.find(std::string("#1 ") + name), std::string::npos) << b.summary_text;
    }
    // Reading the edited file again replaces its entry. Adding one instead would leave three: both
    // forms of one.ai, and two.ai.
    EXPECT_EQ(b.kept_file_store->programs.size(), 2u);
}

}  // namespace
}  // namespace cybrawl
