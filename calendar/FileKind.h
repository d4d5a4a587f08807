#pragma once

// The kind of data file that the next file operation concerns.
enum FileKind : int {
    FK_NONE = 0,
    FK_APPOINTMENTS = 1267,
    FK_ADDRESSES = 1268,
    // The old combined file: an appointment file followed by an address file, read only.
    FK_COMBINED = 1269,
};
