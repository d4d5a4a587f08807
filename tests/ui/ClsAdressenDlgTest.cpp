/*
 * Exercises the address book dialog: filtering by group, editing, removing, copying, searching and
 * renaming groups, and then the way it is opened from the frame. The fixture tests hand the dialog
 * a small private store and script its modal run, then compare the store and the returned link id.
 * The frame tests instead go through a menu command and the global lists, because there a removal
 * must also reach linked appointments. Message boxes are scripted strictly, so an expected
 * question has to be queued before the click that raises it. A last test checks the postal text
 * without a dialog.
 */
#include "ui/ClsAdressenDlg.h"
#include "calendar/Benutzer.h"
#include "calendar/ClsAdrListe.h"
#include "calendar/ClsDateien.h"
#include "calendar/ClsListe.h"
#include "calendar/CommandIds.h"
#include "calendar/FrameLink.h"
#include "calendar/LangText.h"
#include "calendar/Optionen.h"
#include "calendar/Settings.h"
#include "platform/Clipboard.h"
#include "platform/MessageBox.h"
#include "platform/Messages.h"
#include "platform/ModalDriver.h"
#include "platform/Timer.h"
#include "platform/Window.h"
#include "tests/support/TestGuards.h"
#include "tests/ui/LanguageLibrary.h"
#include "ui/ClsAdrSuchenDlg.h"
#include "ui/ClsDecoratedFrame.h"
#include "ui/ClsMainWindow.h"
#include "ui/DateienFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kNoGroup = 0;
// Numbers of language texts: this one reports that the linked address no longer exists, and
// kUnsaved is asked when edits would be lost.
constexpr unsigned kLinkGone = 1173;
constexpr unsigned kUnsaved = 1152;

// Builds a record whose groups are a bit mask, with bit 0 for the first group, so 0b101 means
// groups 1 and 3 and zero means no group.
AdressSatz Address(std::uint16_t id, const char* name1, std::uint16_t groups, const char* firma = "") {
    AdressSatz record;
    SetFieldText(record.Name1, name1);
    SetFieldText(record.Firma, firma);
    // The sort key is derived from the record, so the name and firm must be set first.
    SetFieldText(record.Sort, DefaultSortKey(record));
    record.Id = id;
    record.Flags = groups;
    return record;
}

// The opener: answers the removal check as told and remembers the ids it was asked about.
class Opener : public platform::Window {
public:
    // An answer of 0 forbids the removal and 1 allows it. The handler keeps this object's address
    // to fill the list, so the opener must outlive the dialog.
    explicit Opener(platform::LResult answer) {
        OnMessage(UM_ADDRESS_DELETE_CHECK, [this, answer](platform::WParam id, platform::LParam) {
            asked.push_back(static_cast<int>(id));
            return answer;
        });
        Create();
    }
    std::vector<int> asked;
};

// Starts with three addresses: Albers in group 1, Brandt in no group and Claasen in group 3.
// Brandt is therefore absent from the list when the group filters are ticked, yet still counts in
// the total.
class AddressBookTest : public testing::Test {
protected:
    AddressBookTest() {
        EXPECT_TRUE(store_.InitEmpty());
        store_.InsertSorted(Address(1, "Albers", 0b001));
        store_.InsertSorted(Address(2, "Brandt", kNoGroup));
        store_.InsertSorted(Address(3, "Claasen", 0b100));
    }
    // Turns what the driver recorded, such as a step that went wrong, into test failures once the
    // test body is done.
    ~AddressBookTest() override {
        for (const std::string& failure : driver_.Failures()) {
            ADD_FAILURE() << failure;
        }
    }

    // Opens the dialog on the given id, lets the step act as the user, and returns the result of
    // Execute, which is the linked address id or a special value. The step must close the dialog,
    // otherwise the modal run has no end.
    int Run(int currentId, const std::function<void(platform::Dialog&)>& step,
            platform::Window* parent = nullptr) {
        ClsAdressenDlg dialog(parent, IDD_ADDRESSES, store_, currentId);
        driver_.Expect(IDD_ADDRESSES, step);
        return dialog.Execute();
    }

