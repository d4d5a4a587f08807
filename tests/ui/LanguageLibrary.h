#pragma once

#include "tests/calendar/LanguageGuard.h"
#include "ui/StartupGlobals.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace uitests {

// The directory of the built program and its language library.
inline std::string BinaryDirectory() {
    const char* build = std::getenv("KALV_BINARY_DIR");
    return std::string(build != nullptr ? build : ".") + "/bin";
}

// The built KALVLANG.DLL as the program's language library for one test: its texts, and its dialogs.
class LanguageLibrary {
public:
    LanguageLibrary() { LangModule = LangInstance; }
    ~LanguageLibrary() { LangModule = nullptr; }
    LanguageLibrary(const LanguageLibrary&) = delete;
    LanguageLibrary& operator=(const LanguageLibrary&) = delete;

private:
    LanguageGuard texts_;
};

} // namespace uitests
