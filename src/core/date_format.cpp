/*
 * Turns date and time text into date_parts and writes date_parts out again under a format string.
 * Parsing peels a date off the front with one of four patterns, checks it against the calendar and
 * reads the remainder as a time; text without a date is tried as a time alone. Formatting walks
 * the format once, run of equal letters by run, and remembers the last date letter to tell minutes
 * from months. The month and day names are English and do not follow the locale.
 */
#include "core/date_format.h"

#include <array>
#include <cctype>
#include <chrono>
#include <ctime>
#include <regex>

#include "core/text_basics.h"

namespace vyx {
namespace {

const std::array<const char*, 12> month_names = {"January",   "February", "March",    "April",
                                                 "May",       "June",     "July",     "August",
                                                 "September", "October",  "November", "December"};
// Sunday comes first because day_of_week returns 0 for Sunday.
const std::array<const char*, 7> day_names = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                              "Thursday", "Friday", "Saturday"};

bool leap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// m must be 1 to 12, as it indexes the table; valid_date tests the month before it calls this.
int days_in_month(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leap(y) ? 29 : days[m - 1];
}

// The number of digits written decides, not the value: 29 becomes 2029 and 30 becomes 1930, while
// a four-digit 0029 stays 29 and is then refused by valid_date.
int full_year(int y, std::size_t digits) {
    if (digits > 2) return y;
    return y < 30 ? 2000 + y : 1900 + y;
}

// Accepts any beginning of a month name from three letters up, so "Sept" gives 9; three letters
// are enough to tell all twelve apart. 0 means no month.
int month_from_name(const std::string& word) {
    const std::string w = to_lower(word);
    if (w.size() < 3) return 0;
    for (std::size_t i = 0; i < month_names.size(); ++i) {
        const std::string name = to_lower(month_names[i]);
        if (name.compare(0, w.size(), w) == 0) return static_cast<int>(i) + 1;
    }
    return 0;
}

// An optional group that did not match arrives as an empty string and counts as 0, as the seconds
// of "14:30" do.
int to_int(const std::string& s) {
    return s.empty() ? 0 : static_cast<int>(val_int(s));
}

bool valid_date(const date_parts& d) {
    return d.year >= 100 && d.year <= 9999 && d.month >= 1 && d.month <= 12 && d.day >= 1 &&
           d.day <= days_in_month(d.year, d.month);
}

// Reads a time (the whole of text) into d; dot_ok allows "." between parts.
bool parse_time(const std::string& text, bool dot_ok, date_parts& d) {
    static const std::regex colon(
        R"(^(\d{1,2}):(\d{1,2})(?::(\d{1,2})(?:\.(\d{1,9}))?)?\s*([AaPp][Mm]?)?$)");
    static const std::regex dotted(R"(^(\d{1,2})\.(\d{1,2})(?:\.(\d{1,2})(?:\.(\d{1,9}))?)?$)");
    std::smatch m;
    if (!std::regex_match(text, m, colon) && !(dot_ok && std::regex_match(text, m, dotted)))
        return false;
    int h = to_int(m[1]), n = to_int(m[2]), s = to_int(m[3]);
    // Only the colon pattern has a fifth group, so the size is tested before the AM/PM marker is
    // looked at.
    if (m.size() > 5 && m[5].matched) {
        if (h < 1 || h > 12) return false;
        const bool pm = std::tolower(static_cast<unsigned char>(m[5].str()[0])) == 'p';
        // The remainder turns 12 into 0 first: 12 AM gives 0, 12 PM gives 12 and 1 PM gives 13.
        h = (h % 12) + (pm ? 12 : 0);
    }
    // Range checks come before the first write, so a refused time leaves d as it was.
    if (h > 23 || n > 59 || s > 59) return false;
    d.hour = h;
    d.minute = n;
    d.second = s;
    // The digits are a fraction, so they are padded on the right to nanoseconds: ".5" becomes
    // 500000000. Nine digits still fit an int.
    std::string frac = m[4].matched ? m[4].str() : std::string();
    frac.resize(9, '0');
    d.nanos = to_int(frac);
    return true;
}

// Reads the date at the start of text; rest receives what follows it.
bool parse_date_part(const std::string& text, date_parts& d, std::string& rest) {
    // The back reference \2 demands the same separator twice, so "2024-03/05" is not a date here.
    static const std::regex iso(R"(^(\d{4})([-/.])(\d{1,2})\2(\d{1,2})(.*)$)");
    // Month comes before day: "3/5/24" is March 5, 2024. A three-digit year such as "3/5/202"
    // matches as 20 with "2" left over, which parse_date_text refuses.
    static const std::regex us(R"(^(\d{1,2})([/-])(\d{1,2})\2(\d{4}|\d{2})(.*)$)");
    static const std::regex day_name(R"(^(\d{1,2})[ -]([A-Za-z]{3,9})[ -],?\s*(\d{4}|\d{2})(.*)$)");
    static const std::regex name_day(R"(^([A-Za-z]{3,9}) (\d{1,2}),? (\d{4}|\d{2})(.*)$)");
    std::smatch m;
    if (std::regex_match(text, m, iso)) {
        d.year = to_int(m[1]);
        d.month = to_int(m[3]);
        d.day = to_int(m[4]);
        rest = m[5];
        return true;
    }
    if (std::regex_match(text, m, us)) {
        d.month = to_int(m[1]);
        d.day = to_int(m[3]);
        d.year = full_year(to_int(m[4]), m[4].length() > 2 ? 4 : 2);
        rest = m[5];
        return true;
    }
    if (std::regex_match(text, m, day_name)) {
        d.day = to_int(m[1]);
        d.month = month_from_name(m[2]);
        d.year = full_year(to_int(m[3]), m[3].length() > 2 ? 4 : 2);
        rest = m[4];
        return d.month != 0;
    }
    if (std::regex_match(text, m, name_day)) {
        d.month = month_from_name(m[1]);
        d.day = to_int(m[2]);
        d.year = full_year(to_int(m[3]), m[3].length() > 2 ? 4 : 2);
        rest = m[4];
        return d.month != 0;
    }
    return false;
}

std::string two(int v) {
    return zero_pad(v, 2);
}

// d must hold a valid date; the result is 0 for Sunday to 6 for Saturday.
int day_of_week(const date_parts& d) {
    using namespace std::chrono;
    const sys_days sd =
        year{d.year} / month{static_cast<unsigned>(d.month)} / day{static_cast<unsigned>(d.day)};
    return static_cast<int>(weekday{sd}.c_encoding());
}

// For March 1, 2024 this adds 31 and 29 to 1 and gives 61.
int day_of_year(const date_parts& d) {
    int n = d.day;
    for (int m = 1; m < d.month; ++m) n += days_in_month(d.year, m);
    return n;
}

// The letter of the next format token after i (skipping everything that is
// not a letter), lower case; 0 when none.
char next_letter(const std::string& f, std::size_t i) {
    for (; i < f.size(); ++i)
        if (std::isalpha(static_cast<unsigned char>(f[i])))
            return static_cast<char>(std::tolower(static_cast<unsigned char>(f[i])));
    return 0;
}

}  // namespace

