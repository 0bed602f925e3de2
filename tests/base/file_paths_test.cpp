/*
 * Exercises path lookup, whole-file reading and atomic writing on real files in temporary folders.
 * Lookup returns a path even when nothing matches, so a missing file is first reported by the
 * read. Reading reports failure through a flag and a message, writing through a message that is
 * empty on success.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "base/file_paths.h"
#include "support/temp_folder.h"

using namespace cybrawl;
using cybrawl::testing::TempFolder;

TEST(ResolvePath, FindsNamesWithoutRegardToLetterCase) {
    TempFolder dir;
    dir.write("Bots/Rammer.ai", "x");
    dir.write("default.dat", "x");

    struct Case { std::string name; std::string expected; } cases[] = {
        {"default.dat", dir.file("default.dat")},       // exact spelling
        {"DEFAULT.DAT", dir.file("default.dat")},       // listed names are upper case
        {"BOTS/RAMMER.AI", dir.file("Bots/Rammer.ai")}, // every component is matched
        {"bots/Rammer.AI", dir.file("Bots/Rammer.ai")},
        {"MISSING.AI", dir.file("MISSING.AI")},         // nothing matches: folder/name as given
        {"BOTS/MISSING.AI", dir.file("BOTS/MISSING.AI")},
        {"/abs/Name.ai", "/abs/Name.ai"},               // absolute names are used unchanged
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(resolve_path(dir.path(), c.name), c.expected) << c.name;
}

// The results are relative names with no folder in front, in the spelling found on disk.
TEST(ResolvePath, AnEmptyFolderMeansTheCurrentDirectory) {
    TempFolder dir;
    dir.write("Prog.ai", "x");
    auto previous = std::filesystem::current_path();
    // The current directory belongs to the whole process, so the three results are collected first
    // and the old directory is restored before any check and before the temporary folder goes
    // away.
    std::filesystem::current_path(dir.path());
    std::string exact = resolve_path("", "Prog.ai");
    std::string folded = resolve_path("", "PROG.AI");
    std::string missing = resolve_path("", "NONE.AI");
    std::filesystem::current_path(previous);
    EXPECT_EQ(exact, "Prog.ai");
    EXPECT_EQ(folded, "Prog.ai");
    EXPECT_EQ(missing, "NONE.AI");
}

TEST(ReadFile, ReturnsTheBytesOrNamesTheFileAndReason) {
    TempFolder dir;
    // The explicit length 5 keeps the NUL, which would otherwise end the string after "a".
    std::string path = dir.write("a.txt", std::string("a\0b\r\n", 5));
    FileContent ok = read_file(path);
    ASSERT_TRUE(ok.ok);
    EXPECT_EQ(ok.bytes, std::string("a\0b\r\n", 5));

    FileContent missing = read_file(dir.file("none.txt"));
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.error, "File not found: " + dir.file("none.txt"));

    FileContent folder = read_file(dir.path());
    EXPECT_FALSE(folder.ok);
    EXPECT_EQ(folder.error, "Cannot read " + dir.path() + ": it is a folder");
}

TEST(WriteFileAtomically, ReplacesTheTargetAndLeavesNoTemporaryFile) {
    TempFolder dir;
    // The old text is longer than the new one, so writing over it in place without truncating
    // would leave a visible tail.
    std::string path = dir.write("summary.txt", "old contents that are longer");
    EXPECT_EQ(write_file_atomically(path, "new\r\n"), "");
    EXPECT_EQ(dir.read("summary.txt"), "new\r\n");
    int entries = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 1);
}

TEST(WriteFileAtomically, AFailedSaveKeepsTheOldFileAndNamesTheTarget) {
    TempFolder dir;
    std::string bad = dir.file("no-such-folder/out.map");
    std::string error = write_file_atomically(bad, "x");
    EXPECT_EQ(error.rfind("Cannot write " + bad + ": ", 0), 0u) << error;
    EXPECT_FALSE(std::filesystem::exists(bad));

    // A folder in the way of the rename: the folder survives untouched.
    std::filesystem::create_directory(dir.file("taken"));
    dir.write("taken/keep.txt", "keep");
    // A file cannot be renamed onto a folder, so the save must fail and leave the folder's
    // contents alone.
    EXPECT_NE(write_file_atomically(dir.file("taken"), "x"), "");
    EXPECT_EQ(dir.read("taken/keep.txt"), "keep");
    EXPECT_EQ(write_file_atomically("", "x"), "Cannot write the file: no file name given");
}
