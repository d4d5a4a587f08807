#pragma once

#include <cstddef>

// The file password is kept in the headers of the data files in a lightly scrambled form: each character
// at position i has the base plus i added to it, modulo 256. Every writer and reader of the data files uses
// this one base. It lies where no printable character of positions 0-12 can turn into a zero byte, so every
// password that can be typed is read back whole. The scramble only keeps the password from being read at a
// glance; it protects nothing.
constexpr unsigned kPasswordScrambleBase = 231;

// Bytes 18-31 of a data file's header: up to 13 characters and a NUL.
constexpr std::size_t kPasswordFieldSize = 14;

// Scrambles the NUL-terminated plain password into stored (size bytes, zero-filled behind the stored form).
// At most size - 1 characters are taken.
void ScramblePassword(const char* plain, char* stored, std::size_t size);

// Unscrambles text in place up to its first zero byte; its last byte is made NUL first.
void UnscramblePassword(char* text, std::size_t size);
