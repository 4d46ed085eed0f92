/*
 * Reads the system clock, renders time points as local text or calendar parts, and turns zoned
 * timestamp text into UTC. The local formatters share one conversion to broken-down time, so they
 * follow the process's time zone. The zoned reader uses only the text and calendar arithmetic, and
 * the PostgreSQL form is built on its result.
 */
#include "core/date_time.h"

#include <cstdio>
#include <ctime>
#include <string>

namespace vyx {
namespace {

std::tm local_tm(date_time t) {
    std::time_t tt = std::chrono::system_clock::to_time_t(t);
    // localtime_r fills this caller's struct, where localtime would share one static buffer
    // between threads.
    std::tm tm{};
    ::localtime_r(&tt, &tm);
    return tm;
}

// Reads n digits at text[at] as a number; -1 when they are not there.
int digits_at(const std::string& text, std::size_t at, std::size_t n) {
    if (at + n > text.size()) return -1;
    int v = 0;
    for (std::size_t k = at; k < at + n; ++k) {
        if (text[k] < '0' || text[k] > '9') return -1;
        v = v * 10 + (text[k] - '0');
    }
    return v;
}

}  // namespace

date_time zero_date() {
    using namespace std::chrono;
    return sys_days{year{1899} / December / 30};
}

date_time now() {
    return std::chrono::system_clock::now();
}

std::string format_date_time(date_time t) {
    std::tm tm = local_tm(t);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

std::string format_yyyymmdd(date_time t) {
    std::tm tm = local_tm(t);
    char buf[16];
    std::strftime(buf, sizeof buf, "%Y%m%d", &tm);
    return buf;
}

local_date to_local_date(date_time t) {
    std::tm tm = local_tm(t);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

bool utc_of_zoned(const std::string& text, std::string& utc) {
    namespace chr = std::chrono;
    // "yyyy-mm-dd hh:mm:ss": fixed places.
    static constexpr std::size_t fixed[][2] = {{0, 4}, {5, 2}, {8, 2}, {11, 2}, {14, 2}, {17, 2}};
    int part[6] = {};
    for (std::size_t i = 0; i < 6; ++i)
        if ((part[i] = digits_at(text, fixed[i][0], fixed[i][1])) < 0) return false;
    // The digit reads above fail on a text shorter than 19 characters, so these indexes lie inside
    // it. An hour of 24 and a leap second of 60 are refused.
    if (text[4] != '-' || text[7] != '-' || (text[10] != ' ' && text[10] != 'T') ||
        text[13] != ':' || text[16] != ':' || part[3] > 23 || part[4] > 59 || part[5] > 59)
        return false;
    std::size_t at = 19;
    while (at < text.size() && (text[at] == '.' || (text[at] >= '0' && text[at] <= '9'))) ++at;
    const std::string fraction = text.substr(19, at - 19);
    if (fraction == "." || fraction.find('.', 1) != std::string::npos) return false;
    if (at >= text.size() || (text[at] != '+' && text[at] != '-')) return false;
    const int sign = text[at] == '-' ? -1 : 1;
    // The zone: hours, then minutes and seconds each after a colon.
    int zone = 0;
    std::size_t p = at + 1;
    for (int unit = 3600; unit >= 1; unit /= 60) {
        const int v = digits_at(text, p, 2);
        if (v < 0) return false;
        // "+05:30" adds 5 * 3600 and 30 * 60, giving 19800 seconds; the sign is applied later to
        // the whole sum.
        zone += v * unit;
        p += 2;
        if (p == text.size()) break;
        if (unit == 1 || text[p] != ':') return false;
        ++p;
    }
    if (p != text.size()) return false;
    const chr::year_month_day day{chr::year{part[0]}, chr::month{static_cast<unsigned>(part[1])},
                                  chr::day{static_cast<unsigned>(part[2])}};
    if (part[0] < 1 || !day.ok()) return false;
    // A zone ahead of UTC shows a later clock, so its offset is subtracted: 2024-01-01 08:30:00+09
    // is 2023-12-31 23:30:00.
    const auto instant = chr::sys_days{day} + chr::hours{part[3]} + chr::minutes{part[4]} +
                         chr::seconds{part[5]} - chr::seconds{sign * zone};
    // Rounding down, not toward zero, keeps the time of day from going negative for instants
    // before 1970.
    const auto utc_day = chr::floor<chr::days>(instant);
    const chr::year_month_day ymd{utc_day};
    const chr::hh_mm_ss time{instant - utc_day};
    const int year = static_cast<int>(ymd.year());
    // The shift can leave the accepted years: 0001-01-01 00:00:00+09 falls in year 0.
    if (year < 1 || year > 9999) return false;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u %02d:%02d:%02d", year,
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    // Offsets are whole seconds, so the fraction is carried over as text and loses no digits.
    utc = buf + fraction;
    return true;
}

bool give_postgres_utc(std::string& text) {
    std::string utc;
    if (!utc_of_zoned(text, utc)) return false;
    text = utc + "+00";
    return true;
}

}  // namespace vyx
