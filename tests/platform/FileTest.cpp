/*
 * Checks file access with sharing rules, buffered reading and writing, and the replacement of a
 * file by a newly written one, all on real files in temporary directories. Sharing is tried within
 * one process and across a fork, and random operations are compared with a string that models the
 * file. The replacement tests write through Output() and then either commit, fail or walk away,
 * and look at what is left in the directory. Write failures come from a limit shared by the whole
 * process, which a guard object sets and lifts again.
 */
#include "platform/File.h"
#include "tests/support/TestGuards.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <set>
#include <string>

namespace {

using platform::File;
using platform::FileAccess;
using platform::FileShare;
using platform::SeekFrom;

// Declare it after the file or replacement it is meant to hit. Locals are destroyed in reverse
// order, so the limit is then lifted before that object is cleaned up.
class WriteFailureGuard {
public:
    explicit WriteFailureGuard(long long bytes) { platform::SetWriteFailureAfterBytesForTests(bytes); }
    // Minus one turns the limit off, also when an ASSERT leaves the test early.
    ~WriteFailureGuard() { platform::SetWriteFailureAfterBytesForTests(-1); }
};

// Multiples of 7 alone would repeat every 256 bytes; the i / 251 term shifts them, so data from a
// wrong block shows up. Byte 0 is 0, byte 256 is 1 and byte 65536 is 5. A shorter pattern is
// always the beginning of a longer one.
std::string Pattern(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    }
    return bytes;
}

TEST(FileSharing, SecondOpenFollowsTheSharingRules) {
    struct Case {
        FileAccess firstAccess;
        FileShare firstShare;
        FileAccess secondAccess;
        FileShare secondShare;
        bool secondOpens;
    };
    using A = FileAccess;
    using S = FileShare;
    // The rule works both ways: the first share must permit the second access, and the second
    // share must permit the access the first already has. In the first row the newcomer merely
    // reads, but it denies writing to a holder that writes, so it is refused. With DenyNone, in
    // the second row, the same read succeeds.
    const Case cases[] = {
        {A::ReadWrite, S::DenyWrite, A::Read, S::DenyWrite, false}, // the overwrite check of an open file
        {A::ReadWrite, S::DenyWrite, A::Read, S::DenyNone, true},   // recognising the kind of an open file
        {A::ReadWrite, S::DenyWrite, A::ReadWrite, S::DenyWrite, false}, // a second instance
        {A::ReadWrite, S::DenyWrite, A::Write, S::DenyNone, false},
        {A::Read, S::DenyWrite, A::Read, S::DenyWrite, true},
        {A::Read, S::DenyWrite, A::ReadWrite, S::DenyNone, false},
        {A::Read, S::DenyNone, A::ReadWrite, S::DenyWrite, true},
        {A::ReadWrite, S::DenyNone, A::Read, S::DenyWrite, false},
        {A::ReadWrite, S::DenyNone, A::ReadWrite, S::DenyNone, true},
        {A::Read, S::Exclusive, A::Read, S::DenyNone, false},
        {A::Read, S::DenyNone, A::Read, S::Exclusive, false},
        {A::Read, S::DenyNone, A::Read, S::DenyNone, true},
    };
    testsupport::TempDir dir;
    const std::string path = dir.File("TERMINE.KVT");
    testsupport::WriteWholeFile(path, "kv");
    for (const Case& c : cases) {
        // The distance from the start of the array gives the row number for the failure messages.
        const int row = static_cast<int>(&c - cases);
        File first = File::Open(path, c.firstAccess, c.firstShare);
        ASSERT_TRUE(first.IsOpen()) << "row " << row;
        File second = File::Open(path, c.secondAccess, c.secondShare);
        EXPECT_EQ(second.IsOpen(), c.secondOpens) << "row " << row;
        // WasLocked() separates a sharing conflict from other failures and stays false after a
        // successful open.
        EXPECT_EQ(second.WasLocked(), !c.secondOpens) << "row " << row;
        first.Close();
        second.Close();
        // With both files closed the same request must succeed, which shows that Close() gives up
        // the lock and that the refusal came from sharing alone.
        EXPECT_TRUE(File::Open(path, c.secondAccess, c.secondShare).IsOpen())
            << "row " << row << " after close";
    }
}

