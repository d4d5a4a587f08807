/*
 * Reads the entry table of a resource blob into two maps, one keyed by type and number, the other
 * by type and name. Parse gives a directory only when the header and all entries pass their
 * checks, so Find needs no bounds tests. The maps hold views into the blob, not copies, so the
 * blob must outlive the directory and the spans taken from it.
 */
#include "platform/ResourceDirectory.h"

#include "platform/ResourceReader.h"

#include <algorithm>
#include <cctype>

namespace platform {

namespace {

constexpr std::uint32_t kVersion = 1;
constexpr std::size_t kHeaderSize = 16;
constexpr std::size_t kEntrySize = 16;

// Parse and Find both pass names through here, which makes lookups ignore case. The unsigned char
// matters because toupper is undefined for negative values.
std::string UpperAscii(std::string_view text) {
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return upper;
}

// A NUL-terminated name starting at offset, or nothing when it runs past the blob.
std::optional<std::string> NameAt(std::span<const std::byte> blob, std::uint32_t offset) {
    if (offset >= blob.size()) {
        return std::nullopt;
    }
    std::string name;
    for (std::size_t i = offset; i < blob.size(); ++i) {
        const char c = static_cast<char>(blob[i]);
        if (c == '\0') {
            return name;
        }
        name.push_back(c);
    }
    return std::nullopt;
}

} // namespace

std::optional<ResourceDirectory> ResourceDirectory::Parse(std::span<const std::byte> blob) {
    ResourceReader header(blob);
    const auto magic = header.Bytes(4);
    const auto version = header.U32();
    const auto count = header.U32();
    const auto total = header.U32();
    // The total is checked against the header size before the subtraction, which could otherwise
    // wrap. Dividing avoids an overflowing product: a total of 48 leaves room for (48 - 16) / 16 =
    // 2 entries.
    if (!magic || !version || !count || !total ||
        std::string_view(reinterpret_cast<const char*>(magic->data()), 4) != "KVRS" || *version != kVersion ||
        *total < kHeaderSize || *total > blob.size() || *count > (*total - kHeaderSize) / kEntrySize) {
        return std::nullopt;
    }
    // From here on the stated total is the limit, and bytes after it are ignored.
    const auto resources = blob.first(*total);
    ResourceDirectory directory;
    ResourceReader entries(resources.subspan(kHeaderSize));
    for (std::uint32_t i = 0; i < *count; ++i) {
        const auto type = entries.U16();
        const auto id = entries.U16();
        const auto nameOffset = entries.U32();
        const auto offset = entries.U32();
        const auto size = entries.U32();
        // Testing the offset first keeps the subtraction from wrapping. With a total of 100,
        // offset 90 and size 20 fail because only 10 bytes remain.
        if (!type || !id || !nameOffset || !offset || !size || *offset > resources.size() ||
            *size > resources.size() - *offset) {
            return std::nullopt;
        }
        const auto data = resources.subspan(*offset, *size);
        if (*nameOffset == 0) {
            // A later entry with the same type and id replaces the earlier one.
            directory.numbered_[{*type, *id}] = data;
            continue;
        }
        const auto name = NameAt(resources, *nameOffset);
        if (!name) {
            return std::nullopt;
        }
        directory.named_[{*type, UpperAscii(*name)}] = data;
    }
    return directory;
}

std::optional<std::span<const std::byte>> ResourceDirectory::Find(ResourceType type, unsigned id) const {
    const auto found = numbered_.find({static_cast<unsigned>(type), id});
    if (found == numbered_.end()) {
        return std::nullopt;
    }
    return found->second;
}

// The map is ordered by type and then id, so the ids come out ascending; named resources are not
// listed.
std::vector<unsigned> ResourceDirectory::Ids(ResourceType type) const {
    std::vector<unsigned> ids;
    for (const auto& [key, data] : numbered_) {
        if (key.first == static_cast<unsigned>(type)) {
            ids.push_back(key.second);
        }
    }
    return ids;
}

std::optional<std::span<const std::byte>> ResourceDirectory::Find(ResourceType type,
                                                                  std::string_view name) const {
    const auto found = named_.find({static_cast<unsigned>(type), UpperAscii(name)});
    if (found == named_.end()) {
        return std::nullopt;
    }
    return found->second;
}

} // namespace platform
