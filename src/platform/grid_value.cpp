/*
 * Reads cell texts as numbers, dates and check marks, and formats them for display. Number
 * patterns work on the digits that scan_number copies out of the text, and go through a double
 * only when there is an exponent. Dates become a count of days from 1899-12-30 with the time as
 * the fraction, and civil_from_serial turns the count back into a date. format_value tries digit
 * patterns, named number formats, yes/no pairs and dates in that order, and hands back the text
 * unchanged when it does not fit the format.
 */
#include "platform/grid_value.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace vyx::platform {
namespace {

// Line breaks are not blanks: a number followed by one does not pass as numeric.
bool is_blank(char c) {
    return c == ' ' || c == '\t';
}
// Compares plain characters, so the answer does not depend on the locale.
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// The result points into the caller's text and lives no longer than it.
std::string_view trim_blanks(std::string_view s) {
    while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
    return s;
}

// Reads a number at the start of s (after the caller's checks); returns the
// characters used, 0 when there is no digit.
std::size_t scan_number(std::string_view s, bool allow_commas, std::string& digits) {
    // digits receives a cleaned copy with the commas dropped and the exponent letter made small,
    // while the result counts characters of the source. "1,234.50x" gives the digits "1234.50" and
    // the count 8, which lets callers see that something follows the number.
    std::size_t i = 0;
    digits.clear();
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) digits += s[i++];
    bool any = false;
    // A comma counts only after a first digit, so ",5" is no number.
    while (i < s.size() && (is_digit(s[i]) || (allow_commas && s[i] == ',' && any))) {
        if (s[i] != ',') digits += s[i];
        any = true;
        ++i;
    }
    if (i < s.size() && s[i] == '.') {
        std::size_t j = i + 1;
        std::string frac = ".";
        while (j < s.size() && is_digit(s[j])) frac += s[j++];
        // A point needs a digit on at least one side: "5." and ".5" are numbers, "." alone is not.
        if (frac.size() > 1 || any) {
            digits += frac;
            any = any || frac.size() > 1;
            i = j;
        }
    }
    if (!any) return 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t j = i + 1;
        std::string exp = "e";
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) exp += s[j++];
        std::size_t k = j;
        while (j < s.size() && is_digit(s[j])) exp += s[j++];
        // The exponent is taken only with at least one digit. "5e" therefore reads as 5 with the
        // count 1, and callers that want the whole text refuse it.
        if (j > k) {
            digits += exp;
            i = j;
        }
    }
    return i;
}

double to_double(const std::string& digits) {
    double v = 0;
    const char* b = digits.c_str();
    // from_chars accepts a leading minus but no plus. An empty text leaves the result at 0.
    if (*b == '+') ++b;
    std::from_chars(b, digits.c_str() + digits.size(), v);
    return v;
}

// Days from 1899-12-30 to the date (proleptic Gregorian calendar).
double serial_day(int y, int m, int d) {
    // Counts in years that begin in March, which puts the leap day at the very end: January and
    // February belong to the year before. 400 such years are 146097 days, and 719468 moves the
    // origin to 1970-01-01. Years before 0 are shifted by 399 because division truncates toward
    // zero.
    auto days_from_civil = [](long long yy, unsigned mm, unsigned dd) {
        yy -= mm <= 2;
        const long long era = (yy >= 0 ? yy : yy - 399) / 400;
        const unsigned yoe = static_cast<unsigned>(yy - era * 400);
        const unsigned doy = (153 * (mm + (mm > 2 ? -3 : 9)) + 2) / 5 + dd - 1;
        const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
        return era * 146097 + static_cast<long long>(doe) - 719468;
    };
    // The common origin cancels out in the difference: 1899-12-30 gives 0 and 1900-01-01 gives 2.
    return static_cast<double>(
        days_from_civil(y, static_cast<unsigned>(m), static_cast<unsigned>(d)) -
        days_from_civil(1899, 12, 30));
}

// The reverse of serial_day for whole days. 25569 is the serial of 1970-01-01, so 45000 becomes
// day 19431 from there, which is 2023-03-15.
void civil_from_serial(long long serial, int& y, int& m, int& d) {
    // Days since 1970-01-01, then the civil date.
    long long days = serial - 25569 + 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(days - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long yy = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months from March, 0 to 11. 10 and 11 are January and February, which is why the year goes
    // up by one for them below.
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yy + (m <= 2));
}

