#pragma once

#include "calendar/DatumZeit.h"
#include "calendar/Optionen.h"
#include "calendar/TerminSatz.h"
#include "platform/Printer.h"
#include "platform/Window.h"
#include "ui/CalendarLayout.h"
#include "ui/CalendarView.h"
#include "ui/ClsEditTerm.h"
#include "ui/DruckEinstellung.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class ClsDayWindow;
class ClsSelectDateWindow;

// The calendar window: the frame's client, showing the appointments of a day, a week, a month or a year.
class ClsMainWindow : public platform::Window, public CalendarView {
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
    platform::Window& ViewWindow() override { return *this; }
    const Datum& ShownDate() const override { return DisplayDate; }
    void ShowDate(const Datum& date) override;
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

    // Printing: the frame's print commands and the page printers, in device units of the printer.
    void PrintCalendar();
    void PrinterSetup();
    int ScalePrintFont(platform::DeviceContext& dc, int points) const;
    void PrintDayPage(platform::DeviceContext& dc, int x, int y, int w, int h, const Datum& start);
    void PrintWeekPage(platform::DeviceContext& dc, int x, int y, int w, int h, const Datum& start);
    void PrintMonthPage(platform::DeviceContext& dc, int x, int y, int w, int h, const Datum& start);
    void PrintListPage(platform::DeviceContext& dc, int x, int y, int w, int h, const Datum& start,
                       const Datum& end, bool withAddresses);
    std::unique_ptr<platform::Printer> Printer;

    // The shared painters, on the screen and on paper.
    // The colour text takes in a mode: black on paper unless printing in colour.
    platform::Color InkColour(platform::Color colour, int mode) const;
    void DrawDayGrid(platform::DeviceContext& dc, int x, int y, int width, int height, int rowHeight,
                     const DatumZeit& date, int mode);
    void DrawDayCell(platform::DeviceContext& dc, int x, int y, int width, int height, int dayFontHeight,
                     int entryFontHeight, int smallFontHeight, const DatumZeit& date, int mode);
    void DrawOverflowMark(platform::DeviceContext& dc, int x, int y) const;
    // Without a rectangle the last frame is forgotten, so the next one does not draw over it.
    void DrawSelectionFrame(platform::DeviceContext& dc, const platform::Rect* rect);
    void ForgetSelectionFrame();

    // Hit tests against what the last paint left. DayAtPoint gives the day number (in the year view the day
    // of the year counted from 0) or -1, and moves DisplayDate to the day in the week and year views.
    int DayAtPoint(platform::Point point);
    // The appointment of the line under the point; rect gets the line, its right side 0 when no editable
    // line was hit.
    RecordId EntryAtPoint(platform::Point point, platform::Rect& rect, bool editable) const;
    std::optional<DatumZeit> EntryTimeAtPoint(platform::Point point) const;
    // The selection frame on the window itself, moved to the day with the number DayAtPoint gave.
    void MoveSelectionFrameToDay(int day);

    void EndInPlaceEdit(int key, bool repaint) override;
    bool IsEditing() const { return editor_ != nullptr; }

    void EvLButtonDown(unsigned keys, platform::Point point) override;
    void EvLButtonUp(unsigned keys, platform::Point point) override;
    void EvLButtonDblClk(unsigned keys, platform::Point point) override;
    void EvRButtonDown(unsigned keys, platform::Point point) override;
    void EvKeyDown(unsigned key, unsigned repeatCount, unsigned flags) override;
    void EvKeyUp(unsigned key, unsigned repeatCount, unsigned flags) override;
    platform::LResult HandleMessage(unsigned message, platform::WParam wParam,
                                    platform::LParam lParam) override;
    // The appointment menu at a screen point; its command comes back as WM_COMMAND once the menu is gone.
    // Beeps without an appointment. True when a command was chosen.
    bool TrackAppointmentMenu(platform::Point screenPoint, RecordId appointment);
    void OpenAppointmentMenu(platform::Point screenPoint, RecordId appointment) override;
    // Closes any open day popup and opens one for the day.
    void OpenDayPopup(const Datum& day);
    platform::LResult EvCloseDayPopup(platform::WParam wParam);
    // Opens the go-to popup, or brings the open one to the front.
    void CmGotoDate();
    // May the address book remove this address? 1 yes, 0 no.
    platform::LResult EvAddressDeleteCheck(platform::WParam addressId);

    Datum DisplayDate{};
    std::int16_t DisplayMode = VIEW_DAY;
    char FontFace[40] = "Arial";
    DruckEinstellungSatz PrintSettings;

    const CalendarLayout& Layout() const { return layout_; }

    // The appointment that the appointment menu acts on: the last one pressed, here or in the day popup.
    RecordId PressedAppointment() const { return pressedAppointment_; }
    void SetPressedAppointment(RecordId appointment) { pressedAppointment_ = appointment; }
    ClsEditTerm* InPlaceEditor() const { return editor_.get(); }
    bool IsDragging() const { return dragging_; }

    // The popups; an object stays until the next popup of its kind or the window's end, after its window
    // was closed.
    std::unique_ptr<ClsDayWindow> DayPopup;
    std::unique_ptr<ClsSelectDateWindow> GotoPopup;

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
    void PlaceInSlot(DayGridPass& pass, int column, int& j, const TerminSatz& record);
    void DrawWholeDayEntry(DayGridPass& pass, const TerminSatz& record);
    void DrawSlots(DayGridPass& pass, int column);
    void DrawDurationLine(DayGridPass& pass, int column, int s, int ym, int offset);

    // Parts of the painters.
    platform::Color AppointmentInk(const TerminSatz& record, int mode) const;
    void DrawCategoryBackground(platform::DeviceContext& dc, const TerminSatz& record, int mode,
                                const platform::Rect& rect) const;
    platform::Color HeadingInk(const DatumZeit& date, int mode) const;

    // Parts of the input handlers.
    int WeekDayAtPoint(platform::Point point);
    int MonthDayAtPoint(platform::Point point) const;
    int YearDayAtPoint(platform::Point point);
    const platform::Rect* DayRect(int index) const;
    void OpenInPlaceEditor(platform::Point point);
    std::string InPlaceStartText(platform::Point point) const;
    bool StoreInPlaceText(const std::string& text);
    void StoreAppointment(RecordId replaced, const TerminSatz& record);
    std::optional<TerminSatz> DroppedCopy(const TerminSatz& pressed, DatumZeit target) const;
    void CloseInPlaceEditor();
    void DropAppointment(unsigned keys, platform::Point point);
    void SelectDayAt(platform::Point point);
    void MoveSelectionByKey(unsigned key);
    void LoadDragCursor(unsigned id);

    bool RunDayEditor(const Datum& day);

    Datum editDate_{};

    CalendarLayout layout_;
    // Where the painters add the next cell.
    int currentDayRow_ = 0;
    int currentCell_ = 0;

    // Mouse and in-place editing, by identity: ticks and popups may change the store in between.
    RecordId pressedAppointment_ = kNoRecordId;
    RecordId editedAppointment_ = kNoRecordId;
    std::unique_ptr<ClsEditTerm> editor_;
    platform::Rect editRect_{};
    platform::Point pressPoint_{};
    bool dragging_ = false;
    bool buttonDown_ = false;

    std::string title_;
    SelectionFrameState selectionFrame_;
    platform::Rect lastClient_{};
};
