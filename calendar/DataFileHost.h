#pragma once

#include "platform/MessageBox.h"

#include <string>

// What the data layer reaches around it: the file set's plain password slots and the name of the file
// being read, closing that file, the password prompt over the calendar window and the repaint after it;
// and what it tells the user and the windows, which the host presents. The data layer shows no box and
// sends no window message of its own. The built-in host holds the slots, refuses every protected file
// since there is nobody to ask, and tells nobody anything: a report is answered as if cancelled.
class DataFileHost {
public:
    virtual ~DataFileHost() = default;

    // Slots of kPasswordFieldSize bytes, NUL-terminated.
    virtual char* AppointmentPassword() = 0;
    virtual char* AddressPassword() = 0;
    // The path of the file of the current kind, for the status line.
    virtual std::string CurrentPath() const = 0;
    // Closes the file of the current kind and forgets its path.
    virtual void CloseCurrentFile() = 0;
    // Runs the modal password prompt; true when the typed text equals the slot of the current kind.
    virtual bool AskPassword() = 0;
    // The calendar window is repainted after a password was accepted.
    virtual void RepaintView() = 0;

    // A message for the user, with its caption and style (platform::MB_*); the answer (platform::ID*).
    virtual int Report(const std::string& text, const std::string& caption, unsigned style) = 0;
    // A text for the status line.
    virtual void ShowStatus(const std::string& text) = 0;
    // The appointment store gained or lost a record: the reminders are looked at again.
    virtual void StoreChanged() = 0;
    // A new set of files is started once the current command has returned.
    virtual void StartNewFileSet() = 0;
    // The Save-as command (CM_SAVE_APPOINTMENTS_AS or CM_SAVE_ADDRESSES_AS) runs again once the current
    // one has returned, after the user refused to overwrite a file.
    virtual void RepeatSaveAs(unsigned command) = 0;
};

DataFileHost& CurrentDataFileHost();
// nullptr restores the built-in host.
void SetDataFileHost(DataFileHost* host);

// A host installed over the current one for its lifetime; what it does not override, the one below does.
class StackedDataFileHost : public DataFileHost {
public:
    StackedDataFileHost() : below_(CurrentDataFileHost()) { SetDataFileHost(this); }
    ~StackedDataFileHost() override { SetDataFileHost(&below_); }
    StackedDataFileHost(const StackedDataFileHost&) = delete;
    StackedDataFileHost& operator=(const StackedDataFileHost&) = delete;

    char* AppointmentPassword() override { return below_.AppointmentPassword(); }
    char* AddressPassword() override { return below_.AddressPassword(); }
    std::string CurrentPath() const override { return below_.CurrentPath(); }
    void CloseCurrentFile() override { below_.CloseCurrentFile(); }
    bool AskPassword() override { return below_.AskPassword(); }
    void RepaintView() override { below_.RepaintView(); }
    int Report(const std::string& text, const std::string& caption, unsigned style) override {
        return below_.Report(text, caption, style);
    }
    void ShowStatus(const std::string& text) override { below_.ShowStatus(text); }
    void StoreChanged() override { below_.StoreChanged(); }
    void StartNewFileSet() override { below_.StartNewFileSet(); }
    void RepeatSaveAs(unsigned command) override { below_.RepeatSaveAs(command); }

private:
    DataFileHost& below_;
};

// The data layer's one way to tell the user something: through the current host. The numbered forms
// load text and caption from the language library.
constexpr unsigned kReportWarning = platform::MB_TASKMODAL | platform::MB_ICONEXCLAMATION;
int ReportMessage(const std::string& text, const std::string& caption, unsigned style = kReportWarning);
int ReportText(unsigned text, unsigned caption, unsigned style = kReportWarning);
int ReportText(unsigned text, const std::string& caption, unsigned style = kReportWarning);