// Reads n digits at s[i]; false when they are not there.
bool read_digits(std::string_view s, std::size_t& i, std::size_t min, std::size_t max, int& out) {
    // i moves even when too few digits are found, so a caller that wants to try something else
    // must reset it or work on a copy. The callers here ask for at most 9 digits, which fit an
    // int.
    std::size_t start = i;
    out = 0;
    while (i < s.size() && i - start < max && is_digit(s[i])) out = out * 10 + (s[i++] - '0');
    return i - start >= min;
}

// Takes hours and minutes, then optional seconds with a fraction, and gives a part of a day:
// "18:00" is 0.75. i is left after the time so that the caller can judge what follows.
std::optional<double> parse_time(std::string_view s, std::size_t& i) {
    int hh = 0, mi = 0, ss = 0;
    if (!read_digits(s, i, 1, 2, hh) || i >= s.size() || s[i] != ':') return std::nullopt;
    ++i;
    if (!read_digits(s, i, 2, 2, mi)) return std::nullopt;
    double frac = 0;
    if (i < s.size() && s[i] == ':') {
        ++i;
        if (!read_digits(s, i, 2, 2, ss)) return std::nullopt;
        if (i < s.size() && s[i] == '.') {
            ++i;
            double scale = 0.1;
            while (i < s.size() && is_digit(s[i])) {
                frac += (s[i++] - '0') * scale;
                scale /= 10;
            }
        }
    }
    // "24:00" and a leap second such as "23:59:60" are refused.
    if (hh > 23 || mi > 59 || ss > 59) return std::nullopt;
    return (hh * 3600.0 + mi * 60.0 + ss + frac) / 86400.0;
}

const std::array<const char*, 12> month_names = {"January",   "February", "March",    "April",
                                                 "May",       "June",     "July",     "August",
                                                 "September", "October",  "November", "December"};
// Begins with Saturday because day 0, 1899-12-30, was one; format_value indexes it by the serial
// modulo 7.
const std::array<const char*, 7> day_names = {"Saturday",  "Sunday",   "Monday", "Tuesday",
                                              "Wednesday", "Thursday", "Friday"};

// Pads to at least two digits: 5 gives "05".
std::string two(int n) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

// Adds one to the last digit of a run of decimal digits, carrying left.
void add_one_ulp(std::string& digits) {
    // "199" becomes "200". When all digits are nines the text grows by one, "99" to "100", and
    // fixed_digits allows for that.
    for (std::size_t k = digits.size(); k-- > 0;) {
        if (digits[k] != '9') {
            ++digits[k];
            return;
        }
        digits[k] = '0';
    }
    digits.insert(0, "1");
}

// The absolute value of a number text with `decimals` fraction digits
// ("%.*f" without the sign), rounded half away from zero. Plain decimal
// texts are worked on digit by digit, so a value with more digits than a
// double holds (a NUMERIC(38,20) column) shows exactly the digits it has;
// texts with an exponent go through a double. percent multiplies by 100.
std::string fixed_digits(std::string_view value, int decimals, bool percent, bool& negative) {
    std::string digits;
    scan_number(trim_blanks(value), true, digits);
    negative = !digits.empty() && digits.front() == '-';
    // An exponent would have to be resolved before digits could be cut, so these texts lose the
    // exactness of the path below.
    if (digits.find_first_of("eE") != std::string::npos) {
        double v = to_double(digits) * (percent ? 100 : 1);
        char buf[400];
        std::snprintf(buf, sizeof buf, "%.*f", decimals, std::fabs(v));
        return buf;
    }
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) digits.erase(0, 1);
    std::size_t dot = digits.find('.');
    std::string ip = digits.substr(0, dot);
    std::string fp = dot == std::string::npos ? "" : digits.substr(dot + 1);
    // Moves the point two places right by shifting digits: "0.1234" has the parts "0" and "1234",
    // which become "012" and "3400".
    if (percent) {
        fp.append(2, '0');
        ip += fp.substr(0, 2);
        fp.erase(0, 2);
    }
    auto keep = static_cast<std::size_t>(decimals);
    // The first dropped digit alone decides. "2.345" with two decimals drops the 5 and becomes
    // 2.35, without the binary error a double could bring in.
    bool round_up = fp.size() > keep && fp[keep] >= '5';
    if (fp.size() > keep) fp.resize(keep);
    fp.append(keep - fp.size(), '0');
    std::string all = ip + fp;
    if (round_up) add_one_ulp(all);
    // The fraction is counted from the right, because a carry may have lengthened the text: 9.99
    // with one decimal goes from "99" to "100" and splits into "10" and "0".
    std::size_t int_len = all.size() - keep;
    ip = all.substr(0, int_len);
    // Drops leading zeros but leaves the last digit, so "012" becomes "12" and "000" becomes "0".
    ip.erase(0, std::min(ip.find_first_not_of('0'), ip.empty() ? 0 : ip.size() - 1));
    if (ip.empty()) ip = "0";
    return keep > 0 ? ip + "." + all.substr(int_len) : ip;
}

