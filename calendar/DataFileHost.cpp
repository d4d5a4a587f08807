/*
 * Keeps the one pointer through which the data layer reaches its host and routes messages to it.
 * The pointer starts at a built-in host, so CurrentDataFileHost has something to return before a
 * host is installed. The ReportText forms load their texts and pass them to ReportMessage, which
 * asks whichever host is current at that moment.
 */
#include "calendar/DataFileHost.h"

#include "calendar/FileScramble.h"
#include "calendar/LangText.h"

namespace {

// The answer of a box that nobody saw: as if it was cancelled, or refused where it cannot be.
int UnseenAnswer(unsigned style) {
    // The low four bits of a style hold the button set; icon and modality flags lie above them and
    // must be masked off.
    switch (style & 0x0F) {
    case platform::MB_OK:
        return platform::IDOK;
    case platform::MB_YESNO:
        return platform::IDNO;
    default:
        return platform::IDCANCEL;
    }
}

class BuiltInHost : public DataFileHost {
public:
    char* AppointmentPassword() override { return appointmentPassword_; }
    char* AddressPassword() override { return addressPassword_; }
    std::string CurrentPath() const override { return {}; }
    void CloseCurrentFile() override {}
    bool AskPassword() override { return false; }
    void RepaintView() override {}
    int Report(const std::string&, const std::string&, unsigned style) override {
        return UnseenAnswer(style);
    }
    void ShowStatus(const std::string&) override {}
    void StoreChanged() override {}
    void StartNewFileSet() override {}
    void RepeatSaveAs(unsigned) override {}

private:
    char appointmentPassword_[kPasswordFieldSize] = {};
    char addressPassword_[kPasswordFieldSize] = {};
};

BuiltInHost builtInHost;
DataFileHost* currentHost = &builtInHost;

} // namespace

DataFileHost& CurrentDataFileHost() {
    return *currentHost;
}

void SetDataFileHost(DataFileHost* host) {
    // The pointer is borrowed, so a host must outlive its installation.
    currentHost = host != nullptr ? host : &builtInHost;
}

int ReportMessage(const std::string& text, const std::string& caption, unsigned style) {
    return CurrentDataFileHost().Report(text, caption, style);
}

int ReportText(unsigned text, unsigned caption, unsigned style) {
    // Copied before the caption is loaded, because LoadLangText hands out shared buffers.
    const std::string message = LoadLangText(text);
    return ReportMessage(message, LoadLangText(caption), style);
}

int ReportText(unsigned text, const std::string& caption, unsigned style) {
    return ReportMessage(LoadLangText(text), caption, style);
}
