#pragma once

#include "calendar/Benutzer.h"
#include "calendar/DataFileHost.h"
#include "calendar/LoadedAppointments.h"
#include "calendar/RecordFileFormat.h"
#include "calendar/TerminSatz.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

class ClsListe;

// Reads an appointment file into the store: own files of every version and dBase III files. The records are
// repaired, sorted and given their yearly occurrences here and handed to the store in one piece at the end.
//
// A file may also be read ahead, on a thread of its own: then the reader touches nothing that other threads
// use (no host, text, option, date or user), and whatever would tell or ask the user makes it give up. The
// records wait in the memory of the store it reads for, until TakeReadAhead hands them to the real store on
// the main thread, doing there what needs the program's state.
class AppointmentFileReader {
public:
    AppointmentFileReader(ClsListe& store, recordfile::RecordInput& input);
    // For reading ahead; userCode stands for the user's code, which fills an empty creator.
    AppointmentFileReader(ClsListe& store, recordfile::RecordInput& input, const UserCode& userCode);
    AppointmentFileReader(const AppointmentFileReader&) = delete;
    AppointmentFileReader& operator=(const AppointmentFileReader&) = delete;

    // From the input's start; false when the file was not taken (the store is then empty).
    bool Read();
    // From the input's start; false when the reader gave up or the file would not be taken.
    bool ReadAhead();
    // After ReadAhead: the store ends as Read would have left it, with the same status text and messages.
    bool TakeReadAhead(ClsListe& store);

private:
    // What the first bytes of a file say about how its records are read.
    struct Layout {
        long headerLength;
        int version;
        bool dbase;
        bool old; // the fixed layout of the oldest files
    };
    // What the records read leave for FinishLoading.
    struct Finishing {
        bool damaged = false;
        bool assignSeriesIds = false;
        bool modified = false;
    };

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

    std::optional<Layout> ReadHeader();
    bool ReadRecords(const Layout& layout);
    // Runs a step that may run out of memory; such a file is refused whole, leaving store empty.
    template <class Step> bool Guarded(ClsListe& store, Step step);
    // Reading ahead, the reader gives up where it would tell or ask the user; true when it did.
    bool GiveUpAhead();
    template <class Caption>
    void Report(unsigned text, const Caption& caption, unsigned style = kReportWarning);
    void RefuseUnknownFormat();
    void ShowOpening();
    std::size_t ReservedSlots(int perSeries) const;
    bool ReserveForLoading(std::size_t slots);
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
    void FinishLoading(ClsListe& store);

    ClsListe& store_;
    recordfile::RecordInput& input_;
    LoadedRecords loaded_;
    UserCode userCode_;
    bool ahead_ = false;
    bool gaveUp_ = false;
    Finishing finishing_;
    std::size_t announced_ = 0; // records that the file announces
    std::size_t fitting_ = 0;   // of them, those that the data can hold
    std::size_t heads_ = 0;     // yearly series heads among them, as the file says
    bool readFailed_ = false;   // a field of the record being read ran past the data
    recordfile::FieldLookup fieldLookup_;
    std::vector<char> notesScratch_;
};
