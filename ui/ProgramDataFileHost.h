#pragma once

#include "calendar/DataFileHost.h"

// What the data layer tells the user and the windows, presented by the program: reports as message boxes,
// status texts and store changes sent to the frame, a new file set and a repeated Save-as posted to it.
// Installed over the current host for its lifetime; the file set's own host stacks on top while it reads and
// writes.
class ProgramDataFileHost : public StackedDataFileHost {
public:
    int Report(const std::string& text, const std::string& caption, unsigned style) override;
    void ShowStatus(const std::string& text) override;
    void StoreChanged() override;
    void StartNewFileSet() override;
    void RepeatSaveAs(unsigned command) override;
};
