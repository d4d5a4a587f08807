#pragma once

#include "calendar/RecordFileFormat.h"

#include <array>

struct TerminSatz;

// The appointment file (.kvt) and its dBase III form: the fields, in the order and widths of the files the
// organiser writes, and the names the reader knows. ClsListe::Read and ClsListe::Write work with them.
constexpr std::size_t kTerminFeldCount = 28;
extern const std::array<recordfile::DbfFieldDef, kTerminFeldCount> TerminFelder;

constexpr int kAppointmentHeaderLength = 961; // 32 + block 1 + 28 descriptors + 0x0D
constexpr int kAppointmentDbaseHeaderLength = 929;
constexpr int kAppointmentRecordLength = 288;
constexpr int kAppointmentVersion = 606;
// A dBase file with this header length is one of the oldest own exports.
constexpr int kOldDbaseHeaderLength = 353;

// Rows of TerminFelder.
enum TerminFeld : int {
    TF_JAHR = 0,
    TF_MINUTE = 4,
    TF_JAHR2 = 5,
    TF_MINUTE2 = 9,
    TF_KURZBESCHR = 10,
    TF_USER1 = 11,
    TF_USER2 = 12,
    TF_ADRID = 13,
    TF_BLOCKS = 14,
    TF_BESCHR = 15,
    TF_JAHRV = 16,
    TF_MINUTEV = 20,
    TF_JAHRH = 21,
    TF_MINUTEH = 25,
    TF_ID = 26,
    TF_FLAGS = 27,
};

// The occurrences generated for each yearly series: the option, bounded whatever the INI holds.
int GeneratedPerSeries();
// The store's order: by start alone.
bool StartsBefore(const TerminSatz& a, const TerminSatz& b);
