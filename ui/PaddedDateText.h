#pragma once

#include "calendar/DatumZeit.h"

#include <string>

// The date as "dd.mm.yyyy" in the user's order and with the user's separator, for fields the user edits.
std::string PaddedDateText(const DatumZeit& date);
