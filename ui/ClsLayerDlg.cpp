/*
 * Maps a row of check boxes to the bit mask Optionen.ActiveCategories, where bit i stands for
 * category i. SetupWindow spreads the mask over the boxes, and CmOk collects it again.
 */
#include "ui/ClsLayerDlg.h"

#include "calendar/Optionen.h"
#include "platform/MessageBox.h"
#include "ui/MainViewRepaint.h"
#include "ui/StartupGlobals.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

using namespace idc::Layer;

ClsLayerDlg::ClsLayerDlg(platform::Window* parent, const platform::Module& module)
    : Dialog(parent, module, IDD_LAYER) {
    OnCommand(kAll, [this] { CheckAll(true); });
    OnCommand(kNone, [this] { CheckAll(false); });
}

void ClsLayerDlg::SetupWindow() {
    Dialog::SetupWindow();
    for (int i = 0; i < kCategoryCount; ++i) {
        const FarbSatz& category = FarbTabelle[kFirstCategoryItem + i];
        SetItemText(kFirstBox + i, std::string_view(category.name, strnlen(category.name, kFarbNameSize)));
        const bool shown = (Optionen.ActiveCategories >> i & 1) != 0;
        SetCheck(kFirstBox + i, shown ? platform::BF_CHECKED : platform::BF_UNCHECKED);
        categoryBoxes_.push_back(std::make_unique<ClsCheckBox>(*this, kFirstBox + i));
    }
}

// Changes the boxes only; the mask follows on OK, so cancelling undoes it.
void ClsLayerDlg::CheckAll(bool checked) {
    for (int i = 0; i < kCategoryCount; ++i) {
        SetCheck(kFirstBox + i, checked ? platform::BF_CHECKED : platform::BF_UNCHECKED);
    }
}

void ClsLayerDlg::CmOk() {
    std::uint16_t mask = 0;
    for (int i = 0; i < kCategoryCount; ++i) {
        if (GetCheck(kFirstBox + i) == platform::BF_CHECKED) {
            // The shift binds tighter than the OR: with boxes 0 and 3 checked the mask becomes 1,
            // then 9.
            mask = static_cast<std::uint16_t>(mask | 1u << i);
        }
    }
    Optionen.ActiveCategories = mask;
    EndDialog(platform::IDOK);
}

void RunLayerDialog(platform::Window* frame) {
    if (LangModule != nullptr) {
        ClsLayerDlg(frame, *LangModule).Execute();
    }
    // Stands outside the test, so the calendar is repainted even when no language module allowed
    // the dialog to run.
    RepaintMainView(false);
}
