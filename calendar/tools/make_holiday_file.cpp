// Turns the readable table of holiday rules into the holiday file the program reads.
//   make_holiday_file <table.txt> <KALVENTO.FTD>

#include "calendar/FeiertagDatei.h"
#include "calendar/FeiertagSatz.h"
#include "platform/Charset.h"

#include <array>
#include <charconv>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The place in this list plus one is the weekday's number: Mo is 1, So is 7.
constexpr std::array<std::string_view, 7> kWeekdays{"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"};
// In order: short name, long name, rule, years shown, years as a public holiday.
constexpr std::size_t kColumns = 5;
// The last slot stays free: it ends the table.
constexpr std::size_t kMaxRules = kFeiertagSlots - 1;

// The carriage return counts as blank because the table is opened in binary mode, where lines
// ending in CR LF keep it. The result points into text.
std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// Empty parts are kept, so "a||b" gives three and an empty text gives one; ParseLine relies on
// this to count columns. The parts point into text, which must outlive them.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(Trim(text.substr(start, end == std::string_view::npos ? end : end - start)));
        if (end == std::string_view::npos) {
            return parts;
        }
        start = end + 1;
    }
}

// Dropping the empty parts lets several spaces stand between words. A tab inside the text does not
// separate words.
std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    for (std::string_view word : Split(text, ' ')) {
        if (!word.empty()) {
            words.push_back(word);
        }
    }
    return words;
}

