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
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>
#include <string>

#include "base/file_paths.h"
#include "base/safe_save_steps.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using cybrawl::read_file;
using cybrawl::write_file_atomically;
using cybrawl::testing::TempFolder;

// The CR LF pairs would reveal any line-end conversion on the way.
const std::string kOld = "old contents\r\nkept byte for byte\r\n";
// At 262144 bytes it is four times the 64 KiB that the full-disk test allows.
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
        // One write is enough for the short messages the saves return. They fit in the pipe, so
        // the child does not wait for the reader.
        ssize_t ignored = write(pipe_ends[1], result.data(), result.size());
        (void)ignored;
        // _exit skips the exit handlers and the flushing of stdio buffers copied from the parent,
        // which could print test output twice.
        _exit(0);
    }
    // The parent must close its own write end, or the read loop below would never see the end of
    // the data.
    close(pipe_ends[1]);
    std::string result;
    char buffer[512];
    for (ssize_t got; (got = read(pipe_ends[0], buffer, sizeof buffer)) > 0;) result.append(buffer, got);
    close(pipe_ends[0]);
    int status = 0;
    // Waits only after the pipe is drained, and reaps the child so that it does not stay a zombie.
    waitpid(child, &status, 0);
    return result;
}

// Entries of the folder besides those named: a failed save leaves no temporary file behind.
int entry_count(const std::string& folder) {
    // Counts direct entries, hidden names included, without entering subfolders. The callers
    // therefore expect totals that include the files they made themselves.
    int count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++count;
    return count;
}

void expect_refused(const std::string& error, const std::string& path, const std::string& reason) {
    EXPECT_EQ(error, "Cannot write " + path + ": " + reason);
}

