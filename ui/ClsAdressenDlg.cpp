/*
 * Edits the address book with a list filtered by group, one form, and commands to add, change,
 * remove, search, copy and print. List entries carry the id of their record, and records are
 * looked up again by it. form_ holds the address as it was loaded and says which one a change
 * replaces; currentId_ is the one selected when the list is refilled, and searchId_ is where the
 * next search goes on. A change runs through the Add command with the replacing flag set. Closing
 * returns an id to the caller.
 */
#include "ui/ClsAdressenDlg.h"

#include "calendar/Benutzer.h"
#include "calendar/DateArithmetic.h"
#include "calendar/FrameLink.h"
#include "calendar/LangText.h"
#include "calendar/Optionen.h"
#include "calendar/ProductCaption.h"
#include "calendar/Settings.h"
#include "language/ResourceIds.h"
#include "platform/Clipboard.h"
#include "platform/Cursor.h"
#include "platform/Help.h"
#include "platform/MessageBox.h"
#include "platform/Messages.h"
#include "ui/ClsAdrPrintout.h"
#include "ui/ClsAdrSuchenDlg.h"
#include "ui/ClsEtikettenDruckenDlg.h"
#include "ui/RemovalQuestion.h"
#include "ui/StartupGlobals.h"

#include <array>
#include <cstdio>
#include <string>

using namespace idc::Addresses;

namespace {

constexpr unsigned kHelpContext = 3606;
constexpr char kAddressSection[] = "Software\\kvr\\Kalvento\\Address";
constexpr int kGroupNameSize = 10;
constexpr int kDateChars = 11;
constexpr int kLastFormItem = 231;

// The form's edit for each field of TextFields, in that order: Btx and Fax swap places on the form.
constexpr std::array<int, kAdressTextFelder> kFieldItems = {200, 201, 202, 203, 204, 205, 206, 207, 208, 209,
                                                            210, 211, 212, 213, 214, 215, 217, 216, 218, 219,
                                                            220, 221, 222, 223, 224, 225, 226, 227, 230};

char DateSeparator() {
    // A NUL separator would end the formatted date after its first number, so a point stands in
    // for it.
    return CurrentUser.dateSeparator != '\0' ? CurrentUser.dateSeparator : '.';
}

void AppendLine(std::string& block, std::string_view lineBreak, std::string_view text) {
    block += lineBreak;
    block += text;
}

} // namespace

// Builds the address as it stands on an envelope, leaving out empty fields. With all parts filled
// the lines are: firm, second firm line, department, then salutation, title and name on one line,
// the street, and last country, postcode and town on one line. The caller picks the line break.
std::string PostalBlock(const AdressSatz& record, std::string_view lineBreak) {
    const std::string_view anrede = FieldText(record.Anrede);
    const std::string_view titel = FieldText(record.Titel);
    std::string block(FieldText(record.Firma));
    // The second firm line stands also without a first; only the separator needs text before it.
    if (record.Firma2[0] != '\0') {
        if (!block.empty()) {
            block += lineBreak;
        }
        block += FieldText(record.Firma2);
    }
    // The department needs a firm line above it and is dropped without one.
    if (!block.empty() && record.Abteilung[0] != '\0') {
        AppendLine(block, lineBreak, FieldText(record.Abteilung));
    }
    const bool salutation = !anrede.empty() || !titel.empty();
    if (!block.empty() && salutation) {
        block += lineBreak;
    }
    block += anrede;
    if (!titel.empty()) {
        block += anrede.empty() ? "" : " ";
        block += titel;
    }
    if (record.Name1[0] != '\0') {
        // The name follows a salutation or title on the same line and otherwise begins its own.
        block += salutation ? std::string_view(" ") : lineBreak;
        block += FieldText(record.Name1);
    }
    if (record.Strasse[0] != '\0') {
        AppendLine(block, lineBreak, FieldText(record.Strasse));
    }
    if (record.LandKurz[0] != '\0') {
        AppendLine(block, lineBreak, FieldText(record.LandKurz));
    }
    if (record.Plz[0] != '\0') {
        // Postcode and town each look at the field directly before them: a blank joins them to it
        // when it is filled, a line break when it is empty. "D", "12345" and "Ort" give "D 12345
        // Ort".
        block += record.LandKurz[0] != '\0' ? std::string_view(" ") : lineBreak;
        block += FieldText(record.Plz);
    }
    if (record.Ort[0] != '\0') {
        block += record.Plz[0] != '\0' ? std::string_view(" ") : lineBreak;
        block += FieldText(record.Ort);
    }
    return block;
}

