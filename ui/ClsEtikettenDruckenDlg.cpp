/*
 * Runs the label dialog on one shared record, CurrentEtikettenFormat. LoadFormat fills the record
 * from a numbered slot and shows it in the controls; ReadDialog carries the controls back, and
 * both printing and saving call it first. Saved formats are picked by name, and the commands that
 * need a slot look it up again through that name. The record holds lengths as whole tenths of a
 * millimetre while the boxes show centimetres, so ReadLength and ShowLength convert in opposite
 * directions.
 */
#include "ui/ClsEtikettenDruckenDlg.h"

#include "calendar/LangText.h"
#include "calendar/NumberFields.h"
#include "calendar/Settings.h"
#include "language/ResourceIds.h"
#include "platform/Charset.h"
#include "platform/Help.h"
#include "platform/MessageBox.h"
#include "ui/ClsAdrPrintout.h"
#include "ui/ClsPrintFormatNameDlg.h"
#include "ui/EtikettenFormat.h"
#include "ui/SavedFormatList.h"
#include "ui/StartupGlobals.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

using namespace idc::Labels;

namespace {

constexpr unsigned kHelpContext = 3608;
constexpr int kAddressFields = 30;
constexpr int kNameChars = 255;
constexpr int kFieldChars = 40;
constexpr char kCrLf[] = "\r\n";

// A typed length in centimetres as tenths of a millimetre, cut (not rounded); no number counts as 0.
std::int16_t ReadLength(const platform::Dialog& dialog, int id) {
    bool complete = false;
    const double centimetres = ReadNumberField(dialog, id, complete);
    // The small addition makes up for binary fractions: 0.29 times 100 comes out just under 29 and
    // would be cut to 28, while with it the result is 29.
    const double tenths = centimetres * 100.0 + 0.001;
    // Written as a negation so that a NaN, which fails the comparison, also gives 0.
    if (!(tenths > 0)) {
        return 0;
    }
    // The limit is compared before the cast, so a huge input is not converted to a long that
    // cannot hold it.
    return SaneLabelLength(tenths >= kLargestLabelLength ? kLargestLabelLength : static_cast<long>(tenths));
}

// A typed whole number, or nothing when the text is not one.
bool ReadInteger(const platform::Dialog& dialog, int id, long& value) {
    const std::string text = dialog.GetItemText(id, kFieldChars);
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, 10);
    // strtol stops at the first character that does not fit, so "12a" counts as 12; only text
    // without a leading number leaves end at the start and is refused.
    return end != text.c_str();
}

// Pages are kept in 16 bits: 40000 becomes 32767, and negative or unreadable input becomes 0.
std::int16_t ReadPage(const platform::Dialog& dialog, int id) {
    long page = 0;
    if (!ReadInteger(dialog, id, page)) {
        return 0;
    }
    return static_cast<std::int16_t>(std::clamp<long>(page, 0, std::numeric_limits<std::int16_t>::max()));
}

// Reverse of ReadLength: 254 is shown as 2.54, and two decimals carry a tenth of a millimetre
// without loss.
void ShowLength(platform::Dialog& dialog, int id, std::int16_t tenths) {
    WriteNumberField(dialog, id, tenths / 100.0, 2);
}

} // namespace

// LangModule is dereferenced here, so the language module must be loaded before the dialog is
// constructed.
ClsEtikettenDruckenDlg::ClsEtikettenDruckenDlg(platform::Window* parent, unsigned templateId,
                                               const platform::PaperLayout& paper)
    : Dialog(parent, *LangModule, templateId), paper_(paper) {
    OnNotify(kFormats, platform::CBN_SELENDOK, [this] { EvFormatSelEndOk(); });
    OnCommand(kPrint, [this] { CmPrint(); });
    OnCommand(kInsertField, [this] { CmInsertField(); });
    OnCommand(kNewLine, [this] { CmNewLine(); });
    OnCommand(kSave, [this] { CmSaveFormat(); });
    OnCommand(kDelete, [this] { CmDeleteFormat(); });
    OnCommand(kSaveAs, [this] { CmSaveFormatAs(); });
    OnCommand(kHelp, [this] { CmHelp(); });
}

void ClsEtikettenDruckenDlg::SetupWindow() {
    Dialog::SetupWindow();
    int slot = kFirstLabelSlot;
    while (slot <= kLastLabelSlot && LabelFormatName(slot).empty()) {
        ++slot;
    }
    // When no slot has a name, the loop ends one past the last slot and the first one is loaded
    // instead.
    LoadFormat(slot <= kLastLabelSlot ? slot : kFirstLabelSlot, true);
}

