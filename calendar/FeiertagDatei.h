#pragma once

#include "calendar/FeiertagSatz.h"
#include "platform/File.h"

#include <array>
#include <cstddef>
#include <span>
#include <string>

// KALVENTO.FTD: a 16-byte header ("kvftd", NUL, the 16-bit number 530, eight zero bytes) and the 100 slots of
// the table, 52 bytes each, little-endian.
constexpr std::size_t kFeiertagHeaderSize = 16;
constexpr std::size_t kFeiertagRecordSize = 52;
constexpr std::size_t kFeiertagFileSize = kFeiertagHeaderSize + kFeiertagSlots * kFeiertagRecordSize;

using FeiertagDateiBild = std::array<unsigned char, kFeiertagFileSize>;

FeiertagDateiBild EncodeHolidayFile(const FeiertagTabelleTyp& table);

// The header is not looked at. A short file fills only part of the table (the rest is zero), bytes beyond the
// table are ignored. Every name ends in a NUL and the last slot is kept free, so walks over the table end.
void DecodeHolidayFile(std::span<const unsigned char> bytes, FeiertagTabelleTyp& table);

// Reads from the file's start; false when it cannot be read at all.
bool ReadHolidayFile(platform::File& file, FeiertagTabelleTyp& table);
// Writes header and table from the file's start; false on any write error.
bool WriteHolidayFile(platform::File& file, const FeiertagTabelleTyp& table);

// False when the file cannot be opened; the table is then empty.
bool ReadHolidayFile(const std::string& path, FeiertagTabelleTyp& table);
// Writes the whole file beside the old one and then replaces it; false (old file kept) on any error.
bool WriteHolidayFile(const std::string& path, const FeiertagTabelleTyp& table);

// The holiday file lives in the program's directory. Where that directory cannot be written, the user's copy
// in the Windows directory takes its place once it exists; until then the installed file is read.
std::string HolidayFilePath();
std::string HolidayFileSavePath();
