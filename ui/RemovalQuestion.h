#pragma once

#include <string>
#include <string_view>

// The question whether the item of that name is really to be removed, in the user's language.
std::string RemovalQuestion(std::string_view name);
