/*
 * Copies the whole global CurrentUser on construction and writes it back in the destructor, so
 * changes a test makes to other fields are undone as well.
 */
#pragma once

#include "calendar/Benutzer.h"

#include <algorithm>
#include <string_view>

// Sets the date conventions of CurrentUser for one test and restores the record afterwards.
class CurrentUserGuard {
public:
    CurrentUserGuard(char separator, const char* shortDateFormat) : saved_(CurrentUser) {
        CurrentUser.dateSeparator = separator;
        const std::string_view format(shortDateFormat);
        // Leaves one byte for the terminating zero, so a longer format is cut.
        const std::size_t length = std::min(format.size(), sizeof CurrentUser.shortDateFormat - 1);
        format.copy(CurrentUser.shortDateFormat, length);
        CurrentUser.shortDateFormat[length] = '\0';
    }
    ~CurrentUserGuard() { CurrentUser = saved_; }
    CurrentUserGuard(const CurrentUserGuard&) = delete;
    CurrentUserGuard& operator=(const CurrentUserGuard&) = delete;

private:
    BenutzerSatz saved_;
};
