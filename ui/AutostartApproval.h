#pragma once

#include "platform/Messages.h"

#include <string>
#include <string_view>

// Programs that appointments name in their notes between "#[" and "]" start only once the user has said
// yes to that exact command line. The yes is kept in the settings as a digest of the command, so a command
// typed in the editor or approved once runs unasked afterwards, while one that only came in a file asks.

// The command of the notes: the text after "#[" up to the first ']' or the end; empty when there is none.
std::string AutostartCommand(std::string_view notes);

bool IsAutostartApproved(std::string_view command);
void ApproveAutostart(std::string_view command);

// True when the command may start now: approved before, or approved by the user in the question that shows
// the program and its arguments as they will run.
bool ConfirmAutostart(platform::WindowHandle owner, std::string_view description, std::string_view command);
