/*
 * Lets the user choose the two files kept as defaults in the General settings. Kind 0 is the
 * appointment file and kind 1 the address file; that number picks the key, the extension, the
 * remembered name and the dialog field alike. SetupWindow fills the fields and remembers what it
 * read, and OK compares the fields with those names before it writes the settings.
 */
#include "ui/ClsVorgabenDlg.h"

#include "calendar/LangText.h"
#include "calendar/Settings.h"
#include "calendar/TextFormat.h"
#include "language/ResourceIds.h"
#include "platform/File.h"
#include "platform/FileDialogs.h"
#include "platform/MessageBox.h"
#include "ui/FileTypeList.h"
#include "ui/StartupGlobals.h"

#include <string_view>

using namespace idc::Vorgaben;

namespace {

constexpr int kMaxName = 254;
constexpr const char* kKeys[] = {"DefaultFile", "AddressFile"};
constexpr const char* kExtensions[] = {".kvt", ".kva"};

std::string GeneralSettings() {
    return std::string(SETTINGS_ROOT) + "General";
}

} // namespace

ClsVorgabenDlg::ClsVorgabenDlg(platform::Window* parent, const platform::Module& module)
    : Dialog(parent, module, IDD_VORGABEN) {
    for (int kind = 0; kind < 2; ++kind) {
        OnCommand(kFirstBrowse + kind, [this, kind] { CmBrowse(kind); });
    }
}

void ClsVorgabenDlg::SetupWindow() {
    Dialog::SetupWindow();
    for (int kind = 0; kind < 2; ++kind) {
        // The cut uses the same limit with which CheckedName reads the field, so that an untouched
        // name still compares equal.
        previous_[kind] = ReadSetting(GeneralSettings(), kKeys[kind], "").substr(0, kMaxName);
        SetItemText(kAppointmentFile + kind, previous_[kind]);
    }
}

void ClsVorgabenDlg::CmBrowse(int kind) {
    platform::FileDialogSetup setup;
    setup.types = FileTypeList(LoadLangText(IDS_OWN_FILE_TYPES));
    setup.typeIndex = kind + 1;
    setup.initialDirectory = ProgramDir;
    if (const auto answer = platform::RunOpenFileDialog(setup)) {
        SetItemText(kAppointmentFile + kind, answer->path);
    }
}

// A name equal to the remembered one passes without a look at the disk, so a default whose file is
// missing does not stop the user from changing the other.
std::optional<std::string> ClsVorgabenDlg::CheckedName(int kind) const {
    std::string name = GetItemText(kAppointmentFile + kind, kMaxName);
    // An empty field is a valid answer and not a refusal: OK stores the empty name, which clears
    // the default.
    if (name.empty()) {
        return name;
    }
    // For kind 0 "termine" becomes "termine.kvt".
    if (name.find('.') == std::string::npos) {
        name += kExtensions[kind];
    }
    // Names differing only in case are different files here.
    if (name != previous_[kind] && !platform::FileExists(name)) {
        platform::ShowMessageBox(platform::kNoWindow,
                                 FormatText(LoadLangText(IDS_FILE_NOT_FOUND), {std::string_view(name)}),
                                 LoadLangText(IDS_DEFAULTS_CAPTION),
                                 platform::MB_OK | platform::MB_ICONEXCLAMATION | platform::MB_TASKMODAL);
        return std::nullopt;
    }
    return name;
}

void ClsVorgabenDlg::CmOk() {
    // Both names are checked before either is written, so a refused address file leaves no half change.
    const std::optional<std::string> appointments = CheckedName(0);
    // Skipped when the first name was refused, so that one OK gives at most one message.
    const std::optional<std::string> addresses = appointments ? CheckedName(1) : std::nullopt;
    if (!addresses) {
        return;
    }
    WriteSetting(GeneralSettings(), kKeys[0], *appointments);
    WriteSetting(GeneralSettings(), kKeys[1], *addresses);
    EndDialog(platform::IDOK);
}

void RunVorgabenDialog(platform::Window* frame) {
    if (LangModule != nullptr) {
        ClsVorgabenDlg(frame, *LangModule).Execute();
    }
}