// A number pattern ("#,##0.00", "0%", "$#,##0") applied to a number text.
std::string apply_number_pattern(std::string_view value, std::string_view pattern) {
    // The pattern must hold at least one # or 0; both calls in format_value see to that. Whatever
    // stands before the first and after the last of them is copied as it is: "$#,##0.00" splits
    // into "$" and "#,##0.00".
    std::size_t first = pattern.find_first_of("#0");
    std::size_t last = pattern.find_last_of("#0");
    std::string prefix(pattern.substr(0, first));
    std::string suffix(pattern.substr(last + 1));
    std::string_view body = pattern.substr(first, last - first + 1);
    std::size_t point = body.find('.');
    std::string_view int_part = body.substr(0, point);
    int decimals = 0;
    if (point != std::string_view::npos)
        for (char c : body.substr(point + 1))
            if (c == '0' || c == '#') ++decimals;
    int min_int = 0;
    for (char c : int_part)
        if (c == '0') ++min_int;
    // One comma anywhere in the integer part turns on groups of three; its place does not matter.
    bool thousands = int_part.find(',') != std::string_view::npos;
    bool percent = suffix.find('%') != std::string::npos || prefix.find('%') != std::string::npos;
    bool negative = false;
    std::string digits = fixed_digits(value, decimals, percent, negative);
    std::size_t dot = digits.find('.');
    std::string ip = digits.substr(0, dot);
    std::string fp = dot == std::string::npos ? "" : digits.substr(dot);
    // Optional fraction digits ("#") drop trailing zeros.
    if (point != std::string_view::npos) {
        // fp still carries its point, hence the - 1 in the loop. With "0.0##" the value 1.5
        // arrives as ".500" and shrinks to ".5"; with "0.##" the value 2 loses all its zeros and
        // then the point.
        std::string_view fpat = body.substr(point + 1);
        int required = 0;
        for (char c : fpat)
            if (c == '0') ++required;
        while (static_cast<int>(fp.size()) - 1 > required && fp.back() == '0') fp.pop_back();
        if (fp == ".") fp.clear();
    }
    // Without a 0 in the integer part a lone zero disappears, so "#.00" shows 0.5 as ".50". With
    // "000" the value 7 is padded to "007".
    if (ip == "0" && min_int == 0) ip.clear();
    while (static_cast<int>(ip.size()) < min_int) ip.insert(0, "0");
    if (thousands) {
        // Works from the right so that each insertion leaves the places still to come unmoved:
        // "1234567" becomes "1234,567", then "1,234,567".
        for (int k = static_cast<int>(ip.size()) - 3; k > 0; k -= 3)
            ip.insert(static_cast<std::size_t>(k), ",");
    }
    std::string out = prefix + ip + fp + suffix;
    // The minus goes before the prefix, so -5 shows as "-$5.00". A value that rounds to zero gets
    // none: -0.001 with "0.00" shows "0.00".
    if (negative && (ip + fp).find_first_not_of("0.,") != std::string::npos) out.insert(0, "-");
    return out;
}

}  // namespace

