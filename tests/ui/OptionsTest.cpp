/*
 * Checks how the option globals travel between memory and the settings file. The fixture puts the
 * globals into a known state, and a test then writes raw keys with Set or changes the globals and
 * saves them. The loaders run next, and the globals are compared with what the file should have
 * given. The globals are shared by all tests, so a round trip must reset them between saving and
 * loading; otherwise the comparison would only see the values left in memory.
 */
#include "ui/Options.h"

#include "calendar/Benutzer.h"
#include "calendar/Optionen.h"
#include "calendar/Settings.h"
#include "tests/support/ReplacementWatch.h"
#include "tests/support/TestGuards.h"
#include "tests/ui/LanguageLibrary.h"
#include "ui/StartupGlobals.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Every option global as the program starts, restored after each test.
class OptionsTest : public testing::Test {
protected:
    // The body runs after windows_ and language_ are constructed, so the reset already finds both
    // in place. It happens before each test, whatever the previous one left behind.
    OptionsTest() { ResetToBuiltIn(); }

    // LanguageCode is not reset here, so a test whose result depends on the language sets it
    // before loading. showBusstag starts at 0 although a fresh file loads as 1, which shows that
    // the loader really assigns it.
    static void ResetToBuiltIn() {
        Optionen = OptionenSatz{};
        CurrentUser.showBusstag = 0;
        CurrentUser.busstagPublic = 0;
        ViewMode = VIEW_MONTH;
        StartAM = 0;
        StartPM = 720;
        StepAM = 30;
        StepPM = 30;
        MinStdFontHeight = 6;
        MaxStdFontHeight = 20;
        FarbTabelle = FarbTabelleTyp{};
        DefaultColours(FarbTabelle);
    }

    // ASSERT_EQ leaves only this helper on failure; the calling test goes on.
    static void Set(const char* section, const char* key, const char* value) {
        ASSERT_EQ(WriteSetting(std::string(SETTINGS_ROOT) + section, key, value), 0);
    }
    static std::string Get(const char* section, const char* key) {
        return ReadSetting(std::string(SETTINGS_ROOT) + section, key, "<none>");
    }

    // The screen width decides LargeDialogs when the file has no value for it: 1024 gives 1, 800
    // gives 0.
    static void LoadAll(int screenWidth = 1024) {
        LoadFrameOptions(screenWidth);
        LoadViewMode();
        LoadOptions();
        LoadDayGrid();
    }

    // Declared before language_, so it is constructed first and destroyed last. Its path is also
    // the directory in which the save test watches the settings file.
    testsupport::WindowsDirectoryGuard windows_;
    uitests::LanguageLibrary language_;
};

// With no keys in the file each loader has to fall back to its own default. Language 407 makes
// Monday the first day of the week.
TEST_F(OptionsTest, FreshFileGivesTheBuiltInValues) {
    LanguageCode = 407;
    LoadAll();
    EXPECT_EQ(Optionen.AutoSave, 0);
    EXPECT_EQ(Optionen.AutoBackup, 1);
    EXPECT_EQ(Optionen.AutoFinished, 1);
    EXPECT_EQ(Optionen.MoveManuelTerm, 0);
    EXPECT_EQ(Optionen.DefaultAlarmtimeDay, -1);
    EXPECT_EQ(Optionen.DefaultAlarmtimeHour, -1);
    EXPECT_EQ(Optionen.DefaultAlarmtimeMinute, -1);
    EXPECT_EQ(Optionen.DefaultLayer, 0);
    EXPECT_EQ(Optionen.FirstDayOfWeek, 1);
    EXPECT_EQ(Optionen.EverYear, 19);
    EXPECT_EQ(Optionen.BoldFont, 1);
    EXPECT_EQ(Optionen.Look3D, 1);
    EXPECT_EQ(Optionen.ShowMenu, 1);
    EXPECT_EQ(Optionen.LargeDialogs, 1);
    EXPECT_EQ(Optionen.ActiveCategories, 0xFFFF);
    EXPECT_EQ(ViewMode, VIEW_MONTH);
    EXPECT_EQ(MinStdFontHeight, 6);
    EXPECT_EQ(MaxStdFontHeight, 20);
    EXPECT_EQ(StartAM, 0);
    EXPECT_EQ(StartPM, 720);
    EXPECT_EQ(StepAM, 30);
    EXPECT_EQ(StepPM, 30);
    EXPECT_EQ(CurrentUser.showBusstag, 1);
    EXPECT_EQ(CurrentUser.busstagPublic, 0);
    // No [Colors] keys at all: BackgroundAppointments counts as unset.
    EXPECT_EQ(Optionen.BackgroundAppointmentsUnset, 1);

    FarbTabelleTyp builtIn{};
    DefaultColours(builtIn);
    for (int item = 0; item < kFarbTabelleSize; ++item) {
        EXPECT_EQ(FarbTabelle[item].colour, builtIn[item].colour) << "item " << item;
    }
    EXPECT_STREQ(FarbTabelle[FARB_PUBLIC_HOLIDAYS].name, "Feiertage");
    EXPECT_STREQ(FarbTabelle[FARB_BACKGROUND_TODAY].name, "Hintergrund heute");
    EXPECT_STREQ(FarbTabelle[kFirstCategoryItem].name, "Kategorie1");
    EXPECT_STREQ(FarbTabelle[kFarbTabelleSize - 1].name, "Kategorie16");
    // The two name tables count differently: ShortDayNames starts at index 0, LongDayNames at
    // index 1. Both begin with the first day of the week, so index 6 and index 7 are the same last
    // day.
    EXPECT_STREQ(ShortDayNames[0], "Mo");
    EXPECT_STREQ(ShortDayNames[6], "So");
    EXPECT_STREQ(LongDayNames[1], "Montag");
    EXPECT_STREQ(LongDayNames[7], "Sonntag");
}

