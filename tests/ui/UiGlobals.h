/*
 * Lets a test change global state freely: an object held as a local or as a fixture member takes
 * the values when it is built and puts them back when it goes out of scope.
 */
#pragma once

#include "tests/calendar/CalendarGlobals.h"
#include "ui/AlarmScheduler.h"
#include "ui/CalendarLayout.h"
#include "ui/ClsMainWindow.h"
#include "ui/EtikettenFormat.h"
#include "ui/StartupGlobals.h"
#include "ui/YearCalendar.h"

#include <string>

// The globals of calendar/ and ui/ other than the stores, copied at construction and put back at
// destruction.
struct UiGlobals {
    template <class T> using Restored = testsupport::Restored<T>;

    // Declared first and therefore restored last, after the globals below.
    CalendarGlobals calendar;
    Restored<std::uint8_t> carryForwardDue{CarryForwardDue};
    Restored<std::uint8_t> repaintDue{RepaintDue};
    Restored<std::uint8_t> timerPopupOpen{TimerPopupOpen};
    Restored<std::uint8_t> scanPopupOpen{ScanPopupOpen};
    Restored<std::uint16_t> soundTicks{SoundTicks};
    Restored<platform::WindowHandle> view{ViewHwnd};
    Restored<std::int16_t> languageCode{LanguageCode};
    Restored<platform::Module*> module{LangModule};
    Restored<std::string> programDir{ProgramDir};
    Restored<std::string> helpFile{HelpFile};
    // For frame and view only the pointers are put back, not the state of the windows behind them.
    Restored<ClsDecoratedFrame*> frame{TheFrame};
    Restored<ClsMainWindow*> theView{TheView};
    Restored<YearCalendarFontSatz> yearCalendarFont{YearCalendarFont};
    Restored<EtikettenFormatSatz> labelFormat{CurrentEtikettenFormat};
};
