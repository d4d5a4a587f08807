#include "platform/FileSharing.h"

#include <fcntl.h>

#include <cerrno>
#include <utility>

namespace platform {

namespace {

// Each open announces what it does and what it refuses by a shared lock on one marker byte each, far
// beyond any real data. A new open then looks for others that refuse what it does, or do what it
// refuses. Shared locks never block one another, so two readers that both deny writing coexist, as on
// the original platform. When two conflicting opens race, both see the other's mark and both fail,
// never both succeed.
constexpr off_t kMarkerBase = 0x7FFFFFFF00000000LL;
constexpr off_t kReadAccess = kMarkerBase;
constexpr off_t kWriteAccess = kMarkerBase + 1;
constexpr off_t kDeniesRead = kMarkerBase + 2;
constexpr off_t kDeniesWrite = kMarkerBase + 3;
constexpr off_t kBeingWritten = kMarkerBase + 8;

struct flock MarkerLock(short type, off_t marker) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = marker;
    lock.l_len = 1;
    return lock;
}

bool LocksUnsupported(int error) {
    return error == ENOLCK || error == EINVAL || error == EOPNOTSUPP || error == ENOSYS || error == EBADF;
}

enum class MarkResult { Marked, Blocked, Unsupported, Failed };

MarkResult Mark(int descriptor, off_t marker) {
    struct flock lock = MarkerLock(F_RDLCK, marker);
    if (fcntl(descriptor, F_OFD_SETLK, &lock) == 0) {
        return MarkResult::Marked;
    }
    if (errno == EAGAIN || errno == EACCES) {
        return MarkResult::Blocked; // another program holds the marker exclusively
    }
    return LocksUnsupported(errno) ? MarkResult::Unsupported : MarkResult::Failed;
}

// True when another open file description holds the marker.
bool OthersHold(int descriptor, off_t marker) {
    struct flock lock = MarkerLock(F_WRLCK, marker);
    if (fcntl(descriptor, F_OFD_GETLK, &lock) != 0) {
        return false;
    }
    return lock.l_type != F_UNLCK;
}

struct Intent {
    bool reads;
    bool writes;
    bool deniesRead;
    bool deniesWrite;
};

Intent IntentOf(FileAccess access, FileShare share) {
    return {access != FileAccess::Write, access != FileAccess::Read, share == FileShare::Exclusive,
            share != FileShare::DenyNone};
}

} // namespace

SharingResult AcquireSharing(int descriptor, FileAccess access, FileShare share) {
    const Intent intent = IntentOf(access, share);
    const std::pair<bool, off_t> marks[] = {{intent.reads, kReadAccess},
                                            {intent.writes, kWriteAccess},
                                            {intent.deniesRead, kDeniesRead},
                                            {intent.deniesWrite, kDeniesWrite}};
    for (const auto& [wanted, marker] : marks) {
        if (!wanted) {
            continue;
        }
        const MarkResult result = Mark(descriptor, marker);
        if (result == MarkResult::Unsupported) {
            // A file system without locks (some network mounts) still lets the user work.
            return SharingResult::Granted;
        }
        if (result != MarkResult::Marked) {
            return result == MarkResult::Blocked ? SharingResult::Conflict : SharingResult::Failed;
        }
    }
    const bool conflict = (intent.reads && OthersHold(descriptor, kDeniesRead)) ||
                          (intent.writes && OthersHold(descriptor, kDeniesWrite)) ||
                          (intent.deniesRead && OthersHold(descriptor, kReadAccess)) ||
                          (intent.deniesWrite && OthersHold(descriptor, kWriteAccess));
    return conflict ? SharingResult::Conflict : SharingResult::Granted;
}

void MarkBeingWritten(int descriptor) {
    struct flock lock = MarkerLock(F_WRLCK, kBeingWritten);
    fcntl(descriptor, F_OFD_SETLK, &lock);
}

void UnmarkBeingWritten(int descriptor) {
    struct flock lock = MarkerLock(F_UNLCK, kBeingWritten);
    fcntl(descriptor, F_OFD_SETLK, &lock);
}

bool IsBeingWritten(int descriptor) {
    struct flock lock = MarkerLock(F_RDLCK, kBeingWritten);
    return fcntl(descriptor, F_OFD_GETLK, &lock) != 0 || lock.l_type != F_UNLCK;
}

} // namespace platform
