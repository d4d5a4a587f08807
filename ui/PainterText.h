#pragma once

#include "calendar/TerminSatz.h"
#include "platform/DeviceContext.h"

#include <string>
#include <string_view>

// The colour of an appointment's text and duration line: by priority while open, else the finished colour.
platform::Color AppointmentItemColour(const TerminSatz& record);

// The mark behind an appointment's text on the screen: ¹ for notes, ² for a linked address.
bool HasNotes(const TerminSatz& record);
bool HasLinkedAddress(const TerminSatz& record);
std::string AppointmentMark(const TerminSatz& record);

// The longest prefix of text whose width in the selected font is below limit (strictly), or at most limit
// with inclusive set; never fewer than zero characters.
std::string_view CutToWidth(platform::DeviceContext& dc, std::string_view text, int limit, bool inclusive);

// "%2d:%02d" without its leading blank.
std::string TimeLabel(int hour, int minute);

// The fonts of the views and pages: the face of the calendar window, weight 700 or 400, pitch and family
// 0x12 for headings (roman) and 0x22 for texts (swiss).
constexpr int kHeadingFamily = 0x12;
constexpr int kTextFamily = 0x22;
constexpr int kBold = 700;
constexpr int kNormal = 400;
platform::FontSpec ViewFont(const char* face, int height, int weight, int pitchAndFamily);