    // Reads the names in display order, so a comparison checks both the filter and the sorting.
    std::vector<std::string> Listed(const platform::Dialog& d) const {
        std::vector<std::string> names;
        for (int i = 0; i < d.GetCount(ClsListEditDlg::kCombo); ++i) {
            names.push_back(d.GetString(ClsListEditDlg::kCombo, i));
        }
        return names;
    }

    // Searches by id because positions shift when records are added or removed. The result points
    // into the store and is null when the id is gone, so the tests look it up afresh after a run.
    const AdressSatz* ById(int id) const {
        for (int i = 0; i < store_.Count(); ++i) {
            if (store_.At(i).Id == id) {
                return &store_.At(i);
            }
        }
        return nullptr;
    }

    // Members are destroyed in reverse order, so the directory guard and the language texts
    // outlive the driver and the store that are used with them.
    testsupport::WindowsDirectoryGuard windows_;
    uitests::LanguageLibrary language_;
    testsupport::StrictMessageBoxScript boxes_;
    platform::ModalDriver driver_;
    ClsAdrListe store_;
};

TEST_F(AddressBookTest, FiltersListTheirGroupsAndNoneListsTheAddressesWithoutGroup) {
    Run(ClsAdressenDlg::kNoLink, [this](platform::Dialog& d) {
        EXPECT_EQ(Listed(d), (std::vector<std::string>{"Albers", "Claasen"})) << "all ticked";
        EXPECT_EQ(d.GetItemText(idc::Addresses::kCount, 40), "2 von 3");
        // Filter 2 counts from zero and is group 3, the one Claasen belongs to.
        d.ClickItem(idc::Addresses::kFirstFilter + 2);
        EXPECT_EQ(Listed(d), (std::vector<std::string>{"Albers"})) << "group 3 off";
        // This button does more than clear the ticks: it lists the addresses that belong to no
        // group.
        d.ClickItem(idc::Addresses::kNone);
        EXPECT_EQ(Listed(d), (std::vector<std::string>{"Brandt"}));
        EXPECT_EQ(d.GetItemText(idc::Addresses::kCount, 40), "1 von 3");
        d.ClickItem(idc::Addresses::kAll);
        EXPECT_EQ(Listed(d).size(), 2u);
        d.ClickItem(ClsListEditDlg::kClose);
    });
}

TEST_F(AddressBookTest, AddedAddressGetsTheFreeIdTheFilteredGroupsAndADerivedSortKey) {
    // Deleting Brandt leaves a gap at id 2 between 1 and 3, which the new address is expected to
    // fill.
    store_.SetCursor(ById(2));
    store_.DeleteCurrent();
    Run(ClsAdressenDlg::kNoLink, [](platform::Dialog& d) {
        // Clearing the ticks and then setting the first and third leaves exactly those two, and
        // the new form takes them over as its groups. That gives the flags 0b101 checked below.
        d.ClickItem(idc::Addresses::kNone);
        d.ClickItem(idc::Addresses::kFirstFilter);
        d.ClickItem(idc::Addresses::kFirstFilter + 2);
        d.ClickItem(ClsListEditDlg::kNew);
        EXPECT_EQ(d.GetCheck(idc::Addresses::kFirstGroup), platform::BF_CHECKED);
        EXPECT_EQ(d.GetCheck(idc::Addresses::kFirstGroup + 1), platform::BF_UNCHECKED);
        EXPECT_EQ(d.GetCheck(idc::Addresses::kFirstGroup + 2), platform::BF_CHECKED);
        d.TypeItemText(idc::Addresses::kFirma, "Zimmerei Holzmann");
        d.TypeItemText(idc::Addresses::kName1, "Otto");
        d.TypeItemText(idc::Addresses::kName1 + 1, "Holzmann");
        d.ClickItem(ClsListEditDlg::kAdd);
        d.ClickItem(ClsListEditDlg::kClose);
    });
    const AdressSatz* added = ById(2);
    ASSERT_NE(added, nullptr) << "the freed number is used again";
    // The firm wins over the name, and the key is its first nine characters, which here include
    // the space after "Zimmerei".
    EXPECT_STREQ(added->Sort, "Zimmerei ");
    EXPECT_EQ(added->Flags, 0b101);
    EXPECT_EQ(store_.Count(), 3);
}

