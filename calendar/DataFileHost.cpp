#include "calendar/DataFileHost.h"

#include "calendar/FileScramble.h"

namespace {

class BuiltInHost : public DataFileHost {
public:
    char* AppointmentPassword() override { return appointmentPassword_; }
    char* AddressPassword() override { return addressPassword_; }
    std::string CurrentPath() const override { return {}; }
    void CloseCurrentFile() override {}
    bool AskPassword() override { return false; }
    void RepaintView() override {}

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
    currentHost = host != nullptr ? host : &builtInHost;
}
