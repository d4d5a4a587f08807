#pragma once

#include "platform/FileDialogs.h"

#include <string_view>
#include <vector>

// The types of a file dialog from a language text of name and pattern pairs, each part ended by the
// text's last character ("Klang-Dateien (*.wav)|*.wav|"); an unpaired name at the end is dropped.
std::vector<platform::FileType> FileTypeList(std::string_view text);
