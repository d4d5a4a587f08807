#pragma once

#include "calendar/Optionen.h"
#include "language/ResourceIds.h"
#include "platform/Dialog.h"
#include "ui/ClsColorControl.h"
#include "ui/ClsExampleWindow.h"

#include <array>
#include <memory>
#include <optional>
#include <vector>

// The colours of the calendar's elements and of the category backgrounds, picked from a fixed palette. The
// dialog edits a copy of FarbTabelle and hands it over on OK; saving is the options command's work.
class ClsFarbenDlg : public platform::Dialog {
public:
    static constexpr int kSwatchCount = 25;

    ClsFarbenDlg(platform::Window* parent, const platform::Module& module);

    void SetupWindow() override;
    void CmOk() override;

    // What swatch 117 shows: the colour of the element chosen in the list.
    platform::Color SelectedColour() const { return selected_ ? selected_->Color() : 0; }

    static const std::array<platform::Color, kSwatchCount> Palette;

private:
    void PickColor(int index);
    void ElementChanged();
    void CmStandard();
    void ShowSelectedColour();

    FarbTabelleTyp edited_;
    std::vector<std::unique_ptr<ClsColorControl>> swatches_;
    std::optional<ClsColorControl> selected_;
    std::optional<ClsExampleWindow> example_;
};

// The frame's command; the result does not matter.
void RunColorDialog(platform::Window* frame);
