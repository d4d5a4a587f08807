/*
 * Converts between calendar dates and a running count of days or minutes from 1 January of year 0,
 * and builds weekdays, week numbers and date parsing on that. DaysBeforeMonth and DateFromDays are
 * inverse closed formulas that count years from March in eras of 400 years; the minute functions
 * scale their day count by 1440. Typed text goes through a character check, is cut into three
 * tokens, read as numbers and checked for range before a Datum is built. The order of day and
 * month comes from CurrentUser.
 */
#include "calendar/DateArithmetic.h"

#include "calendar/Benutzer.h"
#include "calendar/LangText.h"
#include "language/ResourceIds.h"

#include <algorithm>
#include <optional>

namespace {

// Month numbers are added to this base, so January's text is 1246 and December's 1257.
constexpr unsigned kMonthNameBase = 1245;

// The first index is 1 for leap years; column 0 is a filler so that months index from 1.
constexpr std::int16_t kMonthLengths[2][13] = {
    {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
    {0, 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
};

constexpr std::int64_t kDaysPer400Years = 146097;
// 1 March of year 0 lies 60 days after 1 January (year 0 is a leap year).
constexpr std::int64_t kJanuaryToMarch = 60;

int ValidMonth(int month) {
    return std::clamp(month, 1, 12);
}

// Rounds toward minus infinity where plain division rounds toward zero: -1 by 1440 gives -1, not
// 0. Moments before year 0 depend on this to land in the preceding day or era.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// Days from 1 January of year 0 to the first of the month, in closed form: years counted from March
// put the leap day at the end of the year.
std::int64_t DaysBeforeMonth(std::int64_t year, int month) {
    const std::int64_t marchYear = month <= 2 ? year - 1 : year;
    const std::int64_t era = FloorDiv(marchYear, 400);
    const std::int64_t yearOfEra = marchYear - era * 400;
    const std::int64_t monthFromMarch = month > 2 ? month - 3 : month + 9;
    // March to July have 31, 30, 31, 30 and 31 days, 153 together, and the pattern repeats from
    // August. The formula gives the days before a month: 0 for March, 31 for April, 61 for May,
    // 306 for January.
    const std::int64_t dayOfMarchYear = (153 * monthFromMarch + 2) / 5;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfMarchYear;
    // For January of year 0 the March year is -1, so era is -1 and dayOfEra 146037; -146097 +
    // 146037 + 60 gives 0, the origin of the count.
    return era * kDaysPer400Years + dayOfEra + kJanuaryToMarch;
}

// Days since 1 January of year 0; the day may be 0 or negative and then counts back.
std::int64_t DaysSinceYearZero(int year, int month, int day) {
    return DaysBeforeMonth(year, ValidMonth(month)) + day - 1;
}

Datum DateFromDays(std::int64_t days) {
    const std::int64_t fromMarch = days - kJanuaryToMarch;
    const std::int64_t era = FloorDiv(fromMarch, kDaysPer400Years);
    const std::int64_t dayOfEra = fromMarch - era * kDaysPer400Years;
    // The corrections take out the leap days before dividing by 365, so the last day of a leap
    // cycle stays in its year. For dayOfEra 1460 this is (1460 - 1) / 365 = 3; the lines below
    // then give day 365 of that March year, which is 29 February of year 4.
    const std::int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / (kDaysPer400Years - 1)) / 365;
    const std::int64_t dayOfMarchYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t monthFromMarch = (5 * dayOfMarchYear + 2) / 153;
    const std::int64_t day = dayOfMarchYear - (153 * monthFromMarch + 2) / 5 + 1;
    const std::int64_t month = monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9;
    const std::int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    return Datum{static_cast<std::int16_t>(year), static_cast<std::uint8_t>(day),
                 static_cast<std::uint8_t>(month)};
}

// Monday = 0 .. Sunday = 6; day 0 of year 0 was a Saturday.
int MondayBasedWeekday(std::int64_t days) {
    const std::int64_t weekday = (days + 5) % 7;
    // The remainder of a negative day count is negative and is moved back into 0 to 6.
    return static_cast<int>(weekday < 0 ? weekday + 7 : weekday);
}

int Compare(int a, int b) {
    return a > b ? 1 : (a < b ? -1 : 0);
}

// A typed number: blanks, at least one digit, blanks, nothing else. Long digit runs saturate, so they
// fail the range checks instead of wrapping into them.
std::optional<int> ReadDateNumber(std::string_view token) {
    constexpr int kSaturated = 100000;
    std::size_t i = token.find_first_not_of(' ');
    if (i == std::string_view::npos || token[i] < '0' || token[i] > '9') {
        return std::nullopt;
    }
    int value = 0;
    for (; i < token.size() && token[i] >= '0' && token[i] <= '9'; ++i) {
        // Capping at each digit also keeps the multiplication far from overflowing an int.
        value = std::min(value * 10 + (token[i] - '0'), kSaturated);
    }
    if (token.find_first_not_of(' ', i) != std::string_view::npos) {
        return std::nullopt;
    }
    return value;
}

bool PassesCharacterCheck(std::string_view text, char separator) {
    int dots = 0;
    for (char c : text) {
        const bool allowed = (c >= '0' && c <= '9') || c == separator || c == ' ';
        // Dots matter here when the dot is the separator: 1..2.2000 has three and fails, though
        // NextToken would accept the double one.
        dots += c == '.' ? 1 : 0;
        if (!allowed || dots > 2) {
            return false;
        }
    }
    return true;
}

// Cuts the next token off the text: separators before it are skipped, a run of them counts as one.
std::string_view NextToken(std::string_view& text, char separator) {
    // When nothing but separators is left, the search finds no position and the size is used
    // instead, giving an empty token that ReadDateNumber rejects.
    const std::size_t start = std::min(text.find_first_not_of(separator), text.size());
    text.remove_prefix(start);
    const std::size_t end = std::min(text.find(separator), text.size());
    const std::string_view token = text.substr(0, end);
    text.remove_prefix(end);
    return token;
}

int ExpandTwoDigitYear(int year) {
    if (year >= 80 && year <= 99) {
        return 1900 + year;
    }
    if (year >= 0 && year <= 79) {
        return 2000 + year;
    }
    // Other values pass unchanged, so 100 to 1799 fail the range check in ParseValidDate.
    return year;
}

std::optional<Datum> ParseValidDate(std::string_view text, char separator) {
    if (!PassesCharacterCheck(text, separator)) {
        return std::nullopt;
    }
    const std::string_view first = NextToken(text, separator);
    const std::string_view second = NextToken(text, separator);
    // The year is the whole remainder, not another token, so anything after it, such as the last
    // slash in 1/2/2000/, makes the date invalid.
    const std::size_t yearStart = std::min(text.find_first_not_of(separator), text.size());
    const std::string_view yearText = text.substr(yearStart);
    const std::optional<int> a = ReadDateNumber(first);
    const std::optional<int> b = ReadDateNumber(second);
    const std::optional<int> typedYear = ReadDateNumber(yearText);
    if (!a || !b || !typedYear) {
        return std::nullopt;
    }
    const bool dayFirst = CurrentUser.DayFirst();
    const int day = dayFirst ? *a : *b;
    const int month = dayFirst ? *b : *a;
    const int year = ExpandTwoDigitYear(*typedYear);
    // The ranges are checked on int values before the casts below, which would otherwise turn
    // month 257 into 1.
    if (year < FIRST_VALID_YEAR || year > LAST_VALID_YEAR || month < 1 || month > 12 || day < 1 ||
        day > DaysInMonth(year, month)) {
        return std::nullopt;
    }
    return Datum{static_cast<std::int16_t>(year), static_cast<std::uint8_t>(day),
                 static_cast<std::uint8_t>(month)};
}

} // namespace

int CompareDateTime(const DatumZeit& a, const DatumZeit& b) {
    if (a.year != b.year) {
        return Compare(a.year, b.year);
    }
    if (a.month != b.month) {
        return Compare(a.month, b.month);
    }
    if (a.day != b.day) {
        return Compare(a.day, b.day);
    }
    if (a.hour != b.hour) {
        return Compare(a.hour, b.hour);
    }
    return Compare(a.minute, b.minute);
}

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
    return kMonthLengths[IsLeapYear(year) ? 1 : 0][ValidMonth(month)];
}

