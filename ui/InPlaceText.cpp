#include "ui/InPlaceText.h"

#include <cstddef>
#include <optional>

namespace {

constexpr std::size_t kDescriptionLength = kShortDescriptionSize - 1;
// Digit runs are read up to here, so that long runs stay out of range instead of wrapping.
constexpr int kSaturatedNumber = 1000;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

class TextReader {
public:
    explicit TextReader(std::string_view text) : text_(text) {}

    // The value of the digit run at the reading position, if there is one.
    std::optional<int> Number() {
        if (AtEnd() || !IsDigit(text_[pos_])) {
            return std::nullopt;
        }
        int value = 0;
        while (!AtEnd() && IsDigit(text_[pos_])) {
            value = value * 10 + (text_[pos_] - '0');
            value = value > kSaturatedNumber ? kSaturatedNumber : value;
            ++pos_;
        }
        return value;
    }
    void SkipOne(char c) {
        if (!AtEnd() && text_[pos_] == c) {
            ++pos_;
        }
    }
    void SkipAll(std::string_view set) {
        while (!AtEnd() && set.find(text_[pos_]) != std::string_view::npos) {
            ++pos_;
        }
    }
    std::string_view Rest() const { return text_.substr(pos_); }

private:
    bool AtEnd() const { return pos_ >= text_.size(); }

    std::string_view text_;
    std::size_t pos_ = 0;
};

// Reads "h[:mm]" with the hour already taken; false when a value is out of range.
bool ReadTime(TextReader& reader, int hour, DatumZeit& time) {
    if (hour > 23) {
        return false;
    }
    time.hour = static_cast<std::uint8_t>(hour);
    reader.SkipOne(':');
    if (const std::optional<int> minute = reader.Number()) {
        if (*minute > 59) {
            return false;
        }
        time.minute = static_cast<std::uint8_t>(*minute);
    }
    return true;
}

} // namespace

bool ParseInPlaceText(std::string_view text, TerminSatz& record) {
    TextReader reader(text);
    reader.SkipAll(" ");
    if (const std::optional<int> startHour = reader.Number()) {
        if (!ReadTime(reader, *startHour, record.start)) {
            return false;
        }
        reader.SkipAll(" -");
        if (const std::optional<int> endHour = reader.Number()) {
            if (!ReadTime(reader, *endHour, record.end)) {
                return false;
            }
            reader.SkipOne(' ');
            record.flags &= static_cast<std::uint16_t>(~TF_NO_END);
        } else {
            record.flags |= TF_NO_END;
        }
        record.flags &= static_cast<std::uint16_t>(~TF_NO_TIME);
    } else {
        record.flags |= TF_NO_TIME | TF_NO_END;
    }
    record.SetShortDescription(reader.Rest().substr(0, kDescriptionLength));
    return true;
}
