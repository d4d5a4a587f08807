#pragma once

#include <string>

// What the readers of the data files reach around them: the file set's plain password slots and the name
// of the file being read, closing that file, the password prompt over the calendar window and the repaint
// after it. The file set installs its own host; until then a built-in one holds the slots, and it refuses
// every protected file since there is nobody to ask.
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
};

DataFileHost& CurrentDataFileHost();
// nullptr restores the built-in host.
void SetDataFileHost(DataFileHost* host);
