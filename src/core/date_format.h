#pragma once
// Dates and times as users write them: reading a date text and formatting a
// date with a format of the letters users know from the options and specs.
//
// Format letters (any case): yyyy, yy; mmmm, mmm, mm, m (month, or minutes
// right after an hour or right before a second); dddd, ddd, dd, d; hh, h;
// nn, n (minutes); ss, s; AM/PM, am/pm, A/P, a/p (12-hour clock). Text in
// double quotes and the character after "\" are copied as they are; any
// other character is copied too. Month and day names are English.
//
// Thread-safe.
#include <optional>
#include <string>

#include "core/date_time.h"

namespace vyx {

struct date_parts {
    int year = 1899, month = 12, day = 30;
    int hour = 0, minute = 0, second = 0;
    int nanos = 0;
};

// Recognised date texts, blanks around them ignored:
//   yyyy-mm-dd, yyyy/mm/dd, yyyy.mm.dd (optionally followed by a blank or
//     "T" and a time);
//   m/d/yyyy and m-d-yyyy (month first);
//   d mmm yyyy, d-mmm-yyyy, mmm d yyyy, mmm d, yyyy (month names, any case);
//   a time alone: h:nn, h:nn:ss, with a fraction after the seconds and an
//     optional AM/PM; "." also separates the parts of a time that follows
//     a date.
// Two-digit years count from 1930 to 2029. Invalid dates (31 February)
// are not recognised.
std::optional<date_parts> parse_date_text(const std::string& text);

std::string format_date_parts(const date_parts& d, const std::string& format);

// The local date and time of t.
date_parts local_parts(date_time t);

}  // namespace vyx
