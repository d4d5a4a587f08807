/*
 * Fills and runs the information box. RunAboutBox lets one box run at a time and supplies the name
 * and version; SetupWindow then sets the caption, enlarges the name and writes the system's
 * figures, taken once at opening. A figure that is not available leaves its line as the dialog
 * template has it.
 */
#include "ui/ClsAboutDlg.h"

#include "calendar/ProductCaption.h"
#include "language/ResourceIds.h"
#include "platform/Charset.h"
#include "ui/StartupGlobals.h"

namespace {

constexpr char kBuiltInCaption[] = "Info über %s";
constexpr std::size_t kNameChars = 19;
constexpr std::size_t kVersionChars = 39;
constexpr std::size_t kShortestPointedText = 12; // "1234 KB frei" and longer get the point
constexpr char kVersionLine[] = "Version 6.0.9 /16";

const platform::SystemFigures* testFigures = nullptr;
bool aboutBoxOpen = false;

std::string FormatWith(std::string format, const std::string& value) {
    const std::size_t at = format.find("%s");
    // Just the first %s is replaced; a format without one is returned as it is, and the value does
    // not appear.
    if (at != std::string::npos) {
        format.replace(at, 2, value);
    }
    return format;
}

std::string ResourcesText(int percent) {
    return std::to_string(percent) + "% frei";
}

} // namespace

std::string FreeMemoryText(std::int64_t kilobytes) {
    std::string number = std::to_string(kilobytes);
    const std::string text = number + " KB frei";
    // The length stands for the number of digits, as " KB frei" adds eight characters. 999 gives
    // 11 and stays, 1234 gives 12 and becomes "1.234 KB frei"; 1234567 gets its single point as
    // "1234.567 KB frei".
    if (text.size() < kShortestPointedText) {
        return text;
    }
    number.insert(number.size() - 3, ".");
    return number + " KB frei";
}

ClsAboutDlg::ClsAboutDlg(platform::Window* parent, unsigned templateId, std::string_view programName,
                         std::string_view versionLine, const platform::Module& module)
    : Dialog(parent, module, templateId), module_(module), programName_(programName.substr(0, kNameChars)),
      versionLine_(versionLine.substr(0, kVersionChars)) {}

void ClsAboutDlg::SetFiguresForTests(const platform::SystemFigures* figures) {
    // The pointer is kept, not a copy: the figures must live until it is replaced or set to null,
    // which brings back the real ones.
    testFigures = figures;
}

void ClsAboutDlg::SetupWindow() {
    Dialog::SetupWindow();
    std::string format = module_.LoadString(IDS_ABOUT_CAPTION);
    if (format.empty()) {
        // The built-in text has an umlaut in UTF-8 and needs converting; the loaded one is used as
        // it comes.
        format = platform::Utf8ToCp1252(kBuiltInCaption);
    }
    SetCaption(FormatWith(format, programName_));

    platform::FontSpec title;
    title.height = 2 * platform::DialogBaseUnits().cy;
    title.weight = 700;
    SetItemFont(idc::About::kName, title);
    SetItemText(idc::About::kName, programName_);
    SetItemText(idc::About::kVersion, versionLine_);

    const platform::SystemFigures figures =
        testFigures != nullptr ? *testFigures : platform::ReadSystemFigures();
    SetItemText(idc::About::kWindowSystem, platform::Utf8ToCp1252("Fenstersystem: " + figures.windowSystem));
    if (!figures.processor.empty()) {
        SetItemText(idc::About::kProcessor, platform::Utf8ToCp1252("CPU: " + figures.processor));
    }
    if (figures.freeMemoryKb) {
        SetItemText(idc::About::kFreeMemory, FreeMemoryText(*figures.freeMemoryKb));
    }
    // Label and value are set together, so the label is not written without a figure.
    if (figures.freeMemoryPercent) {
        SetItemText(idc::About::kResourcesLabel, "Ressourcen:");
        SetItemText(idc::About::kResources, ResourcesText(*figures.freeMemoryPercent));
    }
}

void RunAboutBox(platform::Window* frame) {
    if (aboutBoxOpen || LangModule == nullptr) {
        return;
    }
    // The frame's command can arrive again while the box handles messages, hence the flag around
    // Execute.
    aboutBoxOpen = true;
    ClsAboutDlg(frame, IDD_ABOUT, kProductCaption, kVersionLine, *LangModule).Execute();
    aboutBoxOpen = false;
}
