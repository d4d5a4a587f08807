#pragma once

#include "calendar/RecordFileFormat.h"
#include "calendar/TerminSatz.h"

#include <cstddef>
#include <vector>

class ClsListe;

// Reads an appointment file into the store: own files of every version and dBase III files. The records are
// repaired, sorted and given their yearly occurrences here and handed to the store in one piece at the end.
class AppointmentFileReader {
public:
    AppointmentFileReader(ClsListe& store, recordfile::RecordInput& input) : store_(store), input_(input) {}
    AppointmentFileReader(const AppointmentFileReader&) = delete;
    AppointmentFileReader& operator=(const AppointmentFileReader&) = delete;

    // From the input's start; false when the file was not taken (the store is then empty).
    bool Read();

private:
    // Widths of the fixed layout of old own files.
    struct OldLayout {
        std::size_t shortLength;
        std::size_t notesLength;
        bool hasAddress; // ADRID and BLOCKS
    };

    bool ReserveForLoading(std::size_t records);
    bool AcceptPassword(const recordfile::FirstBlock& first);
    bool ReadNamedFields(long headerLength, int version, bool dbase);
    bool ReadRecordFields(TerminSatz& record, const recordfile::FieldTable& table,
                          const std::vector<int>& rows, bool dbase);
    // Reads one field into the record field of its row of TerminFelder.
    void ReadKnownField(TerminSatz& record, const recordfile::DbfFieldDef& field, int row, bool dbase);
    void ReadNotesBlock(TerminSatz& record, bool dbase);
    void ReadInlineNotes(TerminSatz& record, const recordfile::DbfFieldDef& field, bool dbase);
    bool ReadOld(int version, long restOfHeader);
    bool ReadOldRecord(TerminSatz& record, const OldLayout& layout);
    // Repairs a record read from a file and keeps it; false when it had to be dropped.
    bool KeepRecord(TerminSatz&& record, bool foreign);
    void FinishLoading(bool damaged, bool assignSeriesIds, bool modified);

    ClsListe& store_;
    recordfile::RecordInput& input_;
    std::vector<TerminSatz> loaded_;
    std::size_t announced_ = 0; // records that the file announces
    bool readFailed_ = false;   // a field of the record being read ran past the data
    recordfile::FieldLookup fieldLookup_;
};
