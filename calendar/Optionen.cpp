/*
 * Defines the global options, the view state and the colour tables with their start values.
 * FarbTabelle is filled by a function call during static initialisation, so initialisers in other
 * files should not read it. DefaultColours serves both that first filling and any later return to
 * the built-in colours.
 */
#include "calendar/Optionen.h"

OptionenSatz Optionen;

std::int16_t ViewMode = VIEW_MONTH;
std::int16_t StartAM = 0;
std::int16_t StartPM = 12 * 60;
std::int16_t StepAM = 30;
std::int16_t StepPM = 30;
std::int16_t MinStdFontHeight = 6;
std::int16_t MaxStdFontHeight = 20;

const std::array<platform::Color, kColorPaletteSize> ColorPalette = {
    platform::Rgb(0, 0, 0),       platform::Rgb(128, 0, 0),     platform::Rgb(0, 128, 0),
    platform::Rgb(128, 128, 0),   platform::Rgb(0, 0, 128),     platform::Rgb(128, 0, 128),
    platform::Rgb(0, 128, 128),   platform::Rgb(128, 128, 128), platform::Rgb(192, 192, 192),
    platform::Rgb(255, 0, 0),     platform::Rgb(0, 255, 0),     platform::Rgb(255, 255, 0),
    platform::Rgb(0, 0, 255),     platform::Rgb(255, 0, 255),   platform::Rgb(0, 255, 255),
    platform::Rgb(255, 255, 255), platform::Rgb(224, 224, 224),
};

namespace {

// In the order of FarbIndex: item 0, public holidays, is red and item 5, very important
// appointments, is orange. A change of order there must be repeated here.
constexpr std::array<platform::Color, kViewElementCount> kViewElementColours = {
    platform::Rgb(255, 0, 0),     platform::Rgb(0, 0, 255),     platform::Rgb(0, 0, 0),
    platform::Rgb(128, 128, 0),   platform::Rgb(0, 0, 255),     platform::Rgb(255, 164, 0),
    platform::Rgb(128, 128, 128), platform::Rgb(224, 224, 224), platform::Rgb(192, 192, 192),
    platform::Rgb(255, 255, 195),
};
constexpr platform::Color kCategoryColour = platform::Rgb(224, 224, 224);

FarbTabelleTyp BuiltInTable() {
    FarbTabelleTyp table;
    DefaultColours(table);
    return table;
}

} // namespace

FarbTabelleTyp FarbTabelle = BuiltInTable();

void DefaultColours(FarbTabelleTyp& table) {
    for (int item = 0; item < kFarbTabelleSize; ++item) {
        // Items 10 to 25, the categories, all start with the same light grey.
        table[item].colour = item < kViewElementCount ? kViewElementColours[item] : kCategoryColour;
    }
}

// Each short name has room for two characters and its terminator.
char ShortDayNames[7][kShortDayNameSize] = {};
// Ten characters and a terminator: "Donnerstag" just fits.
char LongDayNames[8][kLongDayNameSize] = {};
