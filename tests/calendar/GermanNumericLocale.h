#pragma once

#include "tests/support/TestGuards.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <memory>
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
        active_ = TrySet() || (CompileLocale() && TrySet());
    }
    ~GermanNumericLocale() { std::setlocale(LC_NUMERIC, previous_.c_str()); }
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

    // The compiled locale lives as long as the test program, since setlocale may map it lazily.
    static bool CompileLocale() {
        static std::unique_ptr<testsupport::TempDir> directory;
        if (directory != nullptr) {
            return false;
        }
        directory = std::make_unique<testsupport::TempDir>();
        const std::string target = directory->File("de_DE.UTF-8");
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
        setenv("LOCPATH", directory->Path().c_str(), 1);
        return WIFEXITED(status) && WEXITSTATUS(status) <= 1;
    }

    std::string previous_;
    bool active_ = false;
};