// Language 409 starts the week on Sunday, stored as 7, and both day name tables rotate with it.
TEST_F(OptionsTest, FirstDayOfWeekByLanguageAndScreenWidthForLargeDialogs) {
    LanguageCode = 409;
    LoadAll(800);
    EXPECT_EQ(Optionen.FirstDayOfWeek, 7);
    EXPECT_EQ(Optionen.LargeDialogs, 0);
    EXPECT_STREQ(ShortDayNames[0], "So");
    EXPECT_STREQ(ShortDayNames[1], "Mo");
    EXPECT_STREQ(LongDayNames[1], "Sonntag");
    EXPECT_STREQ(LongDayNames[7], "Samstag");

    // A default derived from the language is written out like a chosen value, so the file holds an
    // explicit 7 afterwards.
    SaveAllOptions(AlarmSounds{});
    EXPECT_EQ(Get("View", "FirstDayOfWeek"), "7");
}

// The same text goes to two flags that are read differently: AutoBackup is on only for the number
// 1, AutoFinished for a number other than 0.
TEST_F(OptionsTest, ReadModesOfFlagsAndNumbers) {
    struct Case {
        const char* value;
        int byOne;    // AutoBackup
        int byNumber; // AutoFinished
    };
    // "1x" reads as 1 because the digits before the letter count, while "x1" has no leading digits
    // and reads as 0. "2" and "-3" therefore switch on only AutoFinished. An empty value turns
    // both flags off, whereas a missing key would leave them at their default of 1.
    const Case cases[] = {{"2", 0, 1}, {"1x", 1, 1}, {"0", 0, 0}, {"", 0, 0}, {"-3", 0, 1}, {"x1", 0, 0}};
    for (const Case& c : cases) {
        Set("General", "AutoBackup", c.value);
        Set("General", "AutoFinished", c.value);
        LoadOptions();
        EXPECT_EQ(Optionen.AutoBackup, c.byOne) << "'" << c.value << "'";
        EXPECT_EQ(Optionen.AutoFinished, c.byNumber) << "'" << c.value << "'";
    }
}

