/*
 * Gives buffered access to regular files, with sharing locks taken at the open and seams that let
 * tests make writes fail. Transfers use pread and pwrite at State's own position, so the
 * descriptor's offset plays no part. One buffer holds either bytes read ahead or bytes still to be
 * written, and changing over drops the former or flushes the latter. A failed write or sync marks
 * the handle for good, and later reads and writes on it are refused.
 */
#include "platform/File.h"

#include "platform/FileFaults.h"
#include "platform/FileSharing.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

namespace platform {

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;

// Bytes that may still be written, over all files together; -1 means no limit.
long long& WriteBudget() {
    static long long bytes = -1;
    return bytes;
}

// The count runs even when no failure is set, so a test can first count an operation's calls and
// then fail each in turn.
struct WriteCallSeam {
    long long failing = 0; // the call that fails, counted from 1; 0 for none
    long long calls = 0;
};

WriteCallSeam& WriteCalls() {
    static WriteCallSeam seam;
    return seam;
}

// A system call that writes, unless the seam fails it as a full disk would.
template <typename Call> bool Counted(Call call) {
    if (WriteCallFails()) {
        errno = ENOSPC;
        return false;
    }
    return call();
}

// Writes all of it at offset, or fails; the test seam cuts the write short like a full disk.
bool WriteAllAt(int descriptor, const char* data, std::size_t count, off_t offset) {
    while (count > 0) {
        std::size_t chunk = count;
        // With a budget of 10, a write of 25 bytes puts 10 in the file and fails on the next turn,
        // leaving a partial write as a full disk does.
        if (WriteBudget() >= 0) {
            chunk = std::min<std::size_t>(chunk, static_cast<std::size_t>(WriteBudget()));
            if (chunk == 0) {
                errno = ENOSPC;
                return false;
            }
        }
        ssize_t written = -1;
        // pwrite may take fewer bytes than asked, so the loop carries on from where it stopped; an
        // interrupted call is tried again.
        if (!Counted([&] { return (written = pwrite(descriptor, data, chunk, offset)) >= 0; })) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (WriteBudget() >= 0) {
            WriteBudget() -= written;
        }
        data += written;
        count -= static_cast<std::size_t>(written);
        offset += written;
    }
    return true;
}

// Retries only when a signal interrupts; a short count, or 0 at the end of the file, goes back to
// the caller as it is.
ssize_t ReadAt(int descriptor, char* data, std::size_t count, off_t offset) {
    while (true) {
        const ssize_t got = pread(descriptor, data, count, offset);
        if (got >= 0 || errno != EINTR) {
            return got;
        }
    }
}

// The superuser can open a file for writing whatever its mode, so write protection has to be
// looked up in the bits.
bool HasNoWriteBit(const struct stat& info) {
    return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

int OpenFlags(FileAccess access) {
    // Locks of either kind need a descriptor open for reading, so write access opens read-write.
    return (access == FileAccess::Read ? O_RDONLY : O_RDWR) | O_CLOEXEC | O_NOCTTY;
}

// Opens a regular file without ever blocking on a FIFO or device that a stored path may name.
int OpenRegular(const std::string& path, FileAccess access, bool create) {
    const int descriptor = open(path.c_str(), OpenFlags(access) | O_NONBLOCK | (create ? O_CREAT : 0), 0666);
    if (descriptor < 0) {
        return -1;
    }
    struct stat info {};
    // The type and mode are read from the descriptor and not the path, so they belong to the very
    // file that was opened.
    const bool refused = fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode) ||
                         (access != FileAccess::Read && HasNoWriteBit(info));
    if (refused || fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK) != 0) {
        close(descriptor);
        return -1;
    }
    return descriptor;
}

// The lock was taken on what the path named at the open; when another program replaced the file in
// between, the lock guards a file that nobody finds by that name any more.
bool StillNamedBy(int descriptor, const std::string& path) {
    struct stat held {};
    struct stat named {};
    return fstat(descriptor, &held) == 0 && stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

// Limits the retries when the path keeps being replaced; after the last one the caller gets a file
// that is not open and not marked as locked.
constexpr int kOpenAttempts = 5;

} // namespace

