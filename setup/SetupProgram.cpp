/*
 * Runs the installer from the check for SETUP.INF to the last file. The folder dialog calls back
 * into the Installer to check the input and to confirm quitting, and Install runs only if the
 * dialog reports a start.
 */
#include "setup/SetupProgram.h"

#include "platform/Charset.h"
#include "platform/InstallerScreen.h"
#include "platform/MessageBox.h"
#include "setup/Installer.h"

#include <filesystem>
#include <system_error>

int RunSetup(const std::string& installerDirectory, const std::string& windowsDirectory,
             platform::ProgramGroupService& groups) {
    const std::string infPath = installerDirectory + "/SETUP.INF";
    std::error_code error;
    if (!std::filesystem::is_regular_file(platform::Cp1252ToUtf8(infPath), error)) {
        platform::ShowMessageBox(platform::kNoWindow,
                                 infPath + " nicht gefunden!\nDie Installation wird abgebrochen.", "",
                                 platform::MB_OK);
        return 0;
    }
    const SetupInf inf = SetupInf::Read(platform::Cp1252ToUtf8(infPath));
    platform::InstallerScreen screen(inf.title);
    // The callback holds the screen by reference, so the screen is declared first and outlives the
    // installer.
    Installer installer(inf, installerDirectory, windowsDirectory, groups,
                        [&screen](std::string_view status) { screen.SetStatusText(status); });
    platform::FolderChoice chosen;
    const bool start = screen.RunFolderDialog(
        {inf.defaultDir, inf.defaultGroup},
        [&installer](const platform::FolderChoice& typed) {
            return installer.AcceptChoice(typed.folder, typed.group);
        },
        [&installer] { return installer.ConfirmCancel(); }, chosen);
    if (start) {
        screen.SetBusy(true);
        installer.Install(chosen.folder, chosen.group);
        screen.SetBusy(false);
    }
    // The exit code is 0 for a cancelled or failed installation too; the user learns the outcome
    // from the message boxes.
    return 0;
}
