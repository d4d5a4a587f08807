#pragma once

#include "calendar/TerminSatz.h"

#include <string_view>

// Reads a line typed over an appointment, such as "9:30 - 10:00 Sitzung", into the record's times, flags
// and description. False refuses the text (an hour above 23 or a minute above 59); the record may then be
// half changed. The start date is never touched; a time the text leaves out keeps the record's minute.
bool ParseInPlaceText(std::string_view text, TerminSatz& record);
