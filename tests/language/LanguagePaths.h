#pragma once

#include <string>

namespace languagetests {

// A language library built beside the test programs.
std::string BuiltLibrary(const std::string& fileName);

} // namespace languagetests
