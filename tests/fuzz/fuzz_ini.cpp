// Any bytes as an INI file: parsing, a write and a second parse must neither crash nor lose the write,
// and the write must leave the other lines as they were.

#include "platform/IniDocument.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    platform::IniDocument document = platform::IniDocument::Parse(text);
    const std::optional<std::string_view> other = document.Find("General", "AutoSave");
    const std::string otherBefore = other ? std::string(*other) : std::string("<none>");

    document.Set("Fuzz", "Key", "value");
    const platform::IniDocument reread = platform::IniDocument::Parse(document.Serialize());
    const std::optional<std::string_view> written = reread.Find("fuzz", "KEY");
    if (!written || *written != "value") {
        __builtin_trap();
    }
    const std::optional<std::string_view> otherAfter = reread.Find("General", "AutoSave");
    if ((otherAfter ? std::string(*otherAfter) : std::string("<none>")) != otherBefore) {
        __builtin_trap();
    }
    return 0;
}
