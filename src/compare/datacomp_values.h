#pragma once
// How the data compare decides that two rows belong together and that two
// values are the same: key order, the canonical form of a value by its
// column's type, the comparison of one row pair, long values kept in files,
// and the first differing character of two texts.
//
// Values travel as the driver's text with their kind beside them: a NULL is
// known by its indicator, never by a display text, so a real value "(null)"
// stays a value. A number its driver handed over exactly travels as that
// number too, and is compared as it is, not read back from its text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "odbc/fetch.h"
#include "odbc/native_value.h"

namespace vyx {

// One fetched value.
class dc_value {
  public:
    dc_value() = default;
    // A value of the text, with the number it stands for when its driver
    // gave one.
    explicit dc_value(std::string text, native_value number = {})
        : number(number), text_(std::move(text)) {}

    bool null = false;  // SQL NULL
    bool file = false;  // a long value kept in the file named by text
    // A blob of a column its driver reads as text (a SQLite column of no
    // declared type): text holds its bytes' hexadecimal digits.
    bool bytes = false;
    // The number text stands for, as its driver gave it (kind none when
    // there is none, or only the text is known): the same value as text.
    native_value number;

    // The driver's text; the file's path for a long value in a file. A
    // number fetched without its text gets it here, made from the number
    // as the fetch makes it, when first asked: most values compare equal
    // by their numbers, and only those shown or written need their texts.
    const std::string& text() const {
        if (text_later_) make_text();
        return text_;
    }
    // The bytes the value holds now (its text so far; none for a number
    // whose text is left for later).
    std::size_t held_bytes() const { return text_.size(); }
    // The text, to be changed.
    std::string& text_to_change() {
        if (text_later_) make_text();
        return text_;
    }
    // Takes the fetched text (swapping it with fetched). later: the fetch
    // left the text of the number for later (fetch_options::
    // number_texts_later), and fetched is empty; form: how the fetch
    // makes it (later_text_of the column).
    void take_fetched(std::string& fetched, bool later, later_text form = later_text::bound) {
        text_.swap(fetched);
        text_later_ = later;
        form_ = form;
    }

  private:
    void make_text() const;

