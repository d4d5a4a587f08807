#pragma once

#include "platform/Module.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// The directory of a resource blob as the resource compiler writes it (little-endian):
//   header  "KVRS", u32 version, u32 entry count, u32 total size
//   entry   u16 type, u16 id (0 when named), u32 name offset (0 when numbered), u32 offset, u32 size
// Names are NUL-terminated and upper case; lookups by name ignore case.
class ResourceDirectory {
public:
    // Fails on a bad magic or version, and on any count, offset or name that overruns the blob.
    static std::optional<ResourceDirectory> Parse(std::span<const std::byte> blob);

    std::optional<std::span<const std::byte>> Find(ResourceType type, unsigned id) const;
    std::vector<unsigned> Ids(ResourceType type) const;
    std::optional<std::span<const std::byte>> Find(ResourceType type, std::string_view name) const;

private:
    std::map<std::pair<unsigned, unsigned>, std::span<const std::byte>> numbered_;
    std::map<std::pair<unsigned, std::string>, std::span<const std::byte>> named_;
};

} // namespace platform
