#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

// Without the blanks and tabs at either end.
std::string_view TrimBlanks(std::string_view text);

// The text of an initialisation file as lines, with an index of its sections and keys. Every line is kept
// as it was, comments and malformed lines included; only the lines of changed keys are rewritten.
class IniDocument {
public:
    static IniDocument Parse(std::string_view bytes);

    // The value as it stands after '=', untrimmed, of the first such key in the first such section.
    std::optional<std::string_view> Find(std::string_view section, std::string_view key) const;
    // Replaces the key's value, adding the key or the section at its end when missing.
    void Set(std::string_view section, std::string_view key, std::string_view value);
    std::string Serialize() const;

private:
    void Reindex();
    std::size_t EndOfSection(std::size_t header) const;

    std::vector<std::string> lines_;
    bool crlf_ = true; // a new file gets the line ends of the original platform
    std::unordered_map<std::string, std::size_t> sections_; // folded name -> header line
    std::unordered_map<std::string, std::size_t> keys_;     // folded section NUL folded key -> line
};

} // namespace platform