    mutable std::string text_;
    mutable bool text_later_ = false;
    later_text form_ = later_text::bound;
};

// A row of one side, 1-based (element 0 unused).
using dc_row = std::vector<dc_value>;

// A result column of one side.
struct dc_column {
    std::string name;
    std::string type;  // type name as the database reports it
    // get_type_class of the type ('N' numeric, 'C' character, ...).
    char type_class = 'C';
    // The ODBC type code of the side's result column (0 until the side's
    // SELECT is open): how the value was fetched.
    int sql_type = 0;
    // How the values take their canonical form, worked out from type when
    // first asked (-1 until then).
    mutable std::int8_t value_form = -1;
    // What the values are (a number, a truth value, a date ...), worked out
    // from sql_type and type once sql_type is known (-1 until then).
    mutable std::int8_t value_class = -1;
    // Trailing blanks count for nothing when the column's own DBMS compares
    // its texts (text_rule_of); set with sql_type.
    bool blanks_ignored = false;
    // A binary column whose values come with their storage class (SQLite's
    // declared BLOB): a value that is no bytes is a text or a number; set
    // with sql_type.
    bool values_classed = false;
    // The name as SQL text, quoted for its connection once as the run
    // began: every statement of a script names the column alike.
    std::string sql_name{};
};

// How a DBMS treats the trailing blanks of a column's texts.
struct dc_text_rule {
    // A CHAR(n): its value is its text without the blanks that pad it to n
    // (the value the DBMS compares, and casts to other text types). The
    // drivers differ in whether they hand the pad over: PostgreSQL's pads,
    // MariaDB's does not.
    bool padded = false;
    // Its comparisons ignore trailing blanks: a CHAR's everywhere, and on
    // MariaDB every text, whose PAD SPACE collations (all its default ones)
    // compare 'ab' and 'ab ' alike. SQLite compares texts byte by byte;
    // PostgreSQL counts them in every other text, and so does MySQL, whose
    // default collations are NO PAD since 8.0.
    bool blanks_ignored = false;
};

// The rule of a result column of the ODBC type code sql_type on the
// connection's DBMS.
dc_text_rule text_rule_of(int dbnum, int sql_type);

// The text without its trailing blanks (U+0020).
std::string_view without_trailing_blanks(std::string_view text);

// Compare modes: 0 by character codes (case counts), 1 without regard to case.
enum dc_mode : int { dc_binary = 0, dc_text = 1 };

// -1, 0 or 1. Texts compared in the mode; by character codes in mode 0.
int compare_texts(std::string_view a, std::string_view b, int mode);

// Two decimal numbers exactly, as written ("-12.50", "1e3", "-1.5E-7":
// never through a floating-point value); false in ok when either is not a
// number.
int compare_decimals(const std::string& a, const std::string& b, bool& ok);

// Orders two key values: NULL before every value; class 'N' exactly as
// decimals (a text that is not a number after every number, such texts
// among themselves as texts); class 'S' (dates and times) in the one form
// compare_rows gives them, so that 2024-01-01 and 2024-01-01 00:00:00,
// .5 and .500000 are one key, in time order; any other class as texts in
// the mode, with blanks_ignored without their trailing blanks.
int compare_keys(const dc_value& a, const dc_value& b, char key_class, int mode,
                 bool blanks_ignored = false);

// The one class by which a key column's values of both sides are ordered
// and matched, from the key classes of the two sides' columns: numbers
// ('N') only when both are numbers, dates and times ('S') only when both
// are; else texts, since a number on one side and a text on the other
// match as the text the number is written as.
char merge_key_class(char class1, char class2);

// The key class of one side's column once its result type is known: 'S'
// for a date, a time or a timestamp (whatever code its driver gives it),
// else get_type_class of the result type.
char key_class_of(const dc_column& column);

// The canonical text of a value of the named type: trailing decimal zeros
// of numeric types dropped, date and timestamp separators made one form and
// a zero time part dropped, intervals simplified; with nulls_as_empty the
// null texts of other types become empty. length: the result's length for
// dates and timestamps, else 0.
std::string normalise_value(const std::string& value, const std::string& type_name, int& length,
                            bool nulls_as_empty = false);

// Two files byte by byte: "" when equal, else why not ("Files are different
// size (a,b)", "Files are different at byte n", "Unable to open path").
std::string lob_compare(const std::string& file1, const std::string& file2, std::int64_t& size);

// 1-based position of the first differing character of two UTF-8 texts (the
// shorter length + 1 when one text begins the other; 0 when equal). Without
// case_sensitive, characters are compared in lower case.
std::int32_t first_diff_pos(const std::string& a, const std::string& b, bool case_sensitive);

// Compared-column positions: per position p (0-based) the column number of
// each side (1-based), 0 where the side has no compared column.
struct dc_position {
    int col1 = 0, col2 = 0;
};

// The outcome of comparing one row pair.
struct dc_row_result {
    std::string code;         // "ok", "notok", "tab1", "tab2", "none"
    std::string status_text;  // "", "Rows are different", "Row not in table 2", ...
    std::string detail;       // CRLF "column=..." per differing position
    bool insert = false, remove = false, update = false;
    // Compared without regard to case with a script asked for: per position,
    // texts the compare holds the same that differ in case. The script sets
    // them too (update is set), so that it makes the tables the same; the
    // verdict stays the compare's. Empty when there are none.
    std::vector<char> case_only;
};

struct dc_row_rules {
    int mode = dc_text;
    bool ignore_tstamp_scale = false;
    bool nulls = false;  // NULL and the empty text count as the same
    int genscript = 0;
    // The side (1 or 2) whose DBMS's rules decide whether two texts are the
    // same (trailing blanks): the side the script changes, side 2 without
    // a script. What that DBMS holds equal needs no change there.
    int target = 2;
    std::string null_display = "(null)";  // how a NULL is shown in the detail text
};

// The truth value (1 or 0) of a value of a boolean column, whatever words
// its driver writes it in; -1 for a column of another kind or a value that
// is no truth value.
int column_truth(const dc_column& column, std::string_view value);

// Whether the column holds timestamps (a date and a time of day).
bool is_timestamp_column(const dc_column& column);

// Compares the pair position by position. Values are compared as what their
// columns hold: numbers as numbers (exactly; a floating column's values as
// the floating-point values they are, -0 apart from 0), truth values as
// truth values (1, t, true and True alike), dates and times in one form
// (a fraction of a second without its trailing zeros), other values as
// texts in the rules' mode, without their trailing blanks where the target
// column's DBMS ignores them (dc_column::blanks_ignored). differs gets one flag per
// position (positions a side does not map stay false).
dc_row_result compare_rows(bool has1, bool has2, const dc_row& r1, const dc_row& r2,
                           const std::vector<dc_position>& positions,
                           const std::vector<dc_column>& cols1, const std::vector<dc_column>& cols2,
                           const dc_row_rules& rules, std::vector<char>& differs);

}  // namespace vyx