TEST(FileSharing, CreateOfAHeldFileFailsWithoutTruncatingIt) {
    testsupport::TempDir dir;
    const std::string path = dir.File("TERMINE.KVT");
    testsupport::WriteWholeFile(path, "precious");
    File holder = File::Open(path, FileAccess::ReadWrite, FileShare::DenyWrite);
    ASSERT_TRUE(holder.IsOpen());

    // The conflict has to be found before the file is emptied. Truncating while opening would
    // already have destroyed the holder's contents by the time the lock was refused.
    File created = File::Create(path);
    EXPECT_FALSE(created.IsOpen());
    EXPECT_TRUE(created.WasLocked());
    EXPECT_EQ(testsupport::ReadWholeFile(path), "precious");

    holder.Close();
    File again = File::Create(path, FileShare::DenyWrite);
    ASSERT_TRUE(again.IsOpen());
    EXPECT_EQ(again.Size(), 0);
    // A created file is open for reading too, and its sharing keeps others from writing.
    ASSERT_EQ(again.Write("new", 3), 3);
    // After the write the position is 3, at the end of the file, so reading without this seek
    // would return nothing.
    ASSERT_EQ(again.Seek(0, SeekFrom::Begin), 0);
    char back[3] = {};
    EXPECT_EQ(again.Read(back, 3), 3);
    EXPECT_EQ(std::string(back, 3), "new");
    // This reader denies nothing to the writing holder, so it gets in; the writer on the next line
    // runs into DenyWrite.
    EXPECT_TRUE(File::Open(path, FileAccess::Read, FileShare::DenyNone).IsOpen());
    EXPECT_FALSE(File::Open(path, FileAccess::ReadWrite, FileShare::DenyNone).IsOpen());
}

