/*
 * Draws two year calendars and turns a click into a date by measuring the same layout again. Paint
 * and DateAt must therefore use identical positions and sizes. EvLButtonUp and CmDate first end a
 * pending in-place edit in the calendar view, then move the view or open the date dialog, and
 * leave through CloseAndReturn, as CmCancel does. GotoPopupPlacement reads the stored position and
 * adds an offset, which EvClose subtracts again before it writes the setting.
 */
#include "ui/ClsSelectDateWindow.h"

#include "calendar/CurrentDate.h"
#include "calendar/LangText.h"
#include "calendar/SettingValues.h"
#include "calendar/Settings.h"
#include "language/ResourceIds.h"
#include "platform/Dialog.h"
#include "ui/ClsGotoDlg.h"
#include "ui/StartupGlobals.h"
#include "ui/YearCalendar.h"

#include <cstdio>
#include <string>

using platform::DeviceContext;
using platform::Point;
using platform::Rect;

namespace {

constexpr char kViewSection[] = "Software\\kvr\\Kalvento\\View";
constexpr char kWindowPosKey[] = "WindowPos";
constexpr char kDefaultWindowPos[] = "37,34,603,571";
constexpr int kOffsetX = 14;
constexpr int kOffsetY = 10;
constexpr platform::Color kGrey = platform::Rgb(192, 192, 192);

// The initial values are the numbers of kDefaultWindowPos, so an unusable setting gives the same
// place as an absent one.
struct WindowPos {
    std::int16_t values[4] = {37, 34, 603, 571};
};

// Fewer than two numbers keep the default place.
WindowPos ReadWindowPos() {
    WindowPos pos;
    const std::string text = ReadSetting(kViewSection, kWindowPosKey, kDefaultWindowPos);
    // Parsing goes into a separate copy, so whatever a failed first call leaves there does not
    // reach the result. The first call decides whether the text is usable; the result of the
    // second is ignored, so a text of only two numbers still counts.
    WindowPos read;
    if (ParseIntList(text, read.values, 2)) {
        ParseIntList(text, read.values, 4);
        pos = read;
    }
    return pos;
}

// A horizontal dialog unit is a quarter of the base width, a vertical one an eighth of the base
// height. The division truncates before any multiplication: a base width of 10 gives 2, and a
// button of 48 units becomes 96 pixels wide.
int ButtonUnitX() {
    return platform::DialogBaseUnits().cx / 4;
}

int ButtonUnitY() {
    return platform::DialogBaseUnits().cy / 8;
}

} // namespace

platform::Placement GotoPopupPlacement() {
    const WindowPos pos = ReadWindowPos();
    return platform::KeptOnScreen({pos.values[0] + kOffsetX, pos.values[1] + kOffsetY,
                                   ClsSelectDateWindow::kWidth, ClsSelectDateWindow::kHeight},
                                  Point{10, 30});
}

ClsSelectDateWindow::ClsSelectDateWindow(CalendarView& view)
    : PopupWindow(&view.ViewWindow(), Frame::Fixed, GotoPopupPlacement()), view_(view) {
    OnCommand(kDateButton, [this] { CmDate(); });
    OnCommand(kCancelButton, [this] { CmCancel(); });
}

ClsSelectDateWindow::~ClsSelectDateWindow() = default;

Rect ClsSelectDateWindow::ButtonFrame(int column) const {
    const Rect client = ClientRect();
    const int width = 48 * ButtonUnitX();
    const int height = 14 * ButtonUnitY();
    // Column 0 is the rightmost button; 98 units are two widths of 48 and a gap of 2. With a
    // client width of 620 and a unit of 2 pixels, column 0 starts at 520 and column 1 at 420,
    // ending at 516.
    const int left = client.right - (column == 0 ? 48 : 98) * ButtonUnitX() - 4;
    const int top = client.bottom - height - 4;
    return Rect{left, top, left + width, top + height};
}

