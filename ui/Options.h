#pragma once

#include <cstdint>
#include <string_view>

// Loading and saving of the options held in calendar/Optionen.h, over the settings store.

constexpr int kPriorityCount = 4;
constexpr int kWavFileSize = 256;

// The reminder sounds of the frame, indexed by priority code 0 to 3.
struct AlarmSounds {
    std::uint8_t SoundOn[kPriorityCount] = {};
    char WavFile[kPriorityCount][kWavFileSize] = {};
};

// The options the frame reads while it is being built; the LargeDialogs default depends on the screen width.
void LoadFrameOptions(int screenWidth);
// Everything else that is read once after the frame exists.
void LoadOptions();
// View\Mode into ViewMode.
void LoadViewMode();
// The day view's grid, read by the calendar window's set-up.
void LoadDayGrid();
void LoadAlarmSounds(AlarmSounds& sounds);
// Writes every saved option; OptionsChanged keeps its value.
void SaveAllOptions(const AlarmSounds& sounds);

// The leading decimal integer of a value (optional sign, blanks before it), 0 when there is none; values
// beyond the int range saturate instead of overflowing.
long long LeadingDecimal(std::string_view text);

// Fills ShortDayNames and LongDayNames in display order for the first day of the week (1 Monday, else
// Sunday).
void BuildWeekdayNames(int firstDayOfWeek);