TEST_F(OptionsTest, ValuesOutOfRangeTakeTheBuiltInValue) {
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    };
    // EverYear is one less in memory than in the file, so "1" and "0" would become 0 and -1.
    // StartPM is written as hours and minutes, which makes "2400" 24:00, one minute past the last
    // of the day. "25" is just above the 24 that the save test loads as MaxStdFontHeight.
    const Case cases[] = {
        {"General", "DefaultLayer", "16"},
        {"General", "DefaultLayer", "-1"},
        {"General", "DefaultAlarmtimeDay", "-2"},
        {"General", "DefaultAlarmtimeHour", "40000"},
        {"View", "EverYear", "1"},
        {"View", "EverYear", "0"},
        {"View", "EverYear", "99999999999999"},
        {"View", "MinStdFontHeight", "5"},
        {"View", "MaxStdFontHeight", "25"},
        {"View", "FirstDayOfWeek", "3"},
        {"View", "StartAM", "-30"},
        {"View", "StepAM", "0"},
        {"View", "StepPM", "-1"},
        {"View", "StartPM", "2400"},
        {"View", "Mode", "3"},
    };
    // All the options are checked for each case, so a refused value must not disturb its
    // neighbours either.
    for (const Case& c : cases) {
        Set(c.section, c.key, c.value);
        LanguageCode = 407;
        LoadAll();
        EXPECT_EQ(Optionen.DefaultLayer, 0) << c.key << "=" << c.value;
        EXPECT_EQ(Optionen.DefaultAlarmtimeDay, -1) << c.key << "=" << c.value;
        EXPECT_EQ(Optionen.DefaultAlarmtimeHour, -1) << c.key << "=" << c.value;
        EXPECT_EQ(Optionen.EverYear, 19) << c.key << "=" << c.value;
        EXPECT_EQ(MinStdFontHeight, 6) << c.key << "=" << c.value;
        EXPECT_EQ(MaxStdFontHeight, 20) << c.key << "=" << c.value;
        EXPECT_EQ(Optionen.FirstDayOfWeek, 1) << c.key << "=" << c.value;
        EXPECT_EQ(StartAM, 0) << c.key << "=" << c.value;
        EXPECT_EQ(StepAM, 30) << c.key << "=" << c.value;
        EXPECT_EQ(StartPM, 720) << c.key << "=" << c.value;
        EXPECT_EQ(StepPM, 30) << c.key << "=" << c.value;
        EXPECT_EQ(ViewMode, VIEW_MONTH) << c.key << "=" << c.value;
        // Removing the section keeps this bad value from being loaded again with the next case.
        ASSERT_EQ(DeleteSettingSection(std::string(SETTINGS_ROOT) + c.section), 0);
    }
}

// The two heights are judged as a pair: 14 above 12 discards both, so a stored minimum is never
// combined with a default maximum.
TEST_F(OptionsTest, FontHeightsWithMinimumAboveMaximumFallBackTogether) {
    Set("View", "MinStdFontHeight", "14");
    Set("View", "MaxStdFontHeight", "12");
    LoadOptions();
    EXPECT_EQ(MinStdFontHeight, 6);
    EXPECT_EQ(MaxStdFontHeight, 20);
}

TEST_F(OptionsTest, PaletteIndicesAndColourKeys) {
    // The list is read by position: 9 gives the public holidays red, 12 gives the week days blue,
    // and 99 and -1 fall to items 2 and 3.
    Set("View", "Colors", "9,12,99,-1,");
    Set("Colors", "AppointmentsNormal", "");
    Set("Colors", "BackgroundProgram", "1,2,3");
    // Layer names count from 1, so Layer03 is kFirstCategoryItem + 2. Colour parts keep their low
    // byte: 300 - 256 = 44.
    Set("Colors", "Layer03", "300,0,0");
    LoadOptions();
    FarbTabelleTyp builtIn{};
    DefaultColours(builtIn);
    EXPECT_EQ(FarbTabelle[FARB_PUBLIC_HOLIDAYS].colour, platform::Rgb(255, 0, 0));
    EXPECT_EQ(FarbTabelle[FARB_WEEK_DAYS].colour, platform::Rgb(0, 0, 255));
    // Indices outside the palette leave the item as it was.
    EXPECT_EQ(FarbTabelle[2].colour, builtIn[2].colour);
    EXPECT_EQ(FarbTabelle[3].colour, builtIn[3].colour);
    EXPECT_EQ(FarbTabelle[FARB_BACKGROUND_PROGRAM].colour, platform::Rgb(1, 2, 3));
    EXPECT_EQ(FarbTabelle[FARB_BACKGROUND_APPOINTMENTS].colour, builtIn[FARB_BACKGROUND_APPOINTMENTS].colour);
    EXPECT_EQ(FarbTabelle[kFirstCategoryItem + 2].colour, platform::Rgb(44, 0, 0));
    EXPECT_EQ(Optionen.BackgroundAppointmentsUnset, 1);

    Set("Colors", "BackgroundAppointments", "5,6,7");
    // Cleared by hand before loading, so the check shows that a present BackgroundAppointments key
    // does not raise the flag again.
    Optionen.BackgroundAppointmentsUnset = 0;
    LoadOptions();
    EXPECT_EQ(FarbTabelle[FARB_BACKGROUND_APPOINTMENTS].colour, platform::Rgb(5, 6, 7));
    EXPECT_EQ(Optionen.BackgroundAppointmentsUnset, 0);
}

