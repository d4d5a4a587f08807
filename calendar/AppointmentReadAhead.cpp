#include "calendar/AppointmentReadAhead.h"

#include "calendar/Benutzer.h"

#include <new>
#include <system_error>
#include <utility>

AppointmentReadAhead::AppointmentReadAhead(std::string path, const UserCode& userCode)
    : path_(std::move(path)), userCode_(userCode) {
    try {
        thread_ = std::thread([this] { Read(); });
    } catch (const std::system_error&) {
        // Without a thread of its own, the file is read as always.
    }
}

AppointmentReadAhead::~AppointmentReadAhead() {
    Wait();
}

void AppointmentReadAhead::Wait() {
    if (thread_.joinable()) {
        thread_.join();
    }
}

void AppointmentReadAhead::Read() {
    try {
        ReadFile();
    } catch (const std::bad_alloc&) {
        // What memory there was is left to the normal read.
        reader_.reset();
        identity_.reset();
    }
    file_.Close();
}

void AppointmentReadAhead::ReadFile() {
    file_ = platform::File::Open(path_, platform::FileAccess::Read, platform::FileShare::DenyWrite);
    const std::optional<platform::FileIdentity> before = file_.Identity();
    if (!before) {
        return;
    }
    input_.emplace(file_, recordfile::kReadWindow);
    auto reader = std::make_unique<AppointmentFileReader>(scratch_, *input_, userCode_);
    // A file written while it was read gives no records.
    if (reader->ReadAhead() && file_.Identity() == before) {
        reader_ = std::move(reader);
        identity_ = before;
        endPosition_ = input_->Position();
    }
}

std::optional<bool> AppointmentReadAhead::TakeInto(ClsListe& store, platform::File& file) {
    Wait();
    if (!identity_ || file.Identity() != identity_ || CurrentUserCode() != userCode_) {
        return std::nullopt;
    }
    identity_.reset();
    const bool read = reader_->TakeReadAhead(store);
    // Where reading it would have left the file: behind the appointments.
    file.Seek(endPosition_, platform::SeekFrom::Begin);
    reader_.reset();
    return read;
}
