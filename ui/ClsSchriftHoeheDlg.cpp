/*
 * Edits the two bounds of the font height and stores them only when both are whole numbers from 6
 * to 24 and in order. RunSchriftHoeheDialog opens the dialog, SetupWindow fills the fields from
 * MinStdFontHeight and MaxStdFontHeight, and CmOk reads them back through ReadHeight and
 * WholeNumber. Both globals are written after the last test, so a refused OK leaves them unchanged
 * and the dialog open.
 */
#include "ui/ClsSchriftHoeheDlg.h"

#include "calendar/LangText.h"
#include "calendar/Optionen.h"
#include "language/ResourceIds.h"
#include "platform/MessageBox.h"
#include "ui/MainViewRepaint.h"
#include "ui/StartupGlobals.h"

#include <charconv>
#include <cstdint>
#include <string>

using namespace idc::Schrifthoehe;

namespace {

constexpr int kMaxFieldLength = 19;
constexpr int kLowest = 6;
constexpr int kHighest = 24;
constexpr unsigned kErrorStyle = platform::MB_OK | platform::MB_ICONEXCLAMATION | platform::MB_TASKMODAL;

void ShowHeightError(unsigned textNumber) {
    platform::ShowMessageBox(platform::kNoWindow, LoadLangText(textNumber),
                             LoadLangText(IDS_FONT_HEIGHT_CAPTION), kErrorStyle);
}

} // namespace

std::optional<int> WholeNumber(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return std::nullopt;
    }
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
    // std::from_chars takes a minus but no plus, so a leading plus is cut off here. "+12" gives
    // 12, while "+-5" and a lone "+" keep their plus and fail below.
    if (text.size() > 1 && text[0] == '+' && text[1] != '-') {
        text.remove_prefix(1);
    }
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Stopping before the end of the text means foreign characters, as in "12a" or "1 2"; a number
    // too large for int comes back as an error.
    if (error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

ClsSchriftHoeheDlg::ClsSchriftHoeheDlg(platform::Window* parent, const platform::Module& module,
                                       int currentHeight)
    : Dialog(parent, module, IDD_SCHRIFTHOEHE), currentHeight_(currentHeight) {}

void ClsSchriftHoeheDlg::SetupWindow() {
    Dialog::SetupWindow();
    SetItemText(kCurrent, std::to_string(currentHeight_));
    SetItemText(kMinimum, std::to_string(MinStdFontHeight));
    SetItemText(kMaximum, std::to_string(MaxStdFontHeight));
}

std::optional<int> ClsSchriftHoeheDlg::ReadHeight(int id) const {
    const std::optional<int> height = WholeNumber(GetItemText(id, kMaxFieldLength));
    if (!height || *height < kLowest || *height > kHighest) {
        return std::nullopt;
    }
    return height;
}

void ClsSchriftHoeheDlg::CmOk() {
    const std::optional<int> minimum = ReadHeight(kMinimum);
    const std::optional<int> maximum = ReadHeight(kMaximum);
    if (!minimum || !maximum) {
        ShowHeightError(IDS_FONT_HEIGHT_OUT_OF_RANGE);
        return;
    }
    // Equal bounds pass: 12 and 12 fix the height at one value.
    if (*minimum > *maximum) {
        ShowHeightError(IDS_FONT_HEIGHT_ORDER);
        return;
    }
    MinStdFontHeight = static_cast<std::int16_t>(*minimum);
    MaxStdFontHeight = static_cast<std::int16_t>(*maximum);
    RepaintMainView(false);
    Optionen.OptionsChanged = 1;
    EndDialog(platform::IDOK);
}

void RunSchriftHoeheDialog(platform::Window* frame, int currentHeight) {
    // Without a language module there are no dialog resources, and the command does nothing.
    if (LangModule != nullptr) {
        ClsSchriftHoeheDlg(frame, *LangModule, currentHeight).Execute();
    }
}
