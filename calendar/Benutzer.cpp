#include "calendar/Benutzer.h"

#include <algorithm>
#include <iterator>

// Start-up overwrites the date conventions from the language library; until then the German ones hold.
BenutzerSatz CurrentUser = {
    .userCode = "",
    .showBusstag = 1,
    .busstagPublic = 0,
    .dateSeparator = '.',
    .noTimeText = "<k.A.>",
    .shortDateFormat = "dd.MM.yy",
};

UserCode CurrentUserCode() {
    UserCode code{};
    std::copy(std::begin(CurrentUser.userCode), std::end(CurrentUser.userCode), code.begin());
    return code;
}