// The store is held by reference and must outlast the dialog, and LangModule must be set. The
// search position begins at the first address, so a first search from the current one starts
// behind it.
ClsAdressenDlg::ClsAdressenDlg(platform::Window* parent, unsigned templateId, ClsAdrListe& store,
                               int currentId)
    : ClsListEditDlg(parent, *LangModule, templateId), store_(store), currentId_(currentId),
      searchId_(store.Count() > 0 ? store.At(0).Id : 0) {
    OnCommand(kSearch, [this] { CmSearch(); });
    OnCommand(kAll, [this] { SetFilters(true); });
    OnCommand(kNone, [this] { SetFilters(false); });
    OnCommand(kChange, [this] { CmChangeAddress(); });
    OnCommand(kCopy, [this] { CmCopy(); });
    OnCommand(kPrint, [this] { PrintLabels(); });
    OnCommand(kClose, [this] { CmCloseAddress(); });
    OnCommand(kHelp, [this] { platform::WinHelp(Handle(), HelpFile, platform::HELP_CONTEXT, kHelpContext); });
    for (int k = 0; k < kGroups; ++k) {
        // Ticking a group box refills the list and selects the current address again if it is
        // still shown.
        OnCommand(static_cast<unsigned>(kFirstFilter + k), [this] { ShowList(currentId_); });
    }
}

ClsAdressenDlg::~ClsAdressenDlg() = default;

void ClsAdressenDlg::SetupWindow() {
    ClsListEditDlg::SetupWindow();
    for (int k = 1; k <= kGroups; ++k) {
        char name[kGroupNameSize];
        // Settings keys count from 1, boxes from 0: "SelectionMarker1" names the first box of both
        // rows. Without a setting the number itself is the name.
        const std::string key = "SelectionMarker" + std::to_string(k);
        ReadSetting(kAddressSection, key, std::to_string(k), name, sizeof name);
        SetItemText(kFirstFilter + k - 1, name);
        SetItemText(kFirstGroup + k - 1, name);
        SetCheck(kFirstFilter + k - 1, platform::BF_CHECKED);
        filterBoxes_.push_back(
            std::make_unique<ClsCheckBox>(*this, kFirstFilter + k - 1, kFirstGroup + k - 1));
    }
    // Comes after the loop because ShowList reads the filter boxes, which are ticked there; in an
    // earlier call no group would be on.
    ShowList(currentId_);
    if (currentId_ != 0 && currentId_ != kNoLink) {
        ShowRecord(currentId_);
    }
    SetItemTextLimit(kNotes, static_cast<int>(AdressSatz::kMaxNotes));
}

std::uint16_t ClsAdressenDlg::GroupMask() const {
    std::uint16_t mask = 0;
    for (int k = 0; k < kGroups; ++k) {
        if (GetCheck(kFirstFilter + k) == platform::BF_CHECKED) {
            // Filter box k gives bit k, the same bit that the group has in a record's Flags: boxes
            // 0 and 2 ticked give 5.
            mask = static_cast<std::uint16_t>(mask | (1u << k));
        }
    }
    return mask;
}

