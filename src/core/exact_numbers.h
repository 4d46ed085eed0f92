#pragma once
// Numbers written in decimal, held exactly: reading one from its text,
// comparing two, and what a column of a declared exact type keeps of one
// (how many digits and decimals, or SQLite's numeric affinity, which makes
// a text a REAL where it is no 64-bit integer).
//
// Pure functions of their arguments.
#include <cstdint>
#include <string>
#include <string_view>

namespace vyx {

// A number's value: 0.digits times ten to the power point, digits without
// leading or trailing zeros (none for zero, which has no sign).
struct exact_number {
    bool negative = false;
    std::string digits;
    long long point = 0;

    // The digits before the point and after it (both 0 for zero).
    long long whole_digits() const;
    long long decimals() const;
};

// The number a text writes in decimal, with or without an exponent ("-1.50",
// "+.5", "1e-300"); false for any other text (NaN, an infinity, words).
bool parse_exact(std::string_view text, exact_number& n);

// -1, 0 or 1 as a is below, equal to or above b.
int compare_exact(const exact_number& a, const exact_number& b);

// The number a double is, as the shortest text that reads back as it: the
// value a client of the database shows of it. False for an infinity or
// NaN.
bool exact_of_double(double value, exact_number& n);

// What a column keeps of an exact number.
struct exact_room {
    enum class kind : std::uint8_t {
        any,            // every number as it is given (or the column is no number column)
        decimal,        // at most scale decimals and precision digits (precision 0: any)
        sqlite_number,  // SQLite's INTEGER or NUMERIC affinity
    };
    kind what = kind::any;
    long precision = 0;
    long scale = 0;
    std::string type;  // the column's type as declared, for messages
};

// The double SQLite (3.40) reads from a decimal text
// ([+-]digits[.digits][e[+-]digits], no blanks): it keeps 19 significant
// digits and scales them by a power of ten in long double, which rounds
// twice, and below about 1e-290 divides by 1e308 once more. It is not the
// nearest double for every text: 701.80727306 reads as its neighbour.
double sqlite_reads_as(std::string_view text);

// Whether a finite double is the number text writes to the place of the
// text's last digit other than 0 ("0.1" and "0.1000000000000000055" are
// both the double 0.1; "0.10000000000000001" is too, "0.1000000000000001"
// is not); false for a text that is no number.
bool double_keeps_text(double value, std::string_view text);

// Whether a SQLite column of numeric affinity keeps every number of a
// declared precision and scale: it keeps a 64-bit integer, and a REAL's
// 15 significant digits.
bool sqlite_keeps_exact(long precision, long scale);

// "" when a column of room keeps the number text is as that number (or text
// is no number, which the database then takes or refuses itself); else why
// it would not, in the words of the error file ("is 1.25, which has more
// decimals than ...").
//
// A SQLite column of numeric affinity is judged by the value SQLite stores
// from the text (a 64-bit integer as it is, any other number as the double
// sqlite_reads_as gives, made an integer where it is a whole one): it keeps
// the number when that value, rounded to the place of the text's last
// digit other than 0, is the text's number, so a text of more digits than
// a double holds is refused only where they are not that double's. The
// reason names what SQLite stores ("the integer 1", "the floating-point
// number 0.1", "an infinity").
std::string exact_change(std::string_view text, const exact_room& room);

}  // namespace vyx
