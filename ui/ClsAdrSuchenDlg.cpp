/*
 * Runs the address search box on the caller's own fields: SetupWindow shows the text found there,
 * and CmSearch writes the text and both choices back before it ends the dialog. The three pointers
 * are used without a null check and must stay valid while the dialog runs; LangModule must be set
 * before construction.
 */
#include "ui/ClsAdrSuchenDlg.h"

#include "calendar/AdressSatz.h"
#include "ui/StartupGlobals.h"

#include <span>

using namespace idc::AddressSearch;

ClsAdrSuchenDlg::ClsAdrSuchenDlg(platform::Window* parent, char* text, std::uint8_t* fromFirst,
                                 std::uint8_t* caseSensitive)
    : Dialog(parent, *LangModule, IDD_ADDRESS_SEARCH), text_(text), fromFirst_(fromFirst),
      caseSensitive_(caseSensitive) {
    OnCommand(kSearch, [this] { CmSearch(); });
}

ClsAdrSuchenDlg::~ClsAdrSuchenDlg() = default;

// Every search starts offered from the first address, whatever was chosen last time.
void ClsAdrSuchenDlg::SetupWindow() {
    Dialog::SetupWindow();
    SetItemText(kText, FieldText(std::span<const char>(text_, kTextSize)));
    // One less than the buffer, which leaves room for the closing NUL.
    SetItemTextLimit(kText, kTextSize - 1);
    CheckRadioButton(kFromFirst, kFromCurrent, kFromFirst);
    SetCheck(kCaseSensitive, platform::BF_UNCHECKED);
}

void ClsAdrSuchenDlg::CmSearch() {
    SetFieldText(std::span<char>(text_, kTextSize), GetItemText(kText, kTextSize - 1));
    *fromFirst_ = GetCheck(kFromFirst) == platform::BF_CHECKED ? 1 : 0;
    *caseSensitive_ = GetCheck(kCaseSensitive) == platform::BF_CHECKED ? 1 : 0;
    EndDialog(1);
}
