#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

// printf-style filling of texts that come from the language library. The pattern is outside data, so it is
// never handed to printf: only %d, %u, %s and %% are understood (with a '0' flag and a width), each takes the
// next argument, a directive without an argument of its kind stays empty and anything else is copied.
using TextArg = std::variant<long, std::string_view>;

std::string FormatText(std::string_view pattern, std::initializer_list<TextArg> args);
