/*
 * Tests the list editing base dialog through a small derived class that keeps its records in a
 * vector of strings. The base decides when to call the hooks, tracks whether the form is changed
 * or loaded, enables the buttons and asks before unsaved edits are lost. The derived class only
 * moves text between edit 200, the combo box and the vector. The tests queue a step, let Execute
 * run it, and then compare the button states, the order of hook calls, the records and the result.
 */
#include "ui/ClsListEditDlg.h"
#include "calendar/LangText.h"
#include "language/ResourceIds.h"
#include "platform/MessageBox.h"
#include "platform/ModalDriver.h"
#include "tests/support/TestGuards.h"
#include "tests/ui/LanguageLibrary.h"
#include "ui/StartupGlobals.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr unsigned kFormTemplate = 4564;
constexpr int kEdit = 200;
// Check boxes with ids from 300 to 399 belong to the form and their clicks count as edits. 301
// lies inside that range and 1310 outside it.
constexpr int kFormCheck = 301;
constexpr int kOtherCheck = 1310;

// A list of plain strings edited through edit 200: enough of a derived dialog to drive the base.
class StringListDlg : public ClsListEditDlg {
public:
    // The vector is held by reference, so it must outlive the dialog, and changes made in the
    // dialog are visible to the test after Execute.
    explicit StringListDlg(std::vector<std::string>& records)
        : ClsListEditDlg(nullptr, *LangModule, kFormTemplate), records_(records) {}

    // Logs only AddRecord and Remove, in the order the base calls them.
    std::vector<std::string> calls;

    // Setting the text would otherwise count as a user edit. The pair of SetChanging calls marks
    // it as the program's own change, and the second one must follow or real edits would be
    // ignored later.
    void FillProgrammatically(const std::string& text) {
        SetChanging(true);
        SetItemText(kEdit, text);
        SetChanging(false);
    }

protected:
    // The list is cleared first, or a refill would show the records twice. Rows follow the order
    // of records_, because the other hooks use the row number as an index into it.
    bool FillList() override {
        ClearList(kCombo);
        for (const std::string& record : records_) {
            AddString(kCombo, record);
        }
        return true;
    }
    // Appends without looking for duplicates, so a record altered with Change moves to the end of
    // the list.
    bool AddRecord() override {
        calls.push_back("add");
        records_.push_back(GetItemText(kEdit, 40));
        return true;
    }
    void Remove() override {
        calls.push_back("remove");
        // The selection is read before the base class does its part. A negative index means no row
        // is selected; then no record is erased, though the call is still logged.
        const int index = GetSelIndex(kCombo);
        if (index >= 0) {
            records_.erase(records_.begin() + index);
        }
        ClsListEditDlg::Remove();
    }
    // The index is not checked, so it must be a valid row. The text goes in through
    // FillProgrammatically, so a freshly loaded record does not count as edited.
    bool LoadRecord(int index) override {
        FillProgrammatically(records_[static_cast<std::size_t>(index)]);
        return true;
    }
    void ClearFields() override { SetItemText(kEdit, ""); }

private:
    std::vector<std::string>& records_;
};

// The brace lists in the tests depend on this order: {false, false, true} means that only Remove
// is enabled.
struct Buttons {
    bool add;
    bool change;
    bool remove;
};

Buttons Enabled(const platform::Dialog& dialog) {
    return {dialog.IsItemEnabled(ClsListEditDlg::kAdd), dialog.IsItemEnabled(ClsListEditDlg::kChange),
            dialog.IsItemEnabled(ClsListEditDlg::kRemove)};
}

class ListEditTest : public testing::Test {
protected:
    ~ListEditTest() override {
        for (const std::string& failure : driver_.Failures()) {
            ADD_FAILURE() << failure;
        }
    }

    // Runs the dialog with the step and gives its result.
    int Run(const std::function<void(StringListDlg&)>& step) {
        // A new dialog is built for each run, but on the same records_, so a second run in one
        // test sees what the first one left.
        StringListDlg dialog(records_);
        // The step is captured by reference, which is enough because Execute finishes with it
        // before Run returns.
        driver_.Expect(kFormTemplate, [&step](platform::Dialog& d) { step(static_cast<StringListDlg&>(d)); });
        return dialog.Execute();
    }

    // Call this right before the action that raises the question, since the answer has to be ready
    // when the box appears. IDYES lets the action go on and drops the edits; IDNO leaves the form
    // as it is.
    void ExpectUnsavedQuestion(int answer) {
        boxes_.Expect(LoadLangText(IDS_UNSAVED_CHANGES), LoadLangText(IDS_WARNING_CAPTION), answer,
                      platform::MB_YESNO | platform::MB_ICONWARNING);
    }

    uitests::LanguageLibrary language_;
    testsupport::StrictMessageBoxScript boxes_;
    platform::ModalDriver driver_;
    // The tests count on these two records: row 0 is Anna, row 1 is Bert and the next one added
    // gets row 2.
    std::vector<std::string> records_{"Anna", "Bert"};
};