int DayOfYear(int year, int month, int day) {
    const int lastMonth = ValidMonth(month);
    int days = day;
    for (int m = 1; m < lastMonth; ++m) {
        days += DaysInMonth(year, m);
    }
    return days;
}

Datum DayOfYearToDate(int year, int dayNumber) {
    // The day number is passed as a day of January and rolls over by itself: 32 becomes 1
    // February.
    return DateFromDays(DaysSinceYearZero(year, 1, dayNumber));
}

int DayOfWeek(int year, int month, int day, int firstDayOfWeek) {
    const int mondayBased = MondayBasedWeekday(DaysSinceYearZero(year, month, day));
    if (firstDayOfWeek == 7) {
        // Rotates the week by one day: Sunday goes from 6 to 1, Saturday from 5 to 7.
        return (mondayBased + 1) % 7 + 1;
    }
    return mondayBased + 1;
}

int WeekNumber(int year, int month, int day) {
    const int firstWeekday = DayOfWeek(year, 1, 1, 1);
    // Shifts the day number so that the quotient steps up on Mondays. In 2021, 1 January was a
    // Friday (5): that day gives (1 + 5 - 2) / 7 = 0 and Monday the 4th gives 1, with nothing
    // added since 5 is above 4.
    const int week = (DayOfYear(year, month, day) + firstWeekday - 2) / 7;
    return firstWeekday <= 4 ? week + 1 : week;
}

