#pragma once
// Dates of the shared state. The zero date is 30 December 1899, midnight,
// the starting value of every date variable.
#include <chrono>
#include <string>

namespace vyx {

using date_time = std::chrono::system_clock::time_point;

date_time zero_date();
date_time now();
// Local time as "yyyy-mm-dd hh:mm:ss", the program's date and time display.
std::string format_date_time(date_time t);
// Local date as "yyyymmdd".
std::string format_yyyymmdd(date_time t);

struct local_date {
    int year = 0, month = 0, day = 0;
};
local_date to_local_date(date_time t);

// The timestamp text "yyyy-mm-dd hh:mm:ss[.f]" followed by its zone
// ("+09", "-03:30", "+00:19:32") as the same instant in UTC, without a
// zone; false (utc untouched) for any other text or a year outside 1 to
// 9999.
bool utc_of_zoned(const std::string& text, std::string& utc);

// A timestamp text with its zone (as utc_of_zoned reads it) made the text
// a PostgreSQL timestamp column takes for the same instant: its UTC time
// followed by "+00". A timestamp with time zone reads that instant; one
// without, which drops a zone it is given and keeps the digits before it,
// holds the UTC wall-clock time, as it does for the instants of every
// source. False, and the text left as it is, for any other text.
bool give_postgres_utc(std::string& text);

}  // namespace vyx
