#pragma once

#include "calendar/DatumZeit.h"
#include "calendar/TerminSatz.h"
#include "platform/Window.h"

// What the calendar window's popups and the dialogs it opens ask of it, so that they need not know the
// window's class and its frame.
class CalendarView {
public:
    // The window itself: the owner of the popups, where the focus goes back.
    virtual platform::Window& ViewWindow() = 0;
    // The day it shows.
    virtual const Datum& ShownDate() const = 0;
    // Moves to the date and repaints; a pending in-place entry is taken over first.
    virtual void ShowDate(const Datum& date) = 0;
    // Key 13 keeps the typed text, 27 discards it.
    virtual void EndInPlaceEdit(int key, bool repaint) = 0;
    // The appointment menu for an appointment pressed outside the window, at a screen point.
    virtual void OpenAppointmentMenu(platform::Point screenPoint, RecordId appointment) = 0;

protected:
    ~CalendarView() = default;
};

// The calendar window's handle, once it exists.
extern platform::WindowHandle ViewHwnd;
