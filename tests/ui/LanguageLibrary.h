#pragma once

#include "calendar/LangText.h"
#include "platform/Module.h"
#include "ui/StartupGlobals.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace uitests {

// The directory of the built program and its language library.
inline std::string BinaryDirectory() {
    const char* build = std::getenv("KALV_BINARY_DIR");
    return std::string(build != nullptr ? build : ".") + "/bin";
}

// The built KALVLANG.DLL as the program's language library for one test.
class LanguageLibrary {
public:
    LanguageLibrary() : module_(platform::Module::Load(BinaryDirectory() + "/KALVLANG.DLL")) {
        EXPECT_NE(module_, nullptr) << "KALVLANG.DLL is not built";
        LangInstance = module_.get();
        LangModule = module_.get();
    }
    ~LanguageLibrary() {
        LangInstance = nullptr;
        LangModule = nullptr;
    }
    LanguageLibrary(const LanguageLibrary&) = delete;
    LanguageLibrary& operator=(const LanguageLibrary&) = delete;

private:
    std::unique_ptr<platform::Module> module_;
};

} // namespace uitests
