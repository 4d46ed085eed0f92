#pragma once
// How SQLite (3.40) reads a decimal text as a REAL, and the texts that make
// it read a given double: SQLite scales the digits by a power of ten in
// long double, which rounds twice, so that it reads some texts as a
// neighbouring double, and reads some doubles between about 4e-308 and
// 8e-292 from no decimal text at all.
#include <charconv>
#include <cstddef>
#include <string>
#include <string_view>

#include "core/exact_numbers.h"  // sqlite_reads_as: the double SQLite reads from a text

namespace vyx {

// Whether SQLite, and a reader that rounds to the nearest double, both read
// text as number (the same 8 bytes).
bool sqlite_reads_back(std::string_view text, double number);

// The shortest text of a double that reads back as it, both by a reader
// that rounds to the nearest double and by SQLite, into buf (res.ptr its
// end); more digits, up to 19, where SQLite reads the shortest one as a
// neighbour. With general, in the form of chars_format::general. False
// when SQLite reads the double from no decimal text: buf then holds its 17
// digits, which a reader that rounds to the nearest double reads back as it.
bool sqlite_decimal_text(char* buf, std::size_t size, double number, bool general,
                         std::to_chars_result& res);

// Whether number is the decimal text of a double (d) that SQLite reads
// neither from it nor from any other decimal text: such a double reaches a
// SQLite column only bound as a double, or as sqlite_exact_literal.
bool sqlite_reads_no_decimal_of(std::string_view number, double& d);

// A literal SQLite reads as the double number stands for: "" where SQLite
// reads number itself as that double, or where no literal does better (a
// word, a text that is no number, a double that a decimal text reaches);
// else, for a double that SQLite reads from no decimal text, the product of
// a decimal that SQLite reads exactly and a power of two (exact in IEEE
// arithmetic), written exactly in both, so that SQLite and every reader
// that rounds to the nearest double or multiplies decimals exactly get the
// same 8 bytes: "(7.3793185900951955e-289*5.42101086242752217003726400434970855712890625e-20)".
std::string sqlite_exact_literal(std::string_view number);

}  // namespace vyx