// The whole text must be the number, apart from blanks around it: "12 kg" is not numeric.
bool is_numeric_text(std::string_view text) {
    std::string_view s = trim_blanks(text);
    if (s.empty()) return false;
    std::string digits;
    std::size_t used = scan_number(s, true, digits);
    return used > 0 && used == s.size();
}

// Gives the number as clean text without going through a double, so no digit is lost: " 1,234.50 "
// gives "1234.50".
std::optional<std::string> number_digits(std::string_view text) {
    std::string_view s = trim_blanks(text);
    std::string digits;
    std::size_t used = scan_number(s, true, digits);
    if (used == 0 || used != s.size()) return std::nullopt;
    return digits;
}

std::optional<double> parse_number(std::string_view text) {
    const std::optional<std::string> digits = number_digits(text);
    if (!digits) return std::nullopt;
    return to_double(*digits);
}

// Reads as far as the number goes and ignores the rest: "12 kg" gives 12 and "kg" gives 0. Commas
// end the number here, so "1,234" gives 1.
double leading_number(std::string_view text) {
    std::string_view s = text;
    while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
    std::string digits;
    if (scan_number(s, false, digits) == 0) return 0;
    return to_double(digits);
}

namespace {

// A zone after a time ("+01", "-03:30", "+00:53:28"), passed over; false
// when there is none.
bool skip_zone(std::string_view s, std::size_t& i) {
    if (i >= s.size() || (s[i] != '+' && s[i] != '-')) return false;
    // Works on a copy of the position, so i stays put unless a complete zone was read.
    std::size_t k = i + 1;
    int part = 0;
    if (!read_digits(s, k, 2, 2, part)) return false;
    for (int more = 0; more < 2 && k < s.size() && s[k] == ':'; ++more) {
        ++k;
        if (!read_digits(s, k, 2, 2, part)) return false;
    }
    i = k;
    return true;
}

// parse_date with a year of up to year_digits digits; bc: the year is of
// the era BC (a date is needed then, not a time alone); zone: a zone may
// end a date-time.
std::optional<double> read_date_text(std::string_view s, std::size_t year_digits, bool bc,
                                     bool zone) {
    std::size_t i = 0;
    int y = 0, m = 0, d = 0;
    // Four digits and a separator make it a date. Anything else falls through to the time at the
    // end: "12:30" stops after two digits.
    if (read_digits(s, i, 4, year_digits, y) && i < s.size() && (s[i] == '-' || s[i] == '/')) {
        char sep = s[i++];
        // The second separator must equal the first, so "2024-03/05" is refused.
        if (!read_digits(s, i, 1, 2, m) || i >= s.size() || s[i] != sep) return std::nullopt;
        ++i;
        if (!read_digits(s, i, 1, 2, d)) return std::nullopt;
        if (m < 1 || m > 12 || d < 1 || d > 31 || (bc && y < 1)) return std::nullopt;
        // The year 1 BC is the year 0 of the calendar serial_day counts in.
        double serial = serial_day(bc ? 1 - y : y, m, d);
        if (i == s.size()) return serial;
        if (s[i] != ' ' && s[i] != 'T') return std::nullopt;
        ++i;
        auto t = parse_time(s, i);
        if (zone) skip_zone(s, i);
        // Text left over after the time makes the whole value invalid. "2024-03-05 18:00" reads to
        // the end and gives 45356.75.
        if (!t || i != s.size()) return std::nullopt;
        return serial + *t;
    }
    if (bc) return std::nullopt;
    // The try for a year has moved i, so the time starts again from the front. A time alone gives
    // a value below 1.
    i = 0;
    auto t = parse_time(s, i);
    if (!t || i != s.size()) return std::nullopt;
    return *t;
}

}  // namespace

// Takes years of exactly four digits, and neither a zone nor an era.
std::optional<double> parse_date(std::string_view text) {
    return read_date_text(trim_blanks(text), 4, false, false);
}

