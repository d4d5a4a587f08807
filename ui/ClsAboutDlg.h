#pragma once

#include "language/ResourceIds.h"
#include "platform/Dialog.h"
#include "platform/SystemInfo.h"

#include <cstdint>
#include <string>
#include <string_view>

// The information box: the program's icon, name and version, and four lines about the running system.
class ClsAboutDlg : public platform::Dialog {
public:
    ClsAboutDlg(platform::Window* parent, unsigned templateId, std::string_view programName,
                std::string_view versionLine, const platform::Module& module);

    void SetupWindow() override;

    // Test seam: the figures shown in place of the running system's.
    static void SetFiguresForTests(const platform::SystemFigures* figures);

private:
    const platform::Module& module_;
    std::string programName_;
    std::string versionLine_;
};

// "12.345 KB frei": one point before the last three digits of a number of four digits or more.
std::string FreeMemoryText(std::int64_t kilobytes);

// The frame's command; a second one while the box is open does nothing.
void RunAboutBox(platform::Window* frame);
