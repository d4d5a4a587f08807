#pragma once

#include "platform/Color.h"

#include <array>
#include <cstdint>

// The option block. Values hold until the INI is read; several fields only live for one run.
struct OptionenSatz {
    std::uint16_t ActiveCategories = 0xFFFF; // bit i: category i is shown; never saved
    std::int16_t AlarmPriority = -1;         // priority code of the reminder on screen, -1 none
    std::int16_t EverYear = 19;              // generated yearly occurrences: the option's count minus one
    std::int16_t DefaultAlarmtimeDay = -1;   // -1: a new appointment has no reminder
    std::int16_t DefaultAlarmtimeHour = -1;
    std::int16_t DefaultAlarmtimeMinute = -1;
    std::int16_t DefaultLayer = 0;   // category 0 to 15 of a new appointment
    std::int16_t FirstDayOfWeek = 1; // 1 Monday, 7 Sunday
    std::uint8_t Look3D = 1;         // the option 3DLook: raised edges in the calendar window
    std::uint8_t AutoBackup = 1;     // copy a data file to .BAK before saving it
    std::uint8_t AutoSave = 1;       // save named files at exit without asking
    std::uint8_t BoldFont = 1;       // calendar cells in a bold font
    std::uint8_t MoveManuelTerm = 0; // carry open hand-finished appointments forward to today
    std::uint8_t AutoFinished = 1;   // new appointments count as finished once their time has passed
    std::uint8_t OptionsChanged = 0; // set by the option dialogs; saving keeps it, so exit still asks
    std::uint8_t ShowMenu = 1;       // the main menu is shown
    std::uint8_t NoEditorOpen = 1;   // 0 while an appointment editor is open
    std::uint8_t AlarmShowing = 0;   // a reminder popup is open
    std::uint8_t BackgroundAppointmentsUnset = 0; // [Colors] BackgroundAppointments was empty at start-up
    std::uint8_t LargeDialogs = 1; // address book and label dialog in their larger-font templates
};
extern OptionenSatz Optionen;

// The calendar view shown.
enum AnsichtModus : std::int16_t { VIEW_DAY = 0, VIEW_WEEK = 1, VIEW_MONTH = 2, VIEW_YEAR = 4 };
extern std::int16_t ViewMode;

// The day view's grid: first slot of the morning and afternoon column in minutes after midnight, slot lengths
// in minutes.
extern std::int16_t StartAM;
extern std::int16_t StartPM;
extern std::int16_t StepAM;
extern std::int16_t StepPM;

// Bounds of the cell font height in points.
extern std::int16_t MinStdFontHeight;
extern std::int16_t MaxStdFontHeight;

constexpr int kFarbNameSize = 40;

struct FarbSatz {
    char name[kFarbNameSize] = {};
    platform::Color colour = 0;
};

// Items 0 to 9 are the view elements, items 10 to 25 the categories 0 to 15.
constexpr int kFarbTabelleSize = 26;
constexpr int kViewElementCount = 10;
constexpr int kCategoryCount = 16;
constexpr int kFirstCategoryItem = 10;

enum FarbIndex : int {
    FARB_PUBLIC_HOLIDAYS = 0,
    FARB_WEEK_DAYS = 1,
    FARB_APPOINTMENTS_NORMAL = 2, // items 2 to 5: priority codes 0 to 3
    FARB_APPOINTMENTS_LESS_IMPORTANT = 3,
    FARB_APPOINTMENTS_IMPORTANT = 4,
    FARB_APPOINTMENTS_VERY_IMPORTANT = 5,
    FARB_APPOINTMENTS_FINISHED = 6,
    FARB_BACKGROUND_APPOINTMENTS = 7,
    FARB_BACKGROUND_PROGRAM = 8,
    FARB_BACKGROUND_TODAY = 9,
};

using FarbTabelleTyp = std::array<FarbSatz, kFarbTabelleSize>;
extern FarbTabelleTyp FarbTabelle;

constexpr int kColorPaletteSize = 17;
extern const std::array<platform::Color, kColorPaletteSize> ColorPalette;

// Sets the built-in colours of a table; the names stay.
void DefaultColours(FarbTabelleTyp& table);

// Weekday names in display order: ShortDayNames[0] is the first day of the week, LongDayNames starts at 1.
constexpr int kShortDayNameSize = 3;
constexpr int kLongDayNameSize = 11;
extern char ShortDayNames[7][kShortDayNameSize];
extern char LongDayNames[8][kLongDayNameSize];
