#pragma once

#include "platform/Dialog.h"

#include <string_view>

// Whether the dialog's list of saved formats already holds the name, case aside.
bool ListHoldsFormat(const platform::Dialog& dialog, int list, std::string_view name);

// Asks, in a box of that style, whether the saved format of that name is to be removed.
bool UserConfirmsFormatRemoval(platform::WindowHandle owner, std::string_view name, unsigned style);
