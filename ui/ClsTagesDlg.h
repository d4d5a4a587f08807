#pragma once

#include "language/ResourceIds.h"
#include "platform/Dialog.h"

#include <string_view>

// The day view's time grid: first slot and slot length of the morning and the afternoon column. Every
// change of a field is stored at once, unchecked; OK checks the grid before it closes.
class ClsTagesDlg : public platform::Dialog {
public:
    ClsTagesDlg(platform::Window* parent, const platform::Module& module);

    void SetupWindow() override;
    void CmOk() override;

private:
    void EvFieldChanged();
    // Reads all four fields, writes the end labels and stores the grid; with checks it stops at the first
    // bad value with its message and stores nothing.
    bool ReadGrid(bool checked);
    int ReadMinutes(int id, bool isStart) const;
    void WriteEndLabel(int id, int start, int step);
    bool Fails(bool checked, bool bad, unsigned textNumber);

    bool filling_ = true;
};

// A time field's minutes: an optional "h:mm" colon; a start without one counts as whole hours.
int TimeFieldMinutes(std::string_view text, bool isStart);

void RunTagesDialog(platform::Window* frame);
