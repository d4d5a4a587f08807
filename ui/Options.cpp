/*
 * Moves the program's options between the settings store and the globals that hold them. Loading
 * reads text with a default, parses it leniently and replaces values outside their bounds by
 * built-in ones, so a damaged settings file still yields usable options. Saving writes the same
 * keys in the form the loaders parse, which means that a change to a key, unit or order on one
 * side needs the same change on the other. Colours are built up in layers, so the order of the
 * steps in LoadOptions matters.
 */
#include "ui/Options.h"

#include "calendar/Benutzer.h"
#include "calendar/LangText.h"
#include "calendar/Optionen.h"
#include "calendar/SettingValues.h"
#include "calendar/Settings.h"
#include "platform/Profile.h"
#include "ui/StartupGlobals.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>

namespace {

std::string SectionPath(std::string_view section) {
    return std::string(SETTINGS_ROOT) + std::string(section);
}

// The default is text like a stored value, so both pass through the same parsing and range checks
// in the callers.
std::string ReadOption(std::string_view section, std::string_view key, std::string_view defaultValue) {
    return ReadSetting(SectionPath(section), key, defaultValue);
}

void WriteOption(std::string_view section, std::string_view key, const std::string& value) {
    // The store's result is ignored: a failed write leaves the file as it was.
    WriteSetting(SectionPath(section), key, value);
}

void WriteNumber(std::string_view section, std::string_view key, int value) {
    WriteOption(section, key, std::to_string(value));
}

// Looks at the first character only: "1" and "10" are true, while "2" and " 1" are false.
bool FlagByOne(const std::string& text) {
    return !text.empty() && text.front() == '1';
}
// True for any number other than 0, so "2" and "-1" count as set, unlike in FlagByOne; text
// without digits is false.
bool FlagByNumber(const std::string& text) {
    return LeadingDecimal(text) != 0;
}

// A value out of range is not clamped but replaced: with bounds 6 to 24 and built-in 6, "30" gives
// 6, not 24. The test runs on the wide value, so 65542 cannot wrap round to a valid 6 in the cast.
// Bounds and built-in value must themselves fit 16 bits. Text without a number counts as 0 and is
// then tested like any other value.
std::int16_t NumberInRange(const std::string& text, int lowest, int highest, int builtIn) {
    const long long value = LeadingDecimal(text);
    return static_cast<std::int16_t>(value < lowest || value > highest ? builtIn : value);
}

// Cuts the text to Size - 1 bytes, so there is always room for the terminator; a field of 256
// takes at most 255 bytes.
template <std::size_t Size> void CopyCut(char (&field)[Size], std::string_view text) {
    const std::size_t length = std::min(text.size(), Size - 1);
    std::memcpy(field, text.data(), length);
    field[length] = '\0';
}

// Category indices start at 0 but the keys at 1: category 0 gives "Layer01" and category 11 gives
// "Layer12". The two digits hold up to category 98.
std::string LayerKey(int category) {
    const int number = category + 1;
    return std::string("Layer") + static_cast<char>('0' + number / 10) + static_cast<char>('0' + number % 10);
}

// Gives red, green and blue in decimal, such as "224,224,224", the same form as the default text
// for category colours.
std::string ColourText(platform::Color colour) {
    return std::to_string(platform::RedOf(colour)) + "," + std::to_string(platform::GreenOf(colour)) + "," +
           std::to_string(platform::BlueOf(colour));
}

// Keys of the view elements by item; they are matched by name, so items 7 and 8 keep their own key.
constexpr std::array<const char*, kViewElementCount> kViewElementKeys = {
    "PublicHolidays",        "WeekDays",
    "AppointmentsNormal",    "AppointmentsLessImportant",
    "AppointmentsImportant", "AppointmentsVeryImportant",
    "AppointmentsFinished",  "BackgroundAppointments",
    "BackgroundProgram",     "BackgroundToday",
};

// First of a run of consecutive string ids, one per item: view element 3 is named by 1268,
// category 3 by 1278.
constexpr int kFirstViewElementName = 1265;
constexpr int kFirstCategoryName = 1275;

// Bounds that the option dialogs enforce; a value read outside them takes the built-in value.
constexpr int kMinFontHeight = 6;
constexpr int kMaxFontHeight = 24;
constexpr int kMinEverYear = 2;
constexpr int kMaxEverYear = 100;

void LoadGeneralOptions() {
    Optionen.AutoBackup = FlagByOne(ReadOption("General", "AutoBackup", "1"));
    Optionen.AutoSave = FlagByOne(ReadOption("General", "AutoSave", "0"));
    Optionen.AutoFinished = FlagByNumber(ReadOption("General", "AutoFinished", "1"));
    Optionen.MoveManuelTerm = FlagByNumber(ReadOption("General", "MoveManuelTerm", "0"));
    // For the three alarm times -1 is both the lowest accepted value and the built-in one, so "-5"
    // or a number above INT16_MAX ends up as -1.
    Optionen.DefaultAlarmtimeDay =
        NumberInRange(ReadOption("General", "DefaultAlarmtimeDay", "-1"), -1, INT16_MAX, -1);
    Optionen.DefaultAlarmtimeHour =
        NumberInRange(ReadOption("General", "DefaultAlarmtimeHour", "-1"), -1, INT16_MAX, -1);
    Optionen.DefaultAlarmtimeMinute =
        NumberInRange(ReadOption("General", "DefaultAlarmtimeMinute", "-1"), -1, INT16_MAX, -1);
    Optionen.DefaultLayer =
        NumberInRange(ReadOption("General", "DefaultLayer", "0"), 0, kCategoryCount - 1, 0);
}

// The two flags are single characters at positions 0 and 2, so "1,0" sets the first and clears the
// second. Text that is too short leaves the flag at that position false.
void LoadBussUndBettag() {
    const std::string day2 = ReadOption("View", "Day2", "1,0");
    CurrentUser.showBusstag = day2.size() > 0 && day2[0] == '1';
    CurrentUser.busstagPublic = day2.size() > 2 && day2[2] == '1';
}

void LoadFontHeights() {
    MinStdFontHeight =
        NumberInRange(ReadOption("View", "MinStdFontHeight", "6"), kMinFontHeight, kMaxFontHeight, 6);
    MaxStdFontHeight =
        NumberInRange(ReadOption("View", "MaxStdFontHeight", "20"), kMinFontHeight, kMaxFontHeight, 20);
    // Each height may be in range while the pair is reversed, such as 22 and 10. Both then return
    // to their built-in values, so the minimum never exceeds the maximum.
    if (MinStdFontHeight > MaxStdFontHeight) {
        MinStdFontHeight = 6;
        MaxStdFontHeight = 20;
    }
}

// View\Colors: palette indices by item, separated by commas. Indices outside the palette are ignored.
void LoadPaletteColours(const std::string& list) {
    // With "-1,,1" item 0 keeps its colour, item 1 gets palette entry 0 because an empty field
    // reads as 0, and item 2 gets entry 1. Items beyond the end of the list keep their colours.
    std::size_t start = 0;
    for (int item = 0; item < kFarbTabelleSize && start < list.size(); ++item) {
        std::size_t comma = list.find(',', start);
        if (comma == std::string::npos) {
            // The last field has no comma after it; taking the end of the list puts start past the
            // end below and so finishes the loop.
            comma = list.size();
        }
        const long long index = LeadingDecimal(std::string_view(list).substr(start, comma - start));
        if (index >= 0 && index < kColorPaletteSize) {
            FarbTabelle[item].colour = ColorPalette[index];
        }
        start = comma + 1;
    }
}

// Runs after the palette list: a colour stored under the element's own key replaces the one from
// the list, and an empty value leaves it alone. The names come from the language strings and are
// not read from the settings.
void LoadViewElementColours() {
    for (int item = 0; item < kViewElementCount; ++item) {
        const std::string value = ReadOption("Colors", kViewElementKeys[item], "");
        if (!value.empty()) {
            FarbTabelle[item].colour = ParseColor(value);
        } else if (item == FARB_BACKGROUND_APPOINTMENTS) {
            // Records that this element has no colour under its own key, even if the palette list
            // has given it one. The flag is only ever set here, not cleared.
            Optionen.BackgroundAppointmentsUnset = 1;
        }
        CopyCut(FarbTabelle[item].name, LoadLangText(kFirstViewElementName + item));
    }
}

// Unlike the view elements, a category has a default colour text, so the default replaces whatever
// the palette list put into the entry. Only an empty value keeps the earlier colour. The name
// falls back to the language string of the category.
void LoadCategoryColoursAndNames() {
    for (int category = 0; category < kCategoryCount; ++category) {
        const std::string key = LayerKey(category);
        FarbSatz& entry = FarbTabelle[kFirstCategoryItem + category];
        const std::string colour = ReadOption("Colors", key, "224,224,224");
        if (!colour.empty()) {
            entry.colour = ParseColor(colour);
        }
        const std::string defaultName = LoadLangText(kFirstCategoryName + category);
        CopyCut(entry.name, ReadOption("Layer", key, defaultName));
    }
}

// Start times are stored as clock digits but held as minutes since midnight: 830 becomes 8 * 60 +
// 30 = 510. The last two digits are not checked, so 175 becomes 60 + 75 = 135.
long long HoursAndMinutesToMinutes(long long hhmm) {
    return hhmm / 100 * 60 + hhmm % 100;
}
// The inverse for saving: 510 minutes become 8 * 100 + 30 = 830.
int MinutesToHoursAndMinutes(int minutes) {
    return minutes / 60 * 100 + minutes % 60;
}

// A column starts within the day and its slots follow one another.
bool IsValidGridColumn(long long start, long long step) {
    return start >= 0 && start < 1440 && step >= 1 && step < 1440;
}

bool IsValidDayGrid(long long startAM, long long stepAM, long long startPM, long long stepPM) {
    return IsValidGridColumn(startAM, stepAM) && IsValidGridColumn(startPM, stepPM);
}

// Position 0 belongs to priority code 1 and position 1 to code 0, so the file for code 1 is stored
// as WavAlarm1 and that for code 0 as WavAlarm2. The order must stay equal to the one in
// LoadAlarmSounds, or a save and a load would swap sounds.
void WriteAlarmSounds(const AlarmSounds& sounds) {
    // Key order and WavAlarm positions run by priority code 1, 0, 2, 3.
    constexpr int kKeyOrder[kPriorityCount] = {1, 0, 2, 3};
    std::string flags;
    for (int position = 0; position < kPriorityCount; ++position) {
        flags += (position > 0 ? "," : "") + std::to_string(sounds.SoundOn[kKeyOrder[position]] ? 1 : 0);
    }
    WriteOption("Sound", "WavAlarm", flags);
    for (int position = 0; position < kPriorityCount; ++position) {
        const std::string key = "WavAlarm" + std::to_string(position + 1);
        WriteOption("Sound", key, sounds.WavFile[kKeyOrder[position]]);
    }
}

// The starts go back from minutes to clock digits, while the steps are stored as plain minutes.
// EverYear is held one lower than it is stored, so 1 is added here to undo the subtraction in
// LoadOptions.
void WriteViewGrid() {
    WriteNumber("View", "StartAM", MinutesToHoursAndMinutes(StartAM));
    WriteNumber("View", "StartPM", MinutesToHoursAndMinutes(StartPM));
    WriteNumber("View", "StepAM", StepAM);
    WriteNumber("View", "StepPM", StepPM);
    WriteNumber("View", "EverYear", Optionen.EverYear + 1);
    WriteNumber("View", "BoldFont", Optionen.BoldFont);
    WriteNumber("View", "LargeDialogs", Optionen.LargeDialogs);
}

void WriteGeneralOptions() {
    WriteNumber("General", "AutoFinished", Optionen.AutoFinished);
    WriteNumber("General", "MoveManuelTerm", Optionen.MoveManuelTerm);
    WriteNumber("General", "DefaultAlarmtimeDay", Optionen.DefaultAlarmtimeDay);
    WriteNumber("General", "DefaultAlarmtimeHour", Optionen.DefaultAlarmtimeHour);
    WriteNumber("General", "DefaultAlarmtimeMinute", Optionen.DefaultAlarmtimeMinute);
    WriteNumber("General", "DefaultLayer", Optionen.DefaultLayer);
    WriteNumber("General", "AutoBackup", Optionen.AutoBackup);
    WriteNumber("General", "AutoSave", Optionen.AutoSave);
}

void WriteViewOptions() {
    WriteNumber("View", "FirstDayOfWeek", Optionen.FirstDayOfWeek);
    WriteNumber("View", "Mode", ViewMode);
    // Each flag must be exactly one digit with a single comma between them, because
    // LoadBussUndBettag picks them out by character position.
    WriteOption("View", "Day2",
                std::to_string(CurrentUser.showBusstag ? 1 : 0) + "," +
                    std::to_string(CurrentUser.busstagPublic ? 1 : 0));
    WriteNumber("View", "MinStdFontHeight", MinStdFontHeight);
    WriteNumber("View", "MaxStdFontHeight", MaxStdFontHeight);
}

// Writes a key for each item and leaves the palette list under View as it is. LoadOptions reads
// these keys after that list, so the colours saved here win.
void WriteColours() {
    for (int item = 0; item < kViewElementCount; ++item) {
        WriteOption("Colors", kViewElementKeys[item], ColourText(FarbTabelle[item].colour));
    }
    for (int category = 0; category < kCategoryCount; ++category) {
        const std::string key = LayerKey(category);
        const FarbSatz& entry = FarbTabelle[kFirstCategoryItem + category];
        WriteOption("Colors", key, ColourText(entry.colour));
        WriteOption("Layer", key, entry.name);
    }
}

} // namespace

