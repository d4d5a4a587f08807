/*
 * Checks the notes dialog: what it shows, what it stores on OK, and what happens on Escape or when
 * its appointment has vanished. Edit makes one full round trip, from inserting the record through
 * the scripted dialog to copying the stored result back into the caller's record. The store is
 * emptied after such a round, so one record can go through many rounds and carry its notes from
 * one to the next.
 */
#include "ui/ClsAnmerkDlg.h"

#include "calendar/LangText.h"
#include "language/ResourceIds.h"
#include "platform/MessageBox.h"
#include "platform/ModalDriver.h"
#include "tests/ui/CalendarFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class AnmerkDlgTest : public uitests::CalendarTest {
protected:
    ~AnmerkDlgTest() override {
        for (const std::string& failure : driver_.Failures()) {
            ADD_FAILURE() << failure;
        }
    }

    // Puts the record into the store, shows its notes, checks what the edit offers, types the new ones and
    // presses OK or Escape; the record then holds what the store holds.
    int Edit(TerminSatz& record, const std::string& typed, bool cancel = false) {
        TerminListe.InsertSorted(record);
        // Relies on the insert leaving the new record current. The identity is what the dialog
        // gets, and it is also used to find the record again afterwards.
        const RecordId stored = TerminListe.Current().Identity();
        driver_.Expect(IDD_NOTES, [&record, typed, cancel](platform::Dialog& dialog) {
            // The limit of 40000 lies above the longest notes of 32000 characters, so the
            // comparison sees the whole text.
            EXPECT_EQ(dialog.GetItemText(idc::Notes::kNotesEdit, 40000), record.notes);
            dialog.TypeItemText(idc::Notes::kNotesEdit, typed);
            if (cancel) {
                dialog.PressEscape();
            } else {
                dialog.ClickItem(platform::IDOK);
            }
        });
        ClsAnmerkDlg dialog(nullptr, *LangModule, stored);
        const int result = dialog.Execute();
        // The copy has to be taken before InitEmpty, which removes the stored record.
        record = *TerminListe.Find(stored);
        TerminListe.InitEmpty();
        return result;
    }

    platform::ModalDriver driver_;
    TerminSatz record_ = uitests::Appointment(uitests::At(2026, 12, 28, 9, 0), 10, 0, "Termin");
};

// The expected counts fit blocks of 255 characters once the text exceeds 166: 255 need one block,
// 256 need two, and 32000 / 255 = 125.5 gives 126. Since record_ is reused, each round also checks
// that the notes of the round before are shown.
TEST_F(AnmerkDlgTest, NotesAreStoredInlineUpTo166CharactersAndInBlocksBeyond) {
    const std::pair<std::size_t, int> cases[] = {{0, 0},   {166, 0}, {167, 1},
                                                 {255, 1}, {256, 2}, {32000, 126}};
    for (const auto& [length, blocks] : cases) {
        const std::string notes(length, 'x');
        EXPECT_EQ(Edit(record_, notes), 1) << length;
        EXPECT_EQ(record_.notes, notes) << length;
        EXPECT_EQ(record_.notesBlocks, blocks) << length;
    }
    // Going from 126 blocks back to a short text must bring the block count back to zero.
    EXPECT_EQ(Edit(record_, "kurz"), 1);
    EXPECT_EQ(record_.notesBlocks, 0);
}

TEST_F(AnmerkDlgTest, TheEditTakesNoMoreThan32000Characters) {
    EXPECT_EQ(Edit(record_, std::string(32010, 'y')), 1);
    EXPECT_EQ(record_.notes.size(), 32000u);
}

TEST_F(AnmerkDlgTest, CancelKeepsTheNotes) {
    record_.SetNotes("alt");
    EXPECT_EQ(Edit(record_, "neu", true), platform::IDCANCEL);
    EXPECT_EQ(record_.notes, "alt");
}

// The script deletes the appointment while the dialog is open, so OK finds no record for the
// identity. The dialog is expected to show the message, end with 2 and not insert the record
// again.
TEST_F(AnmerkDlgTest, OkOnAnAppointmentGoneMeanwhileSaysSoAndChangesNothing) {
    TerminListe.InsertSorted(record_);
    const RecordId stored = TerminListe.Current().Identity();
    testsupport::StrictMessageBoxScript boxes;
    boxes.Expect(LoadLangText(IDS_APPOINTMENT_GONE), LoadLangText(IDS_ERROR_CAPTION));
    driver_.Expect(IDD_NOTES, [](platform::Dialog& dialog) {
        dialog.TypeItemText(idc::Notes::kNotesEdit, "neu");
        TerminListe.First();
        TerminListe.DeleteCurrent();
        dialog.ClickItem(platform::IDOK);
    });
    ClsAnmerkDlg dialog(nullptr, *LangModule, stored);
    EXPECT_EQ(dialog.Execute(), 2);
    EXPECT_EQ(TerminListe.Count(), 0);
}

} // namespace