// One character of the field is kept for the terminating zero, hence kFarbNameSize - 1.
TEST_F(OptionsTest, LongCategoryNameIsCutToItsField) {
    const std::string longName(60, 'x');
    Set("Layer", "Layer01", longName.c_str());
    LoadOptions();
    EXPECT_EQ(std::string(FarbTabelle[kFirstCategoryItem].name), longName.substr(0, kFarbNameSize - 1));
}

TEST_F(OptionsTest, SaveAndReloadKeepsEveryOption) {
    LanguageCode = 407;
    // The values set from here on differ from what a fresh file loads, so an option that is not
    // saved or not read back shows up. A new option needs such a value too.
    Optionen.AutoBackup = 0;
    Optionen.AutoSave = 1;
    Optionen.AutoFinished = 0;
    Optionen.MoveManuelTerm = 1;
    Optionen.DefaultAlarmtimeDay = 2;
    Optionen.DefaultAlarmtimeHour = 3;
    Optionen.DefaultAlarmtimeMinute = 15;
    Optionen.DefaultLayer = 7;
    Optionen.FirstDayOfWeek = 7;
    Optionen.EverYear = 9;
    Optionen.BoldFont = 0;
    Optionen.Look3D = 0;
    Optionen.LargeDialogs = 0;
    Optionen.OptionsChanged = 1;
    ViewMode = VIEW_YEAR;
    StartAM = 510;
    StepAM = 10;
    StartPM = 13 * 60;
    StepPM = 20;
    MinStdFontHeight = 8;
    MaxStdFontHeight = 24;
    CurrentUser.showBusstag = 0;
    CurrentUser.busstagPublic = 1;
    for (int item = 0; item < kFarbTabelleSize; ++item) {
        // Each item gets its own colour; item 14, for example, becomes 14, 28, 241. A swap of two
        // items or of two colour parts is therefore noticed.
        FarbTabelle[item].colour = platform::Rgb(item, 2 * item, 255 - item);
        std::snprintf(FarbTabelle[item].name, kFarbNameSize, "Name %d", item);
    }
    AlarmSounds sounds;
    sounds.SoundOn[0] = 1;
    sounds.SoundOn[3] = 1;
    for (int priority = 0; priority < kPriorityCount; ++priority) {
        std::snprintf(sounds.WavFile[priority], kWavFileSize, "/sounds/priority%d.wav", priority);
    }

    // Copies are taken because the reset below overwrites both globals.
    const OptionenSatz saved = Optionen;
    const FarbTabelleTyp savedTable = FarbTabelle;
    // The watch has to exist before the save. A count of 1 means that the whole set of options
    // reaches the file in one replacement, not one for each key.
    testsupport::ReplacementWatch watch(windows_.Path(), SETTINGS_FILE);
    SaveAllOptions(sounds);
    EXPECT_EQ(watch.Count(), 1);
    // Saving leaves OptionsChanged as it was; it does not clear the mark.
    EXPECT_EQ(Optionen.OptionsChanged, 1);
    // Times are minutes in memory and hours times 100 plus minutes in the file: 510 is 8 hours 30
    // and becomes 830.
    EXPECT_EQ(Get("View", "StartAM"), "830");
    EXPECT_EQ(Get("View", "EverYear"), "10");
    // SoundOn[0] and SoundOn[3] are on, yet the list begins with 0, so positions in the list are
    // not the array's indices.
    EXPECT_EQ(Get("Sound", "WavAlarm"), "0,1,0,1");
    EXPECT_EQ(Get("Sound", "WavAlarm1"), "/sounds/priority1.wav");
    EXPECT_EQ(Get("View", "Day2"), "0,1");

    // From here on the values can only come from the file. LoadAll does not cover the sounds,
    // which are loaded on their own.
    ResetToBuiltIn();
    LoadAll();
    LoadViewMode();
    AlarmSounds reloaded;
    LoadAlarmSounds(reloaded);

    EXPECT_EQ(Optionen.AutoBackup, saved.AutoBackup);
    EXPECT_EQ(Optionen.AutoSave, saved.AutoSave);
    EXPECT_EQ(Optionen.AutoFinished, saved.AutoFinished);
    EXPECT_EQ(Optionen.MoveManuelTerm, saved.MoveManuelTerm);
    EXPECT_EQ(Optionen.DefaultAlarmtimeDay, saved.DefaultAlarmtimeDay);
    EXPECT_EQ(Optionen.DefaultAlarmtimeHour, saved.DefaultAlarmtimeHour);
    EXPECT_EQ(Optionen.DefaultAlarmtimeMinute, saved.DefaultAlarmtimeMinute);
    EXPECT_EQ(Optionen.DefaultLayer, saved.DefaultLayer);
    EXPECT_EQ(Optionen.FirstDayOfWeek, saved.FirstDayOfWeek);
    EXPECT_EQ(Optionen.EverYear, saved.EverYear);
    EXPECT_EQ(Optionen.BoldFont, saved.BoldFont);
    EXPECT_EQ(Optionen.Look3D, saved.Look3D);
    EXPECT_EQ(Optionen.LargeDialogs, saved.LargeDialogs);
    EXPECT_EQ(ViewMode, VIEW_YEAR);
    EXPECT_EQ(StartAM, 510);
    EXPECT_EQ(StepAM, 10);
    EXPECT_EQ(StartPM, 13 * 60);
    EXPECT_EQ(StepPM, 20);
    EXPECT_EQ(MinStdFontHeight, 8);
    EXPECT_EQ(MaxStdFontHeight, 24);
    EXPECT_EQ(CurrentUser.showBusstag, 0);
    EXPECT_EQ(CurrentUser.busstagPublic, 1);
    EXPECT_EQ(Optionen.BackgroundAppointmentsUnset, 0);
    for (int item = 0; item < kFarbTabelleSize; ++item) {
        EXPECT_EQ(FarbTabelle[item].colour, savedTable[item].colour) << "item " << item;
    }
    // Category names come back as saved; the view elements' names are the language's.
    EXPECT_STREQ(FarbTabelle[kFirstCategoryItem + 4].name, "Name 14");
    EXPECT_STREQ(FarbTabelle[FARB_WEEK_DAYS].name, "Wochentage");
    for (int priority = 0; priority < kPriorityCount; ++priority) {
        EXPECT_EQ(reloaded.SoundOn[priority], sounds.SoundOn[priority]) << priority;
        EXPECT_STREQ(reloaded.WavFile[priority], sounds.WavFile[priority]) << priority;
    }
}

