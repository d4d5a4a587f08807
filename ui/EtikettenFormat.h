#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The label format being worked on: lengths in tenths of a millimetre, the sheet's grid, the page range,
// the two printing flags and copies of the template lines.
struct EtikettenFormatSatz {
    std::int16_t leftMargin = 80;
    std::int16_t topMargin = 160;
    std::int16_t width = 640;
    std::int16_t height = 380;
    std::int16_t horizGap = 20;
    std::int16_t vertGap = 0;
    std::int16_t cols = 3;
    std::int16_t rows = 7;
    std::int16_t firstPage = 1; // 0: every page
    std::int16_t lastPage = 1;
    std::uint8_t printEmptyLines = 1;
    std::uint8_t printSpaces = 1;
    char name[40] = "";
    std::uint16_t groupMask = 0;
    std::vector<std::string> lines; // at most kMaxLabelLines, each at most kMaxLabelLineLength
};

// Filled by the label dialog, read by the label printout; it lives for the whole run.
extern EtikettenFormatSatz CurrentEtikettenFormat;

constexpr int kFirstLabelSlot = 1;
constexpr int kLastLabelSlot = 98;
constexpr int kLastListedLabelSlot = 99;
constexpr std::size_t kLabelNameLength = 39;
constexpr int kMaxLabelLines = 70;
constexpr std::size_t kMaxLabelLineLength = 255;
constexpr char kDefaultLabelName[] = "L7160 (63,5x38,1)";

// Lengths from the file or typed that no sheet can take are clamped: none below 0, none beyond 1 m.
// Columns and rows are kept within 1 to 99, so that no product of them or page number can overflow.
constexpr int kLargestLabelLength = 10000;
constexpr int kLargestLabelCount = 99;
std::int16_t SaneLabelLength(long value);
std::int16_t SaneLabelCount(long value);

std::string LabelFormatPath(int slot);
// The slot's name, empty when the slot is free (or deleted).
std::string LabelFormatName(int slot);
// The slot 1 to 98 whose name equals name without regard to case; 0 for none.
int FindLabelFormat(std::string_view name);
// The first slot 1 to 98 without a name; 0 when all are taken.
int FreeLabelFormatSlot();

// The saved format of the slot (name, numbers, flags and template lines), with the built-in values for
// keys it lacks; the page range and the group mask are left as they are.
void ReadLabelFormat(int slot, EtikettenFormatSatz& format);
// Writes the format's name, numbers and flags; Lines is lineCount, and the lines up to the 70th are written.
void WriteLabelFormat(int slot, const EtikettenFormatSatz& format, int lineCount,
                      const std::vector<std::string>& lines);