// Reads "12abc" as 12 and "-7" as -7; text without a digit straight after the optional sign, such
// as "- 5", gives 0. Only spaces and tabs count as blanks.
long long LeadingDecimal(std::string_view text) {
    std::size_t position = text.find_first_not_of(" \t");
    if (position == std::string_view::npos) {
        return 0;
    }
    text.remove_prefix(position);
    const bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        text.remove_prefix(1);
    }
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            break;
        }
        // Once the value has 13 digits, further digits are dropped, so it stays below
        // 10,000,000,000,000 and cannot overflow. That is still far above the upper bounds the
        // loaders test, so an overlong number is refused as out of range.
        if (value < 1'000'000'000'000LL) {
            value = value * 10 + (c - '0');
        }
    }
    return negative ? -value : value;
}

// The string ids run from Monday to Sunday. ShortDayNames is filled from index 0 but LongDayNames
// from index 1, so the same day stands one slot further on in the long table.
void BuildWeekdayNames(int firstDayOfWeek) {
    constexpr int kShortMonday = 1201;
    constexpr int kLongMonday = 1211;
    if (firstDayOfWeek == 1) {
        for (int k = 0; k < 7; ++k) {
            CopyCut(ShortDayNames[k], LoadLangText(kShortMonday + k));
            CopyCut(LongDayNames[k + 1], LoadLangText(kLongMonday + k));
        }
        return;
    }
    // Sunday takes the first slot and the other days move up by one: k = 1 puts Monday, id 1201,
    // into ShortDayNames[1] and LongDayNames[2]. Sunday, the last id of each run, follows after
    // the loop.
    for (int k = 1; k <= 6; ++k) {
        CopyCut(ShortDayNames[k], LoadLangText(kShortMonday - 1 + k));
        CopyCut(LongDayNames[k + 1], LoadLangText(kLongMonday - 1 + k));
    }
    CopyCut(ShortDayNames[0], LoadLangText(kShortMonday + 6));
    CopyCut(LongDayNames[1], LoadLangText(kLongMonday + 6));
}

