#pragma once
// Generate Text's template language: a template expanded once per object
// of the explorer's object list ("$2"), or once per row of its detail grid
// ("$3" .. "$9", "$-3", "$n"), with "$1" the schema and "$0" the item
// count; items joined by a delimiter; "Line only" expands each template
// line by itself and takes "<delim>" lines as a change of delimiter; and
// "$fn(name,args...)" calls (max, min, lcase, ucase, scase, left, right,
// mid, repl, trim, ifblank, ifnum, ifeq, instr, decode). A faulty call
// gives "**err**" at its place and the rest is still generated.
//
// UI thread only.
#include <functional>
#include <string>
#include <vector>

#include "platform/grid_model.h"

namespace vyx {

class status_text;

// The delimiter a window option stands for: "newline", "comma plus
// newline", "comma", "tab", "none".
std::string gen_delimiter_text(const std::string& word);

struct gen_source {
    std::string schema;                             // "$1"
    std::string object;                             // "$2" in column mode
    const platform::grid_model* objects = nullptr;  // the explorer's object list
    const platform::grid_model* details = nullptr;  // its detail grid
    int dbnum = 0;                                  // for ifnum
    status_text* stat = nullptr;
    std::function<void()> pump;  // lets the windows run (every 100 items)
};

class text_generator {
  public:
    std::string delimiter = "\r\n";
    bool line_only = true;

    // The whole template expanded; a "<delim>" line (Line only) changes
    // delimiter for the lines after it and keeps it.
    std::string generate(const std::string& tmpl, const gen_source& src);
    // One line (or the whole template) expanded for all items.
    std::string change_line(const std::string& text, const gen_source& src, bool column_mode,
                            long count);

    // The template is in column mode.
    static bool is_column_mode(const std::string& tmpl);
};

// A built-in example template: its caption, text (lines joined by CR LF)
// and the options it selects (delimiter option 0-4, repeat option 0 "Line
// only" or 1 "Entire Text").
struct gen_example {
    std::string caption;
    std::string text;
    int delimiter = 0;
    int repeat = 0;
};
// The examples for connection dbnum (its schema term and DBMS type).
std::vector<gen_example> gen_examples(int dbnum);

// The delimiter options' words, in option order.
extern const char* const gen_delimiter_words[5];

// A ".gen" file: the delimiter and repeat options as two digits on the
// first line, then the template. parse_gen_file is false (outputs left as
// they were) for a text of another form.
std::string gen_file_text(int delimiter, int repeat, const std::string& tmpl);
bool parse_gen_file(const std::string& text, int& delimiter, int& repeat, std::string& tmpl);

// The text with its first "$fn(" call replaced by its value.
std::string change_line_function(const std::string& text, int dbnum);
// The value of one function: parts[0] is the name, parts[1..19] its
// arguments.
std::string change_line_function_one(const std::string& name, const std::vector<std::string>& parts,
                                     int dbnum);
// Every "$fn(" call of one item's text expanded (at most 3000 expansions).
std::string expand_functions(std::string text, int dbnum);

}  // namespace vyx
