/*
 * Feeds hand-built and tool-made SZDD streams to the expander. The table test passes strings from
 * Szdd to LzExpand and compares both the return value and the text added to the output. The file
 * test compresses generated content with the external mscompress program and sends the result
 * through LzCopy, so an independent compressor confirms the format; without that program it is
 * skipped.
 */
#include "platform/LzExpand.h"
#include "tests/support/TestGuards.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using namespace std::string_literals;

// A stream as the compressor writes it: signature, mode 'A', the file name's last character, the length.
std::string Szdd(std::uint32_t length, const std::string& data, char mode = 'A') {
    std::string bytes = "SZDD\x88\xF0\x27\x33"s + mode + '\0';
    // Lowest byte first: a length of 9 becomes 09 00 00 00 and completes the 14-byte header.
    for (int i = 0; i < 4; ++i) {
        bytes.push_back(static_cast<char>((length >> (8 * i)) & 0xFF));
    }
    return bytes + data;
}

struct Case {
    const char* what;
    std::string input;
    // The number of bytes expanded, or an LZERROR code.
    long result;
    std::string output;
};

TEST(LzExpand, ExpandsLiteralsReferencesAndTheBlankWindowAndRefusesBrokenStreams) {
    // Control bits are read from the lowest up, 1 for a literal and 0 for a two-byte reference, so
    // 07 means three literals, then a reference. F0 F3 gives position FF0, where the window's
    // first byte was written, and length 3 + 3 = 6: the copy reads bytes it has just produced. The
    // strings are split after a hex escape because a following A would be taken as another hex
    // digit; the s suffix keeps zero bytes that would otherwise end the string.
    const Case cases[] = {
        {"literals only",
         Szdd(8, "\xFF"
                 "ABCDEFGH"),
         8, "ABCDEFGH"},
        {"overlapping back reference",
         Szdd(9, "\x07"
                 "ABC"
                 "\xF0\xF3"),
         9, "ABCABCABC"},
        {"reference into the untouched window",
         Szdd(3, "\x00"
                 "\x00\x00"s),
         3, "   "},
        {"control byte with nothing after it",
         Szdd(8, "\xFF"
                 "ABCDEFGH"
                 "\xFF"),
         8, "ABCDEFGH"},
        {"empty file", Szdd(0, ""), 0, ""},
        {"plain file without signature", "just text\r\n", 11, "just text\r\n"},
        {"signature alone, header cut short",
         "SZDD\x88\xF0\x27\x33"
         "A",
         platform::LZERROR_READ, ""},
        {"stream cut inside a reference",
         Szdd(6, "\x07"
                 "ABC"
                 "\xF0"),
         platform::LZERROR_READ, ""},
        {"stream cut before its length",
         Szdd(9, "\xFF"
                 "ABC"),
         platform::LZERROR_BADVALUE, ""},
        {"padding past the stated length",
         Szdd(2, "\xFF"
                 "ABC"),
         2, "AB"},
        {"unknown mode",
         Szdd(3,
              "\xFF"
              "ABC",
              'B'),
         platform::LZERROR_UNKNOWNALG, ""},
        {"huge length claimed by a tiny file",
         Szdd(0xFFFFFFFFu, "\xFF"
                           "A"),
         platform::LZERROR_BADVALUE, ""},
    };
    for (const Case& c : cases) {
        std::string output = "kept";
        EXPECT_EQ(platform::LzExpand(c.input, output), c.result) << c.what;
        // The old text must survive in every case: results are appended, and a refused stream adds
        // nothing.
        EXPECT_EQ(output, "kept" + c.output) << c.what;
    }
}

// Text with repeats near and far, and every byte value, so literals, short and long references and the
// ring's wrap all occur.
std::string SampleContent(std::size_t size) {
    std::string content;
    unsigned state = 12345;
    while (content.size() < size) {
        // Unsigned overflow wraps and the seed is fixed, so each run yields the same bytes.
        state = state * 1103515245u + 12345u;
        if (state % 3 == 0) {
            content += "Termin am Montag um 10:00 Uhr ";
        } else {
            content.push_back(static_cast<char>(state >> 16));
        }
    }
    content.resize(size);
    return content;
}

TEST(LzExpand, FilesCompressedByMscompressExpandByteForByte) {
    if (std::system("command -v mscompress >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "mscompress (Debian package mscompress) is not installed";
    }
    testsupport::TempDir directory;
    // mscompress writes zeros for the data of files of 1 to 15 bytes (msexpand gives zeros back), so those
    // sizes test nothing of ours.
    for (const std::size_t size : {std::size_t{0}, std::size_t{16}, std::size_t{4095}, std::size_t{70000}}) {
        // 4095 stays just below the 4096-byte window; 70000 wraps it 17 times and no longer fits
        // in 16 bits.
        const std::string original = SampleContent(size);
        const std::string path = directory.File("SAMPLE.BIN");
        testsupport::WriteWholeFile(path, original);
        ASSERT_EQ(std::system(("mscompress '" + path + "' >/dev/null 2>&1").c_str()), 0);
        const std::string compressed = testsupport::ReadWholeFile(path + "_");
        ASSERT_TRUE(compressed.starts_with("SZDD")) << size;

        platform::File source =
            platform::File::Open(path + "_", platform::FileAccess::Read, platform::FileShare::DenyNone);
        platform::File target = platform::File::Create(directory.File("EXPANDED.BIN"));
        EXPECT_EQ(platform::LzCopy(source, target), static_cast<long>(size));
        target.Close();
        EXPECT_EQ(testsupport::ReadWholeFile(directory.File("EXPANDED.BIN")), original) << size;
        std::filesystem::remove(path + "_");
    }
}

} // namespace