// LanguageCode must be set before this runs, since the fallback for the first weekday and the
// weekday names depend on it. A screen exactly 800 wide still defaults to the small dialogs.
void LoadFrameOptions(int screenWidth) {
    Optionen.ShowMenu = FlagByOne(ReadOption("General", "ShowMenu", "1"));
    Optionen.LargeDialogs = FlagByNumber(ReadOption("View", "LargeDialogs", screenWidth > 800 ? "1" : "0"));
    // The default -1 is neither 1 nor 7, so a missing value takes the same path as an invalid one
    // and the language decides.
    const long long firstDay = LeadingDecimal(ReadOption("View", "FirstDayOfWeek", "-1"));
    if (firstDay == 1 || firstDay == 7) {
        Optionen.FirstDayOfWeek = static_cast<std::int16_t>(firstDay);
    } else {
        Optionen.FirstDayOfWeek = LanguageCode == 409 ? 7 : 1;
    }
    BuildWeekdayNames(Optionen.FirstDayOfWeek);
}

void LoadOptions() {
    LoadGeneralOptions();
    LoadBussUndBettag();
    // The range check applies to the stored number and 1 is taken off afterwards, so 2 to 100 in
    // the store become 1 to 99 in memory.
    Optionen.EverYear = static_cast<std::int16_t>(
        NumberInRange(ReadOption("View", "EverYear", "20"), kMinEverYear, kMaxEverYear, 20) - 1);
    Optionen.BoldFont = FlagByOne(ReadOption("View", "BoldFont", "1"));
    LoadFontHeights();
    // Each step overrides the one before: built-in colours, then the palette list, then the single
    // keys. In another order the defaults or the list would wipe out colours the user has saved.
    DefaultColours(FarbTabelle);
    LoadPaletteColours(ReadOption("View", "Colors", ""));
    LoadViewElementColours();
    LoadCategoryColoursAndNames();
    Optionen.Look3D = FlagByOne(ReadOption("View", "3DLook", "1"));
}

