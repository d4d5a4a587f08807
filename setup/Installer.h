#pragma once

#include "setup/SetupInf.h"

#include <functional>
#include <string>
#include <string_view>

namespace platform {
class FileReplacement;
class ProgramGroupService;
} // namespace platform

// Copies the files that SETUP.INF lists from the disk into the chosen folder and makes the program group.
// Paths and texts are Windows-1252 bytes; they become file names at the file system's border.
class Installer {
public:
    using StatusDisplay = std::function<void(std::string_view)>;

    Installer(SetupInf inf, std::string installerDirectory, std::string windowsDirectory,
              platform::ProgramGroupService& groups, StatusDisplay status);

    // The checks of "Installation starten": false, after its message, when the dialog must stay.
    bool AcceptChoice(std::string_view folder, std::string_view group) const;
    // "Setup beenden": true when the user confirms.
    bool ConfirmCancel() const;
    // Installs every listed file into folder, then makes the group; stops at the first failure.
    void Install(std::string folder, std::string group);

    // 1 to go on, 0 when the installation must stop (its message has been shown).
    int InstallFile(const std::string& name, const std::string& target);
    void ShowAbortMessage(std::string_view text) const;

private:
    struct NewFile;
    bool AskOverwrite(const std::string& targetPath, const NewFile& file) const;
    int ReplaceExisting(const std::string& targetPath, bool systemFile, NewFile& file);
    bool MakeProgramGroup() const;
    int Message(std::string_view text, unsigned style) const;

    SetupInf inf_;
    std::string installerDirectory_;
    std::string windowsDirectory_;
    platform::ProgramGroupService& groups_;
    StatusDisplay status_;
    std::string folder_;
    std::string group_;
};
