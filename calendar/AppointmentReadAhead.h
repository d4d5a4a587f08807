#pragma once

#include "calendar/AppointmentFileReader.h"
#include "calendar/Benutzer.h"
#include "calendar/ClsListe.h"
#include "calendar/RecordFileFormat.h"
#include "calendar/TerminSatz.h"
#include "platform/File.h"

#include <memory>
#include <optional>
#include <string>
#include <thread>

// The appointment file of a start, read on a thread of its own while the windows are built. The thread
// works on its own copies and memory and touches nothing that the main thread uses; a file it could not read
// without telling or asking the user (protected, damaged, old, foreign, too large) it leaves alone, and the
// file set reads it as always.
class AppointmentReadAhead {
public:
    // Starts reading the file at path; userCode is the user's code as the store would fill it in. The file
    // set opens the file itself only once Wait has returned.
    AppointmentReadAhead(std::string path, const UserCode& userCode);
    AppointmentReadAhead(const AppointmentReadAhead&) = delete;
    AppointmentReadAhead& operator=(const AppointmentReadAhead&) = delete;
    ~AppointmentReadAhead();

    // Waits until the thread has ended.
    void Wait();
    // When file is the file that was read and has not changed since, puts its records into the store as
    // reading file would, and returns what that read would return; nothing (the store untouched) otherwise.
    // Only the first call can take them.
    std::optional<bool> TakeInto(ClsListe& store, platform::File& file);

private:
    // The thread's part.
    void Read();
    void ReadFile();

    const std::string path_;
    const UserCode userCode_;
    platform::File file_;
    std::optional<recordfile::RecordInput> input_;
    ClsListe scratch_; // the records are made in its memory
    std::unique_ptr<AppointmentFileReader> reader_;
    // Set once the read gave records to take.
    std::optional<platform::FileIdentity> identity_;
    long endPosition_ = 0;
    std::thread thread_; // started by the constructor, joined by the destructor
};
