#pragma once

#include "platform/File.h"

namespace platform {

enum class SharingResult { Granted, Conflict, Failed };

// Takes the advisory locks that express an open file's access and sharing mode on the descriptor.
// They live as long as the open file description and are released when it is closed.
SharingResult AcquireSharing(int descriptor, FileAccess access, FileShare share);

// A temporary file is marked while it is being written, so that whoever clears away the temporaries
// that a crash left behind leaves it alone. The mark goes with the open file description.
void MarkBeingWritten(int descriptor);
void UnmarkBeingWritten(int descriptor);
// True when another open file description holds the mark, or when the file system cannot tell.
bool IsBeingWritten(int descriptor);

} // namespace platform
