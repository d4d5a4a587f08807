#include "calendar/AddressFileFields.h"
#include "calendar/RecordFileFormat.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

// Mostly blanks, as fields are, with text, tabs and NULs anywhere: at every length the word-wise way must
// find what the general way finds.
TEST(AddressFileFieldsTest, TrimmedTextLengthIsTheLengthOfTheTrimmedText) {
    std::mt19937 random(1913);
    const char alphabet[] = {' ', ' ', ' ', ' ', 'a', 'Z', '\t', '\0', '\xFF', '\xA0'};
    for (int round = 0; round < 20000; ++round) {
        std::string field(random() % 41, ' ');
        const std::size_t texts = random() % 4;
        for (std::size_t k = 0; k < texts && !field.empty(); ++k)
            field[random() % field.size()] = alphabet[random() % sizeof alphabet];
        EXPECT_EQ(TrimmedTextLength(field), recordfile::TrimmedText(field).size()) << '"' << field << '"';
    }
}

} // namespace
