/*
 * Tests how numbers are read from and written to dialog fields with the decimal separator of the
 * user's settings. A dialog held in memory stands in for a window, and the settings file is
 * written to a directory owned by the fixture. The separator is cached after its first use, so a
 * changed setting counts only after a reset. The shared case tables run under the default numeric
 * locale and again under a German one.
 */
#include "calendar/NumberFields.h"

#include "calendar/Settings.h"
#include "tests/calendar/GermanNumericLocale.h"
#include "tests/support/TestGuards.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// Keeps the item texts in a map by id; an id never written reads as empty, and reading cuts the
// text to maxChars.
class FakeDialog : public platform::DialogItems {
public:
    std::string GetItemText(int id, int maxChars) const override {
        const auto found = texts.find(id);
        return found == texts.end() ? std::string()
                                    : found->second.substr(0, static_cast<std::size_t>(maxChars));
    }
    void SetItemText(int id, std::string_view text) override { texts[id] = std::string(text); }

    std::map<int, std::string> texts;
};

constexpr int kField = 110;

// Each test starts from its own KALVENTO.INI and reads the separator afresh.
class NumberFields : public testing::Test {
protected:
    // The cached separator outlives a fixture, so it is dropped before the test and again
    // afterwards, lest the next test inherit it.
    NumberFields() { ResetDecimalSeparatorForTests(); }
    ~NumberFields() override { ResetDecimalSeparatorForTests(); }

    // Changes only the file. Code that has already read a separator keeps it until
    // ResetDecimalSeparatorForTests is called.
    void SetSeparator(const char* value) {
        testsupport::WriteWholeFile(windows_.File(SETTINGS_FILE),
                                    std::string("[International]\nsMonDecimalSep=") + value + "\n");
    }
    double Read(const std::string& typed, bool& complete) {
        dialog_.texts[kField] = typed;
        return ReadNumberField(dialog_, kField, complete);
    }
    std::string Write(double number, int decimals) {
        WriteNumberField(dialog_, kField, number, decimals);
        return dialog_.texts[kField];
    }

    void ExpectTypedNumbers() {
        struct Case {
            const char* typed;
            double value;
            bool complete;
        };
        // These cases need the comma as separator. In "1.234,5" the dot is dropped and the comma
        // marks the decimals, giving 1234.5; "1..5" becomes 15 the same way. "12abc" keeps its
        // leading 12 but counts as incomplete, while an overflowing "1e999" gives 0.
        for (const Case& c : {
                 Case{"1.234,5", 1234.5, true},
                 Case{"2,50", 2.5, true},
                 Case{"1..5", 15.0, true},
                 Case{" -3,25 ", -3.25, true},
                 Case{"+7", 7.0, true},
                 Case{"12abc", 12.0, false},
                 Case{"abc", 0.0, false},
                 Case{"", 0.0, false},
                 Case{"1e999", 0.0, false},
                 Case{"inf", 0.0, false},
             }) {
            // Preset to the opposite of the expected flag, so a call that leaves it untouched
            // fails.
            bool complete = !c.complete;
            EXPECT_DOUBLE_EQ(Read(c.typed, complete), c.value) << '"' << c.typed << '"';
            EXPECT_EQ(complete, c.complete) << '"' << c.typed << '"';
        }
    }

    void ExpectWrittenNumbers() {
        struct Case {
            double number;
            int decimals;
            const char* text;
        };
        // No thousands separators are written. Values below a thousand million keep the fixed
        // form, whereas 1e10 and -123456789012 switch to an exponent with up to five significant
        // digits, and the separator is replaced there too.
        for (const Case& c : {
                 Case{2.5, 2, "2,50"},
                 Case{-0.5, 1, "-0,5"},
                 Case{1234567.891, 2, "1234567,89"},
                 Case{3.4, 0, "3"},
                 Case{999999999.9, 1, "999999999,9"},
                 Case{-999999999.9, 1, "-999999999,9"},
                 Case{1e10, 2, "1e+10"},
                 Case{-123456789012.0, 2, "-1,2346e+11"},
             }) {
            EXPECT_EQ(Write(c.number, c.decimals), c.text) << c.number;
        }
    }

    void ExpectEverySeparatorRoundTrips() {
        struct Case {
            const char* setting;
            const char* written;
        };
        // With "." as the setting, the dot in "1234.50" must be read as the decimal mark and not
        // dropped as it is with a comma. An empty setting falls back to the comma.
        for (const Case& c :
             {Case{",", "1234,50"}, Case{".", "1234.50"}, Case{"'", "1234'50"}, Case{"", "1234,50"}}) {
            SetSeparator(c.setting);
            ResetDecimalSeparatorForTests();
            EXPECT_EQ(Write(1234.5, 2), c.written) << '"' << c.setting << '"';
            bool complete = false;
            EXPECT_DOUBLE_EQ(Read(c.written, complete), 1234.5) << '"' << c.setting << '"';
            EXPECT_TRUE(complete);
        }
    }

private:
    testsupport::WindowsDirectoryGuard windows_;
    FakeDialog dialog_;
};

TEST_F(NumberFields, TypedTextDropsDotsAndTakesTheComma) {
    ExpectTypedNumbers();
}

TEST_F(NumberFields, WrittenNumbersUseTheSeparator) {
    ExpectWrittenNumbers();
}

TEST_F(NumberFields, NothingDependsOnTheUsersNumericLocale) {
    // Under this locale strtod would stop at the dot of "1234.5" and printf would write a comma,
    // so conversions that lean on the C library's locale show up here.
    GermanNumericLocale german;
    ASSERT_TRUE(german.Active()) << "no German locale could be set up";
    ExpectTypedNumbers();
    ExpectWrittenNumbers();
    ExpectEverySeparatorRoundTrips();
}

TEST_F(NumberFields, EverySeparatorReadsBackWhatItWrote) {
    ExpectEverySeparatorRoundTrips();
}

TEST_F(NumberFields, SeparatorIsReadOncePerRun) {
    SetSeparator(".");
    EXPECT_EQ(Write(2.5, 2), "2.50");
    // No reset follows, so the second write still uses the dot read by the first.
    SetSeparator(",");
    EXPECT_EQ(Write(2.5, 2), "2.50");
}

TEST_F(NumberFields, FixDecimalSeparatorReplacesEveryDot) {
    // An array rather than a literal, because the text is changed in place; the next check
    // compares pointers and shows that the same buffer is returned.
    char text[] = "-12.50";
    EXPECT_EQ(FixDecimalSeparator(text), text);
    EXPECT_STREQ(text, "-12,50");
}

} // namespace