// Refills the list with the addresses of the ticked groups and returns whether the given id is
// among them. Redrawing is off meanwhile, so it must be switched on again on the way out, also
// after the list has run full.
bool ClsAdressenDlg::ShowList(int id) {
    const std::uint16_t mask = GroupMask();
    SetItemRedraw(kCombo, false);
    ClearList(kCombo);
    int selected = -1;
    listed_ = 0;
    for (int i = 0; i < store_.Count(); ++i) {
        const AdressSatz& record = store_.At(i);
        if (!GroupMatches(record.Flags, mask)) {
            continue;
        }
        const int index = AddString(kCombo, ClsAdrListe::Summary(record, false));
        if (index < 0) {
            platform::ShowMessageBox(Handle(), LoadLangText(IDS_TOO_MANY_ADDRESSES_SHOWN), kProductCaption,
                                     platform::MB_ICONWARNING);
            break;
        }
        // The entry's own index is needed here: it differs from i as soon as the filter has
        // skipped a record.
        SetItemData(kCombo, index, record.Id);
        if (record.Id == id) {
            selected = index;
        }
        ++listed_;
    }
    SetItemRedraw(kCombo, true);
    // When the filter hides the wanted address this is -1 and clears the selection.
    SetSelIndex(kCombo, selected);
    SetItemText(kCount, std::to_string(listed_) + " von " + std::to_string(store_.Count()));
    return selected >= 0;
}

const AdressSatz* ClsAdressenDlg::FindById(int id) const {
    for (int i = 0; i < store_.Count(); ++i) {
        if (store_.At(i).Id == id) {
            return &store_.At(i);
        }
    }
    return nullptr;
}

// By the id behind the entry, so that a store changed meanwhile never gives a neighbour.
const AdressSatz* ClsAdressenDlg::SelectedRecord() const {
    const int index = GetSelIndex(kCombo);
    return index < 0 ? nullptr : FindById(static_cast<int>(GetItemData(kCombo, index)));
}

void ClsAdressenDlg::ShowRecord(int id) {
    const AdressSatz* record = FindById(id);
    // An id without a record is reported and the form left as it was; 0 and kNoLink mean no
    // address and show an empty form instead.
    if (record == nullptr && id != 0 && id != kNoLink) {
        platform::ShowMessageBox(Handle(), LoadLangText(IDS_LINKED_ADDRESS_GONE), kProductCaption,
                                 platform::MB_ICONWARNING);
        return;
    }
    form_ = record != nullptr ? *record : AdressSatz{};
    FillForm(form_);
    SetLoaded(true);
}

void ClsAdressenDlg::FillForm(const AdressSatz& record) {
    SetChanging(true);
    const auto fields = TextFields(record);
    // One index picks both the field and its edit, here and in ReadForm, so kFieldItems must keep
    // the order of TextFields or texts would change places on saving.
    for (std::size_t i = 0; i < fields.size(); ++i) {
        SetItemText(kFieldItems[i], FieldText(fields[i]));
    }
    ShowDate(kDatum1, record.Datum1);
    ShowDate(kDatum2, record.Datum2);
    SetItemText(kNotes, record.Bemerk);
    for (int k = 0; k < kGroups; ++k) {
        SetCheck(kFirstGroup + k, (record.Flags >> k) & 1u ? platform::BF_CHECKED : platform::BF_UNCHECKED);
    }
    SetChanging(false);
}

// In the user's order and separator, so that reading the form back parses what it shows.
void ClsAdressenDlg::ShowDate(int item, const AdressDatum& date) {
    // Year 0 is the empty date; ReadDate gives it back for a blank field.
    if (date.Jahr == 0) {
        SetItemText(item, "");
        return;
    }
    const bool dayFirst = CurrentUser.DayFirst();
    char text[24];
    // With a point as separator, 5 March 2024 becomes " 5.03.2024" with the day first and "
    // 3.05.2024" with the month first.
    std::snprintf(text, sizeof text, "%2d%c%02d%c%04d", dayFirst ? date.Tag : date.Monat, DateSeparator(),
                  dayFirst ? date.Monat : date.Tag, DateSeparator(), date.Jahr);
    SetItemText(item, text);
}

