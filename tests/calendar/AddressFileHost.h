#pragma once

#include "calendar/DataFileHost.h"
#include "calendar/FileScramble.h"

#include <cstring>
#include <string>

// Stands in for the file set and the password prompt while a test reads address files: the prompt is
// answered with a typed text, and what the reader asked for is recorded. Reports go to the host below.
class AddressFileHost : public StackedDataFileHost {
public:
    char* AppointmentPassword() override { return appointment; }
    char* AddressPassword() override { return address; }
    std::string CurrentPath() const override { return "test.kva"; }
    void CloseCurrentFile() override { ++closed; }
    bool AskPassword() override {
        ++asked;
        return typed == address;
    }
    void RepaintView() override { ++repainted; }

    void SetPasswords(const std::string& appointmentPassword, const std::string& addressPassword) {
        std::strncpy(appointment, appointmentPassword.c_str(), kPasswordFieldSize - 1);
        std::strncpy(address, addressPassword.c_str(), kPasswordFieldSize - 1);
    }

    char appointment[kPasswordFieldSize] = {};
    char address[kPasswordFieldSize] = {};
    std::string typed;
    int asked = 0;
    int closed = 0;
    int repainted = 0;
};
