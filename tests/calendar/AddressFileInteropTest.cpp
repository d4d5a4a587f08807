/*
 * Checks the dBase side of the address store against an independent implementation: dbfread reads
 * a table that the store exported, and the store imports a table that a Python script wrote. Both
 * tests hand a file in the temporary directory from one side to the other, so the writing side has
 * to be finished with it before the reading side starts. Where Python or dbfread is missing, the
 * fixture skips the tests instead of failing them.
 */
#include "calendar/ClsAdrListe.h"

#include "AddressFileHost.h"
#include "platform/Charset.h"
#include "platform/File.h"
#include "platform/MessageBoxScript.h"
#include "tests/support/TestGuards.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr char kPython[] = "/usr/bin/python3";

// Runs a script of Debian's Python on one file; the script's output, and whether it ran to its end.
bool RunPython(const testsupport::TempDir& dir, const std::string& script, const std::string& file,
               std::string& output) {
    const std::string scriptPath = dir.File("script.py");
    testsupport::WriteWholeFile(scriptPath, script);
    // The single quotes carry paths with blanks through the shell. Standard error joins the
    // output, so a Python traceback appears in the message of the assertion that failed.
    const std::string command = std::string(kPython) + " '" + scriptPath + "' '" + file + "' 2>&1";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe)
        return false;
    char buffer[4096];
    std::size_t got = 0;
    // The pipe is drained before pclose waits for the script, which would otherwise block once its
    // output filled the pipe. The text is appended, so callers start with an empty string.
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0)
        output.append(buffer, got);
    // release() takes the stream from the unique_ptr, which would otherwise close it a second
    // time. The status is 0 only when the script ended normally; an uncaught exception, such as a
    // failed import, gives another value.
    return pclose(pipe.release()) == 0;
}

// A missing interpreter is found without starting a shell. A missing module shows as the exit
// status of a script that does nothing but import it.
bool HasDbfread(const testsupport::TempDir& dir) {
    std::string output;
    return platform::FileExists(kPython) && RunPython(dir, "import dbfread\n", "", output);
}

// Prints the table as dbfread understands it: one line per field, then one per value, strings as JSON.
constexpr char kDbfreadDump[] = R"(import json, sys
from dbfread import DBF
table = DBF(sys.argv[1], encoding='cp850', char_decode_errors='strict')
for f in table.fields:
    print('F', f.name, f.type, f.length, f.decimal_count)
for i, record in enumerate(table):
    for name, value in record.items():
        print('V', i, name, json.dumps(value))
)";

// A dBase III writer of its own, as another program would write a table of addresses: other fields, other
// widths and order, numbers right-aligned, texts in code page 850, and one removed record.
constexpr char kForeignWriter[] = R"(import struct, sys
fields = [('NAME1', 'C', 30, 0), ('UMSATZ', 'N', 10, 2), ('FIRMA', 'C', 40, 0), ('PLZ', 'C', 5, 0),
          ('ORT', 'C', 30, 0), ('TELEFON', 'C', 20, 0), ('JAHR1', 'N', 4, 0), ('MONAT1', 'N', 2, 0),
          ('TAG1', 'N', 2, 0), ('NOTIZ', 'C', 12, 0)]
records = [(' ', {'NAME1': 'Müller', 'UMSATZ': '1234.50', 'FIRMA': 'Öko GmbH', 'PLZ': '80331',
                  'ORT': 'München', 'TELEFON': '089 123', 'JAHR1': '1970', 'MONAT1': '5', 'TAG1': '17'}),
           ('*', {'NAME1': 'Gelöscht'}),
           (' ', {'NAME1': 'Zoë', 'ORT': 'Genève', 'NOTIZ': 'ohne Firma'})]
record_length = 1 + sum(f[2] for f in fields)
header_length = 32 + 32 * len(fields) + 1
with open(sys.argv[1], 'wb') as out:
    out.write(struct.pack('<BBBBIHH20x', 3, 126, 12, 24, len(records), header_length, record_length))
    for name, kind, length, decimals in fields:
        out.write(struct.pack('<11sc4xBB14x', name.encode('ascii'), kind.encode('ascii'), length, decimals))
    out.write(b'\r')
    for mark, values in records:
        out.write(mark.encode('ascii'))
        for name, kind, length, decimals in fields:
            text = values.get(name, '').encode('cp850')
            out.write(text.rjust(length) if kind == 'N' else text.ljust(length))
    out.write(b'\x1a')
)";

class AddressFileInteropTest : public ::testing::Test {
protected:
    // GTEST_SKIP returns from SetUp and keeps the test body from running, so no test works on a
    // store that InitEmpty has not prepared.
    void SetUp() override {
        if (!HasDbfread(dir))
            GTEST_SKIP() << kPython << " with the dbfread module (Debian's python3-dbfread) is missing";
        ASSERT_TRUE(store.InitEmpty());
    }

    platform::MessageBoxScript boxes;
    AddressFileHost host;
    testsupport::TempDir dir;
    ClsAdrListe store;
};