bool ClsAdressenDlg::ReadDate(int item, AdressDatum& date) {
    date = {};
    const std::string text = GetItemText(item, kDateChars);
    // A blank field is valid and leaves the date empty, as set above.
    if (text.find_first_not_of(' ') == std::string::npos) {
        return true;
    }
    const Datum parsed = ParseDate(text, DateSeparator(), true);
    // A negative year is how ParseDate reports a text it cannot read.
    if (parsed.year < 0) {
        SetFocusItem(item);
        return false;
    }
    date = {parsed.year, parsed.month, parsed.day};
    return true;
}

// False, with the focus on the field at fault, when the form cannot become an address: a bad date, or
// neither firm nor name (the sort key and every walk of the store need one of them).
bool ClsAdressenDlg::ReadForm(AdressSatz& record) {
    record = AdressSatz{};
    const auto fields = TextFields(record);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // The fields point into the record, so this writes straight to it; one character less than
        // the field's size is read to leave room for the NUL.
        SetFieldText(fields[i], GetItemText(kFieldItems[i], static_cast<int>(fields[i].size() - 1)));
    }
    if (record.Firma[0] == '\0' && record.Name1[0] == '\0') {
        platform::MessageBeep(0);
        SetFocusItem(kFirma);
        return false;
    }
    if (!ReadDate(kDatum1, record.Datum1) || !ReadDate(kDatum2, record.Datum2)) {
        return false;
    }
    record.Bemerk = GetItemText(kNotes, static_cast<int>(AdressSatz::kMaxNotes));
    // Must follow the reading of the fields, as the default key is made from the record.
    if (record.Sort[0] == '\0') {
        SetFieldText(record.Sort, DefaultSortKey(record));
    }
    for (int k = 0; k < kGroups; ++k) {
        if (GetCheck(kFirstGroup + k) == platform::BF_CHECKED) {
            record.Flags = static_cast<std::uint16_t>(record.Flags | (1u << k));
        }
    }
    // A replacement keeps the id of the loaded address. A new id is drawn last, after all checks,
    // so a refused form uses none up.
    record.Id = IsReplacing() ? form_.Id : store_.NewId();
    return true;
}

bool ClsAdressenDlg::CanAdd() {
    // The same condition as in ReadForm; one character of either field is enough to tell.
    return !GetItemText(kFirma, 1).empty() || !GetItemText(kName1, 1).empty();
}

bool ClsAdressenDlg::AddRecord() {
    AdressSatz record;
    // A refused form never reaches the store, and a negative result means that nothing was
    // inserted; either way form_ and the list stay as they are.
    if (!ReadForm(record) || store_.InsertSorted(record) < 0) {
        return false;
    }
    store_.SetModified();
    // The added address becomes the loaded one, so a following Change replaces it and not the
    // address shown before.
    form_ = record;
    currentId_ = record.Id;
    ShowList(record.Id);
    SetFocusItem(IsReplacing() ? kCombo : kFirma);
    return true;
}

bool ClsAdressenDlg::LoadRecord(int /*index*/) {
    // The index passed in is not used: the record comes from the id behind the selected entry.
    const AdressSatz* record = SelectedRecord();
    if (record == nullptr) {
        return false;
    }
    currentId_ = record->Id;
    ShowRecord(currentId_);
    return true;
}

// The form replaces the address it was loaded from under the same id, so every link to it stays. The form
// is checked before the old address goes, so a refused form loses nothing.
void ClsAdressenDlg::CmChangeAddress() {
    const AdressSatz* old = FindById(form_.Id);
    // Set before ReadForm, which chooses the id by it, and reset at the end on both the refused
    // and the successful path.
    SetReplacing(true);
    // Serves as a trial run and is then dropped: the Add command reads the form again in
    // AddRecord.
    AdressSatz checked;
    if (old == nullptr || form_.Id == 0) {
        platform::MessageBeep(0);
    } else if (ReadForm(checked)) {
        // DeleteCurrent works on the cursor, so that is set first. The old record goes before the
        // new one comes, or two would share an id for a time; form_ still holds the id that the
        // new one takes.
        store_.SetCursor(old);
        store_.DeleteCurrent();
        RouteCommand(kAdd);
    }
    SetReplacing(false);
}

