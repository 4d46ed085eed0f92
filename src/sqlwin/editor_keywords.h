#pragma once
// The SQL editors' keyword files and token colours.
//
// Three keyword files, one word (or phrase) per line, give the words shown
// as Keyword, Keyword2 and Keyword3: "keywords.txt", "keywords2.txt" and
// "keywords3.txt" in the user's data folder. On the first start (no
// "keywords.txt" yet) they are made from an older "vyx.ini" in the program
// folder when there is one, else from the built-in lists below.
//
// Each token class has a stored style: foreground and background colours
// (red in the lowest byte) as 32-bit values in settings section
// "SyntaxSyntax", bold and italic flags ("y"/"n") in section "Syntax".
//
// UI thread only.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vyx {

enum class token_class : std::uint8_t {
    normal,
    comment,
    string,
    number,
    keyword,
    keyword2,
    keyword3,
};
constexpr int token_class_count = 7;

// "Normal", "Comment", "String", "Number", "Keyword", "Keyword2", "Keyword3".
const char* token_class_name(token_class c);

struct token_style {
    std::uint32_t fore = 0;
    std::uint32_t back = 0xFFFFFF;
    bool bold = false;
    bool italic = false;
};

// The keyword files and whether each existed when sv_init_syntax last ran.
inline std::string keywords_file, keywords2_file, keywords3_file;
inline bool keywords_file_ok = false, keywords2_file_ok = false, keywords3_file_ok = false;

// The user's data folder that holds the keyword files.
std::string keyword_folder();

// The built-in words of keyword list 1, 2 or 3 (SQL words, functions,
// data types).
const std::vector<std::string>& builtin_keywords(int list);

// Start-up: names the files, makes them on the first start, sets the three
// flags, and stores the default styles when none are stored yet.
void sv_init_syntax();
// Converts an old keyword file ("[Keywords]", "[Keywords2]", "[Keywords3]"
// sections) into the three keyword files. Nothing when it does not exist.
// Errors: "read_keyword_file".
void read_keyword_file(const std::string& ini_path);

// The words of a keyword file, trimmed, empty lines dropped; none for a
// missing file.
std::vector<std::string> read_keyword_words(const std::string& path);

// The stored style of a class; foreground 0, background 0xFFFFFF, neither
// bold nor italic where nothing (or a text instead of a number) is stored.
token_style sv_get_style(token_class c);
// Stores one class's style.
void sv_save_color(token_class c, const token_style& style);
// Stores the default style of every class.
void sv_save_default_colors();
// The default style of a class.
token_style default_style(token_class c);

}  // namespace vyx
