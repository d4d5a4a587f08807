// Any appointment file, read into the store, checked, written and read back.

#include "calendar/AppointmentFile.h"
#include "calendar/ClsListe.h"
#include "calendar/DateArithmetic.h"
#include "calendar/RecordFileFormat.h"
#include "platform/File.h"
#include "tests/calendar/AppointmentTestSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

bool IsUsable(const DatumZeit& d) {
    return d.month >= 1 && d.month <= 12 && d.day >= 1 && d.day <= DaysInMonth(d.year, d.month) &&
           d.hour < 24 && d.minute < 60;
}

// Whatever the reader made of the input, every walk and every caller must be able to trust the store.
void CheckStore(ClsListe& store) {
    int walked = 0;
    const DatumZeit* previous = nullptr;
    for (TerminSatz* r = &store.First(); !r->IsZero(); r = &store.Next()) {
        if (!IsUsable(r->start) || r->notes.size() > kMaxNotesLength ||
            (previous != nullptr && CompareDateTime(*previous, r->start) > 0)) {
            std::abort();
        }
        previous = &r->start;
        ++walked;
    }
    if (walked != store.Count() || store.Count() > recordfile::kMaxRecords || store.IsLoading()) {
        std::abort();
    }
}

const std::string& ScratchPath() {
    static const std::string path = "/tmp/fuzz_appointment_file." + std::to_string(getpid()) + ".kvt";
    return path;
}

// A valid header of an own file or a dBase export, so that the fuzzer spends its time in the records.
std::vector<std::uint8_t> Header(bool dbase, int version) {
    const recordfile::FirstBlock first =
        dbase ? recordfile::FirstBlock::Dbase(recordfile::kMaxRecords, kAppointmentDbaseHeaderLength,
                                              kAppointmentRecordLength,
                                              platform::LocalTime{2026, 1, 1, 0, 0, 0})
              : recordfile::FirstBlock::Own("kvt ", recordfile::kMaxRecords, kAppointmentHeaderLength,
                                            kAppointmentRecordLength, version, "");
    std::vector<std::uint8_t> header(first.bytes.begin(), first.bytes.end());
    if (!dbase) {
        header.resize(header.size() + recordfile::kBlockSize, 0);
    }
    const auto rule = dbase ? recordfile::LengthRule::LengthAndDecimals : recordfile::LengthRule::Int16;
    for (const recordfile::DbfFieldDef& field : TerminFelder) {
        const recordfile::DescriptorBytes bytes = recordfile::EncodeDescriptor(field, rule);
        header.insert(header.end(), bytes.begin(), bytes.end());
    }
    header.push_back(recordfile::kHeaderTerminator);
    return header;
}

} // namespace

// The first byte chooses whether the password prompt is answered rightly, and whether the rest is a whole
// file or the records behind a valid header; the rest is the file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    AppointmentFileHost host;
    host.SetPassword((data[0] & 1) != 0 ? "geheim" : "");
    host.typed = (data[0] & 2) != 0 ? "geheim" : "";
    std::vector<std::uint8_t> bytes;
    if ((data[0] & 0x18) != 0) {
        bytes = Header((data[0] & 0x10) != 0, (data[0] & 0x20) != 0 ? 601 : 606);
    }
    bytes.insert(bytes.end(), data + 1, data + size);
    ClsListe store;
    recordfile::RecordInput input(std::span(bytes.data(), bytes.size()));
    store.Read(input);
    CheckStore(store);
    if (store.Count() == 0) {
        return 0;
    }
    host.typed = host.appointment;
    {
        platform::File file = platform::File::Create(ScratchPath());
        store.Write(file, (data[0] & 4) != 0);
    }
    platform::File file =
        platform::File::Open(ScratchPath(), platform::FileAccess::Read, platform::FileShare::DenyNone);
    ClsListe again;
    again.Read(file);
    CheckStore(again);
    return 0;
}
