#pragma once

#include "calendar/DatumZeit.h"
#include "platform/PopupWindow.h"
#include "platform/PushButton.h"
#include "ui/CalendarView.h"

#include <memory>

// The go-to popup: this year's and next year's calendars side by side. A click on a day moves the calendar
// window there; "&Datum..." asks for any date; "Abbrechen" closes it. It opens where it was last closed.
class ClsSelectDateWindow : public platform::PopupWindow {
public:
    static constexpr unsigned kDateButton = 801;
    static constexpr unsigned kCancelButton = 802;
    static constexpr int kWidth = 620;
    static constexpr int kHeight = 420;

    explicit ClsSelectDateWindow(CalendarView& view);
    ~ClsSelectDateWindow() override;

    void SetupWindow() override;
    void Paint(platform::DeviceContext& dc, const platform::Rect& area) override;
    void EvLButtonUp(unsigned keys, platform::Point point) override;
    void CmDate();
    void CmCancel();

    platform::PushButton* Button(unsigned id) const;
    // The day under the point in either calendar, month 0 when none; measured on dc.
    Datum DateAt(platform::DeviceContext& dc, platform::Point point) const;

protected:
    void EvClose() override;

private:
    platform::Rect ButtonFrame(int column) const;
    int CalendarHeight() const;
    void CloseAndReturn();

    CalendarView& view_;
    std::unique_ptr<platform::PushButton> dateButton_;
    std::unique_ptr<platform::PushButton> cancelButton_;
};

// Where the go-to popup opens: View\WindowPos moved by 14, 10, kept on the screen.
platform::Placement GotoPopupPlacement();
