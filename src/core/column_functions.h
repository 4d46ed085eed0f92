#pragma once
// Column value functions of load specs: a chain of small functions applied
// to a source column's value, for example "ucase" then "left(3)".
//
// A call is a name (any case), optionally followed by "(", at most 4
// arguments separated by "," (without regard to quotes) and ")". Inside an
// argument a word in square brackets stands for the delimiter of that word
// ([comma], [tab], [semi], ...: see delim_from_word). Lengths and positions
// count characters.
//
// UI thread only (the call parser uses split_simple).
#include <string>
#include <vector>

namespace vyx {

// The outcome of one function: the new value, or an error (then value
// holds the value given) that the loader reports instead of loading it.
struct column_value {
    std::string value;
    std::string error;  // "" on success; else "Invalid date value: ...", "Type mismatch", ...
    bool ok() const { return error.empty(); }
};

// Parses a call: name in lower case (the whole text when there is no "("),
// args[1..count] trimmed, at most max_args of them.
void parse_func_call(const std::string& call, std::string& name, int& count,
                     std::vector<std::string>& args, int max_args);

// Every "[word]" replaced by delim_from_word(word).
std::string expand_delim_words(const std::string& text);

// Applies one function call to value; source is the column's value before
// any function. Functions: lcase ucase scase left mid right nib nis date
// mask rep trans ltrim rtrim trim ifnull debrak ifempty ifblank; any other
// name leaves the value unchanged.
column_value load_apply_function(const std::string& value, const std::string& call,
                                 const std::string& source);

// For each character of from in turn, every occurrence in the current text
// replaced by the character of to at the same place (deleted when to is
// shorter).
std::string translate_chars(const std::string& text, const std::string& from,
                            const std::string& to);

}  // namespace vyx
