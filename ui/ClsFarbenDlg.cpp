/*
 * Edits a private copy of the colour table and shows each change in a preview. The list chooses
 * the element, a swatch gives it a colour, and PickColor writes that into edited_, which the
 * preview reads by reference. Only CmOk copies the table and the 3D setting back to the globals,
 * so cancelling leaves both as they were.
 */
#include "ui/ClsFarbenDlg.h"

#include "calendar/LangText.h"
#include "platform/MessageBox.h"
#include "ui/MainViewRepaint.h"
#include "ui/StartupGlobals.h"

#include <cstring>
#include <string>
#include <string_view>

using platform::Rgb;

// Column by column, five swatches each, the leftmost column first.
const std::array<platform::Color, ClsFarbenDlg::kSwatchCount> ClsFarbenDlg::Palette = {
    Rgb(255, 255, 196), Rgb(255, 255, 0),   Rgb(255, 164, 0),   Rgb(212, 106, 0),   Rgb(128, 128, 0),
    Rgb(255, 132, 132), Rgb(255, 0, 0),     Rgb(255, 0, 255),   Rgb(128, 0, 128),   Rgb(128, 0, 0),
    Rgb(198, 255, 198), Rgb(0, 255, 0),     Rgb(0, 128, 0),     Rgb(0, 128, 128),   Rgb(0, 70, 0),
    Rgb(208, 255, 255), Rgb(0, 255, 255),   Rgb(0, 179, 255),   Rgb(0, 0, 255),     Rgb(0, 0, 128),
    Rgb(255, 255, 255), Rgb(224, 224, 224), Rgb(192, 192, 192), Rgb(128, 128, 128), Rgb(0, 0, 0),
};

namespace {

std::string_view NameOf(const FarbSatz& entry) {
    // A name that fills its array has no terminator, so the length is bounded by the array's size.
    return std::string_view(entry.name, strnlen(entry.name, kFarbNameSize));
}

std::string ListLine(const FarbSatz& entry, int item) {
    if (item < kFirstCategoryItem) {
        return std::string(NameOf(entry));
    }
    return LoadLangText(IDS_BACKGROUND) + std::string(", ") + std::string(NameOf(entry));
}

} // namespace

ClsFarbenDlg::ClsFarbenDlg(platform::Window* parent, const platform::Module& module)
    : Dialog(parent, module, IDD_COLORS), edited_(FarbTabelle) {
    for (int index = 0; index < kSwatchCount; ++index) {
        // The index is captured by value and serves both control and palette: index 6 is the
        // second swatch of the second column, Rgb(255, 0, 0).
        OnCommand(static_cast<unsigned>(idc::Colors::kFirstSwatch + index),
                  [this, index] { PickColor(index); });
    }
    // example_ is empty until SetupWindow has run, so this command must not arrive earlier.
    OnCommand(idc::Colors::kLook3D, [this] { example_->Redraw(); });
    OnCommand(idc::Colors::kStandard, [this] { CmStandard(); });
    OnNotify(idc::Colors::kElements, platform::LBN_SELCHANGE, [this] { ElementChanged(); });
}

void ClsFarbenDlg::SetupWindow() {
    Dialog::SetupWindow();
    // The swatches are owner-drawn buttons of the template, so they are bound once it is built.
    for (int index = 0; index < kSwatchCount; ++index) {
        swatches_.push_back(
            std::make_unique<ClsColorControl>(*this, idc::Colors::kFirstSwatch + index, Palette[index]));
    }
    selected_.emplace(*this, idc::Colors::kSelected, Rgb(255, 255, 255));
    // The preview refers to edited_ itself and asks the check box at each painting, so a change
    // needs no more than a Redraw.
    example_.emplace(*this, idc::Colors::kExample, edited_,
                     [this] { return GetCheck(idc::Colors::kLook3D) == platform::BF_CHECKED; });
    for (int item = 0; item < kFarbTabelleSize; ++item) {
        AddString(idc::Colors::kElements, ListLine(edited_[static_cast<std::size_t>(item)], item));
    }
    SetSelIndex(idc::Colors::kElements, 0);
    // Selecting an entry from code sends no LBN_SELCHANGE, so the first element's colour is set by
    // hand.
    selected_->SetColor(edited_[0].colour);
    SetCheck(idc::Colors::kLook3D, Optionen.Look3D != 0 ? platform::BF_CHECKED : platform::BF_UNCHECKED);
}

void ClsFarbenDlg::PickColor(int index) {
    const int item = GetSelIndex(idc::Colors::kElements);
    if (item < 0 || item >= kFarbTabelleSize) {
        return;
    }
    edited_[static_cast<std::size_t>(item)].colour = Palette[static_cast<std::size_t>(index)];
    selected_->SetColor(Palette[static_cast<std::size_t>(index)]);
    example_->Redraw();
    Optionen.OptionsChanged = 1;
}

void ClsFarbenDlg::ElementChanged() {
    ShowSelectedColour();
}

void ClsFarbenDlg::ShowSelectedColour() {
    const int item = GetSelIndex(idc::Colors::kElements);
    if (item >= 0 && item < kFarbTabelleSize) {
        selected_->SetColor(edited_[static_cast<std::size_t>(item)].colour);
    }
}

void ClsFarbenDlg::CmStandard() {
    // Resets the working copy only; FarbTabelle keeps its colours until OK, and the 3D check box
    // is not touched.
    DefaultColours(edited_);
    ShowSelectedColour();
    example_->Redraw();
    Optionen.OptionsChanged = 1;
}

void ClsFarbenDlg::CmOk() {
    FarbTabelle = edited_;
    Optionen.Look3D = GetCheck(idc::Colors::kLook3D) == platform::BF_CHECKED ? 1 : 0;
    // Comes after both globals are stored, so that the calendar is repainted with the new values.
    RepaintMainView(false);
    EndDialog(platform::IDOK);
}

void RunColorDialog(platform::Window* frame) {
    // The dialog's template comes from the language module; without it the command does nothing.
    if (LangModule != nullptr) {
        ClsFarbenDlg(frame, *LangModule).Execute();
    }
}