// Overwrites CurrentEtikettenFormat and the controls, so unsaved input is lost. refillLists is
// false when the user has just picked a name, because refilling would rebuild the format list
// under that selection.
void ClsEtikettenDruckenDlg::LoadFormat(int slot, bool refillLists) {
    EtikettenFormatSatz& format = CurrentEtikettenFormat;
    ReadLabelFormat(slot, format);
    ShowLength(*this, kLeftMargin, format.leftMargin);
    ShowLength(*this, kTopMargin, format.topMargin);
    ShowLength(*this, kWidth, format.width);
    ShowLength(*this, kHeight, format.height);
    ShowLength(*this, kHorizGap, format.horizGap);
    ShowLength(*this, kVertGap, format.vertGap);
    SetItemText(kCols, std::to_string(format.cols));
    SetItemText(kRows, std::to_string(format.rows));
    std::string text;
    for (std::size_t n = 0; n < format.lines.size(); ++n) {
        // The break goes before each line but the first; a trailing break would come back from
        // TemplateLines as one more, empty line.
        text += n == 0 ? "" : kCrLf;
        text += format.lines[n];
    }
    SetItemText(kTemplate, text);
    SetCheck(kPrintEmptyLines, format.printEmptyLines != 0 ? platform::BF_CHECKED : platform::BF_UNCHECKED);
    SetCheck(kPrintSpaces, format.printSpaces != 0 ? platform::BF_CHECKED : platform::BF_UNCHECKED);
    // The page range restarts at 1 to 1, whatever the loaded record holds in firstPage and
    // lastPage.
    SetItemText(kFirstPage, "1");
    SetItemText(kLastPage, "1");
    ClearList(kFields);
    for (int k = 0; k < kAddressFields; ++k) {
        AddString(kFields, LoadLangText(IDS_ADDRESS_FIELD + static_cast<unsigned>(k)));
    }
    if (refillLists) {
        FillFormatList();
    }
    SetFocusItem(kTemplate);
}

void ClsEtikettenDruckenDlg::FillFormatList() {
    ClearList(kFormats);
    int loaded = -1;
    for (int slot = kFirstLabelSlot; slot <= kLastListedLabelSlot; ++slot) {
        const std::string name = LabelFormatName(slot);
        if (name.empty()) {
            continue;
        }
        const int entry = AddString(kFormats, name);
        // The first name equal to the record's, ignoring case, becomes the selection; without one,
        // loaded stays -1.
        if (loaded < 0 && platform::CompareAnsiNoCase(name, CurrentEtikettenFormat.name) == 0) {
            loaded = entry;
        }
    }
    SetSelIndex(kFormats, loaded);
}

// The box's lines as the edit control counts them: an empty box has one, a final line break adds one.
std::vector<std::string> ClsEtikettenDruckenDlg::TemplateLines() const {
    const std::string text = GetItemText(kTemplate, std::numeric_limits<int>::max());
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(kCrLf, start);
        // After the last break end is npos and end - start is huge, so the minimum picks the line
        // limit and substr stops at the end of the text. "A\r\n\r\nB" gives "A", "" and "B".
        lines.push_back(text.substr(start, std::min(end - start, kMaxLabelLineLength)));
        if (end == std::string::npos) {
            return lines;
        }
        start = end + 2;
    }
}

void ClsEtikettenDruckenDlg::ReadDialog() {
    EtikettenFormatSatz& format = CurrentEtikettenFormat;
    format.leftMargin = ReadLength(*this, kLeftMargin);
    format.topMargin = ReadLength(*this, kTopMargin);
    format.width = ReadLength(*this, kWidth);
    format.height = ReadLength(*this, kHeight);
    format.horizGap = ReadLength(*this, kHorizGap);
    format.vertGap = ReadLength(*this, kVertGap);
    long count = 0;
    // Columns and rows keep their previous value when the box holds no positive number, whereas
    // lengths and pages fall back to 0.
    if (ReadInteger(*this, kCols, count) && count > 0) {
        format.cols = SaneLabelCount(count);
    }
    if (ReadInteger(*this, kRows, count) && count > 0) {
        format.rows = SaneLabelCount(count);
    }
    std::vector<std::string> lines = TemplateLines();
    lines.resize(std::min<std::size_t>(lines.size(), kMaxLabelLines));
    format.lines = std::move(lines);
    format.firstPage = ReadPage(*this, kFirstPage);
    format.lastPage = ReadPage(*this, kLastPage);
    format.printEmptyLines = GetCheck(kPrintEmptyLines) == platform::BF_CHECKED ? 1 : 0;
    format.printSpaces = GetCheck(kPrintSpaces) == platform::BF_CHECKED ? 1 : 0;
}

void ClsEtikettenDruckenDlg::SaveFormat(int slot) {
    const std::vector<std::string> lines = TemplateLines();
    WriteLabelFormat(slot, CurrentEtikettenFormat, static_cast<int>(lines.size()), lines);
}

std::string ClsEtikettenDruckenDlg::SelectedFormatName() const {
    const int entry = GetSelIndex(kFormats);
    return entry < 0 ? std::string() : GetString(kFormats, entry).substr(0, kLabelNameLength);
}

