/*
 * Fills the section of label slot 1 with a ready-made format, under the same keys that
 * ReadLabelFormat uses. Its template lines are put together from language texts, so the
 * placeholders carry names in the program's language.
 */
#include "ui/FirstStartLabel.h"

#include "calendar/LangText.h"
#include "calendar/Settings.h"

#include <string>

namespace {

const std::string kLabelPath = std::string(SETTINGS_ROOT) + "Address\\Label01";

// A language text between guillemets (Windows-1252 0xAB and 0xBB).
std::string Placeholder(unsigned textNumber) {
    return "\xAB" + std::string(LoadLangText(textNumber)) + "\xBB";
}

std::string PlaceholderLine(unsigned first, unsigned second, unsigned third) {
    return Placeholder(first) + " " + Placeholder(second) + " " + Placeholder(third);
}

} // namespace

// A missing entry counts as a first start, because the default is "1".
bool IsFirstStart() {
    return ReadSetting(std::string(SETTINGS_ROOT) + "General", "FirstStart", "1").starts_with('1');
}

void WriteFirstStartLabelFormat() {
    // The number under Lines must match the LineNN entries below it, as the reader takes only that
    // many.
    const std::pair<const char*, std::string> values[] = {
        {"LabelName", "L7160 (63,5x38,1)"},
        {"LeftMargin", "80"},
        {"TopMargin", "160"},
        {"Wide", "640"},
        {"Height", "380"},
        {"HorizDistance", "20"},
        {"VertDistance", "0"},
        {"Cols", "3"},
        {"Rows", "7"},
        {"Lines", "3"},
        {"Line01", PlaceholderLine(1605, 1607, 1606)},
        {"Line02", Placeholder(1608)},
        {"Line03", PlaceholderLine(1609, 1610, 1611)},
        {"PrintEmtyLines", "1"},
        {"PrintSpaces", "1"},
    };
    for (const auto& [key, value] : values) {
        WriteSetting(kLabelPath, key, value);
    }
}