// The texts go from Windows-1252 in the store to code page 850 in the table and on to Unicode in
// dbfread. JSON then writes them in ASCII, which is why ä is expected as an escape sequence.
TEST_F(AddressFileInteropTest, DbfreadReadsTheExportWithItsFieldsAndValues) {
    AdressSatz r;
    SetFieldText(r.Firma, platform::Utf8ToCp1252("Bäckerei Groß"));
    SetFieldText(r.Name2, platform::Utf8ToCp1252("Jürgen"));
    SetFieldText(r.Telefon, "0221/12345");
    SetFieldText(r.Sort, "BAECKER");
    r.Datum1 = {1961, 4, 30};
    r.Id = 7;
    r.Flags = 0x81;
    // Longer than the 255 characters of the exported BEMERK field, so the export has to cut it.
    r.Bemerk = std::string(300, 'x');
    store.InsertSorted(r);
    const std::string path = dir.File("export.dbf");
    {
        // The block ends the life of the file object before Python opens the same path.
        platform::File file = platform::File::Create(path);
        ASSERT_TRUE(store.Write(file, true, false));
    }
    std::string output;
    ASSERT_TRUE(RunPython(dir, kDbfreadDump, path, output)) << output;

    std::istringstream lines(output);
    std::vector<std::string> fields;
    std::string line;
    // The dump prints its field lines first. The loop also consumes the first value line, the one
    // that ends it, so the values are looked up in the whole output below and not in this stream.
    while (std::getline(lines, line) && line.rfind("F ", 0) == 0)
        fields.push_back(line.substr(2));
    const std::vector<std::string> expectedFields = {
        "FIRMA C 34 0",   "FIRMA2 C 34 0",   "ABTEILUNG C 34 0", "POSITION C 34 0", "ANREDE C 19 0",
        "TITEL C 19 0",   "NAME1 C 39 0",    "NAME2 C 39 0",     "STRASSE C 39 0",  "LANDKURZ C 3 0",
        "PLZ C 5 0",      "ORT C 33 0",      "PLZPOSTF C 5 0",   "POSTFACH C 6 0",  "LAND C 19 0",
        "TELEFON C 19 0", "FAX C 19 0",      "BTX C 19 0",       "TELEX C 19 0",    "CIS C 12 0",
        "EMAIL C 31 0",   "BRIEFAN C 29 0",  "STRASSE2 C 39 0",  "LANDKURZ2 C 3 0", "PLZ2 C 5 0",
        "ORT2 C 33 0",    "TELEFON2 C 19 0", "FAX2 C 19 0",      "JAHR1 N 4 0",     "MONAT1 N 2 0",
        "TAG1 N 2 0",     "JAHR2 N 4 0",     "MONAT2 N 2 0",     "TAG2 N 2 0",      "SORT C 9 0",
        "ID N 5 0",       "FLAGS N 5 0",     "BLOCKS N 3 0",     "BEMERK C 255 0"};
    EXPECT_EQ(fields, expectedFields);

    const std::string values = output.substr(output.find("V 0"));
    // The line end belongs to each pattern; without it "V 0 ID 7" would also be found in "V 0 ID
    // 70". FLAGS 129 is the 0x81 set above.
    for (const char* expected :
         {"V 0 FIRMA \"B\\u00e4ckerei Gro\\u00df\"", "V 0 NAME2 \"J\\u00fcrgen\"",
          "V 0 TELEFON \"0221/12345\"", "V 0 JAHR1 1961", "V 0 MONAT1 4", "V 0 TAG1 30", "V 0 JAHR2 0",
          "V 0 SORT \"BAECKER\"", "V 0 ID 7", "V 0 FLAGS 129", "V 0 BLOCKS 0"})
        EXPECT_NE(values.find(std::string(expected) + "\n"), std::string::npos) << expected << "\n" << values;
    EXPECT_NE(values.find("V 0 BEMERK \"" + std::string(255, 'x') + "\"\n"), std::string::npos);
}

// UMSATZ and NOTIZ have no counterpart in the store and have to be passed over at their full
// width, or the fields behind them would be read from the wrong place.
TEST_F(AddressFileInteropTest, ImportsATableWrittenByAnotherProgram) {
    const std::string path = dir.File("foreign.dbf");
    std::string output;
    ASSERT_TRUE(RunPython(dir, kForeignWriter, path, output)) << output;
    {
        platform::File file =
            platform::File::Open(path, platform::FileAccess::Read, platform::FileShare::DenyNone);
        ASSERT_TRUE(store.Read(file, FK_ADDRESSES));
    }
    ASSERT_EQ(store.Count(), 2); // the removed record stays out
    const AdressSatz& first = store.At(0);
    EXPECT_EQ(FieldText(first.Name1), platform::Utf8ToCp1252("Müller"));
    EXPECT_EQ(FieldText(first.Firma), platform::Utf8ToCp1252("Öko GmbH"));
    EXPECT_EQ(FieldText(first.Ort), platform::Utf8ToCp1252("München"));
    EXPECT_STREQ(first.Plz, "80331");
    EXPECT_STREQ(first.Telefon, "089 123");
    EXPECT_EQ(first.Datum1, (AdressDatum{1970, 5, 17}));
    // The table has no SORT field, so the key is built from company and name: "Öko GmbH, Müller"
    // cut to nine characters ends at the comma.
    EXPECT_EQ(FieldText(first.Sort), platform::Utf8ToCp1252("Öko GmbH,"));
    EXPECT_EQ(first.Id, 1);
    const AdressSatz& second = store.At(1);
    EXPECT_EQ(FieldText(second.Name1), platform::Utf8ToCp1252("Zoë"));
    EXPECT_EQ(FieldText(second.Ort), platform::Utf8ToCp1252("Genève"));
    // The removed record uses up no number: Zoë is third in the file but second among the
    // addresses kept.
    EXPECT_EQ(second.Id, 2);
    EXPECT_TRUE(store.IsModified());
    // This fixture has no TearDown that looks at the message boxes, so the test asks for failures
    // itself.
    EXPECT_TRUE(boxes.Failures().empty());
}

} // namespace
