/*
 * Tests the numbered texts fetched from the language library and the error box built from them.
 * LanguageGuard supplies the library through the global LangInstance, and the message box is
 * answered by a script instead of a user.
 */
#include "calendar/LangText.h"

#include "platform/MessageBox.h"
#include "platform/MessageBoxScript.h"
#include "tests/calendar/LanguageGuard.h"

#include <gtest/gtest.h>

namespace {

TEST(LangText, TwoBuffersAlternateSoTheThirdCallOverwritesTheFirst) {
    LanguageGuard language;
    const char* first = LoadLangText(1246);
    const char* second = LoadLangText(1134);
    EXPECT_NE(first, second);
    EXPECT_STREQ(first, "Januar");
    EXPECT_STREQ(second, "Fehler");

    const char* third = LoadLangText(1257);
    EXPECT_EQ(third, first);
    EXPECT_STREQ(first, "Dezember");
    EXPECT_STREQ(second, "Fehler");
}

TEST(LangText, MissingTextsAreEmpty) {
    {
        LanguageGuard language;
        EXPECT_STREQ(LoadLangText(64999), "");
    }
    // The guard's scope has ended, so this is the case of no library at all rather than of an
    // unknown number.
    LangInstance = nullptr;
    EXPECT_STREQ(LoadLangText(1134), "");
}

TEST(LangText, ErrorTextsShowWithTheErrorCaption) {
    LanguageGuard language;
    platform::MessageBoxScript script;
    script.Expect("Falsche Eingabe f\xFCr 'Tag'", "Fehler", platform::IDOK,
                  platform::MB_TASKMODAL | platform::MB_ICONEXCLAMATION);
    ShowErrorText(1189);
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(script.Failures().empty()) << script.Failures().front();
}

} // namespace
