#pragma once

#include "calendar/ClsListe.h"
#include "calendar/DatumZeit.h"
#include "platform/DeviceContext.h"

#include <array>
#include <cstdint>

// One place that a paint of the calendar window left behind: a line of a day, a free line or a whole day.
struct CalendarCell {
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::int16_t width = 0;
    std::int16_t height = 0;
    DatumZeit date{}; // year 0: stands for no time
    RecordId record = kNoRecordId;
};

constexpr int kDayRows = 42;
constexpr int kCellsPerRow = 25;
// Cells 0 to 23 are lines; cell 24 is the whole day.
constexpr int kWholeDayCell = 24;
constexpr int kLineCells = 24;
constexpr int kDayRectCount = 366;

using CellRow = std::array<CalendarCell, kCellsPerRow>;
using CellTableTyp = std::array<CellRow, kDayRows>;
using DayRectsTyp = std::array<platform::Rect, kDayRectCount>;

// What the last paint of the calendar window left behind for the hit tests and the keys.
struct CalendarLayout {
    CellTableTyp CellTable{};
    DayRectsTyp DayRects{};
    platform::Rect ContentRect{};
    std::int16_t ColumnWidth = 0;
    std::int16_t RowHeight = 0;
    std::int16_t HalfRowHeight = 0;
    std::int16_t FirstDayIndex = 0;
    std::int16_t DayGridBottom = 0;
    std::int16_t CellFontHeight = 0;
};

// Drawing modes of the shared painters: below 3 the screen, from 3 on paper.
enum ZeichenModus : std::int16_t {
    ZM_SCREEN_DAY = 0,
    ZM_SCREEN_WEEK = 1,
    ZM_SCREEN_MONTH = 2,
    ZM_PAPER_DAY = 3,
    ZM_PAPER_DAY_COLOURED = 4,
    ZM_PAPER_WEEK = 5,
    ZM_PAPER_WEEK_COLOURED = 6,
    ZM_PAPER_MONTH = 9,
    ZM_PAPER_MONTH_COLOURED = 10,
};

constexpr bool IsScreenMode(int mode) {
    return mode < 3;
}
constexpr bool IsMonthMode(int mode) {
    return mode == ZM_SCREEN_MONTH || mode == 9 || mode == 10;
}
