// Any bytes as a compressed installation file: the expansion must end, stay within its ring and report
// exactly what it produced.

#include "platform/LzExpand.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string output;
    const long result = platform::LzExpand(input, output);
    if (result >= 0 ? output.size() != static_cast<std::size_t>(result) : !output.empty()) {
        __builtin_trap();
    }
    if (output.size() > size * 18) {
        __builtin_trap();
    }
    return 0;
}
