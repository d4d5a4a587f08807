#pragma once

#include "tests/support/TestGuards.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

// Switches LC_NUMERIC to German (decimal comma) for one test, as a desktop session with a German locale
// does, and restores the previous setting. Without an installed German locale one is compiled into a
// temporary directory from the system's locale sources.
class GermanNumericLocale {
public:
    GermanNumericLocale() : previous_(std::setlocale(LC_NUMERIC, nullptr)) {
        active_ = TrySet() || (UseCompiledLocale() && TrySet());
    }
    ~GermanNumericLocale() {
        std::setlocale(LC_NUMERIC, previous_.c_str());
        if (usesLocalePath_) {
            unsetenv("LOCPATH");
        }
    }
    GermanNumericLocale(const GermanNumericLocale&) = delete;
    GermanNumericLocale& operator=(const GermanNumericLocale&) = delete;

    // True when the C library now formats and parses with a decimal comma.
    bool Active() const { return active_ && std::localeconv()->decimal_point[0] == ','; }

private:
    static bool TrySet() {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "de_DE@euro"}) {
            if (std::setlocale(LC_NUMERIC, name) != nullptr) {
                return true;
            }
        }
        return false;
    }

    static bool Compile(const std::string& target) {
        std::vector<std::string> arguments = {"localedef", "-i", "de_DE", "-f", "UTF-8", target};
        std::vector<char*> argv;
        for (std::string& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        pid_t child = 0;
        if (posix_spawnp(&child, "localedef", nullptr, nullptr, argv.data(), environ) != 0) {
            return false;
        }
        int status = 0;
        waitpid(child, &status, 0);
        // Exit status 1 means warnings only; the locale was written.
        return WIFEXITED(status) && WEXITSTATUS(status) <= 1;
    }

    // Compiled once per test program; LOCPATH names it only while a guard lives.
    bool UseCompiledLocale() {
        static testsupport::TempDir directory;
        static const bool compiled = Compile(directory.File("de_DE.UTF-8"));
        if (!compiled) {
            return false;
        }
        setenv("LOCPATH", directory.Path().c_str(), 1);
        usesLocalePath_ = true;
        return true;
    }

    std::string previous_;
    bool active_ = false;
    bool usesLocalePath_ = false;
};
