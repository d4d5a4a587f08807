/*
 * Loads the language library from the build's bin directory and points the global LangInstance at
 * it until the guard is destroyed.
 */
#pragma once

#include "calendar/LangText.h"
#include "platform/Module.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

// Makes the built language library the source of numbered texts for one test.
class LanguageGuard {
public:
    LanguageGuard() : previous_(LangInstance) {
        const char* binaryDir = std::getenv("KALV_BINARY_DIR");
        const std::string path = std::string(binaryDir != nullptr ? binaryDir : ".") + "/bin/KALVLANG.DLL";
        module_ = platform::Module::Load(path);
        // ASSERT_NE cannot be used in a constructor because it returns a value; after a failure
        // the test goes on with LangInstance null.
        EXPECT_NE(module_, nullptr) << "cannot load " << path;
        LangInstance = module_.get();
    }
    // This body runs before module_ is destroyed, so LangInstance stops pointing at the module
    // before it goes.
    ~LanguageGuard() { LangInstance = previous_; }
    LanguageGuard(const LanguageGuard&) = delete;
    LanguageGuard& operator=(const LanguageGuard&) = delete;

private:
    platform::Module* previous_;
    std::unique_ptr<platform::Module> module_;
};
