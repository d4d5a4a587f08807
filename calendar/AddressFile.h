#pragma once

#include "calendar/RecordFileFormat.h"

#include <array>
#include <cstddef>

// The fields of an address file in file order: the 28 texts, the two dates as year, month and day, SORT, ID,
// FLAGS, BLOCKS and the notes BEMERK.
constexpr std::size_t kAdressFelderCount = 39;
extern const std::array<recordfile::DbfFieldDef, kAdressFelderCount> AdressFelder;

constexpr int kAddressFileVersion = 592;
constexpr int kAddressDbaseVersion = 601;
constexpr int kOwnAddressHeaderLength = 64 + 39 * 32 + 1;   // 1313
constexpr int kDbaseAddressHeaderLength = 32 + 39 * 32 + 1; // 1281
constexpr int kInlineAddressRecordLength = 1011;
constexpr int kDbaseAddressRecordLength = 922;
// dBase III declares a field's length in one byte.
constexpr int kDbaseNotesLength = 255;
