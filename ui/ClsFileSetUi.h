#pragma once

#include "calendar/FileSetUi.h"

// What the file set asks of the program's windows: the Open and Save-as dialogs, the password prompt
// over the calendar window, and the calendar window's repaint.
class ClsFileSetUi : public FileSetUi {
public:
    std::optional<FileDialogChoice> OpenFileDialog(const FileDialogRequest& request) override;
    std::optional<FileDialogChoice> SaveFileDialog(const FileDialogRequest& request) override;
    // Refused when the language library with the prompt is missing.
    bool AskPassword(const char* expected) override;
    void RepaintView() override;
};

// The one instance that the program sets into Dateien.
ClsFileSetUi& ProgramFileSetUi();
