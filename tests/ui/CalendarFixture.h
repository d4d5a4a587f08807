/*
 * Provides the common ground of the calendar window tests: short builders for dates and
 * appointments, a recording drawing surface, and a fixture with a main window over an empty store.
 * Much of the calendar's state is global, such as TerminListe, Optionen, SelectedDate and
 * ViewMode, so the fixture's constructor sets all of these anew for each test. A test then adds
 * records, chooses a view with Show and paints or sends input to the window.
 */
#pragma once

#include "calendar/ClsListe.h"
#include "calendar/CurrentDate.h"
#include "calendar/Optionen.h"
#include "platform/DeviceContext.h"
#include "platform/RecordingSurface.h"
#include "tests/support/TestGuards.h"
#include "tests/ui/LanguageLibrary.h"
#include "ui/ClsMainWindow.h"
#include "ui/Options.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace uitests {

// Values are narrowed without a range check. That lets At(1, 0, 0) serve as a series step of one
// year, with month and day 0.
inline DatumZeit At(int year, int month, int day, int hour = 0, int minute = 0) {
    return DatumZeit{static_cast<std::int16_t>(year), static_cast<std::uint8_t>(month),
                     static_cast<std::uint8_t>(day), static_cast<std::uint8_t>(hour),
                     static_cast<std::uint8_t>(minute)};
}

// Datum holds the day before the month, the reverse of the parameters here.
inline Datum Day(int year, int month, int day) {
    return Datum{static_cast<std::int16_t>(year), static_cast<std::uint8_t>(day),
                 static_cast<std::uint8_t>(month)};
}

// The end falls on the start's day, so an appointment over midnight can't be built with this.
inline TerminSatz Appointment(const DatumZeit& start, int endHour, int endMinute, const char* text,
                              std::uint16_t flags = 0) {
    TerminSatz record;
    record.start = start;
    record.end = start;
    record.end.hour = static_cast<std::uint8_t>(endHour);
    record.end.minute = static_cast<std::uint8_t>(endMinute);
    record.flags = flags;
    record.SetShortDescription(text);
    return record;
}

// A device context that records what it is asked to draw, with fixed text metrics.
struct RecordingContext {
    explicit RecordingContext(int width = 800, int height = 520, int resolution = 96) {
        auto owned = std::make_unique<platform::RecordingSurface>(width, height, resolution);
        // The raw pointer is taken before the surface passes to the device context, which owns it
        // from then on. It stays valid as long as dc lives, also when the struct is moved.
        surface = owned.get();
        dc = std::make_unique<platform::DeviceContext>(std::move(owned));
    }
    platform::RecordingSurface* surface;
    std::unique_ptr<platform::DeviceContext> dc;
};

// A calendar window over an empty store, with the built language library, built-in options and colours, a
// fixed clock and a Windows directory of its own.
class CalendarTest : public ::testing::Test {
protected:
    CalendarTest() : clock_(2026, 12, 26, 10, 0) {
        // The guard members are constructed before this body runs, so now and today are taken from
        // the fixed clock. The window comes last, when options, colours, weekday names and store
        // are set.
        UpdateNowAndToday();
        Optionen = OptionenSatz{};
        StartAM = 0;
        StartPM = 720;
        StepAM = 30;
        StepPM = 30;
        DefaultColours(FarbTabelle);
        BuildWeekdayNames(1);
        TerminListe.InitEmpty();
        SelectedDate = Day(2026, 12, 26);
        ViewMode = VIEW_DAY;
        window_ = std::make_unique<ClsMainWindow>();
    }
    ~CalendarTest() override {
        // The window goes before the store is cleared, so it never outlives the records it shows.
        window_.reset();
        TerminListe.Clear();
    }

    ClsMainWindow& Window() { return *window_; }
    void RecreateWindow() {
        window_.reset();
        window_ = std::make_unique<ClsMainWindow>();
    }

    // The assertion ends Add, not the calling test, which runs on with the failure recorded.
    void Add(const TerminSatz& record) { ASSERT_TRUE(TerminListe.InsertSorted(record)); }

    // The mode is held both by the window and by a global, and both must agree. SelectedDate is
    // left alone.
    void Show(int mode, const Datum& date) {
        Window().DisplayMode = static_cast<std::int16_t>(mode);
        ViewMode = static_cast<std::int16_t>(mode);
        Window().DisplayDate = date;
    }

    // The weekday names are laid out from the first day of the week and must be rebuilt with it.
    void SetFirstDayOfWeek(int day) {
        Optionen.FirstDayOfWeek = static_cast<std::int16_t>(day);
        BuildWeekdayNames(day);
    }

    // Paints the window into a fresh recording context of the given client size.
    RecordingContext PaintAt(int width, int height) {
        RecordingContext context(width, height);
        Window().PaintView(*context.dc, platform::Rect{0, 0, width, height});
        return context;
    }

private:
    // Members are destroyed in reverse order, so directory, clock and language library outlast the
    // window.
    testsupport::WindowsDirectoryGuard windowsDirectory_;
    testsupport::ClockGuard clock_;
    LanguageLibrary language_;
    std::unique_ptr<ClsMainWindow> window_;
};

} // namespace uitests
