#pragma once

#include "calendar/ClsListe.h"

#include <array>

class ClsMainWindow;

// The commands of the appointment popup menu, on the appointment that was under the mouse.
constexpr unsigned CM_APPT_NOTES = 821;
constexpr unsigned CM_APPT_DONE = 822;
constexpr unsigned CM_APPT_LINKED_ADDRESS = 823;
constexpr unsigned CM_APPT_LEAD_TIME = 824;
constexpr unsigned CM_APPT_DELETE = 825;
constexpr unsigned CM_APPT_MOVE = 826;

inline constexpr std::array<unsigned, 6> kAppointmentCommands = {
    CM_APPT_NOTES, CM_APPT_DONE, CM_APPT_LINKED_ADDRESS, CM_APPT_LEAD_TIME, CM_APPT_DELETE, CM_APPT_MOVE};

// Runs one of the commands. Without an appointment it beeps and changes nothing, one that has gone is
// reported; after a change the store
// is marked modified, the frame recomputes the next reminder where the reminder may have moved, and the
// view is repainted.
void RunAppointmentCommand(ClsMainWindow& view, unsigned command, RecordId appointment);
