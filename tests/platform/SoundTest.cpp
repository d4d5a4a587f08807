/*
 * Builds a tiny WAV file in memory, writes it to a temporary directory and plays it, then offers
 * text, a missing path, a directory and a device, which must be refused. A second test puts a
 * recorder in place that notes the paths and supplies the answer.
 */
#include "platform/Sound.h"

#include "tests/support/TestGuards.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void Put(std::string& bytes, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) {
        // Lowest byte first, as WAV needs: 8000 is 0x1F40 and is stored in four bytes as 40 1F 00
        // 00.
        bytes.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
    }
}

// A tenth of a second of 8-bit mono silence at 8000 Hz.
std::string ShortWav() {
    const std::uint32_t samples = 800;
    std::string bytes = "RIFF";
    // The RIFF size leaves out the first 8 bytes: 44 header bytes plus 800 samples less 8 is 836.
    Put(bytes, 36 + samples, 4);
    bytes += "WAVEfmt ";
    Put(bytes, 16, 4);
    Put(bytes, 1, 2);    // PCM
    Put(bytes, 1, 2);    // mono
    Put(bytes, 8000, 4); // rate
    Put(bytes, 8000, 4); // bytes per second
    Put(bytes, 1, 2);    // block alignment
    Put(bytes, 8, 2);    // bits
    bytes += "data";
    Put(bytes, samples, 4);
    // Unsigned 8-bit samples rest at 0x80, not at zero.
    bytes.append(samples, static_cast<char>(0x80));
    return bytes;
}

TEST(SoundTest, PlaysWavFilesAndRefusesEverythingElse) {
    // SDL's silent driver: the test needs no sound card.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    testsupport::TempDir directory;
    testsupport::WriteWholeFile(directory.File("ton.wav"), ShortWav());
    testsupport::WriteWholeFile(directory.File("text.wav"), "kein Klang");
    EXPECT_TRUE(platform::PlaySoundFile(directory.File("ton.wav")));
    EXPECT_TRUE(platform::PlaySoundFile(directory.File("ton.wav"))) << "a second sound cuts the first off";
    EXPECT_FALSE(platform::PlaySoundFile(directory.File("text.wav")));
    EXPECT_FALSE(platform::PlaySoundFile(directory.File("fehlt.wav")));
    EXPECT_FALSE(platform::PlaySoundFile(directory.Path()));
    EXPECT_FALSE(platform::PlaySoundFile("/dev/zero"));
}

TEST(SoundTest, RecorderTakesThePlaceOfTheDevice) {
    platform::SoundRecorder recorder;
    recorder.SetAnswer(false);
    EXPECT_FALSE(platform::PlaySoundFile("/klang/fehlt.wav"));
    EXPECT_EQ(recorder.Played(), std::vector<std::string>{"/klang/fehlt.wav"});
}

} // namespace
