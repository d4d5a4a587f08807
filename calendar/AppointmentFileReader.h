#pragma once

#include "calendar/LoadedAppointments.h"
#include "calendar/RecordFileFormat.h"
#include "calendar/TerminSatz.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

class ClsListe;

// Reads an appointment file into the store: own files of every version and dBase III files. The records are
// repaired, sorted and given their yearly occurrences here and handed to the store in one piece at the end.
class AppointmentFileReader {
public:
    AppointmentFileReader(ClsListe& store, recordfile::RecordInput& input);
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

    // How one field of the file's records is read: worked out once per file from its descriptor.
    struct FieldStep {
        // Number fields say where their value goes; Unvalued is a number row that the file declares
        // otherwise.
        enum class Kind : std::uint8_t {
            Skip,
            Text,
            Notes,
            Unvalued,
            DatePart,
            DateGroup, // the five parts of a group in a row
            LinkedAddress,
            Blocks,
            SeriesId,
            Flags,
        };
        Kind kind = Kind::Skip;
        char fileType = 'C';                    // as the file declares it
        int row = -1;                           // of TerminFelder
        std::size_t taken = 0;                  // bytes of the field that are looked at
        std::size_t passed = 0;                 // the rest
        DatumZeit TerminSatz::*group = nullptr; // of a date part
        int part = 0;                           // year 0 to minute 4
    };

    bool ReserveForLoading(std::size_t records);
    bool AcceptPassword(const recordfile::FirstBlock& first);
    bool ReadNamedFields(long headerLength, int version, bool dbase);
    // Reads the next record's deletion mark; false when the data ends there or the record is marked deleted.
    bool NextRecordIsActive();
    std::vector<FieldStep> PlanFields(const recordfile::FieldTable& table);
    static FieldStep PlanField(const recordfile::DbfFieldDef& field, int row);
    static FieldStep::Kind NumberKind(int row);
    static void JoinDateGroups(std::vector<FieldStep>& plan);
    // The step's bytes as a view; false (readFailed_ set) when the data ends first.
    bool TakeField(const FieldStep& step, char* scratch, std::string_view& field);
    bool ReadRecordFields(TerminSatz& record, const std::vector<FieldStep>& plan, bool dbase);
    void ReadNumberField(TerminSatz& record, const FieldStep& step, bool dbase);
    void ReadTextField(TerminSatz& record, const FieldStep& step, bool dbase);
    void ReadNotesBlock(TerminSatz& record, bool dbase);
    void ReadInlineNotes(TerminSatz& record, const FieldStep& step, bool dbase);
    bool ReadOld(int version, long restOfHeader);
    bool ReadOldRecord(TerminSatz& record, const OldLayout& layout);
    void FinishLoading(bool damaged, bool assignSeriesIds, bool modified);

    ClsListe& store_;
    recordfile::RecordInput& input_;
    LoadedRecords loaded_;
    std::size_t announced_ = 0; // records that the file announces
    bool readFailed_ = false;   // a field of the record being read ran past the data
    recordfile::FieldLookup fieldLookup_;
    std::vector<char> notesScratch_;
};