// The whole text must be the number: "12a", an empty text, a leading plus and a value too large
// for int all give nothing.
std::optional<int> Number(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<int> NumberIn(std::string_view text, int low, int high) {
    const auto value = Number(text);
    return value && *value >= low && *value <= high ? value : std::nullopt;
}

// The size is checked after the conversion, since a letter such as ä takes two bytes in UTF-8 but
// one in Windows-1252. ansi must be shorter than size to leave room for the NUL, which is copied
// along.
bool SetName(std::string_view utf8, char* destination, std::size_t size) {
    const std::string ansi = platform::Utf8ToCp1252(utf8);
    if (ansi.empty() || ansi.size() >= size) {
        return false;
    }
    std::memcpy(destination, ansi.c_str(), ansi.size() + 1);
    return true;
}

// words must hold at least two entries, which SetRule has checked. "24.12" is day 24 of month 12;
// a dot at the end makes a third part and is refused.
bool SetFixedRule(const std::vector<std::string_view>& words, FeiertagSatz& slot) {
    const auto date = Split(words[1], '.');
    const auto day = date.size() == 2 ? NumberIn(date[0], 1, 31) : std::nullopt;
    const auto month = date.size() == 2 ? NumberIn(date[1], 1, 12) : std::nullopt;
    if (!day || !month) {
        return false;
    }
    slot.rule = HR_FIXED;
    slot.ruleData = FixedRuleData(*month, *day);
    return true;
}

// Upper and lower case must match the list exactly.
std::optional<int> Weekday(std::string_view name) {
    for (std::size_t i = 0; i < kWeekdays.size(); ++i) {
        if (kWeekdays[i] == name) {
            return static_cast<int>(i) + 1;
        }
    }
    return std::nullopt;
}

// Takes the occurrence, the weekday and the month in this order: "weekday 2 So 5" is the second
// Sunday in May, and "last" may replace the number.
bool SetWeekdayRule(const std::vector<std::string_view>& words, FeiertagSatz& slot) {
    if (words.size() != 4) {
        return false;
    }
    const auto occurrence = words[1] == "last" ? kFeiertagLastOccurrence : NumberIn(words[1], 1, 4);
    const auto weekday = Weekday(words[2]);
    const auto month = NumberIn(words[3], 1, 12);
    if (!occurrence || !weekday || !month) {
        return false;
    }
    slot.rule = HR_NTH_WEEKDAY;
    slot.ruleData = NthWeekdayRuleData(*occurrence, *weekday, *month);
    return true;
}

// The ranges the holiday editor allows for the offsets.
bool SetOffsetRule(const std::vector<std::string_view>& words, std::int16_t rule, int low, int high,
                   FeiertagSatz& slot) {
    const auto offset = words.size() == 2 ? NumberIn(words[1], low, high) : std::nullopt;
    if (!offset) {
        return false;
    }
    slot.rule = rule;
    slot.ruleData = OffsetRuleData(*offset);
    return true;
}

// The first word chooses the rule, and each kind checks its own number of words. The slot's rule
// and data change only when the whole text is good.
bool SetRule(std::string_view text, FeiertagSatz& slot) {
    const auto words = Words(text);
    if (words.size() < 2) {
        return false;
    }
    if (words[0] == "fixed" && words.size() == 2) {
        return SetFixedRule(words, slot);
    }
    if (words[0] == "weekday") {
        return SetWeekdayRule(words, slot);
    }
    if (words[0] == "easter") {
        return SetOffsetRule(words, HR_EASTER, -100, 300, slot);
    }
    if (words[0] == "advent") {
        return SetOffsetRule(words, HR_BEFORE_CHRISTMAS, -349, 6, slot);
    }
    return false;
}

struct YearRange {
    std::int16_t from = 0;
    std::int16_t to = kFeiertagOpenYear;
};

// "2000-2010" is a range, "2000" that single year, "2000-" open at the end and "-2010" open at the
// start. An empty text leaves both ends open, just like "all". As the first dash separates the
// years, no negative year can be given.
std::optional<YearRange> Years(std::string_view text) {
    if (text == "all") {
        return YearRange{};
    }
    const auto dash = text.find('-');
    const std::string_view fromText = text.substr(0, dash);
    const std::string_view toText = dash == std::string_view::npos ? fromText : text.substr(dash + 1);
    YearRange range;
    if (!fromText.empty()) {
        const auto from = NumberIn(fromText, 0, kFeiertagOpenYear);
        if (!from) {
            return std::nullopt;
        }
        range.from = static_cast<std::int16_t>(*from);
    }
    if (!toText.empty()) {
        const auto to = NumberIn(toText, 0, kFeiertagOpenYear);
        if (!to) {
            return std::nullopt;
        }
        range.to = static_cast<std::int16_t>(*to);
    }
    // Reversed years are an error and are not swapped. The test comes last because an open end
    // takes part with its default.
    if (range.from > range.to) {
        return std::nullopt;
    }
    return range;
}

// Empty when the line holds a good rule, else what is wrong with it.
std::string ParseLine(std::string_view line, FeiertagSatz& slot) {
    const auto columns = Split(line, '|');
    if (columns.size() != kColumns) {
        return "expected 5 columns separated by '|'";
    }
    slot = FeiertagSatz{};
    if (!SetName(columns[0], slot.shortName, sizeof slot.shortName)) {
        return "the short name must hold 1 to 12 characters";
    }
    if (!SetName(columns[1], slot.longName, sizeof slot.longName)) {
        return "the long name must hold 1 to 23 characters";
    }
    if (!SetRule(columns[2], slot)) {
        return "unknown or out-of-range rule '" + std::string(columns[2]) + "'";
    }
    const auto shown = Years(columns[3]);
    if (!shown) {
        return "bad years '" + std::string(columns[3]) + "'";
    }
    slot.flags = HF_SHOW;
    slot.showFrom = shown->from;
    slot.showTo = shown->to;
    // "no" and "all" store the same years here; only HF_PUBLIC, set below, tells them apart.
    const auto isPublic = columns[4] == "no" ? YearRange{} : Years(columns[4]);
    if (!isPublic) {
        return "bad years '" + std::string(columns[4]) + "'";
    }
    if (columns[4] != "no") {
        slot.flags |= HF_PUBLIC;
    }
    slot.publicFrom = isPublic->from;
    slot.publicTo = isPublic->to;
    return {};
}

// The '#' may be indented, but it must come first: after a rule it is part of the last column.
bool IsBlankOrComment(std::string_view line) {
    const std::string_view text = Trim(line);
    return text.empty() || text.front() == '#';
}

// Stops at the first bad line and reports its number, counting blank and comment lines too so that
// it matches an editor's. After a failure the table may be partly filled and must not be written.
bool ParseTable(const std::string& path, FeiertagTabelleTyp& table) {
    std::ifstream input(path, std::ios::binary);
    if (!input) {
        std::cerr << path << ": cannot be read\n";
        return false;
    }
    table.fill(FeiertagSatz{});
    std::size_t used = 0;
    std::string line;
    for (int number = 1; std::getline(input, line); ++number) {
        if (IsBlankOrComment(line)) {
            continue;
        }
        // Checked before parsing, so a rule never reaches the free last slot. Comments after a
        // full table are still accepted.
        if (used == kMaxRules) {
            std::cerr << path << ':' << number << ": more than " << kMaxRules << " holidays\n";
            return false;
        }
        const std::string error = ParseLine(line, table[used]);
        if (!error.empty()) {
            std::cerr << path << ':' << number << ": " << error << '\n';
            return false;
        }
        ++used;
    }
    return true;
}

} // namespace

// Returns 2 for a wrong call, 1 when reading, parsing or writing fails and 0 on success. The
// output is written only after the whole table has been parsed, so a bad line leaves an existing
// holiday file as it was.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make_holiday_file <table.txt> <KALVENTO.FTD>\n";
        return 2;
    }
    FeiertagTabelleTyp table{};
    if (!ParseTable(argv[1], table)) {
        return 1;
    }
    if (!WriteHolidayFile(std::string(argv[2]), table)) {
        std::cerr << argv[2] << ": cannot be written\n";
        return 1;
    }
    return 0;
}
