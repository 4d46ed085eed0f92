#pragma once
// The finishing steps that turn a fetched value into its cell text, shared
// by bound columns and SQLGetData reads.
#include <cstddef>
#include <string>

namespace vyx::odbc_detail {

// A character value: "(length)" in front with lengths and show_lengths,
// trailing blanks removed with rtrim, and for NUMERIC and DECIMAL the
// decimal separator made the system's (the point in SQL form).
void finish_char_value(std::string& value, int sql_type, const std::string& dbms, bool lengths,
                       bool rtrim, bool sql_form);
// A BIT value: one trailing zero character removed; "0"/"1" become
// "False"/"True" unless raw.
std::string bit_text(const char* data, size_t len, bool raw);
// A floating-point value: general format, "," turned "." in SQL form.
std::string float_text(double value, int digits, bool sql_form);
// The same into out, reusing its storage.
void float_text_to(std::string& out, double value, int digits, bool sql_form);

}  // namespace vyx::odbc_detail