TEST_F(AddressBookTest, ChangeKeepsTheIdAndAFormWithoutFirmOrNameIsRefused) {
    const int result = Run(3, [this](platform::Dialog& d) {
        EXPECT_EQ(d.GetItemText(idc::Addresses::kName1, 40), "Claasen");
        d.TypeItemText(idc::Addresses::kName1, "Clausen");
        // This change succeeds, and the disabled button shows that nothing is left to save.
        d.ClickItem(ClsListEditDlg::kChange);
        EXPECT_FALSE(d.IsItemEnabled(ClsListEditDlg::kChange));
        // With no firm in the record, clearing the name leaves nothing to identify the address, so
        // the next change is refused and the stored name stays "Clausen".
        d.TypeItemText(idc::Addresses::kName1, "");
        d.TypeItemText(idc::Addresses::kSort, "");
        d.ClickItem(ClsListEditDlg::kChange);
        EXPECT_TRUE(d.IsItemEnabled(ClsListEditDlg::kChange)) << "the refused form is still there to mend";
        // The refused edits are still pending, so closing asks first. Yes drops them and closes,
        // and the link to id 3 is returned unchanged.
        boxes_.Expect(LoadLangText(kUnsaved), LoadLangText(1112), platform::IDYES);
        d.ClickItem(ClsListEditDlg::kClose);
    });
    EXPECT_EQ(result, 3);
    ASSERT_EQ(store_.Count(), 3) << "the refused change removed nothing";
    ASSERT_NE(ById(3), nullptr);
    EXPECT_STREQ(ById(3)->Name1, "Clausen");
}

TEST_F(AddressBookTest, DatesAndNotesSurviveAChangeInTheUsersDateOrderAndABadDateIsRefused) {
    CurrentUser.dateSeparator = '/';
    // With month before day, 24.12.1990 is shown as 12/24/1990; the year has four digits although
    // the pattern asks for two.
    std::snprintf(CurrentUser.shortDateFormat, sizeof CurrentUser.shortDateFormat, "MM/dd/yy");
    AdressSatz dated = Address(4, "Dietz", 0b1);
    dated.Datum1 = {1990, 12, 24};
    dated.Bemerk = "erste Zeile\r\nzweite Zeile";
    store_.InsertSorted(dated);
    Run(4, [this](platform::Dialog& d) {
        EXPECT_EQ(d.GetItemText(idc::Addresses::kDatum1, 40), "12/24/1990");
        // The edit touches an unrelated field, so a date or a line break lost on the way through
        // the form would show up in the stored record.
        d.TypeItemText(idc::Addresses::kName1 + 1, "Hans");
        d.ClickItem(ClsListEditDlg::kChange);
        // Read in the user's order this would be month 31. The change is refused as a whole, the
        // focus goes to the faulty field, and the stored second date stays empty.
        d.TypeItemText(idc::Addresses::kDatum2, "31/31/1990");
        boxes_.Expect(LoadLangText(1113), LoadLangText(1134), platform::IDOK);
        d.ClickItem(ClsListEditDlg::kChange);
        EXPECT_EQ(d.FocusedItem(), idc::Addresses::kDatum2);
        boxes_.Expect(LoadLangText(kUnsaved), LoadLangText(1112), platform::IDYES);
        d.ClickItem(ClsListEditDlg::kClose);
    });
    ASSERT_NE(ById(4), nullptr);
    EXPECT_EQ(ById(4)->Datum1, (AdressDatum{1990, 12, 24}));
    EXPECT_EQ(ById(4)->Datum2, AdressDatum{});
    EXPECT_EQ(ById(4)->Bemerk, dated.Bemerk);
    EXPECT_STREQ(ById(4)->Name2, "Hans");
}