void ClsEtikettenDruckenDlg::SetWorkingName(const std::string& name) {
    const std::string cut = name.substr(0, kLabelNameLength);
    // The extra byte copies the terminator, so the name field needs room for kLabelNameLength + 1
    // characters.
    std::memcpy(CurrentEtikettenFormat.name, cut.c_str(), cut.size() + 1);
}

bool ClsEtikettenDruckenDlg::FormatFitsPaper() const {
    return SheetLabelGrid(CurrentEtikettenFormat, paper_).PerPage() > 0;
}

void ClsEtikettenDruckenDlg::EvFormatSelEndOk() {
    const int entry = GetSelIndex(kFormats);
    if (entry < 0) {
        return;
    }
    // A list position is no slot number, since FillFormatList skips empty slots, so the slot is
    // found through the name.
    if (const int slot = FindLabelFormat(GetString(kFormats, entry).substr(0, kLabelNameLength)); slot != 0) {
        LoadFormat(slot, false);
    }
}

void ClsEtikettenDruckenDlg::CmSaveFormat() {
    if (GetSelIndex(kFormats) < 0) {
        return;
    }
    const std::string name = SelectedFormatName();
    SetWorkingName(name);
    const int slot = FindLabelFormat(name);
    if (slot == 0) {
        platform::MessageBeep(0);
        return;
    }
    // Read only once the slot is known, so a format that is no longer stored leaves the record's
    // geometry and lines as they were.
    ReadDialog();
    if (!name.empty()) {
        SaveFormat(slot);
    } else {
        SaveFormatAs();
    }
}

void ClsEtikettenDruckenDlg::CmSaveFormatAs() {
    SaveFormatAs();
}

void ClsEtikettenDruckenDlg::SaveFormatAs() {
    char name[kLabelNameLength + 1] = "";
    ClsPrintFormatNameDlg ask(this, *LangModule, name);
    if (ask.Execute() != platform::IDOK) {
        return;
    }
    if (ListHoldsFormat(*this, kFormats, name)) {
        platform::MessageBeep(0);
        return;
    }
    ReadDialog();
    const int slot = FreeLabelFormatSlot();
    if (slot == 0) {
        return;
    }
    // The name must be in the record before SaveFormat hands that record on for writing.
    SetWorkingName(name);
    SaveFormat(slot);
    SetSelIndex(kFormats, AddString(kFormats, name));
}

void ClsEtikettenDruckenDlg::CmDeleteFormat() {
    const int entry = GetSelIndex(kFormats);
    if (entry < 0) {
        return;
    }
    const std::string name = SelectedFormatName();
    SetWorkingName(name);
    const int slot = FindLabelFormat(name);
    if (slot == 0) {
        return;
    }
    if (UserConfirmsFormatRemoval(Handle(), name,
                                  platform::MB_TASKMODAL | platform::MB_ICONWARNING | platform::MB_YESNO)) {
        // Only the stored section and the list entry go; the controls stay untouched, so the
        // layout can still be printed or saved under a new name.
        DeleteSettingSection(LabelFormatPath(slot));
        DeleteString(kFormats, entry);
    }
}

void ClsEtikettenDruckenDlg::CmInsertField() {
    const int entry = GetSelIndex(kFields);
    if (entry < 0) {
        return;
    }
    const std::string field = GetString(kFields, entry);
    // Moving on to the next field lets repeated presses insert the fields in list order; on the
    // last one the selection stays.
    if (entry + 1 < GetCount(kFields)) {
        SetSelIndex(kFields, entry + 1);
    }
    ReplaceSelection(kTemplate, "\xAB" + field + "\xBB ");
    SetFocusItem(kTemplate);
}

void ClsEtikettenDruckenDlg::CmNewLine() {
    ReplaceSelection(kTemplate, kCrLf);
    SetFocusItem(kTemplate);
}

// A format whose first label does not lie on the sheet is refused here: it would print nothing.
void ClsEtikettenDruckenDlg::CmPrint() {
    ReadDialog();
    if (!FormatFitsPaper()) {
        platform::ShowMessageBox(Handle(), LoadLangText(IDS_LABEL_DOES_NOT_FIT),
                                 LoadLangText(IDS_PRINT_CAPTION),
                                 platform::MB_TASKMODAL | platform::MB_ICONWARNING);
        return;
    }
    const int answer =
        platform::ShowMessageBox(Handle(), LoadLangText(IDS_PRINT_STARTS), LoadLangText(IDS_PRINT_CAPTION),
                                 platform::MB_TASKMODAL | platform::MB_ICONWARNING | platform::MB_OKCANCEL);
    // Either answer closes the dialog: Cancel here does not lead back to editing.
    EndDialog(answer == platform::IDOK ? platform::IDOK : platform::IDCANCEL);
}

void ClsEtikettenDruckenDlg::CmHelp() {
    platform::WinHelp(Handle(), HelpFile, platform::HELP_CONTEXT, kHelpContext);
}
