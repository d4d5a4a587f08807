/*
 * Checks how setting text becomes numbers. ParseColor and ParseIntList make the best of odd text,
 * while CheckIntField turns anything but a plain number in range into INVALID_INT_FIELD. The first
 * three tests walk tables of inputs, and the CheckIntField tests also script the message box, to
 * prove both that it stays away and that it appears.
 */
#include "calendar/SettingValues.h"

#include "platform/MessageBox.h"
#include "platform/MessageBoxScript.h"
#include "tests/calendar/LanguageGuard.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

// Red lands in the low byte, so "255,128,0" gives 0x0080FF. Each part keeps only its low eight
// bits: 300 becomes 44 and -1 becomes 255. Missing or unreadable parts count as 0.
TEST(ParseColor, ReadsLowBytesOfRedGreenAndBlue) {
    struct Case {
        const char* text;
        std::uint32_t colour;
    };
    for (const Case& c : {
             Case{"255,128,0", 0x0080FFu},
             Case{"224,224,224", 0xE0E0E0u},
             Case{"300,0,0", 44u},
             Case{" 1, 2, 3", 0x030201u},
             Case{"1,2", 0x000201u},
             Case{"10", 10u},
             Case{"", 0u},
             Case{"-1,0,0", 255u},
             Case{"99999999999999999999,x,7", 0x0700FFu},
         }) {
        EXPECT_EQ(ParseColor(c.text), c.colour) << '"' << c.text << '"';
    }
}

TEST(ParseIntList, CountsTheNumbersItFinds) {
    struct Case {
        const char* text;
        int n;
        bool complete;
        std::vector<std::int16_t> values;
    };
    for (const Case& c : {
             Case{"37,34,603,571", 4, true, {37, 34, 603, 571}},
             Case{"37,34", 4, false, {37, 34}},
             Case{"150, 100, 120, 90, 5", 4, true, {150, 100, 120, 90}},
             // A leading blank or sign must not read the first number twice.
             Case{" 37,34", 2, true, {37, 34}},
             Case{"+37,34", 2, true, {37, 34}},
             // Later numbers keep their signs.
             Case{"1,-2, -3", 3, true, {1, -2, -3}},
             Case{"7-8", 2, true, {7, -8}},
             Case{"99999,-99999", 2, true, {32767, -32768}},
         }) {
        std::array<std::int16_t, 6> values;
        // The -1 marks slots that must stay unwritten: "37,34" with n = 4 returns false and leaves
        // slots 2 to 5 alone.
        values.fill(-1);
        EXPECT_EQ(ParseIntList(c.text, values.data(), c.n), c.complete) << '"' << c.text << '"';
        for (std::size_t i = 0; i < values.size(); ++i) {
            const std::int16_t expected = i < c.values.size() ? c.values[i] : -1;
            EXPECT_EQ(values[i], expected) << '"' << c.text << "\" at " << i;
        }
    }
}

// 4294967297 is 2^32 + 1 and would wrap to a valid 1 in 32 bits, so the range has to be checked
// before narrowing. An empty field counts as 0, which passes for 0..9999 but not for 1..31.
TEST(CheckIntField, AcceptsOnlySignedNumbersInRange) {
    struct Case {
        const char* text;
        int minimum;
        int maximum;
        int result;
    };
    platform::MessageBoxScript noBoxes;
    for (const Case& c : {
             Case{"15", 1, 31, 15},
             Case{"", 0, 9999, 0},
             Case{"-100", -100, 300, -100},
             Case{"+6", -349, 6, 6},
             Case{"", 1, 31, INVALID_INT_FIELD},
             Case{"32", 1, 31, INVALID_INT_FIELD},
             Case{"1x", 1, 31, INVALID_INT_FIELD},
             Case{"x1", 1, 31, INVALID_INT_FIELD},
             Case{" 5", 1, 31, INVALID_INT_FIELD},
             // Signs only in front: "5-3" must not pass as 5, nor a bare sign as 0.
             Case{"5-3", 1, 31, INVALID_INT_FIELD},
             Case{"-", 0, 9999, INVALID_INT_FIELD},
             Case{"+-1", -9, 9, INVALID_INT_FIELD},
             Case{"9999999999999999999", 0, 9999, INVALID_INT_FIELD},
             Case{"4294967297", 0, 9999, INVALID_INT_FIELD},
         }) {
        EXPECT_EQ(CheckIntField(c.text, c.minimum, c.maximum, 0), c.result) << '"' << c.text << '"';
    }
    // Text number 0 makes every rejection above silent.
    EXPECT_TRUE(noBoxes.Shown().empty());
}

TEST(CheckIntField, ShowsTheCallersTextOnError) {
    LanguageGuard language;
    platform::MessageBoxScript script;
    script.Expect("Falsche Eingabe f\xFCr 'Tag'", "Fehler", platform::IDOK,
                  platform::MB_TASKMODAL | platform::MB_ICONEXCLAMATION);
    EXPECT_EQ(CheckIntField("", 1, 31, 1189), INVALID_INT_FIELD);
    EXPECT_EQ(CheckIntField("31", 1, 31, 1189), 31);
    // The streamed front() is evaluated only when the check fails, so it never touches an empty
    // list.
    EXPECT_TRUE(script.Failures().empty()) << script.Failures().front();
}

} // namespace
