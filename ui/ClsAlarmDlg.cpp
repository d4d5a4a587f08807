/*
 * Lets the user set, for each priority, a switch and a sound file in the AlarmSounds passed in by
 * reference. SetupWindow copies the settings into rows of controls, CmBrowse replaces the file of
 * one row, and CmOk reads the rows back. Both writers mark a change through
 * Optionen.OptionsChanged.
 */
#include "ui/ClsAlarmDlg.h"

#include "calendar/LangText.h"
#include "calendar/Optionen.h"
#include "language/ResourceIds.h"
#include "platform/FileDialogs.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "ui/FileTypeList.h"
#include "ui/StartupGlobals.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

using namespace idc::Alarm;

namespace {

constexpr int kMaxPath = kWavFileSize - 1;

// The bounded length keeps the read inside the array even when no terminator is found. The view
// points into the array, so it must be used before the field is overwritten.
std::string_view StoredFile(const char (&file)[kWavFileSize]) {
    return {file, strnlen(file, kWavFileSize)};
}

void StoreFile(char (&file)[kWavFileSize], std::string_view path) {
    const std::size_t length = std::min<std::size_t>(path.size(), kMaxPath);
    std::memcpy(file, path.data(), length);
    file[length] = '\0';
}

} // namespace

ClsAlarmDlg::ClsAlarmDlg(platform::Window* parent, const platform::Module& module, AlarmSounds& sounds)
    : Dialog(parent, module, IDD_ALARM), sounds_(sounds) {
    // The control ids of one kind run on without gaps, so the row of priority p is reached as the
    // first id plus p.
    for (int p = 0; p < kPriorityCount; ++p) {
        OnCommand(kFirstBrowse + p, [this, p] { CmBrowse(p); });
    }
}

void ClsAlarmDlg::SetupWindow() {
    Dialog::SetupWindow();
    for (int p = 0; p < kPriorityCount; ++p) {
        SetCheck(kFirstSwitch + p, sounds_.SoundOn[p] != 0 ? platform::BF_CHECKED : platform::BF_UNCHECKED);
        SetItemText(kFirstFile + p, StoredFile(sounds_.WavFile[p]));
    }
}

void ClsAlarmDlg::CmBrowse(int priority) {
    platform::FileDialogSetup setup;
    setup.types = FileTypeList(LoadLangText(IDS_SOUND_FILE_TYPES));
    setup.initialDirectory = platform::WindowsDirectory();
    const std::optional<platform::FileDialogAnswer> answer = platform::RunOpenFileDialog(setup);
    if (!answer) {
        return;
    }
    // A longer path would be cut to a file that does not exist.
    if (answer->path.size() > static_cast<std::size_t>(kMaxPath)) {
        platform::MessageBeep(0);
        return;
    }
    StoreFile(sounds_.WavFile[priority], answer->path);
    SetItemText(kFirstFile + priority, answer->path);
    // The mark is needed here because CmOk would find the field and the stored file equal and see
    // no change.
    Optionen.OptionsChanged = 1;
}

void ClsAlarmDlg::CmOk() {
    bool changed = false;
    for (int p = 0; p < kPriorityCount; ++p) {
        const std::uint8_t on = GetCheck(kFirstSwitch + p) == platform::BF_CHECKED ? 1 : 0;
        const std::string file = GetItemText(kFirstFile + p, kMaxPath);
        // Compared before storing, since the two lines below overwrite the old values.
        changed = changed || on != sounds_.SoundOn[p] || file != StoredFile(sounds_.WavFile[p]);
        sounds_.SoundOn[p] = on;
        StoreFile(sounds_.WavFile[p], file);
    }
    // Without the mark the exit would not offer to save what was changed here.
    if (changed) {
        Optionen.OptionsChanged = 1;
    }
    EndDialog(platform::IDOK);
}

void RunAlarmDialog(platform::Window* frame, AlarmSounds& sounds) {
    if (LangModule != nullptr) {
        ClsAlarmDlg(frame, *LangModule, sounds).Execute();
    }
}
