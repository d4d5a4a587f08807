#pragma once

#include "calendar/DatumZeit.h"

#include <optional>

enum class NavigationStep { Previous, Next, PreviousFar, NextFar };

// The date after one navigation step in a view: days in the day and week views, months, years and ten
// years in the others. Nothing when the step would leave the years 1800 to 3999. A day that the new month
// lacks becomes its last day. Views other than day, week, month and year keep the date.
std::optional<Datum> StepDate(const Datum& date, int viewMode, NavigationStep step);