TEST(FileSharing, AnotherProcessIsRefusedToo) {
    testsupport::TempDir dir;
    const std::string path = dir.File("ADRESSEN.KVA");
    testsupport::WriteWholeFile(path, "kv");
    File holder = File::Open(path, FileAccess::ReadWrite, FileShare::DenyWrite);
    ASSERT_TRUE(holder.IsOpen());
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child inherits the parent's open holder but opens the path afresh, so it competes
        // for the lock like any other process.
        File second = File::Open(path, FileAccess::ReadWrite, FileShare::DenyWrite);
        // Exit code 0 means refused by the lock, 1 means wrongly opened and 2 means failed for
        // another reason. _exit() skips destructors and the rest of the test run, which belong to
        // the parent.
        _exit(second.IsOpen() ? 1 : second.WasLocked() ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
}

TEST(File, RefusesWhatIsNoOrdinaryWritableFile) {
    testsupport::TempDir dir;
    const std::string fifo = dir.File("pipe");
    // Nobody opens this pipe for writing, so a plain blocking open for reading would wait forever.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string readOnly = dir.File("locked.kvt");
    testsupport::WriteWholeFile(readOnly, "kv");
    // Write permission is taken away after the contents are in place.
    chmod(readOnly.c_str(), 0444);

    EXPECT_FALSE(File::Open(fifo, FileAccess::Read, FileShare::DenyNone).IsOpen()); // and does not hang
    EXPECT_FALSE(File::Open(dir.Path(), FileAccess::Read, FileShare::DenyNone).IsOpen());
    // A missing file is a failure but not a conflict, so WasLocked() must stay false.
    EXPECT_FALSE(File::Open(dir.File("missing"), FileAccess::Read, FileShare::DenyNone).WasLocked());
    EXPECT_TRUE(File::Open(readOnly, FileAccess::Read, FileShare::DenyWrite).IsOpen());
    EXPECT_FALSE(File::Open(readOnly, FileAccess::ReadWrite, FileShare::DenyWrite).IsOpen());
    EXPECT_FALSE(File::Create(readOnly).IsOpen());
    // The refused Create() must not have emptied the file either.
    EXPECT_EQ(testsupport::ReadWholeFile(readOnly), "kv");
    // A directory does not count as an existing file, although the path exists.
    EXPECT_FALSE(platform::FileExists(dir.Path()));
    EXPECT_TRUE(platform::FileExists(readOnly));
}

TEST(File, BufferedReadsAcrossBufferBoundaries) {
    testsupport::TempDir dir;
    const std::string path = dir.File("big");
    const std::string content = Pattern(200'003);
    testsupport::WriteWholeFile(path, content);
    File file = File::Open(path, FileAccess::Read, FileShare::DenyNone);
    ASSERT_TRUE(file.IsOpen());
    std::string seen;
    // Sizes just below, at and above 64 KiB are mixed with tiny ones, so that reads start and end
    // at uneven places. If each read is filled, the first seven take 139,644 bytes and the eighth
    // gets the remaining 60,359 of the 65,536 it asks for.
    const std::size_t sizes[] = {1, 7, 65'535, 2, 70'000, 3, 4096, 64 * 1024};
    for (std::size_t turn = 0; seen.size() < content.size(); ++turn) {
        std::string piece(sizes[turn % std::size(sizes)], '\0');
        const long got = file.Read(piece.data(), piece.size());
        // Also keeps the loop from running forever if a read stops making progress before the end.
        ASSERT_GT(got, 0);
        seen.append(piece.data(), static_cast<std::size_t>(got));
        EXPECT_EQ(file.Tell(), static_cast<long>(seen.size()));
    }
    EXPECT_EQ(seen, content);
    char extra = 0;
    // The end of the file is reported as 0, unlike an error, which is -1.
    EXPECT_EQ(file.Read(&extra, 1), 0);
    EXPECT_EQ(file.Write(&extra, 1), -1); // opened for reading
}

// Random seeks, writes and reads against a string that models the file.
TEST(File, MixedSeeksWritesAndReadsMatchAModel) {
    testsupport::TempDir dir;
    const std::string path = dir.File("mixed");
    std::string model;
    File file = File::Create(path);
    file.Close();
    file = File::Open(path, FileAccess::ReadWrite, FileShare::DenyWrite);
    ASSERT_TRUE(file.IsOpen());
    // The fixed seed gives the same sequence of operations in every run, so a reported step number
    // can be reproduced.
    std::mt19937 random(1234);
    long position = 0;
    for (int step = 0; step < 400; ++step) {
        const int operation = static_cast<int>(random() % 3);
        // About one length in eight is between 70,000 and 70,999; the others are below 300 and may
        // be zero.
        const std::size_t length = random() % 8 == 0 ? 70'000 + random() % 1000 : random() % 300;
        if (operation == 0) {
            // The target may lie up to 19 bytes past the end, which is allowed: the seek itself
            // does not make the file longer.
            position = static_cast<long>(random() % (model.size() + 20));
            ASSERT_EQ(file.Seek(position, SeekFrom::Begin), position);
        } else if (operation == 1) {
            // Starting the pattern at the step number gives writes at the same place different
            // contents, so stale data is noticed.
            const std::string bytes = Pattern(length + static_cast<std::size_t>(step)).substr(step);
            ASSERT_EQ(file.Write(bytes.data(), bytes.size()), static_cast<long>(bytes.size()));
            // A write past the end leaves a gap that reads as zeros. With 10 bytes in the file and
            // 4 written at position 15, the model grows to 19 and bytes 10 to 14 are zero.
            if (model.size() < position + bytes.size()) {
                model.resize(position + bytes.size(), '\0');
            }
            model.replace(static_cast<std::size_t>(position), bytes.size(), bytes);
            position += static_cast<long>(bytes.size());
        } else {
            std::string got(length, '\0');
            const long n = file.Read(got.data(), got.size());
            // Past the end, substr() would throw, so the start is held at the size. The expected
            // text is then empty and the read must return 0 without moving the position.
            const std::size_t from = std::min(model.size(), static_cast<std::size_t>(position));
            const std::string expected = model.substr(from, length);
            ASSERT_EQ(n, static_cast<long>(expected.size())) << "step " << step;
            ASSERT_EQ(got.substr(0, static_cast<std::size_t>(n)), expected) << "step " << step;
            position += n;
        }
        // Checked after each operation, because buffered data must not make the reported position
        // differ from the one the caller sees.
        ASSERT_EQ(file.Tell(), position) << "step " << step;
    }
    EXPECT_EQ(file.Size(), static_cast<long>(model.size()));
    EXPECT_EQ(file.Seek(-3, SeekFrom::End), static_cast<long>(model.size()) - 3);
    // A target before the start of the file is refused with -1.
    EXPECT_EQ(file.Seek(-1, SeekFrom::Begin), -1);
    ASSERT_TRUE(file.Truncate(10));
    EXPECT_EQ(file.Size(), 10);
    ASSERT_TRUE(file.Flush());
    file.Close();
    EXPECT_EQ(testsupport::ReadWholeFile(path), model.substr(0, 10));
}

TEST(File, AFullDiskFailsTheWriteAndEverythingAfter) {
    testsupport::TempDir dir;
    File file = File::Create(dir.File("full"));
    ASSERT_TRUE(file.IsOpen());
    WriteFailureGuard fullDisk(100);
    const std::string bytes = Pattern(1000);
    // The result is not checked, since a buffered write may accept the bytes and meet the limit
    // later. The flush has to report the failure.
    file.Write(bytes.data(), bytes.size());
    EXPECT_FALSE(file.Flush());
    // One byte would be a small write, yet it fails as well: the error sticks to the file after
    // the first failure.
    EXPECT_EQ(file.Write("x", 1), -1);
    EXPECT_EQ(file.Write(bytes.data(), 100'000), -1);
}

class FileReplacementTest : public testing::Test {
protected:
    std::string ExistingTarget() {
        const std::string path = dir_.File("ADRESSEN.KVA");
        testsupport::WriteWholeFile(path, "old contents");
        // An explicit mode, so that the commit test can recognise it on the new file.
        chmod(path.c_str(), 0640);
        return path;
    }
    // Temporary files of a replacement lie beside the target under names that begin with a dot, so
    // this set shows which of them are left.
    std::set<std::string> HiddenFiles() const {
        std::set<std::string> hidden;
        for (const auto& entry : std::filesystem::directory_iterator(dir_.Path())) {
            if (entry.path().filename().string().front() == '.') {
                hidden.insert(entry.path().filename().string());
            }
        }
        return hidden;
    }
    // Hidden files are included, so a count of 1 means that the target is there and no temporary
    // remains.
    std::size_t FilesInDirectory() const {
        std::size_t count = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir_.Path())) {
            ++count;
        }
        return count;
    }
    testsupport::TempDir dir_;
};

TEST_F(FileReplacementTest, CommitReplacesAndKeepsThePermissions) {
    const std::string target = ExistingTarget();
    {
        platform::FileReplacement replacement(target);
        ASSERT_TRUE(replacement.IsOpen());
        const std::string bytes = Pattern(150'000);
        ASSERT_EQ(replacement.Output().Write(bytes.data(), bytes.size()), 150'000);
        // All bytes are written, but readers still see the old file until the commit.
        EXPECT_EQ(testsupport::ReadWholeFile(target), "old contents");
        ASSERT_TRUE(replacement.Commit());
    }
    EXPECT_EQ(testsupport::ReadWholeFile(target), Pattern(150'000));
    struct stat info {};
    ASSERT_EQ(stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(FilesInDirectory(), 1u);
}

TEST_F(FileReplacementTest, AFailureMidwayLeavesTheOldFile) {
    const std::string target = ExistingTarget();
    {
        platform::FileReplacement replacement(target);
        ASSERT_TRUE(replacement.IsOpen());
        // The limit falls inside the 150,000 bytes. The write result is ignored on purpose:
        // Commit() must notice the failure by itself and leave the target alone.
        WriteFailureGuard fullDisk(70'000);
        const std::string bytes = Pattern(150'000);
        replacement.Output().Write(bytes.data(), bytes.size());
        EXPECT_FALSE(replacement.Commit());
    }
    EXPECT_EQ(testsupport::ReadWholeFile(target), "old contents");
    EXPECT_EQ(FilesInDirectory(), 1u);
}

TEST_F(FileReplacementTest, AbandonedOrReadOnlyTargetsStayUntouched) {
    const std::string target = ExistingTarget();
    {
        // Ends without a commit, so its destructor has to remove the temporary.
        platform::FileReplacement abandoned(target);
        abandoned.Output().Write("new", 3);
    }
    EXPECT_EQ(testsupport::ReadWholeFile(target), "old contents");
    EXPECT_EQ(FilesInDirectory(), 1u);

    chmod(target.c_str(), 0444);
    platform::FileReplacement readOnly(target);
    EXPECT_FALSE(readOnly.IsOpen());
    // Committing a replacement that never opened is allowed and reports failure.
    EXPECT_FALSE(readOnly.Commit());
    EXPECT_EQ(testsupport::ReadWholeFile(target), "old contents");
}

TEST_F(FileReplacementTest, ALinkKeepsPointingAtTheReplacedFile) {
    const std::string target = ExistingTarget();
    const std::string link = dir_.File("link.kva");
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    // The replacement must work on the file the link leads to. Renaming the new file over the
    // link's own name would turn the link into a plain file and leave the target old.
    platform::FileReplacement replacement(link);
    replacement.Output().Write("new", 3);
    ASSERT_TRUE(replacement.Commit());
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(testsupport::ReadWholeFile(target), "new");
}

// What a save that crashed left beside its target goes at the next save of that target, and nothing else
// that only looks like it does.
TEST_F(FileReplacementTest, TheNextSaveRemovesWhatACrashedSaveLeftAndNothingElse) {
    const std::string target = ExistingTarget();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        platform::FileReplacement crashed(target);
        const std::string bytes = Pattern(100'000);
        crashed.Output().Write(bytes.data(), bytes.size());
        // The bytes must reach the disk, because an empty temporary is spared as a save that has
        // just begun.
        crashed.Output().Flush();
        _exit(0); // dies in the middle: nothing cleans up
    }
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    const std::set<std::string> left = HiddenFiles();
    ASSERT_EQ(left.size(), 1u);

    // Stays open until the test ends, so its temporary is among the expected files while the next
    // save cleans up.
    platform::FileReplacement running(target); // another save of the same file, writing right now
    ASSERT_TRUE(running.IsOpen());
    const std::string elsewhere = dir_.File("elsewhere");
    testsupport::WriteWholeFile(elsewhere, "keep");
    // This name and the directory's below have the form of a temporary, the target's name and six
    // letters or digits, but neither is a regular file.
    ASSERT_EQ(symlink(elsewhere.c_str(), dir_.File(".ADRESSEN.KVA.Link01").c_str()), 0);
    std::filesystem::create_directory(dir_.File(".ADRESSEN.KVA.Dir001"));
    // Each name misses the form in one way: another target, five characters, a hyphen, seven
    // characters, or no dot in front.
    for (const char* name : {".TERMINE.KVT.abc123", ".ADRESSEN.KVA.abc12", ".ADRESSEN.KVA.abc-12",
                             ".ADRESSEN.KVA.abc1234", "ADRESSEN.KVA.abc123"}) {
        testsupport::WriteWholeFile(dir_.File(name), "not a temporary of this file");
    }
    // Empty and new: a save that has just made it and not yet begun to write.
    testsupport::WriteWholeFile(dir_.File(".ADRESSEN.KVA.Empty1"), "");
    // Giving a file to another user takes root, so this case is left out for ordinary users.
    if (geteuid() == 0) {
        const std::string foreign = dir_.File(".ADRESSEN.KVA.Other1");
        testsupport::WriteWholeFile(foreign, "another user's");
        ASSERT_EQ(chown(foreign.c_str(), 4321, 4321), 0);
    }
    // Taken after all the decoys exist. Erasing the crashed save's name does nothing if it has
    // already gone, so it does not matter which of the two later replacements removed it.
    std::set<std::string> expected = HiddenFiles();
    expected.erase(*left.begin());
    {
        platform::FileReplacement next(target);
        next.Output().Write("new", 3);
        ASSERT_TRUE(next.Commit());
    }
    EXPECT_EQ(HiddenFiles(), expected);
    EXPECT_EQ(testsupport::ReadWholeFile(elsewhere), "keep");
    EXPECT_EQ(testsupport::ReadWholeFile(target), "new");
}

TEST_F(FileReplacementTest, CommitHoldingKeepsTheNewFileOpenAndLocked) {
    const std::string target = ExistingTarget();
    // A lock held on the target does not stop a replacement from being prepared beside it.
    File held = File::Open(target, FileAccess::ReadWrite, FileShare::DenyWrite);
    ASSERT_TRUE(held.IsOpen());
    platform::FileReplacement replacement(target);
    replacement.Output().Write("new", 3);
    // On success held no longer refers to the old file but to the new one, locked with the given
    // sharing.
    ASSERT_TRUE(replacement.CommitHolding(held, FileShare::DenyWrite));
    EXPECT_FALSE(File::Open(target, FileAccess::ReadWrite, FileShare::DenyWrite).IsOpen());
    char back[4] = {};
    // Reading starts at the beginning of the new file; four bytes are asked for and three exist.
    EXPECT_EQ(held.Read(back, sizeof back), 3);
    EXPECT_EQ(std::string(back, 3), "new");
    held.Close();
    EXPECT_TRUE(File::Open(target, FileAccess::ReadWrite, FileShare::DenyWrite).IsOpen());
}

} // namespace