bool ClsAdressenDlg::ParentAllowsRemoval(std::uint16_t id) const {
    // A parent that answers 0 forbids the removal, and without a parent there is none either.
    return Parent() != nullptr &&
           platform::SendMessage(Parent()->Handle(), UM_ADDRESS_DELETE_CHECK, id, 0) != 0;
}

// Removes the selected address after a Yes from the user and the parent's consent; the parent is
// asked only after the Yes. Index and id are copied first, as the record pointer cannot be relied
// on once the boxes have run.
void ClsAdressenDlg::Remove() {
    const AdressSatz* record = SelectedRecord();
    if (record == nullptr) {
        platform::MessageBeep(0);
        return;
    }
    const int oldIndex = GetSelIndex(kCombo);
    const std::uint16_t id = record->Id;
    bool removed = false;
    if (platform::ShowMessageBox(Handle(), RemovalQuestion(FieldText(record->Name1)),
                                 LoadLangText(IDS_REMOVE_RECORD_CAPTION),
                                 platform::MB_YESNO | platform::MB_ICONQUESTION) == platform::IDYES &&
        ParentAllowsRemoval(id)) {
        // Found again by id: the boxes and the parent may have changed the store meanwhile.
        if (const AdressSatz* still = FindById(id); still != nullptr) {
            store_.SetCursor(still);
            store_.DeleteCurrent();
            store_.SetModified();
            ClsListEditDlg::Remove();
            removed = true;
        }
    }
    // Sent whether or not something was removed. When the address stays, the lines below select an
    // entry and load its record again.
    RouteCommand(kNew);
    SetFocusItem(kCombo);
    if (removed) {
        // Nothing is shown any more, so Close gives no neighbour as the appointment's link.
        currentId_ = 0;
        ShowList(0);
        return;
    }
    // The list may be shorter than before: old index 4 in a list of four selects entry 3.
    SetSelIndex(kCombo, oldIndex < GetCount(kCombo) ? oldIndex : GetCount(kCombo) - 1);
    if (const AdressSatz* shown = SelectedRecord(); shown != nullptr) {
        ShowRecord(shown->Id);
    }
}

// Empties the form for a new address, including form_, whose id 0 makes Change refuse until an
// address is loaded. The group boxes copy the filter, so a new address starts out in the groups
// that the list is showing.
void ClsAdressenDlg::ClearFields() {
    SetSelIndex(kCombo, -1);
    for (int id = kFirma; id <= kLastFormItem; ++id) {
        SetItemText(id, "");
    }
    for (int k = 0; k < kGroups; ++k) {
        SetCheck(kFirstGroup + k, GetCheck(kFirstFilter + k));
    }
    form_ = AdressSatz{};
}

void ClsAdressenDlg::SetFilters(bool ticked) {
    for (int k = 0; k < kGroups; ++k) {
        SetCheck(kFirstFilter + k, ticked ? platform::BF_CHECKED : platform::BF_UNCHECKED);
    }
    // Ticking all groups leaves the form alone. Ticking none clears it through the New command,
    // unless the current address is still listed.
    if (!ShowList(currentId_) && !ticked) {
        RouteCommand(kNew);
    }
}

void ClsAdressenDlg::CmCopy() {
    if (const AdressSatz* record = SelectedRecord(); record != nullptr) {
        // Copies the stored record of the selected entry, so edits not yet saved are not in it.
        platform::SetClipboardText(PostalBlock(*record, "\n"));
    }
}

