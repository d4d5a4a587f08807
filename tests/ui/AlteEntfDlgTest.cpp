/*
 * Runs the dialog that deletes old appointments against a filled store and checks which records
 * survive. A test adds its records, queues the message box it expects in boxes_ and calls Run,
 * which scripts the modal dialog in driver_ and then executes it. Left reads TerminListe back
 * afterwards. Box and script have to be queued before Execute, because both are consumed while
 * that call is still running.
 */
#include "ui/ClsAlteEntfDlg.h"

#include "platform/MessageBox.h"
#include "platform/ModalDriver.h"
#include "tests/ui/CalendarFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using uitests::At;

// The from-day is padded with a blank to two places, hence the two blanks before 1.01.1997. The
// text is in the Windows-1252 code page, and the hex escape ends by itself because the s after it
// is no hex digit.
const std::string kJanuaryQuestion =
    "Die Daten vom  1.01.1997 bis\nzum 31.01.1997 werden unwiderruflich gel\xF6scht! Fortfahren?";

class AlteEntfDlgTest : public uitests::CalendarTest {
protected:
    // The fixture is destroyed while its test is still current, so a failure added here still
    // counts against that test.
    ~AlteEntfDlgTest() override {
        for (const std::string& failure : driver_.Failures()) {
            ADD_FAILURE() << failure;
        }
    }

    // Types the range, presses OK and, when the dialog stays open, Escape.
    int Run(const std::string& from, const std::string& to) {
        driver_.Expect(IDD_DELETE_OLD, [from, to](platform::Dialog& dialog) {
            dialog.TypeItemText(idc::DeleteOld::kFromEdit, from);
            dialog.TypeItemText(idc::DeleteOld::kToEdit, to);
            dialog.ClickItem(platform::IDOK);
            // A refused date leaves the dialog open, and this Escape is then what ends Execute and
            // gives the IDCANCEL result. After a deletion, or a No to the question, the dialog has
            // closed itself and the step is skipped.
            if (dialog.IsRunning()) {
                dialog.PressEscape();
            }
        });
        ClsAlteEntfDlg dialog(nullptr, *LangModule);
        return dialog.Execute();
    }

    // Names come in store order, so a comparison with the result checks the order as well as the
    // survivors.
    static std::vector<std::string> Left() {
        std::vector<std::string> names;
        for (RecordPos at = 0; at < TerminListe.End(); ++at) {
            names.emplace_back(TerminListe.At(at).shortDescription);
        }
        return names;
    }

    testsupport::StrictMessageBoxScript boxes_;
    platform::ModalDriver driver_;
};

// The edges of January 1997: Silvester starts two hours before the range and stays, Spaet ends at
// 23:00 on the last day and goes. Mitternacht starts and ends at 23:59 on the last day and is
// expected to stay.
TEST_F(AlteEntfDlgTest, DeletesWhatStartsAndEndsInTheRange) {
    Add(uitests::Appointment(At(1996, 12, 31, 22, 0), 23, 0, "Silvester"));
    Add(uitests::Appointment(At(1997, 1, 15, 0, 0), 0, 0, "Ganztags", TF_NO_TIME));
    Add(uitests::Appointment(At(1997, 1, 31, 22, 0), 23, 0, "Spaet"));
    Add(uitests::Appointment(At(1997, 1, 31, 23, 59), 23, 59, "Mitternacht"));
    boxes_.Expect(kJanuaryQuestion, "Alte Termien entfernen", platform::IDYES);
    EXPECT_EQ(Run("01.01.1997", "31.01.1997"), 2);
    EXPECT_EQ(Left(), (std::vector<std::string>{"Silvester", "Mitternacht"}));
}

// Deleting 1995 and 1996 takes away the head of the series. The 1997 record has to become the new
// head, so it loses TF_GENERATED and keeps TF_YEARLY, while 1998 stays a generated occurrence.
TEST_F(AlteEntfDlgTest, AYearlySeriesGoesOnFromItsFirstOccurrenceAfterTheRange) {
    for (int year = 1995; year <= 1998; ++year) {
        TerminSatz record =
            uitests::Appointment(At(year, 1, 10, 0, 0), 0, 0, "Jahrestag",
                                 TF_NO_TIME | (year == 1995 ? TF_YEARLY : TF_YEARLY | TF_GENERATED));
        // In a series record the end holds the step to the next occurrence, here one year, and not
        // a date.
        record.end = At(1, 0, 0, 0, 0);
        record.seriesId = 4;
        Add(record);
    }
    boxes_.Expect(
        "Die Daten vom  1.01.1995 bis\nzum 31.12.1996 werden unwiderruflich gel\xF6scht! Fortfahren?",
        "Alte Termien entfernen", platform::IDYES);
    Run("1.1.1995", "31.12.1996");
    ASSERT_EQ(TerminListe.Count(), 2);
    EXPECT_EQ(TerminListe.At(0).start.year, 1997);
    EXPECT_EQ(TerminListe.At(0).flags & (TF_YEARLY | TF_GENERATED), TF_YEARLY);
    EXPECT_EQ(TerminListe.At(1).flags & TF_GENERATED, TF_GENERATED);
}

// The one appointment lies inside January 1997, so a deletion that went ahead in spite of the
// message would show in Left. The first four cases are refused input, the last is valid input
// answered with No.
TEST_F(AlteEntfDlgTest, WrongInputAndNoDeleteNothing) {
    Add(uitests::Appointment(At(1997, 1, 15, 9, 0), 10, 0, "Bleibt"));
    struct Case {
        const char* from;
        const char* to;
        const char* text;
        const char* caption;
        int answer;
        int result;
    };
    const Case cases[] = {
        {"1.1", "31.1.1997", "Fehlerhaftes Datum. 'von'", "Alte Termien entfernen", 1, platform::IDCANCEL},
        {"1.x.1997", "31.1.1997", "Fehlerhaftes Datum. 'von'", "Alte Termien entfernen", 1,
         platform::IDCANCEL},
        {"1.1.1997", "31.1", "Fehlerhaftes Datum. 'bis'", "Alte Termien entfernen", 1, platform::IDCANCEL},
        {"2.1.1997", "1.1.1997",
         "Fehlerhafte Eingabe. Das 'Von'-Datum mu\xDF kleiner als das 'Bis'-Datum sein.", "Termine entfernen",
         1, platform::IDCANCEL},
        {"1.1.1997", "31.1.1997", kJanuaryQuestion.c_str(), "Alte Termien entfernen", platform::IDNO, 2},
    };
    for (const Case& c : cases) {
        boxes_.Expect(c.text, c.caption, c.answer);
        EXPECT_EQ(Run(c.from, c.to), c.result) << c.from << " " << c.to;
        EXPECT_EQ(Left(), (std::vector<std::string>{"Bleibt"})) << c.from << " " << c.to;
    }
}

TEST_F(AlteEntfDlgTest, TheCommandOnAnEmptyStoreOnlySaysSo) {
    boxes_.Expect("Es sind keine Termine vorhanden!", "Alte Entfernen");
    RunDeleteOldCommand(nullptr);
}

} // namespace
