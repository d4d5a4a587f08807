#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Initialisation files with the semantics the organiser relies on: a file name without a directory lives
// in the Windows directory; section and key names match without regard to case; a missing file, section
// or key gives the caller's default; blanks around a value and one pair of enclosing quotes are dropped;
// the result is cut to the buffer (size - 1 bytes and a NUL). Texts are Windows-1252 bytes.

// Returns the number of bytes copied into the buffer, without the NUL.
std::size_t ReadProfileString(std::string_view file, std::string_view section, std::string_view key,
                              std::string_view defaultValue, char* buffer, std::size_t size);
std::string ReadProfileString(std::string_view file, std::string_view section, std::string_view key,
                              std::string_view defaultValue);
// The leading decimal number of the value (sign allowed), or the default when there is none.
int ReadProfileInt(std::string_view file, std::string_view section, std::string_view key, int defaultValue);

// Creates file and section on the first write and keeps every other line as it was; false when the file
// could not be written, in which case the file on disk is unchanged.
bool WriteProfileString(std::string_view file, std::string_view section, std::string_view key,
                        std::string_view value);

// While one is alive, writes go to disk together, one safe replace per file when the outermost batch
// ends; reads in between see the written values. A write in a batch answers whether the file can be
// replaced; should the final replace still fail, the file on disk stays as it was before the batch.
class ProfileWriteBatch {
public:
    ProfileWriteBatch();
    ~ProfileWriteBatch();
    ProfileWriteBatch(const ProfileWriteBatch&) = delete;
    ProfileWriteBatch& operator=(const ProfileWriteBatch&) = delete;
};

} // namespace platform