void ClsSelectDateWindow::SetupWindow() {
    SetCaption(LoadLangText(IDS_GOTO_TITLE));
    dateButton_ = std::make_unique<platform::PushButton>(this, kDateButton,
                                                         LoadLangText(IDS_GOTO_DATE_BUTTON), ButtonFrame(0));
    cancelButton_ = std::make_unique<platform::PushButton>(
        this, kCancelButton, LoadLangText(IDS_GOTO_CANCEL_BUTTON), ButtonFrame(1));
    dateButton_->Create();
    cancelButton_->Create();
}

// Gives null for any other id, and for both buttons until SetupWindow has made them.
platform::PushButton* ClsSelectDateWindow::Button(unsigned id) const {
    return id == kDateButton ? dateButton_.get() : id == kCancelButton ? cancelButton_.get() : nullptr;
}

int ClsSelectDateWindow::CalendarHeight() const {
    // Leaves room for the button height with 4 pixels below and 4 above it, in step with
    // ButtonFrame.
    return ClientRect().bottom - 14 * ButtonUnitY() - 8;
}

void ClsSelectDateWindow::Paint(DeviceContext& dc, const Rect&) {
    const Rect client = ClientRect();
    dc.FillSolidRect(client, kGrey);
    const int height = CalendarHeight();
    // The width drawn for the first calendar places the second, which ends 3 pixels before the
    // right edge. DateAt repeats these numbers, so a change here has to be made there too.
    const int width = DrawYearCalendar(dc, client.left + 2, client.top, client.right / 2, height, Today.year);
    DrawYearCalendar(dc, client.right - width - 3, client.top, client.right / 2, height, Today.year + 1);
}

Datum ClsSelectDateWindow::DateAt(DeviceContext& dc, Point point) const {
    const Rect client = ClientRect();
    const int height = CalendarHeight();
    int width = 0;
    // The call also reports the calendar's width through its last argument. The second calendar's
    // place depends on it, so this call comes first even for a point on the right.
    const Datum first = YearCalendarDateAt(dc, client.left + 2, client.top, client.right / 2, height,
                                           Today.year, point, width);
    if (first.month != 0) {
        return first;
    }
    int secondWidth = 0;
    return YearCalendarDateAt(dc, client.right - width - 3, client.top, client.right / 2, height,
                              Today.year + 1, point, secondWidth);
}

void ClsSelectDateWindow::EvLButtonUp(unsigned, Point point) {
    Datum date{};
    DrawOnWindow([&](DeviceContext& dc) { date = DateAt(dc, point); });
    if (date.month == 0) {
        return;
    }
    // A pending in-place edit belongs to the day shown before the jump.
    view_.EndInPlaceEdit(13, false);
    SelectedDate = date;
    view_.ShowDate(date);
    CloseAndReturn();
}

void ClsSelectDateWindow::CmDate() {
    view_.EndInPlaceEdit(13, false);
    if (LangModule != nullptr) {
        ClsGotoDlg dialog(this, *LangModule, view_);
        // The result is ignored: the popup closes after the date dialog whether a date was chosen
        // or not.
        dialog.Execute();
    }
    CloseAndReturn();
}

void ClsSelectDateWindow::CmCancel() {
    CloseAndReturn();
}

void ClsSelectDateWindow::CloseAndReturn() {
    // view_ is still read after Destroy, so the window object has to outlive that call.
    Destroy();
    view_.ViewWindow().SetFocus();
}

// The place is kept for the next run, so that the popup opens where the user left it.
void ClsSelectDateWindow::EvClose() {
    const platform::Placement now = CurrentPlacement();
    // The last two numbers of the setting are read again and written back as they were, because
    // the popup has a fixed size of its own. A popup standing at 51, 44 is stored as 37, 34, and
    // opening adds the 14 and 10 again.
    const WindowPos pos = ReadWindowPos();
    char text[64];
    std::snprintf(text, sizeof text, "%d,%d,%d,%d", now.x - kOffsetX, now.y - kOffsetY, pos.values[2],
                  pos.values[3]);
    WriteSetting(kViewSection, kWindowPosKey, text);
}