void LoadViewMode() {
    // The mode is compared before it is narrowed to 16 bits, so a large number cannot wrap into a
    // known mode; an unknown one becomes VIEW_MONTH.
    const long long mode = LeadingDecimal(ReadOption("View", "Mode", "2"));
    const bool known = mode == VIEW_DAY || mode == VIEW_WEEK || mode == VIEW_MONTH || mode == VIEW_YEAR;
    ViewMode = static_cast<std::int16_t>(known ? mode : static_cast<long long>(VIEW_MONTH));
}

// Reads the starts as clock digits, so the default "1200" becomes 720 minutes, and the steps as
// minutes. One bad value, such as a StepPM of 0, discards the other three as well.
void LoadDayGrid() {
    const long long startAM = HoursAndMinutesToMinutes(LeadingDecimal(ReadOption("View", "StartAM", "0")));
    const long long stepAM = LeadingDecimal(ReadOption("View", "StepAM", "30"));
    const long long startPM = HoursAndMinutesToMinutes(LeadingDecimal(ReadOption("View", "StartPM", "1200")));
    const long long stepPM = LeadingDecimal(ReadOption("View", "StepPM", "30"));
    // The grid is taken whole or not at all.
    if (!IsValidDayGrid(startAM, stepAM, startPM, stepPM)) {
        StartAM = 0;
        StepAM = 30;
        StartPM = 12 * 60;
        StepPM = 30;
        return;
    }
    StartAM = static_cast<std::int16_t>(startAM);
    StepAM = static_cast<std::int16_t>(stepAM);
    StartPM = static_cast<std::int16_t>(startPM);
    StepPM = static_cast<std::int16_t>(stepPM);
}