// While Reading, the buffer mirrors bufferFill bytes of the file from bufferStart; while Writing,
// it holds that many bytes still to go there; when Idle, its contents mean nothing.
struct File::State {
    enum class Mode { Idle, Reading, Writing };

    int descriptor = -1;
    FileAccess access = FileAccess::Read;
    bool locked = false;
    // Set when writing data or syncing fails; nothing clears it, not even Close.
    bool failed = false;
    Mode mode = Mode::Idle;
    std::vector<char> buffer;
    off_t bufferStart = 0;
    std::size_t bufferFill = 0;
    // Where the next read or write starts. Seek changes only this, so it may lie outside the
    // buffer or past the end of the file.
    off_t position = 0;

    // A handle for writing has a descriptor that could read as well, so reading is refused here.
    bool CanRead() const { return descriptor >= 0 && access != FileAccess::Write; }
    bool CanWrite() const { return descriptor >= 0 && access != FileAccess::Read && !failed; }

    // Leaves read-ahead alone, so Read can call it every time without losing its buffer. Pending
    // bytes are dropped even when writing them fails; the failed flag keeps the record.
    bool FlushBuffer() {
        if (mode == Mode::Writing && bufferFill > 0 && !failed) {
            failed = !WriteAllAt(descriptor, buffer.data(), bufferFill, bufferStart);
        }
        if (mode == Mode::Writing) {
            mode = Mode::Idle;
            bufferFill = 0;
        }
        return !failed;
    }

    bool InReadBuffer() const {
        return mode == Mode::Reading && position >= bufferStart &&
               position < bufferStart + static_cast<off_t>(bufferFill);
    }

    // Flushes first so that a read sees the handle's own earlier writes. With 1000 bytes left in
    // the buffer, a read of 70000 copies those, then reads the other 69000 straight into the
    // caller's memory, as that is at least the buffer's 65536.
    long Read(char* out, std::size_t count) {
        if (!FlushBuffer()) {
            return -1;
        }
        std::size_t done = 0;
        while (done < count) {
            if (InReadBuffer()) {
                const std::size_t offset = static_cast<std::size_t>(position - bufferStart);
                const std::size_t piece = std::min(count - done, bufferFill - offset);
                std::memcpy(out + done, buffer.data() + offset, piece);
                done += piece;
                position += static_cast<off_t>(piece);
                continue;
            }
            // Large reads bypass the buffer; small ones refill it and are served from it on the next turn.
            const bool direct = count - done >= kBufferSize;
            const ssize_t got = direct ? ReadAt(descriptor, out + done, count - done, position) : Refill();
            // Bytes already delivered count for more than the error, which a later read will meet
            // again if it persists.
            if (got < 0) {
                return done > 0 ? static_cast<long>(done) : -1;
            }
            if (got == 0) {
                break;
            }
            if (direct) {
                done += static_cast<std::size_t>(got);
                position += got;
            }
        }
        return static_cast<long>(done);
    }

    // Does not move the position: the buffer now starts there, so Read's next turn finds it in the
    // buffer. At the end of the file the buffer is left empty and Idle.
    ssize_t Refill() {
        buffer.resize(kBufferSize);
        const ssize_t got = ReadAt(descriptor, buffer.data(), kBufferSize, position);
        mode = got > 0 ? Mode::Reading : Mode::Idle;
        bufferStart = position;
        bufferFill = got > 0 ? static_cast<std::size_t>(got) : 0;
        return got;
    }

