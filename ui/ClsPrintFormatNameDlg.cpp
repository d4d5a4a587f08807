/*
 * Asks for the name of a print format and copies it to the caller's buffer only once it passes the
 * character test; a refused name leaves the dialog open and the buffer unchanged.
 */
#include "ui/ClsPrintFormatNameDlg.h"

#include "calendar/LangText.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// The caller's buffer needs 40 bytes: 39 characters and the NUL.
constexpr int kNameLength = 39;

} // namespace

bool IsFormatNameCharacter(char c) {
    // Where char is signed, byte 0xA0 would be -96 and never equal 0xA0 without this cast.
    const auto u = static_cast<unsigned char>(c);
    return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_' ||
           u == 0xA0;
}

ClsPrintFormatNameDlg::ClsPrintFormatNameDlg(platform::Window* parent, const platform::Module& module,
                                             char* name)
    : Dialog(parent, module, IDD_SAVE_PRINT_FORMAT), name_(name) {}

// An empty name is refused too: it would be saved into a slot that still reads as free.
void ClsPrintFormatNameDlg::CmOk() {
    const std::string typed = GetItemText(idc::SavePrintFormat::kName, kNameLength);
    if (typed.empty() || !std::all_of(typed.begin(), typed.end(), IsFormatNameCharacter)) {
        platform::ShowMessageBox(Handle(), LoadLangText(IDS_ONLY_LETTERS_AND_DIGITS),
                                 LoadLangText(IDS_ERROR_CAPTION),
                                 platform::MB_TASKMODAL | platform::MB_ICONWARNING);
        return;
    }
    std::strncpy(name_, typed.c_str(), kNameLength);
    // strncpy writes no NUL after a full 39 characters.
    name_[kNameLength] = '\0';
    EndDialog(platform::IDOK);
}
