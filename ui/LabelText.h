#pragma once

#include "calendar/AdressSatz.h"

#include <string>
#include <string_view>

// The text that a placeholder of a label line stands for: the address field whose short name (texts of the
// language library) the name equals without regard to case, "Straße" and "Straße2" in full too; a date as
// " d.mm.yyyy", empty without a year; empty for any other name.
std::string ExpandPlaceholder(std::string_view name, const AdressSatz& record);

// A label line with its placeholders («Name», or « up to the line's end) replaced. Literal text after a
// placeholder that came out empty is kept only with printSpaces. At most 255 characters.
std::string BuildLabelLine(std::string_view templateLine, const AdressSatz& record, bool printSpaces);