// Flags sit at every second character: in "0,1,0,0" position 1 is character 2, a '1', which
// switches on the sound for priority code 0. Positions beyond a short text are off, and a path
// longer than its field is cut.
void LoadAlarmSounds(AlarmSounds& sounds) {
    constexpr int kKeyOrder[kPriorityCount] = {1, 0, 2, 3};
    const std::string flags = ReadOption("Sound", "WavAlarm", "0,0,0,0");
    for (int position = 0; position < kPriorityCount; ++position) {
        const std::size_t character = 2 * static_cast<std::size_t>(position);
        sounds.SoundOn[kKeyOrder[position]] = flags.size() > character && flags[character] == '1';
        const std::string key = "WavAlarm" + std::to_string(position + 1);
        CopyCut(sounds.WavFile[kKeyOrder[position]], ReadOption("Sound", key, ""));
    }
}

void SaveAllOptions(const AlarmSounds& sounds) {
    // Must be declared before the first write and live to the end of the function, so that all the
    // writes below fall within one batch.
    const platform::ProfileWriteBatch oneReplace;
    WriteAlarmSounds(sounds);
    WriteViewGrid();
    WriteGeneralOptions();
    WriteViewOptions();
    WriteColours();
    WriteNumber("View", "3DLook", Optionen.Look3D);
}