std::optional<date_parts> parse_date_text(const std::string& text) {
    const std::string t = trim(text);
    if (t.empty()) return std::nullopt;
    date_parts d;
    std::string rest;
    if (parse_date_part(t, d, rest)) {
        if (!valid_date(d)) return std::nullopt;
        if (rest.empty()) return d;
        if (rest[0] != ' ' && rest[0] != 'T' && rest[0] != 't') return std::nullopt;
        // Dotted times are accepted only behind a date; alone, "12.30" is not taken as a time.
        if (!parse_time(trim(rest.substr(1)), true, d)) return std::nullopt;
        return d;
    }
    if (parse_time(t, false, d)) return d;
    return std::nullopt;
}

std::string format_date_parts(const date_parts& d, const std::string& f) {
    const std::string lf = to_lower(f);
    // Looked up before the loop because the hour usually stands ahead of the marker that makes it
    // a twelve-hour one.
    const bool twelve =
        lf.find("am/pm") != std::string::npos || lf.find("a/p") != std::string::npos;
    std::string out;
    char last = 0;  // the last date letter handled
    for (std::size_t i = 0; i < f.size();) {
        const char c = f[i];
        if (c == '"') {
            std::size_t close = f.find('"', i + 1);
            // An unclosed quote takes the rest of the format as literal text.
            if (close == std::string::npos) close = f.size();
            out += f.substr(i + 1, close - i - 1);
            i = close + 1;
            continue;
        }
        if (c == '\\') {
            if (i + 1 < f.size()) out += f[i + 1];
            i += 2;
            continue;
        }
        // The markers are tested before the letter runs; otherwise the "m" in "am/pm" would be
        // written as a month or minute.
        if (starts_with_ci(f, i, "am/pm")) {
            const bool upper = std::isupper(static_cast<unsigned char>(c));
            out += d.hour < 12 ? (upper ? "AM" : "am") : (upper ? "PM" : "pm");
            i += 5;
            continue;
        }
        if (starts_with_ci(f, i, "a/p")) {
            const bool upper = std::isupper(static_cast<unsigned char>(c));
            out += d.hour < 12 ? (upper ? "A" : "a") : (upper ? "P" : "p");
            i += 3;
            continue;
        }
        const char l = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        std::size_t n = 1;
        while (i + n < f.size() && std::tolower(static_cast<unsigned char>(f[i + n])) == l) ++n;
        // A case may use up less than the run, and the rest is read as a new token: "yyy" on March
        // 1, 2024 gives "24" and then "61", the day of the year.
        std::size_t used = n;
        switch (l) {
            case 'y':
                if (n >= 4) {
                    out += zero_pad(d.year, 4);
                    used = 4;
                } else if (n >= 2) {
                    out += two(d.year % 100);
                    used = 2;
                } else {
                    out += std::to_string(day_of_year(d));
                }
                break;
            case 'm': {
                // One or two m mean minutes after an hour or before seconds, as in "hh:mm" and
                // "mm:ss"; in "mm/dd" they are the month. Longer runs are always the month.
                const bool minutes = (n <= 2) && (last == 'h' || next_letter(f, i + n) == 's');
                if (minutes) {
                    out += n == 2 ? two(d.minute) : std::to_string(d.minute);
                } else if (n >= 4) {
                    out += month_names[static_cast<std::size_t>(d.month - 1)];
                    used = 4;
                } else if (n == 3) {
                    out += std::string(month_names[static_cast<std::size_t>(d.month - 1)])
                               .substr(0, 3);
                } else {
                    out += n == 2 ? two(d.month) : std::to_string(d.month);
                }
                break;
            }
            case 'd':
                if (n >= 4) {
                    out += day_names[static_cast<std::size_t>(day_of_week(d))];
                    used = 4;
                } else if (n == 3) {
                    out += std::string(day_names[static_cast<std::size_t>(day_of_week(d))])
                               .substr(0, 3);
                } else {
                    out += n == 2 ? two(d.day) : std::to_string(d.day);
                }
                break;
            case 'h': {
                int h = d.hour;
                // Hours 0 and 12 both show as 12, and 13 shows as 1.
                if (twelve) h = h % 12 == 0 ? 12 : h % 12;
                used = std::min<std::size_t>(n, 2);
                out += used == 2 ? two(h) : std::to_string(h);
                break;
            }
            case 'n':
                used = std::min<std::size_t>(n, 2);
                out += used == 2 ? two(d.minute) : std::to_string(d.minute);
                break;
            case 's':
                used = std::min<std::size_t>(n, 2);
                out += used == 2 ? two(d.second) : std::to_string(d.second);
                break;
            default:
                // Separators and other letters are copied and skip the update of last, so the hour
                // in "hh:mm" is still remembered past the colon.
                out += f.substr(i, n);
                i += n;
                continue;
        }
        last = l;
        i += used;
    }
    return out;
}

// Gives the time in the local zone, in whole seconds: the conversion to time_t drops the fraction,
// and nanos is not set here.
date_parts local_parts(date_time t) {
    std::time_t tt = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    ::localtime_r(&tt, &tm);
    date_parts d;
    // tm counts years from 1900 and months from 0.
    d.year = tm.tm_year + 1900;
    d.month = tm.tm_mon + 1;
    d.day = tm.tm_mday;
    d.hour = tm.tm_hour;
    d.minute = tm.tm_min;
    d.second = tm.tm_sec;
    return d;
}

}  // namespace vyx