TEST_F(AddressBookTest, RemovalNeedsTheOpenersConsentAndLeavesNoNeighbourAsTheLink) {
    // Refusal comes first, since Albers must still be there for the second round, which really
    // removes the address.
    for (const platform::LResult consent : {0, 1}) {
        Opener opener(consent);
        const int result = Run(
            1,
            [this](platform::Dialog& d) {
                boxes_.Expect("Soll 'Albers' wirklich entfernt werden?", "Datensatz entfernen",
                              platform::IDYES, platform::MB_YESNO | platform::MB_ICONQUESTION);
                d.ChooseItem(ClsListEditDlg::kCombo, 0);
                d.ClickItem(ClsListEditDlg::kRemove);
                d.ClickItem(ClsListEditDlg::kClose);
            },
            &opener);
        // One entry means the opener was asked exactly once, and about the right id. A new opener
        // each round starts with an empty list.
        EXPECT_EQ(opener.asked, std::vector<int>{1});
        EXPECT_EQ(ById(1) != nullptr, consent == 0);
        // After a removal the dialog must report that no address is shown. Returning the id of the
        // entry that moved up would silently link the caller to someone else.
        EXPECT_EQ(result, consent == 0 ? 1 : ClsAdressenDlg::kNoneShown);
    }
}

TEST_F(AddressBookTest, CopyPutsThePostalBlockOfTheSelectedAddressOnTheClipboard) {
    // The firm supplies the sort key "Holz AG", so this record sorts after Claasen. With Brandt
    // filtered out, it is entry 2 of the list.
    AdressSatz full = Address(4, "Dietz", 0b1, "Holz AG");
    SetFieldText(full.Ort, "K\xf6ln");
    store_.InsertSorted(full);
    // A known text on the clipboard makes it visible that copying without a selection leaves the
    // clipboard alone.
    platform::SetClipboardText("vorher");
    Run(ClsAdressenDlg::kNoLink, [](platform::Dialog& d) {
        d.ClickItem(idc::Addresses::kCopy);
        EXPECT_EQ(platform::ClipboardTextForTests(), "vorher") << "nothing selected";
        d.ChooseItem(ClsListEditDlg::kCombo, 2);
        d.ClickItem(idc::Addresses::kCopy);
        d.ClickItem(ClsListEditDlg::kClose);
    });
    // Fields that are empty, such as the street, leave no blank line behind, and the umlaut keeps
    // its single-byte form.
    EXPECT_EQ(platform::ClipboardTextForTests(), "Holz AG\nDietz\nK\xf6ln");
}

TEST_F(AddressBookTest, CloseGivesZeroFromTheFrameAndAMissingLinkIsReported) {
    EXPECT_EQ(Run(ClsAdressenDlg::kNoLink, [](platform::Dialog& d) { d.PressEscape(); }), 0);
    boxes_.Expect(LoadLangText(kLinkGone), "Kalvento", platform::IDOK);
    // No record has id 9, so the form stays empty and closing yields the value for no shown
    // address rather than the stale id.
    const int result = Run(9, [](platform::Dialog& d) {
        EXPECT_EQ(d.GetItemText(idc::Addresses::kName1, 40), "");
        d.ClickItem(ClsListEditDlg::kClose);
    });
    EXPECT_EQ(result, ClsAdressenDlg::kNoneShown);
}