// Unsaved edits are asked about first: the hit replaces the form.
void ClsAdressenDlg::CmSearch() {
    if (!CanClose()) {
        return;
    }
    std::uint8_t caseSensitive = 0;
    // Text and start choice are members: the text is offered again next time, and SearchStart
    // reads the choice. Case sensitivity applies to this one search.
    ClsAdrSuchenDlg dialog(this, searchText_, &searchFromFirst_, &caseSensitive);
    if (dialog.Execute() != 1 || searchText_[0] == '\0') {
        return;
    }
    platform::SetCursor(platform::WaitCursor());
    const AdressSatz* found = nullptr;
    // Walks the store and not the list, so it also finds addresses that the group filter hides,
    // and it stops at the end without starting over.
    for (int i = SearchStart(); i < store_.Count() && found == nullptr; ++i) {
        if (FindInAddress(store_.At(i), searchText_, caseSensitive != 0)) {
            found = &store_.At(i);
        }
    }
    platform::SetCursor(platform::ArrowCursor());
    if (found != nullptr) {
        ShowFound(*found);
        return;
    }
    platform::ShowMessageBox(Handle(), LoadLangText(IDS_SEARCH_NOT_FOUND), LoadLangText(IDS_SEARCH_CAPTION),
                             platform::MB_ICONWARNING);
}

// Behind the address found last; that address itself when it is the last one, and the first address when
// it has gone.
int ClsAdressenDlg::SearchStart() const {
    if (searchFromFirst_ != 0) {
        return 0;
    }
    for (int i = 0; i < store_.Count(); ++i) {
        if (store_.At(i).Id == searchId_) {
            return i + 1 < store_.Count() ? i + 1 : i;
        }
    }
    return 0;
}

void ClsAdressenDlg::ShowFound(const AdressSatz& found) {
    const int id = found.Id;
    int entry = -1;
    for (int i = 0; i < GetCount(kCombo); ++i) {
        if (GetItemData(kCombo, i) == id) {
            entry = i;
        }
    }
    // Stays -1 for a hit that the filter hides; the form shows it all the same.
    SetSelIndex(kCombo, entry);
    ShowRecord(id);
    // Comes after the form is filled, so that showing the hit does not count as an edit.
    ClearChanged();
    UpdateButtons();
    searchId_ = id;
}

// The labels of the addresses that the group filter shows.
void ClsAdressenDlg::PrintLabels() {
    if (store_.Count() == 0) {
        platform::ShowMessageBox(Handle(), LoadLangText(IDS_ONE_ADDRESS_NEEDED), LoadLangText(IDS_ATTENTION),
                                 platform::MB_TASKMODAL | platform::MB_ICONWARNING);
        return;
    }
    ClsAdrPrinter printer;
    // The printer is made before the dialog because both the dialog and the printout need its
    // paper.
    ClsEtikettenDruckenDlg dialog(this, Optionen.LargeDialogs ? IDD_LABELS_LARGE : IDD_LABELS,
                                  printer.Paper());
    if (dialog.Execute() != platform::IDOK) {
        return;
    }
    // Made only after the dialog has ended with OK, since the constructor computes its grid from
    // the label format at that moment. The mask is read from the filter boxes here and kept for
    // the whole job.
    ClsAdrPrintout printout("Etiketten", GroupMask(), store_, printer.Paper());
    printer.Print(this, printout, *LangModule);
}

void ClsAdressenDlg::CmCloseAddress() {
    int result = kNoneShown;
    // currentId_ is still kNoLink as long as no address was picked from the list, added or
    // removed; closing then gives 0. Otherwise the loaded address counts first, then the selected
    // entry, and kNoneShown is left when there is neither.
    if (currentId_ == kNoLink) {
        result = 0;
    } else if (form_.Id != 0) {
        result = form_.Id;
    } else if (const AdressSatz* selected = SelectedRecord(); selected != nullptr) {
        result = selected->Id;
    }
    // The result is already chosen here; if CanClose refuses, it is dropped and the dialog stays
    // open.
    if (CanClose()) {
        EndDialog(result);
    }
}

// Runs the dialog on the shared AdressListe and returns what it ended with: on Close that is an
// address id, 0 or kNoneShown, so the caller must tell these apart before it stores a link.
int RunAddressBook(platform::Window* parent, int currentId) {
    ClsAdressenDlg dialog(parent, Optionen.LargeDialogs ? IDD_ADDRESSES_LARGE : IDD_ADDRESSES, AdressListe,
                          currentId);
    return dialog.Execute();
}
