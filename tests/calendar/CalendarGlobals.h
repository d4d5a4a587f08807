#pragma once

#include "calendar/Benutzer.h"
#include "calendar/CurrentDate.h"
#include "calendar/FeiertagSatz.h"
#include "calendar/FrameLink.h"
#include "calendar/LangText.h"
#include "calendar/Optionen.h"
#include "tests/support/RestoreAfterEachTest.h"
#include "ui/ProgramDataFileHost.h"

// The globals of calendar/ other than the stores, copied at construction and put back at destruction;
// meanwhile the data layer reports through the program's own host, as in the program.
struct CalendarGlobals {
    template <class T> using Restored = testsupport::Restored<T>;

    Restored<OptionenSatz> options{Optionen};
    Restored<std::int16_t> viewMode{ViewMode};
    Restored<std::int16_t> startAM{StartAM};
    Restored<std::int16_t> startPM{StartPM};
    Restored<std::int16_t> stepAM{StepAM};
    Restored<std::int16_t> stepPM{StepPM};
    Restored<std::int16_t> minFontHeight{MinStdFontHeight};
    Restored<std::int16_t> maxFontHeight{MaxStdFontHeight};
    Restored<FarbTabelleTyp> colours{FarbTabelle};
    Restored<decltype(ShortDayNames)> shortDayNames{ShortDayNames};
    Restored<decltype(LongDayNames)> longDayNames{LongDayNames};
    Restored<BenutzerSatz> user{CurrentUser};
    Restored<DatumZeit> now{Now};
    Restored<Datum> today{Today};
    Restored<Datum> selectedDate{SelectedDate};
    Restored<FeiertagTabelleTyp> holidays{FeiertagTabelle};
    Restored<platform::WindowHandle> frame{FrameHwnd};
    Restored<platform::Module*> texts{LangInstance};
    ProgramDataFileHost host;
};