// The search dialog's answer: the text, where to start and whether letter case counts.
platform::ModalDriver::Step Searching(std::string text, bool fromCurrent, bool exact) {
    // The values are captured by copy because the step runs later, when the search dialog opens
    // and this function has long returned.
    return [text, fromCurrent, exact](platform::Dialog& d) {
        d.TypeItemText(idc::AddressSearch::kText, text);
        if (fromCurrent) {
            d.ClickItem(idc::AddressSearch::kFromCurrent);
        }
        if (exact) {
            d.ClickItem(idc::AddressSearch::kCaseSensitive);
        }
        d.ClickItem(idc::AddressSearch::kSearch);
    };
}

TEST_F(AddressBookTest, SearchWalksOnFromTheLastHitAndShowsHitsTheFilterHides) {
    Run(ClsAdressenDlg::kNoLink, [this](platform::Dialog& d) {
        struct Step {
            bool fromCurrent;
            const char* expected;
            int entry;
        };
        // Without regard to case, "A" also matches inside Brandt and Claasen. Brandt is found
        // although the filter hides it, so the form shows it while the list has no selection, -1.
        // The fourth search has no match beyond Claasen and stays there instead of wrapping round
        // to Albers. Starting from the beginning then finds Albers again.
        const Step steps[] = {{false, "Albers", 0},
                              {true, "Brandt", -1},
                              {true, "Claasen", 1},
                              {true, "Claasen", 1},
                              {false, "Albers", 0}};
        for (const Step& step : steps) {
            // The search dialog opens on top of the address book, so its step is queued from
            // within the outer step, just before the click.
            driver_.Expect(IDD_ADDRESS_SEARCH, Searching("A", step.fromCurrent, false));
            d.ClickItem(idc::Addresses::kSearch);
            EXPECT_EQ(d.GetItemText(idc::Addresses::kName1, 40), step.expected);
            EXPECT_EQ(d.GetSelIndex(ClsListEditDlg::kCombo), step.entry) << step.expected;
            EXPECT_TRUE(d.IsItemEnabled(ClsListEditDlg::kRemove)) << "a hit counts as a loaded address";
        }
        d.ClickItem(ClsListEditDlg::kClose);
    });
}

TEST_F(AddressBookTest, SearchFindsNotesAndUmlautsWithoutCaseAndAsksBeforeReplacingEdits) {
    AdressSatz withNotes = Address(4, "Dietz", 0b1);
    // 0xDC is the capital Ü of code page 1252 and 0xFC the small one. The search must treat them
    // as equal unless case counts, which plain ASCII folding would not do.
    SetFieldText(withNotes.Ort, "M\xdcNCHEN");
    // The word stands after 400 other characters, so a search that looked at just the start of the
    // notes would miss it.
    withNotes.Bemerk = std::string(400, '-') + "Gartentor";
    store_.InsertSorted(withNotes);
    Run(ClsAdressenDlg::kNoLink, [this](platform::Dialog& d) {
        driver_.Expect(IDD_ADDRESS_SEARCH, Searching("gartentor", false, false));
        d.ClickItem(idc::Addresses::kSearch);
        EXPECT_EQ(d.GetItemText(idc::Addresses::kName1, 40), "Dietz");
        // A new, empty form removes Dietz from view, so his name can reappear only through the
        // next hit.
        d.ClickItem(ClsListEditDlg::kNew);
        driver_.Expect(IDD_ADDRESS_SEARCH, Searching("m\xfcnchen", false, false));
        d.ClickItem(idc::Addresses::kSearch);
        EXPECT_EQ(d.GetItemText(idc::Addresses::kName1, 40), "Dietz");
        d.ClickItem(ClsListEditDlg::kNew);
        driver_.Expect(IDD_ADDRESS_SEARCH, Searching("m\xfcnchen", false, true));
        boxes_.Expect("Suchbegriff nicht gefunden!", "Suchen", platform::IDOK, platform::MB_ICONWARNING);
        d.ClickItem(idc::Addresses::kSearch);
        // A search without a hit leaves the form as it was, here still empty after the click on
        // New.
        EXPECT_EQ(d.GetItemText(idc::Addresses::kName1, 40), "");
        d.TypeItemText(idc::Addresses::kName1, "Neu");
        // No search dialog is queued for this click: answering No must stop before one opens and
        // keep the typed name.
        boxes_.Expect(LoadLangText(kUnsaved), LoadLangText(1112), platform::IDNO);
        d.ClickItem(idc::Addresses::kSearch);
        EXPECT_EQ(d.GetItemText(idc::Addresses::kName1, 40), "Neu");
        // The typed name was never added, so closing asks again, and this time Yes gives it up.
        boxes_.Expect(LoadLangText(kUnsaved), LoadLangText(1112), platform::IDYES);
        d.ClickItem(ClsListEditDlg::kClose);
    });
}

