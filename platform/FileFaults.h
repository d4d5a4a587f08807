#pragma once

namespace platform {

// Every call of the file layer that changes something on disk asks this first: true when the test seam
// makes exactly this call fail. It counts the call either way.
bool WriteCallFails();

} // namespace platform