    long Write(const char* data, std::size_t count) {
        // Read-ahead would no longer match the file after this write, so it is dropped.
        if (mode == Mode::Reading) {
            mode = Mode::Idle;
            bufferFill = 0;
        }
        const bool contiguous =
            mode == Mode::Writing && position == bufferStart + static_cast<off_t>(bufferFill);
        // Pending bytes must form one run that fits the buffer. With 60000 pending from offset 0,
        // a write of 10000 at 60000 would make 70000, so the first run is flushed and a new one
        // starts at 60000.
        if ((!contiguous || bufferFill + count > kBufferSize) && !FlushBuffer()) {
            return -1;
        }
        // No bytes are pending here, since any would have pushed the sum over the buffer size and
        // been flushed above; writing directly therefore keeps the order.
        if (count >= kBufferSize) {
            failed = !WriteAllAt(descriptor, data, count, position);
            if (failed) {
                return -1;
            }
        } else {
            if (mode != Mode::Writing) {
                buffer.resize(kBufferSize);
                mode = Mode::Writing;
                bufferStart = position;
            }
            std::memcpy(buffer.data() + bufferFill, data, count);
            bufferFill += count;
        }
        position += static_cast<off_t>(count);
        // A buffered write reports success before its bytes reach the file; a failure shows in a
        // later call that flushes.
        return static_cast<long>(count);
    }
};

File::File() : state_(std::make_unique<State>()) {}

File::~File() {
    Close();
}

// The source is left without a state, which is why the public methods test state_ before using it.
File::File(File&& other) noexcept : state_(std::move(other.state_)) {}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        // Writes out and closes the file held so far before its state is replaced.
        Close();
        state_ = std::move(other.state_);
    }
    return *this;
}

// Takes over the descriptor, which Close will close. No sharing lock is taken and the file's type
// is not checked.
File File::Adopt(int descriptor, FileAccess access) {
    File file;
    file.state_->descriptor = descriptor;
    file.state_->access = access;
    return file;
}

File File::Open(const std::string& path, FileAccess access, FileShare share) {
    return OpenLocked(path, access, share, false);
}

File File::Create(const std::string& path, FileShare share) {
    return OpenLocked(path, FileAccess::ReadWrite, share, true);
}

// The order matters: open, lock, check that the path still names the locked file, and only then
// empty it. Every failure returns a file that is not open.
File File::OpenLocked(const std::string& path, FileAccess access, FileShare share, bool create) {
    File file;
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
        // No O_TRUNC: a file that another handle holds must not lose its contents before the lock says no.
        const int descriptor = OpenRegular(path, access, create);
        if (descriptor < 0) {
            return file;
        }
        const SharingResult sharing = AcquireSharing(descriptor, access, share);
        if (sharing == SharingResult::Granted && !StillNamedBy(descriptor, path)) {
            close(descriptor);
            continue;
        }
        if (sharing != SharingResult::Granted ||
            (create && !Counted([descriptor] { return ftruncate(descriptor, 0) == 0; }))) {
            close(descriptor);
            // Tells a sharing conflict from other failures; after a failed truncation this stays
            // false.
            file.state_->locked = sharing == SharingResult::Conflict;
            return file;
        }
        file.state_->descriptor = descriptor;
        file.state_->access = access;
        return file;
    }
    return file;
}

int File::Descriptor() const {
    return IsOpen() ? state_->descriptor : -1;
}

bool File::IsOpen() const {
    return state_ && state_->descriptor >= 0;
}

bool File::WasLocked() const {
    return state_ && state_->locked;
}

long File::Read(void* buffer, std::size_t count) {
    if (!state_ || !state_->CanRead()) {
        return -1;
    }
    // The count is capped because the result is a long.
    return state_->Read(static_cast<char*>(buffer), std::min<std::size_t>(count, LONG_MAX));
}

long File::Write(const void* buffer, std::size_t count) {
    if (!state_ || !state_->CanWrite()) {
        return -1;
    }
    return state_->Write(static_cast<const char*>(buffer), std::min<std::size_t>(count, LONG_MAX));
}

