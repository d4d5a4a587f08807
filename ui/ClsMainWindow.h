#pragma once

#include "calendar/DatumZeit.h"
#include "calendar/Optionen.h"
#include "calendar/TerminSatz.h"
#include "platform/Window.h"
#include "ui/CalendarLayout.h"
#include "ui/DruckEinstellung.h"

#include <cstdint>
#include <string>

// The calendar window: the frame's client, showing the appointments of a day, a week, a month or a year.
class ClsMainWindow : public platform::Window {
public:
    explicit ClsMainWindow(platform::Window* parent = nullptr);
    ~ClsMainWindow() override;

    void SetupWindow() override;
    bool CanClose() override;
    // Draws the whole client area, whatever the area to update.
    void Paint(platform::DeviceContext& dc, const platform::Rect& area) override;
    // The same for a client rectangle of any size, on any device context.
    void PaintView(platform::DeviceContext& dc, const platform::Rect& client);

    void RepaintView(bool commit);
    void SetCurrentDate(const Datum& date) { DisplayDate = date; }
    void UpdateCaption();
    const char* ViewTitle();

    void CmViewDay() { SwitchView(VIEW_DAY); }
    void CmViewWeek() { SwitchView(VIEW_WEEK); }
    void CmViewMonth() { SwitchView(VIEW_MONTH); }
    void CmViewYear() { SwitchView(VIEW_YEAR); }
    void CmGotoToday();
    void CmGotoNext();
    void CmGotoPrevious();
    void CmGotoNextFar();
    void CmGotoPreviousFar();

    // The shared painters, on the screen and on paper.
    platform::Color SelectTextColor(platform::DeviceContext& dc, platform::Color colour, int mode) const;
    void DrawDayGrid(platform::DeviceContext& dc, int x, int y, int width, int height, int rowHeight,
                     const DatumZeit& date, int mode);
    void DrawDayCell(platform::DeviceContext& dc, int x, int y, int width, int height, int dayFontHeight,
                     int entryFontHeight, int smallFontHeight, const DatumZeit& date, int mode);
    void DrawOverflowMark(platform::DeviceContext& dc, int x, int y) const;
    // Without a rectangle the last frame is forgotten, so the next one does not draw over it.
    void DrawSelectionFrame(platform::DeviceContext& dc, const platform::Rect* rect);
    void ForgetSelectionFrame();

    Datum DisplayDate{};
    std::int16_t DisplayMode = VIEW_DAY;
    char FontFace[40] = "Arial";
    DruckEinstellungSatz PrintSettings;

    // Left by the last paint for the hit tests.
    CellTableTyp CellTable{};
    DayRectsTyp DayRects{};
    platform::Rect ContentRect{};
    std::int16_t ColumnWidth = 0;
    std::int16_t RowHeight = 0;
    std::int16_t HalfRowHeight = 0;
    std::int16_t FirstDayIndex = 0;
    std::int16_t DayGridBottom = 0;
    int CurrentDayRow = 0;
    int CurrentCell = 0;

private:
    struct SelectionFrameState {
        platform::Rect rect{};
        int mode = -1;
        int year = 0;
    };

    void SwitchView(std::int16_t mode);
    void Navigate(int step);
    void AfterNavigation();
    void ReadPrintSettings();
    void LoadHolidays();

    // Records a cell in the current day row; rows and cells beyond the table are not kept.
    void AddCell(const CalendarCell& cell);
    void SetCell(int row, int index, const CalendarCell& cell);

    // Painting of the four views; each runs inside Paint's set-up.
    struct PaintFonts;
    void PaintDayView(platform::DeviceContext& dc, const platform::Rect& client, PaintFonts& fonts);
    void PaintWeekView(platform::DeviceContext& dc, const platform::Rect& client, PaintFonts& fonts);
    void PaintMonthView(platform::DeviceContext& dc, const platform::Rect& client, PaintFonts& fonts);
    void PaintYearView(platform::DeviceContext& dc, const platform::Rect& client, PaintFonts& fonts);
    void FitDayViewFont(const platform::Rect& client, int headingHeight);
    void DrawTitleBox(platform::DeviceContext& dc, const char* title, int top, int bottomExtra);
    void DrawMonthHeader(platform::DeviceContext& dc, int firstX, int y, int step);
    void DrawWeekNumbers(platform::DeviceContext& dc, int x0, int y0, int rowHeight, int textHeight);
    struct YearWalk;
    void PaintYearMonth(YearWalk& walk, int month);
    void DrawYearDayMarks(YearWalk& walk, const DatumZeit& day, int x, int y);

    // The steps of DrawDayGrid, one column (morning 0, afternoon 1) at a time.
    struct DayGridPass;
    void DrawDayGridColumn(DayGridPass& pass, int column);
    void PlaceAppointments(DayGridPass& pass, int column);
    void PlaceInSlot(DayGridPass& pass, int column, int& j, const TerminSatz& record, RecordPos position);
    void DrawWholeDayEntry(DayGridPass& pass, const TerminSatz& record, RecordPos position);
    void DrawSlots(DayGridPass& pass, int column);
    void DrawDurationLine(DayGridPass& pass, int column, int s, int ym, int offset);

    // Parts of the painters.
    platform::Color AppointmentColour(platform::DeviceContext& dc, const TerminSatz& record, int mode) const;
    void DrawCategoryBackground(platform::DeviceContext& dc, const TerminSatz& record, int mode,
                                const platform::Rect& rect) const;
    platform::Color SetHeadingColour(platform::DeviceContext& dc, const DatumZeit& date, int mode) const;

    std::string title_;
    SelectionFrameState selectionFrame_;
    platform::Rect lastClient_{};
};

// The colour of an appointment's text and duration line: by priority while open, else the finished colour.
platform::Color AppointmentItemColour(const TerminSatz& record);

// The calendar window's handle, once it exists.
extern platform::WindowHandle ViewHwnd;
