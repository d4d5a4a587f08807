#pragma once

#include <array>
#include <cstddef>

namespace platform {

// Widths of single characters, remembered for a few fonts at a time: cutting a line to a width asks for
// the width of every character of the line, and a paint moves between a handful of fonts.
template <class Key> class CharacterWidthCache {
public:
    // The width of c under key; measure(c) gives it the first time.
    template <class Measure> int Width(const Key& key, char c, const Measure& measure) {
        int& width = TableFor(key).widths[static_cast<unsigned char>(c)];
        if (width == kUnknown) {
            width = measure(c);
        }
        return width;
    }

private:
    static constexpr int kUnknown = -1;
    static constexpr std::size_t kTables = 4;

    struct Table {
        Key key{};
        bool used = false;
        std::array<int, 256> widths{};
    };

    Table& TableFor(const Key& key) {
        for (Table& table : tables_) {
            if (table.used && table.key == key) {
                return table;
            }
        }
        Table& table = tables_[next_];
        next_ = (next_ + 1) % kTables;
        table.key = key;
        table.used = true;
        table.widths.fill(kUnknown);
        return table;
    }

    std::array<Table, kTables> tables_{};
    std::size_t next_ = 0;
};

} // namespace platform
