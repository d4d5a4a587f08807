#pragma once

#include <array>
#include <cstdint>

// The current user's record: the code stamped into appointments, the date conventions of the
// language, and the two switches of the built-in Buß- und Bettag.
struct BenutzerSatz {
    char userCode[4];           // three letters and NUL; nothing sets it, so it stays empty
    std::uint8_t showBusstag;   // show the built-in Buß- und Bettag
    std::uint8_t busstagPublic; // count it as a public holiday
    char dateSeparator;         // '.' or '/'
    char noTimeText[9];         // shown for an appointment without time
    char shortDateFormat[9];    // "dd.MM.yy" or "MM.dd.yy"; only the first letter is consulted

    bool DayFirst() const { return shortDateFormat[0] == 'd'; }
};

extern BenutzerSatz CurrentUser;

using UserCode = std::array<char, sizeof BenutzerSatz::userCode>;
// A copy of the user's code, for work that must not read the global while it runs.
UserCode CurrentUserCode();