TEST_F(ListEditTest, ButtonsFollowTheFormThroughEditLoadAndNew) {
    Run([this](StringListDlg& d) {
        // An unedited form allows only Remove, whether or not a record is loaded. An edited form
        // allows Add, and also Change if a record was loaded; Remove is then off.
        auto expect = [&d](Buttons want, const char* state) {
            const Buttons got = Enabled(d);
            EXPECT_EQ(got.add, want.add) << state;
            EXPECT_EQ(got.change, want.change) << state;
            EXPECT_EQ(got.remove, want.remove) << state;
        };
        expect({false, false, true}, "blank");
        d.TypeItemText(kEdit, "Carl");
        expect({true, false, false}, "edited, not loaded");
        ExpectUnsavedQuestion(platform::IDYES);
        d.ChooseItem(ClsListEditDlg::kCombo, 1);
        EXPECT_EQ(d.GetItemText(kEdit, 40), "Bert");
        expect({false, false, true}, "loaded");
        d.TypeItemText(kEdit, "Berta");
        expect({true, true, false}, "loaded and edited");
        ExpectUnsavedQuestion(platform::IDYES);
        d.ClickItem(ClsListEditDlg::kNew);
        EXPECT_EQ(d.GetItemText(kEdit, 40), "");
        expect({false, false, true}, "blank after New");
        d.ClickItem(ClsListEditDlg::kClose);
    });
}

TEST_F(ListEditTest, OnlyUserEditsOfTheFormCountAsChanges) {
    Run([this](StringListDlg& d) {
        d.FillProgrammatically("Dora");
        EXPECT_FALSE(d.IsChanged()) << "the program's own filling";
        d.ClickItem(kOtherCheck);
        EXPECT_FALSE(d.IsChanged()) << "a check box outside 300-399";
        d.ClickItem(kFormCheck);
        EXPECT_TRUE(d.IsChanged()) << "a check box of the form";
        EXPECT_TRUE(d.IsItemEnabled(ClsListEditDlg::kAdd));
        // The ticked form box is an unsaved edit, so Close asks. Without this expectation the
        // strict script would meet an unannounced message box.
        ExpectUnsavedQuestion(platform::IDYES);
        d.ClickItem(ClsListEditDlg::kClose);
    });
}

TEST_F(ListEditTest, ChoosingFromTheListWithUnsavedEditsAsksAndNoKeepsTheForm) {
    Run([this](StringListDlg& d) {
        d.TypeItemText(kEdit, "Emil");
        ExpectUnsavedQuestion(platform::IDNO);
        d.ChooseItem(ClsListEditDlg::kCombo, 0);
        EXPECT_EQ(d.GetItemText(kEdit, 40), "Emil");
        EXPECT_TRUE(d.IsChanged());
        // The refused choice must not leave the dialog half switched: no record counts as loaded
        // and the typed text is still an unsaved edit.
        EXPECT_FALSE(d.IsLoaded());
        ExpectUnsavedQuestion(platform::IDNO);
        d.ClickItem(ClsListEditDlg::kClose);
        EXPECT_TRUE(d.IsRunning()) << "No keeps the dialog open";
        ExpectUnsavedQuestion(platform::IDYES);
        d.ClickItem(ClsListEditDlg::kClose);
    });
}

TEST_F(ListEditTest, ChangeRemovesTheSelectedRecordThenAddsTheForm) {
    Run([](StringListDlg& d) {
        d.ChooseItem(ClsListEditDlg::kCombo, 0);
        d.TypeItemText(kEdit, "Anne");
        d.ClickItem(ClsListEditDlg::kChange);
        // Change is made of the two other actions. Row 0 is erased while it is still selected,
        // then the form is appended, so Anna, Bert becomes Bert, Anne.
        EXPECT_EQ(d.calls, (std::vector<std::string>{"remove", "add"}));
        // The added form counts as saved, so the Close that follows raises no question.
        EXPECT_FALSE(d.IsChanged());
        d.ClickItem(ClsListEditDlg::kClose);
    });
    EXPECT_EQ(records_, (std::vector<std::string>{"Bert", "Anne"}));
}

TEST_F(ListEditTest, CloseReturnsWhetherARecordWasAddedOrRemoved) {
    EXPECT_EQ(Run([](StringListDlg& d) { d.ClickItem(ClsListEditDlg::kClose); }), 0);
    EXPECT_EQ(Run([](StringListDlg& d) {
                  d.TypeItemText(kEdit, "Fritz");
                  d.ClickItem(ClsListEditDlg::kAdd);
                  // Fritz was appended as the third record and therefore has row 2. Adding cleared
                  // the unsaved state, so this choice asks nothing.
                  d.ChooseItem(ClsListEditDlg::kCombo, 2);
                  d.ClickItem(ClsListEditDlg::kRemove);
                  d.PressEscape();
              }),
              1)
        << "added then removed again";
    EXPECT_EQ(records_, (std::vector<std::string>{"Anna", "Bert"}));
    EXPECT_EQ(Run([](StringListDlg& d) {
                  d.PressEnter();
                  EXPECT_TRUE(d.IsRunning()) << "Enter does not end the dialog";
                  d.ClickItem(ClsListEditDlg::kClose);
              }),
              0);
}

} // namespace