// Names and paths with enclosing quotes or blanks at either end come back exactly as saved.
TEST_F(OptionsTest, TextOptionsWithQuotesAndBlanksReadBackAsSaved) {
    // A reader that trims blanks or strips a pair of quotes, as Windows profile functions do,
    // would change these texts. The last one has an opening quote without its partner.
    const char* values[] = {"\"B\xfcro\"", "'Haus'", " vorne", "/sounds/hinten.wav ", "\"halb"};
    for (const char* value : values) {
        AlarmSounds sounds;
        // Only category names take part, because the names of the view elements come from the
        // language when loading.
        for (int item = kFirstCategoryItem; item < kFarbTabelleSize; ++item) {
            std::snprintf(FarbTabelle[item].name, kFarbNameSize, "%s", value);
        }
        for (auto& file : sounds.WavFile) {
            std::snprintf(file, kWavFileSize, "%s", value);
        }
        SaveAllOptions(sounds);
        // These keys are written and read directly, without the option loaders, so the same
        // promise is checked for the settings functions themselves.
        const char* const written[][2] = {{"General", "DefaultFile"},
                                          {"General", "AddressFile"},
                                          {"Address", "SelectionMarker1"},
                                          {"Address", "SelectionMarker8"}};
        for (const auto& [section, key] : written) {
            Set(section, key, value);
        }
        ResetToBuiltIn();
        LoadAll();
        AlarmSounds reloaded;
        LoadAlarmSounds(reloaded);
        for (int item = kFirstCategoryItem; item < kFarbTabelleSize; ++item) {
            EXPECT_STREQ(FarbTabelle[item].name, value) << "category item " << item;
        }
        for (const auto& file : reloaded.WavFile) {
            EXPECT_STREQ(file, value);
        }
        for (const auto& [section, key] : written) {
            EXPECT_EQ(Get(section, key), value) << key;
        }
    }
}

} // namespace
