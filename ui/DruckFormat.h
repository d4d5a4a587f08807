#pragma once

#include "ui/DruckEinstellung.h"

#include <cstdint>
#include <string>
#include <string_view>

// A saved print format: margins in tenths of a millimetre, colour, the mean font height and the page kind.
struct DruckFormat {
    std::int16_t leftMargin = 0;
    std::int16_t topMargin = 0;
    std::int16_t rightMargin = 0;
    std::int16_t bottomMargin = 0;
    std::uint8_t colored = 0;
    std::int16_t fontHeight = 0;
    std::int16_t mode = 0;
    char name[40] = "";
};

// The format the print dialog works on; it keeps its values from one opening to the next.
extern DruckFormat CurrentDruckFormat;

// Formats live in slots 1 to 98; slot 99 is listed but never used.
constexpr int kFirstFormatSlot = 1;
constexpr int kLastFormatSlot = 98;
constexpr int kLastListedFormatSlot = 99;
constexpr std::size_t kFormatNameLength = 39;

std::string PrintFormatPath(int slot);
// The slot's name, empty when the slot is free (or deleted).
std::string PrintFormatName(int slot);
// The slot 1 to 98 whose name equals name without regard to case; 0 for none.
int FindPrintFormat(std::string_view name);
// The first slot 1 to 98 without a name; 0 when all are taken.
int FreePrintFormatSlot();
// The slot's numbers; values no page can take read as the built-in ones.
DruckFormat ReadPrintFormat(int slot);
// Writes the name and the numbers, in the order the file has always had them.
void WritePrintFormat(int slot, const DruckFormat& format);
void DeletePrintFormat(int slot);

// Print values from the file or typed: a margin that is negative or wider than any sheet becomes the
// built-in 2 cm, a font height outside 0 to 72 points becomes 0 (derived from the page).
constexpr std::int16_t kDefaultMargin = 200;
constexpr int kLargestMargin = 10000;
constexpr int kLargestFontHeight = 72;
std::int16_t SaneMargin(long value);
std::int16_t SaneFontHeight(long value);

// Writes margins, font height and colour of the settings into the section Print.
void WriteGeneralPrintSettings(const DruckEinstellungSatz& settings);
