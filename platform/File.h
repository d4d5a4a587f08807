#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace platform {

enum class FileAccess { Read, Write, ReadWrite };

// Sharing modes of the data files, kept with advisory locks per open file description, so that two
// handles on one file conflict even inside one process, as they do on the original platform. Like every
// advisory lock they bind only programs that ask for them.
enum class FileShare { DenyNone, DenyWrite, Exclusive };

enum class SeekFrom { Begin, Current, End };

// What tells one state of a file from another: the same identity means the same file, not written since.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modified = 0; // ns since the epoch
    std::int64_t changed = 0;  // the same, of the inode

    bool operator==(const FileIdentity&) const = default;
};

// A buffered file: many small reads or writes cost no system call each. Reads through one handle see its
// own writes at once; data it has already buffered does not change when another handle writes.
class File {
public:
    File();
    ~File();
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Opens an existing regular file; IsOpen() is false when it is missing, refused, locked by another
    // handle, or opened for writing while it is read-only (no write permission bit at all).
    static File Open(const std::string& path, FileAccess access, FileShare share);
    // Creates or truncates a file, open for reading and writing as a created file is on the original
    // platform; the lock is taken before anything is truncated.
    static File Create(const std::string& path, FileShare share = FileShare::Exclusive);

    bool IsOpen() const;
    // True when the last failed Open or Create failed because another handle holds a conflicting lock.
    bool WasLocked() const;

    // Bytes read (fewer at the end of the file), or -1 on an error.
    long Read(void* buffer, std::size_t count);
    // Bytes written, or -1 on an error (a full disk among them). Writes are buffered, so an error may only
    // show in a later Write, Seek, Flush or Commit; once one happened, every later Write and Flush fails.
    long Write(const void* buffer, std::size_t count);
    // The new position, or -1.
    long Seek(long offset, SeekFrom from);
    long Tell() const;
    long Size();
    // Of the open file as it is on disk now; nothing when it is not open or cannot be asked.
    std::optional<FileIdentity> Identity() const;
    bool Truncate(long size);
    // Writes the buffered data out and asks the system to keep it; false on any error.
    bool Flush();
    void Close();

private:
    friend class FileReplacement;
    // Wraps a descriptor that needs no sharing locks, such as a fresh temporary file.
    static File Adopt(int descriptor, FileAccess access);
    static File OpenLocked(const std::string& path, FileAccess access, FileShare share, bool create);
    int Descriptor() const;

    struct State;
    std::unique_ptr<State> state_;
};

bool FileExists(const std::string& path);
bool DeleteFile(const std::string& path);

// What a replacement does with a symbolic link at its target's name.
enum class LinkAtTarget {
    Follow,  // a link the user made: the file it names is replaced, the link stays
    Replace, // a name anybody could have planted a link at: the link itself goes, what it names stays
};

// Writes a file beside its target and only replaces the target once all of it is safely on disk,
// so a failed save never leaves a half-written file as the only copy. Everything happens relative to
// the target's directory, and the temporary's fresh name follows no link. Temporaries that earlier saves
// of the same target left behind when they crashed are removed by the next successful one.
class FileReplacement {
public:
    explicit FileReplacement(std::string targetPath, LinkAtTarget link = LinkAtTarget::Follow);
    ~FileReplacement(); // removes the temporary file unless committed
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    bool IsOpen() const;
    File& Output();
    // Flushes, syncs and renames over the target; false (target untouched) on any error.
    bool Commit();
    // Commits and hands the new file, open for reading and writing, to held in place of its old file.
    // The sharing locks are on the new file before it takes the target's name, so no other program can
    // open the target between the two and keep it.
    bool CommitHolding(File& held, FileShare share);
    // Takes away what the original does not allow, so that a copy of a private file stays private.
    bool NarrowPermissionsTo(const File& original);

private:
    bool Replace();
    void RemoveTemporary();
    void RemoveStaleTemporaries() const;

    int directory_ = -1;
    std::string name_;      // of the target, inside directory_
    std::string temporary_; // inside directory_
    File output_;
    bool committed_ = false;
};

// Test seam: makes every write fail after this many more bytes, as a full disk would; -1 switches it off.
void SetWriteFailureAfterBytesForTests(long long bytes);
// Test seam: the n-th call from now that changes something on disk (a write, a truncation, a sync, the
// creation, permissions or rename of a replacement) fails, and only that one; 0 switches it off. The count
// of such calls restarts at 0 either way.
void FailWriteCallForTests(long long n);
long long WriteCallsForTests();

} // namespace platform