std::optional<double> parse_date_order(std::string_view text) {
    std::string_view s = trim_blanks(text);
    // The infinities compare beyond every finite date, so they end up at the two ends of an order.
    if (s == "infinity") return std::numeric_limits<double>::infinity();
    if (s == "-infinity") return -std::numeric_limits<double>::infinity();
    constexpr std::string_view era_bc = " BC";
    const bool bc = s.size() > era_bc.size() && s.substr(s.size() - era_bc.size()) == era_bc;
    // The era is cut off before the date is read. "0044-03-15 BC" is read as year 44, which counts
    // as year -43.
    if (bc) s.remove_suffix(era_bc.size());
    return read_date_text(s, 9, bc, true);
}

std::string number_text(double value) {
    if (std::isnan(value)) return "";
    char buf[64];
    // Fifteen significant digits hide the binary tail of a double: the sum of 0.1 and 0.2 shows as
    // "0.3".
    std::snprintf(buf, sizeof buf, "%.15g", value);
    return buf;
}

// True for "1", "-1" and "true" in any mix of case, with blanks around it allowed. Everything else
// is unchecked, including an empty text and other numbers such as "2".
bool is_checked_text(std::string_view value) {
    std::string_view s = trim_blanks(value);
    if (s == "1" || s == "-1") return true;
    if (s.size() != 4) return false;
    std::string lower;
    for (char c : s) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return lower == "true";
}

std::string format_value(std::string_view value, std::string_view format) {
    if (format.empty() || format == "General") return std::string(value);
    // None of the format names tested below contains # or 0, so they pass this test and are
    // compared by name.
    if (format.find_first_of("#0") != std::string_view::npos &&
        format.find("Date") == std::string_view::npos) {
        if (!is_numeric_text(value)) return std::string(value);
        return apply_number_pattern(value, format);
    }
    struct named {
        const char* name;
        const char* pattern;
    };
    static const named numbers[] = {{"General Number", ""},
                                    {"Currency", "$#,##0.00"},
                                    {"Fixed", "0.00"},
                                    {"Standard", "#,##0.00"},
                                    {"Percent", "0.00%"}};
    for (const auto& n : numbers) {
        if (format != n.name) continue;
        auto v = parse_number(value);
        if (!v) return std::string(value);
        // The empty pattern must not reach apply_number_pattern. "General Number" takes the number
        // through a double instead, so "1,234.50" shows as "1234.5".
        return *n.pattern ? apply_number_pattern(value, n.pattern) : number_text(*v);
    }
    if (format == "Yes/No" || format == "True/False" || format == "On/Off") {
        auto v = parse_number(value);
        if (!v) return std::string(value);
        std::string_view f = format;
        std::size_t slash = f.find('/');
        // The word before the slash stands for any number but 0. A text such as "True" is no
        // number and has already been returned as it is.
        return std::string(*v != 0 ? f.substr(0, slash) : f.substr(slash + 1));
    }
    auto serial = parse_date(value);
    if (!serial) return std::string(value);
    // floor rather than truncation keeps the time part positive before day 0: "1899-12-29 18:00"
    // is -0.25, which splits into day -1 and 64800 seconds.
    double day = std::floor(*serial);
    int secs = static_cast<int>(std::lround((*serial - day) * 86400.0));
    int y = 1899, m = 12, d = 30;
    civil_from_serial(static_cast<long long>(day), y, m, d);
    std::string date = std::to_string(y) + "-" + two(m) + "-" + two(d);
    std::string time = two(secs / 3600) + ":" + two(secs / 60 % 60);
    if (format == "Short Date") return date;
    if (format == "Medium Date")
        return two(d) + "-" + std::string(month_names[m - 1]).substr(0, 3) + "-" + two(y % 100);
    if (format == "Long Date") {
        // The remainder of a negative day is negative in C++, so 7 is added and the remainder
        // taken again: day -1 gives 6, Friday.
        long long dow = (static_cast<long long>(day) % 7 + 7) % 7;
        return std::string(day_names[dow]) + ", " + month_names[m - 1] + " " + std::to_string(d) +
               ", " + std::to_string(y);
    }
    // Seconds are cut off here, not rounded into the minute.
    if (format == "Short Time") return time;
    if (format == "Long Time") return time + ":" + two(secs % 60);
    // An unknown format shows the text as stored, even when it is a valid date.
    return std::string(value);
}

}  // namespace vyx::platform
