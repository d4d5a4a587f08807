#include "ui/ProgramDataFileHost.h"

#include "calendar/CommandIds.h"
#include "calendar/FrameLink.h"
#include "platform/MessageBox.h"
#include "platform/Messages.h"

int ProgramDataFileHost::Report(const std::string& text, const std::string& caption, unsigned style) {
    return platform::ShowMessageBox(platform::kNoWindow, text, caption, style);
}

void ProgramDataFileHost::ShowStatus(const std::string& text) {
    platform::SendMessage(FrameHwnd, UM_STATUS_TEXT, 0, reinterpret_cast<platform::LParam>(text.c_str()));
}

void ProgramDataFileHost::StoreChanged() {
    platform::SendMessage(FrameHwnd, UM_ALARM_RECALC, 0, 0);
}

void ProgramDataFileHost::StartNewFileSet() {
    // Posted: the frame starts a new set of files once the read that asks for it has returned.
    platform::PostMessage(FrameHwnd, platform::WM_COMMAND, CM_FILE_NEW, 0);
}

void ProgramDataFileHost::RepeatSaveAs(unsigned command) {
    platform::PostMessage(FrameHwnd, platform::WM_COMMAND, command, 0);
}
