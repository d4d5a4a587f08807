/*
 * Moves label formats between the settings and an EtikettenFormatSatz, one numbered section for
 * each slot. Whether a slot is taken depends on its stored name alone, so the searches by name and
 * for a free slot both go through LabelFormatName. Numbers are clamped on reading, not on writing,
 * so a value changed by hand in the settings still ends up in range. The reader and the writer
 * must agree on each key's spelling.
 */
#include "ui/EtikettenFormat.h"

#include "calendar/Settings.h"
#include "platform/Charset.h"
#include "ui/FormatSlots.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

EtikettenFormatSatz CurrentEtikettenFormat;

namespace {

// Text without a leading number gives 0 and "12x" gives 12; the callers clamp the result, so 0
// becomes 1 for columns and rows.
long ReadNumber(const std::string& path, const char* key, const char* defaultValue) {
    const std::string text = ReadSetting(path, key, defaultValue);
    return std::strtol(text.c_str(), nullptr, 10);
}

// A missing key counts as set; a stored text other than exactly "1" counts as not set.
bool ReadFlag(const std::string& path, const char* key) {
    return ReadSetting(path, key, "1") == "1";
}

std::string LineKey(int n) {
    char key[16];
    std::snprintf(key, sizeof key, "Line%02d", n);
    return key;
}

} // namespace

std::int16_t SaneLabelLength(long value) {
    return static_cast<std::int16_t>(std::clamp<long>(value, 0, kLargestLabelLength));
}

std::int16_t SaneLabelCount(long value) {
    return static_cast<std::int16_t>(std::clamp<long>(value, 1, kLargestLabelCount));
}

// Slot 7 gives the section Label07 under Address.
std::string LabelFormatPath(int slot) {
    char section[16];
    std::snprintf(section, sizeof section, "Label%02d", slot);
    return std::string(SETTINGS_ROOT) + "Address\\" + section;
}

std::string LabelFormatName(int slot) {
    return ReadSetting(LabelFormatPath(slot), "LabelName", "").substr(0, kLabelNameLength);
}

int FindLabelFormat(std::string_view name) {
    return FindFormatSlot(kFirstLabelSlot, kLastLabelSlot, LabelFormatName, name);
}

int FreeLabelFormatSlot() {
    return FreeFormatSlot(kFirstLabelSlot, kLastLabelSlot, LabelFormatName);
}

void ReadLabelFormat(int slot, EtikettenFormatSatz& format) {
    const std::string path = LabelFormatPath(slot);
    const std::string name = ReadSetting(path, "LabelName", kDefaultLabelName).substr(0, kLabelNameLength);
    // The name was cut to 39 characters, so with its terminating zero it just fills the 40 bytes
    // of format.name.
    std::memcpy(format.name, name.c_str(), name.size() + 1);
    format.leftMargin = SaneLabelLength(ReadNumber(path, "LeftMargin", "80"));
    format.topMargin = SaneLabelLength(ReadNumber(path, "TopMargin", "160"));
    format.width = SaneLabelLength(ReadNumber(path, "Wide", "640"));
    format.height = SaneLabelLength(ReadNumber(path, "Height", "380"));
    format.horizGap = SaneLabelLength(ReadNumber(path, "HorizDistance", "20"));
    format.vertGap = SaneLabelLength(ReadNumber(path, "VertDistance", "0"));
    format.cols = SaneLabelCount(ReadNumber(path, "Cols", "3"));
    format.rows = SaneLabelCount(ReadNumber(path, "Rows", "7"));
    const long lines = std::clamp<long>(ReadNumber(path, "Lines", "0"), 0, kMaxLabelLines);
    // The record may still hold the lines of another format, which must not stay in front of the
    // new ones.
    format.lines.clear();
    for (int n = 1; n <= lines; ++n) {
        format.lines.push_back(ReadSetting(path, LineKey(n), "").substr(0, kMaxLabelLineLength));
    }
    // The key is spelled this way in the writer and in the first-start format too; changing it in
    // one place would make saved flags read as the default.
    format.printEmptyLines = ReadFlag(path, "PrintEmtyLines") ? 1 : 0;
    format.printSpaces = ReadFlag(path, "PrintSpaces") ? 1 : 0;
}

void WriteLabelFormat(int slot, const EtikettenFormatSatz& format, int lineCount,
                      const std::vector<std::string>& lines) {
    const std::string path = LabelFormatPath(slot);
    const std::pair<const char*, int> numbers[] = {
        {"LeftMargin", format.leftMargin},
        {"TopMargin", format.topMargin},
        {"Wide", format.width},
        {"Height", format.height},
        {"HorizDistance", format.horizGap},
        {"VertDistance", format.vertGap},
        {"Cols", format.cols},
        {"Rows", format.rows},
        {"Lines", lineCount},
    };
    WriteSetting(path, "LabelName", format.name);
    for (const auto& [key, value] : numbers) {
        WriteSetting(path, key, std::to_string(value));
    }
    // Bounded by the vector as well, since lineCount comes separately and may exceed it. Line keys
    // beyond this number are not touched.
    const int written = std::min({lineCount, kMaxLabelLines, static_cast<int>(lines.size())});
    for (int n = 1; n <= written; ++n) {
        // Keys count from 1 and the vector from 0: Line01 holds lines[0].
        WriteSetting(path, LineKey(n), lines[static_cast<std::size_t>(n - 1)].substr(0, kMaxLabelLineLength));
    }
    WriteSetting(path, "PrintEmtyLines", format.printEmptyLines != 0 ? "1" : "0");
    WriteSetting(path, "PrintSpaces", format.printSpaces != 0 ? "1" : "0");
}