TEST_F(AddressBookTest, RightClickRenamesTheGroupAndItsBoxInTheFormAtOnce) {
    Run(ClsAdressenDlg::kNoLink, [this](platform::Dialog& d) {
        // An unnamed group is offered under its number. Counting starts at zero, so filter 3 is
        // group 4.
        driver_.Expect(IDD_MINI_EDIT, [](platform::Dialog& edit) {
            EXPECT_EQ(edit.GetItemText(idc::MiniEdit::kName, 40), "4");
            edit.TypeItemText(idc::MiniEdit::kName, "Verwandte1");
            edit.PressEnter();
        });
        d.RightClickItem(idc::Addresses::kFirstFilter + 3, {2, 2});
        EXPECT_EQ(d.GetItemText(idc::Addresses::kFirstFilter + 3, 40), "Verwandte1");
        EXPECT_EQ(d.GetItemText(idc::Addresses::kFirstGroup + 3, 40), "Verwandte1");
        EXPECT_EQ(d.GetCheck(idc::Addresses::kFirstFilter + 3), platform::BF_CHECKED)
            << "a right click never toggles";
        // Leaving the small dialog with Escape must discard the typed name and keep the earlier
        // one.
        driver_.Expect(IDD_MINI_EDIT, [](platform::Dialog& edit) {
            edit.TypeItemText(idc::MiniEdit::kName, "Anders");
            edit.PressEscape();
        });
        d.RightClickItem(idc::Addresses::kFirstFilter + 3, {2, 2});
        EXPECT_EQ(d.GetItemText(idc::Addresses::kFirstGroup + 3, 40), "Verwandte1");
        d.ClickItem(ClsListEditDlg::kClose);
    });
    // The name is stored in full with its ten characters, under a number that counts from one.
    EXPECT_EQ(ReadSetting("Software\\kvr\\Kalvento\\Address", "SelectionMarker4", ""), "Verwandte1");
    // A second dialog has to load the name from the settings, which cuts "Verwandte1" to nine
    // characters.
    Run(ClsAdressenDlg::kNoLink, [](platform::Dialog& d) {
        EXPECT_EQ(d.GetItemText(idc::Addresses::kFirstGroup + 3, 40), "Verwandte")
            << "read back in 9 characters";
        d.ClickItem(ClsListEditDlg::kClose);
    });
}

TEST(AddressBookFromTheFrame, CommandOpensTheTemplateOfTheDialogSizeOption) {
    testsupport::WindowsDirectoryGuard windows;
    uitests::LanguageLibrary language;
    platform::HoldTimersForTests(true);
    Optionen = OptionenSatz{};
    // The lists are global, so they are emptied before the test, which counts on Albers being
    // entry 0, and again at the end for the tests that follow.
    Dateien.New();
    AdressListe.InsertSorted(Address(1, "Albers", 0b1));
    DateienFiles files;
    platform::Window view;
    {
        // The inner block destroys the frame before the lists are emptied and while the view and
        // file objects it was given still exist.
        ClsDecoratedFrame frame("Kalvento", &view, files);
        frame.Create();
        for (const auto& [large, templateId] :
             {std::pair{0, IDD_ADDRESSES}, std::pair{1, IDD_ADDRESSES_LARGE}}) {
            // The option is changed while the frame exists, so the template must be chosen at each
            // command and not once at the start.
            Optionen.LargeDialogs = static_cast<std::uint8_t>(large);
            platform::ModalDriver driver;
            driver.Expect(templateId, [](platform::Dialog& d) {
                EXPECT_EQ(d.GetString(ClsListEditDlg::kCombo, 0), "Albers");
                d.PressEscape();
            });
            // SendMessage returns after the command has been handled, so the modal dialog has
            // already run when the failures are checked.
            platform::SendMessage(frame.Handle(), platform::WM_COMMAND, CM_EDIT_ADDRESSES, 0);
            EXPECT_TRUE(driver.Failures().empty());
        }
    }
    Dateien.New();
    platform::HoldTimersForTests(false);
}

