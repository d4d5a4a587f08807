#include "ui/ClsPrintFormatNameDlg.h"

#include "calendar/LangText.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr int kNameLength = 39;
constexpr unsigned kOnlyLettersAndDigits = 1200;
constexpr unsigned kErrorCaption = 1134;

} // namespace

bool IsFormatNameCharacter(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_' ||
           u == 0xA0;
}

ClsPrintFormatNameDlg::ClsPrintFormatNameDlg(platform::Window* parent, const platform::Module& module,
                                             char* name)
    : Dialog(parent, module, IDD_PRINT_FORMAT_NAME), name_(name) {}

// An empty name is refused too: it would be saved into a slot that still reads as free.
void ClsPrintFormatNameDlg::CmOk() {
    const std::string typed = GetItemText(kName, kNameLength);
    if (typed.empty() || !std::all_of(typed.begin(), typed.end(), IsFormatNameCharacter)) {
        platform::ShowMessageBox(Handle(), LoadLangText(kOnlyLettersAndDigits), LoadLangText(kErrorCaption),
                                 platform::MB_TASKMODAL | platform::MB_ICONWARNING);
        return;
    }
    std::strncpy(name_, typed.c_str(), kNameLength);
    name_[kNameLength] = '\0';
    EndDialog(platform::IDOK);
}
