/*
 * Shifts each password character by an amount that grows with its position, and back again.
 */
#include "calendar/FileScramble.h"

namespace {

char Shift(char c, std::size_t position, bool forward) {
    // 'A' (65) at position 0 becomes 296 & 255 = 40, at position 1 it becomes 41; on the way back
    // the mask undoes the unsigned wrap.
    const unsigned amount = kPasswordScrambleBase + static_cast<unsigned>(position);
    const unsigned byte = static_cast<unsigned char>(c);
    return static_cast<char>((forward ? byte + amount : byte - amount) & 0xFFu);
}

} // namespace

void ScramblePassword(const char* plain, char* stored, std::size_t size) {
    if (size == 0) {
        return;
    }
    std::size_t i = 0;
    for (; i + 1 < size && plain[i] != '\0'; ++i) {
        stored[i] = Shift(plain[i], i, true);
    }
    // i is at most size - 1 here, so at least one closing zero is written.
    for (; i < size; ++i) {
        stored[i] = '\0';
    }
}

void UnscramblePassword(char* text, std::size_t size) {
    if (size == 0) {
        return;
    }
    text[size - 1] = '\0';
    for (std::size_t i = 0; text[i] != '\0'; ++i) {
        text[i] = Shift(text[i], i, false);
    }
}
