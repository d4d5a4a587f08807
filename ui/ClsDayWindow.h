#pragma once

#include "calendar/ClsListe.h"
#include "calendar/DatumZeit.h"
#include "platform/PopupWindow.h"
#include "ui/CalendarView.h"

#include <string>

// Sent to the calendar window: wParam 1 closes the open day popup, 0 says it is being disposed of.
constexpr unsigned UM_CLOSE_DAY_POPUP = 1426;

// Where the day popup opens: the place and size the last one had when it was closed, for this run.
extern platform::Placement DayPopupPlacement;

// The appointments of one day, one line each with start, end and description in their colours, in a
// window of its own that the user moves, sizes and closes. A right click on a line opens the appointment
// menu of the calendar window for that appointment.
class ClsDayWindow : public platform::PopupWindow {
public:
    ClsDayWindow(CalendarView& view, const DatumZeit& day, int lineHeight);
    ~ClsDayWindow() override;

    void SetupWindow() override;
    void Paint(platform::DeviceContext& dc, const platform::Rect& area) override;
    void EvRButtonDown(unsigned keys, platform::Point point) override;

    const DatumZeit& Day() const { return day_; }
    // The appointment of line n (from 1), as the list stands now; kNoRecordId below the last line.
    RecordId AppointmentOfLine(int line) const;

protected:
    void EvClose() override;

private:
    CalendarView& view_;
    DatumZeit day_;
    int lineHeight_;
};

// The title of the day popup: weekday, date, calendar week and day of the year.
std::string DayPopupTitle(const DatumZeit& day);
