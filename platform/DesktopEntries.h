#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The partner of an installer's program group commands, "[CreateGroup(group,file)]" and
// "[AddItem(command line,name)]" (Windows-1252 texts, one command per call).
class ProgramGroupService {
public:
    virtual ~ProgramGroupService() = default;
    // True when a partner answered and takes commands.
    virtual bool Initiate() = 0;
    // True when the command was understood and carried out.
    virtual bool Execute(std::string_view command) = 0;
    virtual void Terminate() = 0;
};

// Serves the group commands with the freedesktop.org desktop menu: a directory file per group in
// $XDG_DATA_HOME/desktop-directories, a desktop entry per item in $XDG_DATA_HOME/applications, and a menu
// file in $XDG_CONFIG_HOME/menus/applications-merged that puts the items into the group's submenu.
class DesktopEntries : public ProgramGroupService {
public:
    // An item that opens a file with <windowsDirectory>/NotePad.EXE opens it with the desktop's viewer.
    explicit DesktopEntries(std::string windowsDirectory);

    bool Initiate() override;
    bool Execute(std::string_view command) override;
    void Terminate() override;

    static std::string DataHome();
    static std::string ConfigHome();

private:
    struct Item {
        std::string fileName;
    };
    bool CreateGroup(const std::vector<std::string>& arguments);
    bool AddItem(const std::vector<std::string>& arguments);
    bool WriteMenu() const;

    std::string notepad_;
    std::string group_; // UTF-8; empty until a group was created
    std::string groupId_;
    std::vector<Item> items_;
};

// The Exec value of a desktop entry that starts argv as it stands: every argument quoted, '%' doubled.
std::string DesktopExecLine(const std::vector<std::string>& argv);

} // namespace platform