// The address book of the frame's command asks the frame, which asks the calendar window.
TEST(AddressBookFromTheFrame, RemovingALinkedAddressAsksOnceAndClearsEveryLinkToIt) {
    testsupport::WindowsDirectoryGuard windows;
    testsupport::ProgramDirectoryGuard programDirectory(uitests::BinaryDirectory());
    uitests::LanguageLibrary language;
    platform::HoldTimersForTests(true);
    Optionen = OptionenSatz{};
    Optionen.LargeDialogs = 0;
    Dateien.New();
    // Makes an appointment linked to an address, with its category shifted into place within the
    // flags. The start time is the same for each one, so the list keeps the order of insertion.
    const auto linkedTo = [](int address, int category) {
        TerminSatz record;
        record.start = DatumZeit{2027, 3, 1, 10, 0};
        record.end = record.start;
        record.flags = static_cast<std::uint16_t>(category << TF_CATEGORY_SHIFT);
        record.linkedAddress = static_cast<std::int16_t>(address);
        return record;
    };
    // Address 1 is linked three times, once in category 3, and address 2 once. Claasen, id 3, has
    // no link, which gives a removal that needs no second question.
    for (const auto& [address, category] :
         {std::pair{1, 0}, std::pair{2, 0}, std::pair{1, 3}, std::pair{1, 0}}) {
        TerminListe.InsertSorted(linkedTo(address, category));
    }
    // Clearing bit 3 gives 0xFFF7. The removal must still reach the appointment in that category,
    // although the calendar does not show it.
    Optionen.ActiveCategories = 0xFFFF & ~(1u << 3); // the second link lies in a hidden category
    for (const auto& [id, name] : {std::pair{1, "Albers"}, std::pair{2, "Brandt"}, std::pair{3, "Claasen"}}) {
        AdressListe.InsertSorted(Address(static_cast<std::uint16_t>(id), name, 0b1));
    }
    // Collects the links by position over the whole list, hidden categories included, with 0 for
    // an appointment without a link.
    const auto links = [] {
        std::vector<int> ids;
        for (RecordPos at = 0; at < TerminListe.End(); ++at) {
            ids.push_back(TerminListe.At(at).linkedAddress);
        }
        return ids;
    };
    DateienFiles files;
    ClsMainWindow view;
    {
        ClsDecoratedFrame frame("Kalvento", &view, files);
        frame.Create();
        testsupport::StrictMessageBoxScript boxes;
        const std::string linked = LoadLangText(1198);
        // Builds a step that removes one entry and answers the questions it raises. A null
        // linkedQuestion means a second question must not appear. The texts are kept as pointers,
        // so the string behind them has to live until the steps have run.
        const auto removeEntry = [&boxes](int entry, const char* name, const char* linkedQuestion,
                                          int answer) {
            return [=, &boxes](platform::Dialog& d) {
                boxes.Expect(std::string("Soll '") + name + "' wirklich entfernt werden?",
                             "Datensatz entfernen", platform::IDYES);
                if (linkedQuestion != nullptr) {
                    boxes.Expect(linkedQuestion, "Achtung!", answer,
                                 platform::MB_YESNO | platform::MB_ICONQUESTION);
                }
                d.ChooseItem(ClsListEditDlg::kCombo, entry);
                d.ClickItem(ClsListEditDlg::kRemove);
                d.PressEscape();
            };
        };
        // The rounds share the same lists. Saying No to the question about links keeps address 1
        // and its links; removing Claasen asks nothing more; saying Yes turns {1, 2, 1, 1} into
        // {0, 2, 0, 0}. Albers has three links, yet the question comes once.
        const std::pair<platform::ModalDriver::Step, std::vector<int>> steps[] = {
            {removeEntry(0, "Albers", linked.c_str(), platform::IDNO), {1, 2, 1, 1}},
            {removeEntry(2, "Claasen", nullptr, 0), {1, 2, 1, 1}},
            {removeEntry(0, "Albers", linked.c_str(), platform::IDYES), {0, 2, 0, 0}},
        };
        for (const auto& [step, after] : steps) {
            platform::ModalDriver driver;
            driver.Expect(IDD_ADDRESSES, step);
            platform::SendMessage(frame.Handle(), platform::WM_COMMAND, CM_EDIT_ADDRESSES, 0);
            EXPECT_TRUE(driver.Failures().empty());
            EXPECT_EQ(links(), after);
        }
        // Claasen and Albers are gone and Brandt remains.
        EXPECT_EQ(AdressListe.Count(), 1);
        // Clearing links alters the appointments too, so their list must be marked as changed or
        // the cleared links could be lost on saving.
        EXPECT_TRUE(TerminListe.IsModified());
    }
    Dateien.New();
    platform::HoldTimersForTests(false);
}

