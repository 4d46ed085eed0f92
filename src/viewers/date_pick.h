#pragma once
// Select Date: the start value the window opens on and the literal it
// builds, in the formats of the caller's connection (date_fmt, time_fmt,
// datetime_sep).
//
// UI thread only (reads the connection table).
#include <string>

#include "core/date_format.h"

namespace vyx {

// How the window opens for a kind ("d" date, "t" time, "s" timestamp, any
// case) and a current value.
struct date_pick_start {
    date_parts value;             // the start date and time (now when indate is no date)
    bool from_indate = false;     // indate was read as a date and time
    std::string frac = "000000";  // the fraction box
    bool date_on = false, time_on = false, frac_on = false;
    // A part can be switched only while its own box is on at opening.
    bool date_enabled = false, time_enabled = false, frac_enabled = false;
};
date_pick_start date_pick_open(const std::string& datatype, const std::string& indate, int dbnum);

// The literal for the controls' values: a timestamp as date, separator and
// time (the date alone at midnight without a fraction), then "." and the
// fraction box as typed when Fraction is on and the box is not empty; a
// time or a date alone. Another kind gives current unchanged.
std::string date_pick_format(const std::string& datatype, int dbnum, const date_parts& picked,
                             bool time_on, bool frac_on, const std::string& frac,
                             const std::string& current);

}  // namespace vyx
