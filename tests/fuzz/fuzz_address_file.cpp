#include "calendar/ClsAdrListe.h"
#include "calendar/RecordFileFormat.h"
#include "tests/calendar/AddressFileHost.h"

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

namespace {

// Whatever the reader made of the input, the store must be one that every walk and every caller can trust.
void CheckStore(ClsAdrListe& store) {
    int walked = 0;
    std::bitset<65536> ids;
    for (AdressSatz* r = store.First(); r->Sort[0] != '\0'; r = store.Next()) {
        if (ids.test(r->Id) || r->Id == 0 || r->Bemerk.size() > AdressSatz::kMaxNotes)
            std::abort();
        ids.set(r->Id);
        ClsAdrListe::Summary(*r, true);
        FindInAddress(*r, "a", false);
        ++walked;
    }
    if (walked != store.Count() || store.Count() > ClsAdrListe::kMaxCount)
        std::abort();
}

} // namespace

// The first byte chooses how the file was opened and whether the password prompt is answered rightly;
// the rest is the file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    AddressFileHost host;
    host.SetPasswords((data[0] & 2) != 0 ? "geheim" : "", "");
    host.typed = (data[0] & 4) != 0 ? "geheim" : "";
    ClsAdrListe store;
    recordfile::RecordInput input(std::span(data + 1, size - 1));
    store.Read(input, (data[0] & 1) != 0 ? FK_COMBINED : FK_ADDRESSES);
    CheckStore(store);
    return 0;
}