// Without either firm line the department is left out, as in the third row, while a second firm
// line alone is enough to bring it in. With no firm, salutation or title the block opens with an
// empty line; with a firm present that line does not appear.
TEST(PostalBlock, FirmLinesSalutationNameAndTown) {
    struct Case {
        const char* firma;
        const char* firma2;
        const char* abteilung;
        const char* anrede;
        const char* titel;
        const char* name1;
        const char* expected;
    };
    const Case cases[] = {
        {"", "", "", "Herrn", "", "Meier", "Herrn Meier\nHauptstr. 1\nD 12345 Bonn"},
        {"", "", "", "", "", "Meier", "\nMeier\nHauptstr. 1\nD 12345 Bonn"},
        {"", "", "Einkauf", "", "Dr.", "Meier", "Dr. Meier\nHauptstr. 1\nD 12345 Bonn"},
        {"", "Werk 2", "Einkauf", "Herrn", "", "Meier",
         "Werk 2\nEinkauf\nHerrn Meier\nHauptstr. 1\nD 12345 Bonn"},
        {"Holz AG", "Werk 2", "Einkauf", "Frau", "Dr.", "Meier",
         "Holz AG\nWerk 2\nEinkauf\nFrau Dr. Meier\nHauptstr. 1\nD 12345 Bonn"},
    };
    for (const Case& c : cases) {
        AdressSatz record;
        SetFieldText(record.Firma, c.firma);
        SetFieldText(record.Firma2, c.firma2);
        SetFieldText(record.Abteilung, c.abteilung);
        SetFieldText(record.Anrede, c.anrede);
        SetFieldText(record.Titel, c.titel);
        SetFieldText(record.Name1, c.name1);
        // The second name is filled in although no expected text contains it, which proves that
        // the postal block leaves it out.
        SetFieldText(record.Name2, "ignored");
        SetFieldText(record.Strasse, "Hauptstr. 1");
        SetFieldText(record.LandKurz, "D");
        SetFieldText(record.Plz, "12345");
        SetFieldText(record.Ort, "Bonn");
        EXPECT_EQ(PostalBlock(record, "\n"), c.expected) << c.name1 << " " << c.anrede << c.titel;
    }
}

} // namespace
