/*
 * Keeps named print formats in the settings store, each in a numbered section of its own, and
 * writes the general print settings one level above them. A slot is looked up by the name stored
 * in it, then read, written or deleted by its number. Stored numbers are checked on reading, so a
 * damaged entry falls back to a default.
 */
#include "ui/DruckFormat.h"

#include "calendar/Settings.h"
#include "platform/Charset.h"
#include "ui/FormatSlots.h"

#include <cstdio>
#include <cstdlib>

DruckFormat CurrentDruckFormat;

namespace {

constexpr char kPrintPath[] = "Software\\kvr\\Kalvento\\Print";
constexpr std::size_t kNameReadSize = 80;

// Text that is not a number gives 0, which the range checks below accept as a value.
long ReadNumber(const std::string& path, const char* key, const char* defaultValue) {
    return std::atol(ReadSetting(path, key, defaultValue).c_str());
}

} // namespace

std::string PrintFormatPath(int slot) {
    char path[64];
    // Two digits with a leading zero: slot 3 becomes Format03.
    std::snprintf(path, sizeof path, "%s\\Format%02d", kPrintPath, slot);
    return path;
}

// A slot without a stored name gives an empty string.
std::string PrintFormatName(int slot) {
    char name[kNameReadSize];
    ReadSetting(PrintFormatPath(slot), "FormatName", "", name, sizeof name);
    return name;
}

int FindPrintFormat(std::string_view name) {
    return FindFormatSlot(kFirstFormatSlot, kLastFormatSlot, PrintFormatName, name);
}

int FreePrintFormatSlot() {
    return FreeFormatSlot(kFirstFormatSlot, kLastFormatSlot, PrintFormatName);
}

// The range is checked on the long before the cast; 70000 cast first would wrap to 4464 and could
// pass as a margin.
std::int16_t SaneMargin(long value) {
    return value < 0 || value > kLargestMargin ? kDefaultMargin : static_cast<std::int16_t>(value);
}

std::int16_t SaneFontHeight(long value) {
    return value < 0 || value > kLargestFontHeight ? 0 : static_cast<std::int16_t>(value);
}

// Leaves the name unset; PrintFormatName reads it.
DruckFormat ReadPrintFormat(int slot) {
    const std::string path = PrintFormatPath(slot);
    DruckFormat format;
    format.leftMargin = SaneMargin(ReadNumber(path, "LeftMargin", "200"));
    format.topMargin = SaneMargin(ReadNumber(path, "TopMargin", "200"));
    format.rightMargin = SaneMargin(ReadNumber(path, "RightMargin", "200"));
    format.bottomMargin = SaneMargin(ReadNumber(path, "BottomMargin", "200"));
    // Only the first character counts.
    format.colored = ReadSetting(path, "Colors", "0").starts_with('1') ? 1 : 0;
    format.fontHeight = SaneFontHeight(ReadNumber(path, "FontHeight", "0"));
    const long mode = ReadNumber(path, "Mode", "0");
    // -1 marks an unusable mode, since 0 would already mean the day page.
    format.mode = mode >= 0 && mode <= DM_LIST_WITH_ADDRESSES ? static_cast<std::int16_t>(mode) : -1;
    return format;
}

void WritePrintFormat(int slot, const DruckFormat& format) {
    const std::string path = PrintFormatPath(slot);
    // The keys must match those in ReadPrintFormat.
    const std::pair<const char*, int> numbers[] = {
        {"LeftMargin", format.leftMargin},
        {"TopMargin", format.topMargin},
        {"RightMargin", format.rightMargin},
        {"BottomMargin", format.bottomMargin},
        {"Colors", format.colored},
        {"FontHeight", format.fontHeight},
        {"Mode", format.mode},
    };
    WriteSetting(path, "FormatName", format.name);
    for (const auto& [key, value] : numbers) {
        WriteSetting(path, key, std::to_string(value));
    }
}

void DeletePrintFormat(int slot) {
    DeleteSettingSection(PrintFormatPath(slot));
}

void WriteGeneralPrintSettings(const DruckEinstellungSatz& settings) {
    char margins[48];
    // All four margins share one value in the order left, top, right, bottom, unlike the separate
    // keys of a format.
    std::snprintf(margins, sizeof margins, "%d,%d,%d,%d", settings.leftMargin, settings.topMargin,
                  settings.rightMargin, settings.bottomMargin);
    WriteSetting(kPrintPath, "Margins", margins);
    WriteSetting(kPrintPath, "FontHeight", std::to_string(settings.FontHeight));
    WriteSetting(kPrintPath, "Colored", std::to_string(settings.Colored));
}
