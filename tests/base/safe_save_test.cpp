// The one safe save under injected faults: after each, the old file is byte for byte as it was
// and the message names the file and the reason.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "base/file_paths.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using cybrawl::read_file;
using cybrawl::write_file_atomically;
using cybrawl::testing::TempFolder;

const std::string kOld = "old contents\r\nkept byte for byte\r\n";
const std::string kNew(256 * 1024, 'n');  // larger than the tiny file system below

// Runs `save` in a child process (so a changed user or file-size limit stays there) and returns
// what it returned.
std::string in_child(const std::function<std::string()>& save) {
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) return "pipe failed";
    pid_t child = fork();
    if (child == 0) {
        close(pipe_ends[0]);
        std::string result = save();
        ssize_t ignored = write(pipe_ends[1], result.data(), result.size());
        (void)ignored;
        _exit(0);
    }
    close(pipe_ends[1]);
    std::string result;
    char buffer[512];
    for (ssize_t got; (got = read(pipe_ends[0], buffer, sizeof buffer)) > 0;) result.append(buffer, got);
    close(pipe_ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return result;
}

// Entries of the folder besides those named: a failed save leaves no temporary file behind.
int entry_count(const std::string& folder) {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++count;
    return count;
}

void expect_refused(const std::string& error, const std::string& path, const std::string& reason) {
    EXPECT_EQ(error, "Cannot write " + path + ": " + reason);
}

TEST(SafeSave, RefusesWhatIsNotARegularWritableFileAndKeepsIt) {
    TempFolder dir;
    const std::string fifo = dir.file("pipe.txt");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    expect_refused(write_file_atomically(fifo, "x"), fifo, "it is not a regular file");
    EXPECT_TRUE(fs::is_fifo(fifo));

    const std::string folder = dir.file("summary.txt");
    dir.write("summary.txt/keep.txt", kOld);
    expect_refused(write_file_atomically(folder, "x"), folder, "it is a folder");
    EXPECT_EQ(dir.read("summary.txt/keep.txt"), kOld);

    const std::string read_only = dir.write("locked.ai", kOld);
    ASSERT_EQ(chmod(read_only.c_str(), 0444), 0);
    expect_refused(write_file_atomically(read_only, "x"), read_only, "it is read-only");
    EXPECT_EQ(dir.read("locked.ai"), kOld);
    EXPECT_EQ(entry_count(dir.path()), 3);
}

TEST(SafeSave, WritesThroughALinkKeepsTheModeAndIgnoresALinkPlantedBeside) {
    TempFolder dir;
    const std::string real = dir.write("real.map", kOld);
    ASSERT_EQ(chmod(real.c_str(), 0640), 0);
    const std::string link = dir.file("linked.map");
    fs::create_symlink("real.map", link);
    // A link at the name older versions used for their temporary file must not be followed.
    const std::string victim = dir.write("victim.txt", kOld);
    fs::create_symlink(victim, dir.file("linked.map.saving"));
    fs::create_symlink(victim, dir.file("real.map.saving"));

    ASSERT_EQ(write_file_atomically(link, "new\r\n"), "");
    EXPECT_TRUE(fs::is_symlink(link)) << "the player's link stays a link";
    EXPECT_EQ(dir.read("real.map"), "new\r\n");
    EXPECT_EQ(fs::status(real).permissions() & fs::perms::mask, fs::perms(0640));
    EXPECT_EQ(dir.read("victim.txt"), kOld);
    EXPECT_EQ(entry_count(dir.path()), 5) << "no temporary file is left";

    // A new file gets the usual permissions, not those of a private temporary file.
    ASSERT_EQ(write_file_atomically(dir.file("fresh.txt"), "x"), "");
    mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(fs::status(dir.file("fresh.txt")).permissions() & fs::perms::mask, fs::perms(0666 & ~mask));
}

TEST(SafeSave, NoSpaceLeftKeepsTheOldFile) {
    TempFolder dir;
    const std::string mount_point = dir.file("tiny");
    fs::create_directory(mount_point);
    // A tiny file system where the system lets us mount one; elsewhere a file-size limit makes
    // the write fail the same way.
    const bool mounted = mount("tmpfs", mount_point.c_str(), "tmpfs", 0, "size=64k") == 0;
    struct Unmount {
        const std::string& at;
        bool active;
        ~Unmount() {
            if (active) umount2(at.c_str(), MNT_DETACH);
        }
    } unmount{mount_point, mounted};
    const std::string path = mount_point + "/summary.txt";
    TempFolder plain;
    const std::string target = mounted ? path : plain.write("summary.txt", kOld);
    if (mounted) {
        int fd = open(path.c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_EQ(write(fd, kOld.data(), kOld.size()), static_cast<ssize_t>(kOld.size()));
        close(fd);
    }
    std::string error = in_child([&] {
        if (!mounted) {
            signal(SIGXFSZ, SIG_IGN);
            rlimit limit{64 * 1024, 64 * 1024};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        return write_file_atomically(target, kNew);
    });
    expect_refused(error, target, mounted ? "No space left on device" : "File too large");
    EXPECT_EQ(cybrawl::testing::read_bytes(target), kOld);
    EXPECT_EQ(entry_count(fs::path(target).parent_path().string()), 1);
}

TEST(SafeSave, NoPermissionOnTheFolderKeepsTheOldFile) {
    TempFolder dir;
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    const std::string path = dir.write("saves/summary.txt", kOld);
    ASSERT_EQ(chmod(path.c_str(), 0666), 0);
    ASSERT_EQ(chmod(dir.file("saves").c_str(), 0555), 0);
    std::string error = in_child([&] {
        // Root may write anywhere, so the save runs as an ordinary user.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return std::string("cannot drop root");
        return write_file_atomically(path, "new");
    });
    chmod(dir.file("saves").c_str(), 0755);
    expect_refused(error, path, "Permission denied");
    EXPECT_EQ(dir.read("saves/summary.txt"), kOld);
}

TEST(ReadFile, RefusesFifosAtOnceAndFilesAboveTheLimit) {
    TempFolder dir;
    const std::string fifo = dir.file("writerless.ai");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    cybrawl::FileContent from_fifo = read_file(fifo);
    EXPECT_FALSE(from_fifo.ok);
    EXPECT_EQ(from_fifo.error, "Cannot read " + fifo + ": it is not a regular file");

    const std::string path = dir.write("big.map", std::string(101, 'x'));
    EXPECT_TRUE(read_file(path, 101).ok);
    cybrawl::FileContent big = read_file(path, 100);
    EXPECT_FALSE(big.ok);
    EXPECT_EQ(big.error, "Cannot read " + path + ": it is larger than 100 bytes");
    EXPECT_EQ(big.bytes, "");
}

TEST(AppendFileAtomically, AddsToTheFileOrCreatesIt) {
    TempFolder dir;
    const std::string path = dir.file("contest.txt");
    ASSERT_EQ(cybrawl::append_file_atomically(path, "one\r\n"), "");
    ASSERT_EQ(cybrawl::append_file_atomically(path, "two\r\n"), "");
    EXPECT_EQ(dir.read("contest.txt"), "one\r\ntwo\r\n");
}

}  // namespace