MinuteCount DateToMinutes(const Datum& date) {
    // A stored 255 is thus read as -1, the day before the last day of the previous month.
    const int day = static_cast<std::int8_t>(date.day);
    return DaysSinceYearZero(date.year, date.month, day) * MINUTES_PER_DAY;
}

MinuteCount DateTimeToMinutes(const DatumZeit& dateTime) {
    const int day = static_cast<std::int8_t>(dateTime.day);
    return DaysSinceYearZero(dateTime.year, dateTime.month, day) * MINUTES_PER_DAY + dateTime.hour * 60 +
           dateTime.minute;
}

Datum MinutesToDate(MinuteCount minutes) {
    return DateFromDays(FloorDiv(minutes, MINUTES_PER_DAY));
}

DatumZeit MinutesToDateTime(MinuteCount minutes) {
    const std::int64_t days = FloorDiv(minutes, MINUTES_PER_DAY);
    // Flooring the days keeps this within 0 to 1439, even for negative input: minute -1 is 23:59
    // on the day before the origin.
    const std::int64_t minuteOfDay = minutes - days * MINUTES_PER_DAY;
    const Datum date = DateFromDays(days);
    return DatumZeit{date.year, date.month, date.day, static_cast<std::uint8_t>(minuteOfDay / 60),
                     static_cast<std::uint8_t>(minuteOfDay % 60)};
}

const char* MonthName(int month) {
    return LoadLangText(kMonthNameBase + static_cast<unsigned>(ValidMonth(month)));
}

Datum ParseDate(std::string_view text, char separator, bool report) {
    if (const std::optional<Datum> date = ParseValidDate(text, separator)) {
        return *date;
    }
    if (report) {
        ShowErrorText(IDS_BAD_DATE);
    }
    return Datum{-1, 0, 0};
}