TEST(SafeSave, RefusesWhatIsNotARegularWritableFileAndKeepsIt) {
    TempFolder dir;
    // Opening a FIFO for writing blocks until a reader comes, so the save has to look at the file
    // type first or this test would hang.
    const std::string fifo = dir.file("pipe.txt");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    expect_refused(write_file_atomically(fifo, "x"), fifo, "it is not a regular file");
    EXPECT_TRUE(fs::is_fifo(fifo));

    const std::string folder = dir.file("summary.txt");
    dir.write("summary.txt/keep.txt", kOld);
    expect_refused(write_file_atomically(folder, "x"), folder, "it is a folder");
    EXPECT_EQ(dir.read("summary.txt/keep.txt"), kOld);

    const std::string read_only = dir.write("locked.ai", kOld);
    // A rename needs write permission on the folder, not on the file it replaces, so it would
    // succeed here. The refusal must come from a check of the file's own mode, which also holds
    // when the test runs as root.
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
    // The link's text is relative and has to be resolved against the folder of the link, not the
    // current directory.
    fs::create_symlink("real.map", link);
    // Links beside the target, at names a temporary file might take, are never written through.
    const std::string victim = dir.write("victim.txt", kOld);
    fs::create_symlink(victim, dir.file("linked.map.saving"));
    fs::create_symlink(victim, dir.file("real.map.saving"));

    ASSERT_EQ(write_file_atomically(link, "new\r\n"), "");
    EXPECT_TRUE(fs::is_symlink(link)) << "the player's link stays a link";
    EXPECT_EQ(dir.read("real.map"), "new\r\n");
    // Replacing a file creates a new one, so the old mode 0640 has to be carried over explicitly.
    EXPECT_EQ(fs::status(real).permissions() & fs::perms::mask, fs::perms(0640));
    EXPECT_EQ(dir.read("victim.txt"), kOld);
    // The five are real.map, linked.map, victim.txt and the two links ending in ".saving".
    EXPECT_EQ(entry_count(dir.path()), 5) << "no temporary file is left";

    // A new file gets the usual permissions, not those of a private temporary file.
    ASSERT_EQ(write_file_atomically(dir.file("fresh.txt"), "x"), "");
    // umask can be read only by setting it, so it is set to 0 and put back at once. With a mask of
    // 022 the expected mode is 0644.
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
    // Declared after dir and mount_point, so it is destroyed before them: the mount is gone before
    // the folder is removed, even when an assertion leaves the test early. MNT_DETACH works even
    // if something still uses the mount.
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
        // The old file is created after mounting, because anything written to the folder earlier
        // would be hidden under the mount.
        int fd = open(path.c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_EQ(write(fd, kOld.data(), kOld.size()), static_cast<ssize_t>(kOld.size()));
        close(fd);
    }
    std::string error = in_child([&] {
        if (!mounted) {
            // By default SIGXFSZ kills the process at the size limit. Ignored, it lets write fail
            // with EFBIG, the "File too large" expected below.
            signal(SIGXFSZ, SIG_IGN);
            rlimit limit{64 * 1024, 64 * 1024};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        return write_file_atomically(target, kNew);
    });
    expect_refused(error, target, mounted ? "No space left on device" : "File too large");
    EXPECT_EQ(cybrawl::testing::read_bytes(target), kOld);
    // Only summary.txt remains, so the partly written temporary file was removed.
    EXPECT_EQ(entry_count(fs::path(target).parent_path().string()), 1);
}

TEST(SafeSave, NoPermissionOnTheFolderKeepsTheOldFile) {
    TempFolder dir;
    // Lets an ordinary user pass through the temporary folder, so that the refusal comes from
    // "saves" and not from its parent.
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    const std::string path = dir.write("saves/summary.txt", kOld);
    // The file itself is writable by everyone, so only the folder's mode 0555 stands in the way. A
    // save that wrote into the old file directly would succeed and fail this test.
    ASSERT_EQ(chmod(path.c_str(), 0666), 0);
    ASSERT_EQ(chmod(dir.file("saves").c_str(), 0555), 0);
    // The child drops the group before the user, since after setuid it would no longer have the
    // right to change its group.
    std::string error = in_child([&] {
        // Root may write anywhere, so the save runs as an ordinary user.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return std::string("cannot drop root");
        return write_file_atomically(path, "new");
    });
    // Restores write permission so that the temporary folder can be deleted, before any check can
    // fail.
    chmod(dir.file("saves").c_str(), 0755);
    expect_refused(error, path, "Permission denied");
    EXPECT_EQ(dir.read("saves/summary.txt"), kOld);
}

// Names handed out in order, as a fixed sequence an attacker might have guessed.
cybrawl::save_steps::NameSource names_in_order(std::vector<std::string> names) {
    // The position is shared, so copies of the returned function continue one sequence. After the
    // last name it keeps returning that name; the list must not be empty.
    auto next = std::make_shared<size_t>(0);
    return [names, next] { return names[std::min((*next)++, names.size() - 1)]; };
}

TEST(SafeSaveSteps, ATemporaryFileNeverTakesAnEntrySomeonePlanted) {
    namespace steps = cybrawl::save_steps;
    TempFolder dir;
    const std::string victim = dir.write("victim.txt", kOld);
    fs::create_symlink(victim, dir.file("planted-link"));
    dir.write("planted-file", kOld);
    // The first two names are taken, one by a link and one by a file, so a correct creation passes
    // over both and ends at "fresh".
    const steps::NameSource names = names_in_order({"planted-link", "planted-file", "fresh"});

    std::string named;
    int fd = steps::create_named_temporary(dir.path(), names, named);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(named, dir.file("fresh"));
    ASSERT_EQ(write(fd, "x", 1), 1);
    close(fd);

    // Frees the name for the second half, which covers the other way to get a temporary file.
    fs::remove(dir.file("fresh"));
    // O_TMPFILE opens a file with no name in the folder. Not every file system supports it, and
    // where the open fails this half is skipped.
    fd = open(dir.path().c_str(), O_TMPFILE | O_WRONLY, 0600);
    if (fd >= 0) {
        ASSERT_EQ(write(fd, "y", 1), 1);
        std::string linked;
        // Takes a new name source because `names` has already run to its end and would offer
        // "fresh" at once, without trying the taken names.
        ASSERT_TRUE(steps::link_unnamed_temporary(fd, dir.path(), names_in_order({"planted-link", "planted-file", "fresh"}),
                                                  linked));
        EXPECT_EQ(linked, dir.file("fresh"));
        EXPECT_EQ(dir.read("fresh"), "y");
        close(fd);
    }
    EXPECT_EQ(dir.read("victim.txt"), kOld);
    EXPECT_EQ(dir.read("planted-file"), kOld);
}

TEST(SafeSave, FollowsOnlyLinksNoOtherUserCouldHavePlanted) {
    if (geteuid() != 0) GTEST_SKIP() << "planting a link as another user needs root";
    TempFolder dir;
    const std::string victim = dir.write("elsewhere/important.conf", kOld);
    const std::string shared = dir.file("shared");
    fs::create_directory(shared);
    // Mode 01777 is that of a shared folder such as /tmp: anyone may create entries there, but
    // only an entry's owner, the folder's owner or root may remove them.
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    const std::string planted = shared + "/contest.txt";
    fs::create_symlink(victim, planted);
    // lchown changes the owner of the link itself; chown would follow it and change the victim
    // file.
    ASSERT_EQ(lchown(planted.c_str(), 4321, 4321), 0);
    const std::string dangling = shared + "/summary.txt";
    // This link points to a file that does not exist, so following it would create one, which the
    // exists check below would notice.
    fs::create_symlink(dir.file("elsewhere/new.txt"), dangling);
    ASSERT_EQ(lchown(dangling.c_str(), 4321, 4321), 0);

    expect_refused(write_file_atomically(planted, "x"), planted, planted + " is a link another user could have planted");
    expect_refused(write_file_atomically(dangling, "x"), dangling, dangling + " is a link another user could have planted");
    EXPECT_EQ(dir.read("elsewhere/important.conf"), kOld);
    EXPECT_FALSE(fs::exists(dir.file("elsewhere/new.txt")));

    // The same link in a folder only its owner can write was put there by that owner.
    ASSERT_EQ(chmod(shared.c_str(), 0755), 0);
    // The link still belongs to user 4321, so it is the folder's mode that decides: the save now
    // goes through the link.
    ASSERT_EQ(write_file_atomically(planted, "new"), "");
    EXPECT_EQ(dir.read("elsewhere/important.conf"), "new");
}

TEST(SafeSave, SavesEveryLegalNameLength) {
    TempFolder dir;
    // Asks the file system for its longest file name. At that length nothing can be appended, so a
    // temporary name made from the target's name plus a suffix would be refused.
    const long longest = pathconf(dir.path().c_str(), _PC_NAME_MAX);
    for (long length : {200L, 231L, longest}) {
        SCOPED_TRACE(length);
        const std::string name(static_cast<size_t>(length), 'n');
        EXPECT_EQ(write_file_atomically(dir.file(name), kOld), "");
        // The first save creates the file and the second replaces it, so both ways are tried at
        // each length.
        EXPECT_EQ(write_file_atomically(dir.file(name), "again"), "");
        EXPECT_EQ(dir.read(name), "again");
    }
}

TEST(SafeSave, ASaveKilledAtAnyMomentLeavesNoTemporaryFile) {
    TempFolder dir;
    const std::string target = dir.file("contest.txt");
    // Large, so that nearly all of a save is writing and syncing, when nothing may be visible yet.
    const std::string big(16 * 1024 * 1024, 'c');
    for (int round = 1; round <= 5; ++round) {
        SCOPED_TRACE(round);
        pid_t child = fork();
        if (child == 0) {
            // The child never leaves this loop and so never returns into the test code; only the
            // signal ends it.
            for (;;) write_file_atomically(target, big);
        }
        // The kill comes after 40, 80, 120, 160 and 200 ms, to hit different moments of a save.
        usleep(static_cast<useconds_t>(round * 40'000));
        kill(child, SIGKILL);
        // The child must be gone before the folder is listed, or it could still be changing it.
        waitpid(child, nullptr, 0);
        // An empty folder passes too, since the first save may not have finished.
        for (const auto& entry : fs::directory_iterator(dir.path()))
            EXPECT_EQ(entry.path().filename(), "contest.txt");
    }
}

TEST(ReadFile, RefusesFifosAtOnceAndFilesAboveTheLimit) {
    TempFolder dir;
    const std::string fifo = dir.file("writerless.ai");
    // Opening a FIFO for reading waits for a writer, and none exists here, so without an early
    // refusal the read would hang.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    cybrawl::FileContent from_fifo = read_file(fifo);
    EXPECT_FALSE(from_fifo.ok);
    EXPECT_EQ(from_fifo.error, "Cannot read " + fifo + ": it is not a regular file");

    const std::string path = dir.write("big.map", std::string(101, 'x'));
    // The limit is inclusive: 101 bytes pass a limit of 101 and fail one of 100, and a refused
    // file yields no partial bytes.
    EXPECT_TRUE(read_file(path, 101).ok);
    cybrawl::FileContent big = read_file(path, 100);
    EXPECT_FALSE(big.ok);
    EXPECT_EQ(big.error, "Cannot read " + path + ": it is larger than 100 bytes");
    EXPECT_EQ(big.bytes, "");
}

TEST(AppendFileAtomically, AddsToTheFileOrCreatesIt) {
    TempFolder dir;
    const std::string path = dir.file("contest.txt");
    // No file exists yet, so the first call creates it and the second adds to its contents.
    ASSERT_EQ(cybrawl::append_file_atomically(path, "one\r\n"), "");
    ASSERT_EQ(cybrawl::append_file_atomically(path, "two\r\n"), "");
    EXPECT_EQ(dir.read("contest.txt"), "one\r\ntwo\r\n");
}

}  // namespace
