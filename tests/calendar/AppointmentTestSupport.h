#pragma once

#include "calendar/ClsListe.h"
#include "calendar/DataFileHost.h"
#include "calendar/FileScramble.h"
#include "calendar/FrameLink.h"
#include "platform/Messages.h"

#include <cstring>
#include <string>
#include <vector>

// An appointment on a day at a time, one hour long unless told otherwise.
inline TerminSatz Termin(int year, int month, int day, int hour, int minute, const char* text,
                         int endHour = -1, int endMinute = -1) {
    TerminSatz r;
    r.start = {static_cast<std::int16_t>(year), static_cast<std::uint8_t>(month),
               static_cast<std::uint8_t>(day), static_cast<std::uint8_t>(hour),
               static_cast<std::uint8_t>(minute)};
    r.end = r.start;
    // Hour and minute default separately: a 9:30 start ends at 10:30, and with endHour 11 alone it
    // ends at 11:30. The date is always that of the start.
    r.end.hour = static_cast<std::uint8_t>(endHour >= 0 ? endHour : hour + 1);
    r.end.minute = static_cast<std::uint8_t>(endMinute >= 0 ? endMinute : minute);
    r.SetShortDescription(text);
    return r;
}

inline std::vector<TerminSatz> Records(ClsListe& store) {
    std::vector<TerminSatz> records;
    // Positions run from 0 up to, but not including, End(), so an empty store gives an empty
    // vector.
    for (RecordPos i = 0; i < store.End(); ++i) {
        records.push_back(store.At(i));
    }
    return records;
}

inline std::vector<std::string> Descriptions(ClsListe& store) {
    std::vector<std::string> texts;
    for (RecordPos i = 0; i < store.End(); ++i) {
        texts.emplace_back(store.At(i).shortDescription);
    }
    return texts;
}

// Stands in for the frame: counts the messages that the store sends to FrameHwnd.
class FrameRecorder : public platform::MessageTarget {
public:
    // The old handle is saved before FrameHwnd is overwritten, so nested recorders must be
    // destroyed in reverse order of creation.
    FrameRecorder() : previous_(FrameHwnd) { FrameHwnd = platform::RegisterMessageTarget(this); }
    ~FrameRecorder() override {
        platform::UnregisterMessageTarget(FrameHwnd);
        FrameHwnd = previous_;
    }
    FrameRecorder(const FrameRecorder&) = delete;
    FrameRecorder& operator=(const FrameRecorder&) = delete;

    platform::LResult HandleMessage(unsigned message, platform::WParam wParam,
                                    platform::LParam lParam) override {
        if (message == UM_ALARM_RECALC) {
            ++recalcs;
        } else if (message == UM_STATUS_TEXT && lParam != 0) {
            // The text is copied, so the sender's buffer need not outlive the call.
            statusTexts.emplace_back(reinterpret_cast<const char*>(lParam));
        } else if (message == platform::WM_COMMAND) {
            commands.push_back(static_cast<unsigned>(wParam));
        }
        return 0;
    }

    int recalcs = 0;
    std::vector<std::string> statusTexts;
    std::vector<unsigned> commands;

private:
    platform::WindowHandle previous_;
};

// Stands in for the file set and the password prompt: the prompt is answered with a typed text.
// Reports go to the host below.
class AppointmentFileHost : public StackedDataFileHost {
public:
    char* AppointmentPassword() override { return appointment; }
    char* AddressPassword() override { return address; }
    std::string CurrentPath() const override { return path; }
    void CloseCurrentFile() override {
        ++closed;
        // From here on CurrentPath() returns an empty string.
        path.clear();
    }
    bool AskPassword() override {
        ++asked;
        // Compares with the password held at this moment; if both are empty, the prompt succeeds.
        return typed == appointment;
    }
    void RepaintView() override { ++repainted; }

    void SetPassword(const char* plain) {
        std::memset(appointment, 0, sizeof appointment);
        // Copies at most kPasswordFieldSize - 1 characters, so the last byte stays zero and a
        // longer password is cut off.
        std::strncpy(appointment, plain, kPasswordFieldSize - 1);
    }

    char appointment[kPasswordFieldSize] = {};
    char address[kPasswordFieldSize] = {};
    std::string path = "/tmp/termine.kvt";
    std::string typed;
    int asked = 0;
    int closed = 0;
    int repainted = 0;
};
