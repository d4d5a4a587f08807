#pragma once

#include "platform/File.h"

namespace platform {

enum class SharingResult { Granted, Conflict, Failed };

// Takes the advisory locks that express an open file's access and sharing mode on the descriptor.
// They live as long as the open file description and are released when it is closed.
SharingResult AcquireSharing(int descriptor, FileAccess access, FileShare share);

} // namespace platform