// Moves only the position and may go past the end, where a read returns 0. From the end of a
// 100-byte file, -10 gives 90, while -200 returns -1 and leaves the position as it was.
long File::Seek(long offset, SeekFrom from) {
    if (!IsOpen()) {
        return -1;
    }
    long long base = 0;
    if (from == SeekFrom::Current) {
        base = state_->position;
    } else if (from == SeekFrom::End) {
        base = Size();
        if (base < 0) {
            return -1;
        }
    }
    const long long target = base + offset;
    if (target < 0 || target > LONG_MAX) {
        return -1;
    }
    state_->position = static_cast<off_t>(target);
    return static_cast<long>(target);
}

long File::Tell() const {
    return IsOpen() ? static_cast<long>(state_->position) : -1;
}

// Flushes first, because fstat does not know of bytes still in the buffer.
long File::Size() {
    if (!IsOpen() || !state_->FlushBuffer()) {
        return -1;
    }
    struct stat info {};
    if (fstat(state_->descriptor, &info) != 0) {
        return -1;
    }
    return static_cast<long>(info.st_size);
}

// Nothing is flushed here, so pending writes do not yet show in the size and times. Each time
// becomes one count of nanoseconds: 1.5 seconds give 1500000000.
std::optional<FileIdentity> File::Identity() const {
    struct stat info {};
    if (!IsOpen() || fstat(state_->descriptor, &info) != 0) {
        return std::nullopt;
    }
    constexpr std::int64_t kNanoseconds = 1'000'000'000;
    return FileIdentity{info.st_dev, info.st_ino, info.st_size,
                        info.st_mtim.tv_sec * kNanoseconds + info.st_mtim.tv_nsec,
                        info.st_ctim.tv_sec * kNanoseconds + info.st_ctim.tv_nsec};
}

bool File::Truncate(long size) {
    if (!state_ || !state_->CanWrite() || size < 0 || !state_->FlushBuffer()) {
        return false;
    }
    // Read-ahead may hold bytes beyond the new end, so it is dropped; the position stays where it
    // was.
    state_->mode = State::Mode::Idle;
    state_->bufferFill = 0;
    const int descriptor = state_->descriptor;
    return Counted([descriptor, size] { return ftruncate(descriptor, size) == 0; });
}

bool File::Flush() {
    if (!IsOpen()) {
        return false;
    }
    if (state_->access == FileAccess::Read) {
        return true;
    }
    if (!state_->FlushBuffer()) {
        return false;
    }
    const int descriptor = state_->descriptor;
    // After a failed sync it is unknown which data reached the disk, so the handle takes no more
    // writes.
    if (!Counted([descriptor] { return fsync(descriptor) == 0; })) {
        state_->failed = true;
    }
    return !state_->failed;
}

// Pending bytes go out while the descriptor is still open. No result is returned, so a caller that
// must know whether they were written calls Flush first.
void File::Close() {
    if (!IsOpen()) {
        return;
    }
    state_->FlushBuffer();
    close(state_->descriptor);
    state_->descriptor = -1;
    state_->mode = State::Mode::Idle;
    state_->bufferFill = 0;
}

// True for whatever is not a directory, devices and FIFOs included. Links are followed, and a path
// that cannot be examined counts as missing.
bool FileExists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool DeleteFile(const std::string& path) {
    return unlink(path.c_str()) == 0;
}

// A negative value lifts the limit and 0 fails the next write of data. Buffered bytes count only
// when they are flushed.
void SetWriteFailureAfterBytesForTests(long long bytes) {
    WriteBudget() = bytes < 0 ? -1 : bytes;
}

// Exactly one call fails, and those after it succeed again. Counted asks here before each pwrite,
// ftruncate and fsync.
bool WriteCallFails() {
    WriteCallSeam& seam = WriteCalls();
    ++seam.calls;
    return seam.failing > 0 && seam.calls == seam.failing;
}

// Restarts the count, so n is relative to this moment; 0 or less only resets it.
void FailWriteCallForTests(long long n) {
    WriteCalls() = WriteCallSeam{n > 0 ? n : 0, 0};
}

long long WriteCallsForTests() {
    return WriteCalls().calls;
}

} // namespace platform
