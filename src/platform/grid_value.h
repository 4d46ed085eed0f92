#pragma once
// Reading cell texts as numbers and dates, and showing values in a column's
// display format. Cells hold text; these give it meaning for sorting,
// calculations and display.
#include <optional>
#include <string>
#include <string_view>

namespace vyx::platform {

// True when the whole text (blanks around it allowed) is a number: a sign,
// digits with optional thousands commas, a decimal point, an exponent.
bool is_numeric_text(std::string_view text);

// The text as a number when is_numeric_text holds (commas are read as
// thousands separators).
std::optional<double> parse_number(std::string_view text);
// The number of such a text as its own digits: the sign, digits and point
// and exponent, no blanks and no thousands commas ("-1,234.50" gives
// "-1234.50").
std::optional<std::string> number_digits(std::string_view text);

// The number at the start of the text after leading blanks (sign, digits,
// point, exponent); 0 when there is none. "12abc" gives 12, "x" 0.
double leading_number(std::string_view text);

// A date or time as a serial day number (days since 1899-12-30, the time as
// the fraction): "yyyy-mm-dd", "yyyy/mm/dd", either followed by " " or "T" and
// "hh:mm[:ss[.fff]]", or a time alone.
std::optional<double> parse_date(std::string_view text);

// A date or time as the grid's date sort orders it: what parse_date reads,
// and the values a date record cannot hold as PostgreSQL writes them:
// "-infinity" and "infinity" (before and after every date), years of five
// digits and more, and dates of an era BC ("4713-01-01 BC", "0044-03-15
// 12:00:00 BC"; the year 1 BC comes just before the year 1). A zone that a
// date-time ends with ("+01", "+05:30", "+00:53:28") is passed over: the
// values of one result are in one session's zone, and the grid shows the
// others without theirs.
std::optional<double> parse_date_order(std::string_view text);

// A number as the platform writes a double: up to 15 significant digits,
// no trailing zeros ("1.5", "3", "0.3" for 0.1 + 0.2).
std::string number_text(double value);

// The value shown in a display format: number patterns built of "#", "0",
// ",", "." and "%" (with literal text around them), the named formats
// "General Number", "Currency", "Fixed", "Standard", "Percent",
// "Short Date", "Medium Date", "Long Date", "Short Time", "Long Time",
// "Yes/No", "True/False", "On/Off". An empty or "General" format, or a value
// the format does not fit, shows the value unchanged.
std::string format_value(std::string_view value, std::string_view format);

// True for "1", "-1" and "true" in any letter case: a checked check box.
bool is_checked_text(std::string_view value);

}  // namespace vyx::platform
