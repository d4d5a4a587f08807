#pragma once

#include <string>
#include <string_view>

// The main window's caption: the product name and the paths of the two data files, "Unbenannt" for a
// file without a name.
std::string MainCaption(std::string_view appointmentPath, std::string_view addressPath);
