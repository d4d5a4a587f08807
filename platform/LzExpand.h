#pragma once

#include "platform/File.h"

#include <string>
#include <string_view>

namespace platform {

// Results below zero of the expansion, in the numbering of the original expansion library.
constexpr long LZERROR_READ = -3;
constexpr long LZERROR_WRITE = -4;
constexpr long LZERROR_BADVALUE = -7;
constexpr long LZERROR_UNKNOWNALG = -8;

// Expands a file of an installation disk: the "SZDD" form that compress.exe and Debian's mscompress write
// (LZSS, mode 'A'), or, without that signature, the bytes as they stand. Appends to output and returns
// the number of bytes it appended, or an LZERROR value when the stream is truncated, corrupt or of an
// unknown mode. The length in the header counts: bytes past it are dropped, a stream that ends short of it
// is an error.
long LzExpand(std::string_view input, std::string& output);

// Reads all of source, expands it and writes the result to target; the byte count or an LZERROR value.
long LzCopy(File& source, File& target);

} // namespace platform
