/*
 * Turns a template into generated text by replacing markers such as $1, $2 and $3 and resolving
 * nested $fn(...) calls. generate() takes the template whole or line by line, and change_line
 * repeats each piece per visible object or per column, filling in names and cell values before the
 * functions run on them. The delimiter and abort_flag are state of the generator shared by these
 * steps, so a <delim> line affects the lines after it. The rest supplies ready-made example
 * templates and stores a template as text together with its two settings.
 */
#include "explorer/gen_text.h"

#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "core/arrays.h"
#include "core/conn_table.h"
#include "core/errors.h"
#include "core/host.h"
#include "core/names.h"
#include "core/state.h"
#include "core/status_text.h"
#include "core/text_basics.h"
#include "core/text_scan.h"
#include "core/utf8.h"
#include "sqltext/sql_literals.h"

namespace vyx {
namespace {

// A function's result can itself contain "$fn(", which could go on forever; this bounds the rounds
// in expand_functions.
constexpr int max_expansions = 3000;
// The function name takes the first part, which leaves 19 arguments. Text beyond the twentieth
// part is dropped.
constexpr std::size_t max_parts = 20;
// The order matters: the first seven stand for grid columns 1 to 7 by position, and "$-3" must
// stay last because change_line handles it apart.
const char* const column_placeholders[] = {"$3", "$4", "$5", "$6", "$7", "$8", "$9", "$-3"};

// The number an argument starts with, rounded to a whole number (half to
// even); 0 when it does not start with one.
long long number_of(const std::string& text) {
    const char* begin = text.c_str();
    char* end = nullptr;
    const double v = std::strtod(begin, &end);
    // end equals begin when no number was read. strtod also accepts "inf" and "nan", which cannot
    // become a whole number. So "12abc" gives 12, "2.5" gives 2 and "3.5" gives 4.
    if (end == begin || !std::isfinite(v)) return 0;
    return static_cast<long long>(std::nearbyint(v));
}

// The exception is caught in change_line_function_one, where the call becomes "**err**". A missing
// length counts as 0.
std::size_t length_arg(const std::string& text) {
    const long long n = number_of(text);
    if (n < 0) throw std::invalid_argument("negative length");
    return static_cast<std::size_t>(n);
}

bool holds_column_placeholder(const std::string& text) {
    for (const char* p : column_placeholders)
        if (text.find(p) != std::string::npos) return true;
    return false;
}

std::string cell_of(const platform::grid_model& g, std::int32_t row, std::int32_t col) {
    // Columns the grid does not have read as empty, so a grid with fewer than seven columns still
    // works.
    return col <= g.col_count() ? std::string(g.cell(row, col)) : std::string();
}

}  // namespace

std::string gen_delimiter_text(const std::string& word) {
    if (word == "newline") return "\r\n";
    if (word == "comma plus newline") return ",\r\n";
    if (word == "comma") return ", ";
    if (word == "tab") return "\t";
    // "none" and unknown words both end up here.
    return "";
}

bool text_generator::is_column_mode(const std::string& tmpl) {
    return holds_column_placeholder(tmpl);
}

std::string text_generator::generate(const std::string& tmpl, const gen_source& src) {
    abort_flag = false;
    // Decided once from the whole template, so in line mode each line is treated alike, even one
    // that has no column marker itself.
    const bool column_mode = is_column_mode(tmpl);
    // The value for $0. In column mode it counts all object rows, otherwise only the visible ones;
    // without an object grid it is 0.
    long count = 0;
    if (src.objects) {
        if (column_mode) {
            count = src.objects->row_count();
        } else {
            for (std::int32_t r = 1; r <= src.objects->row_count(); ++r)
                if (src.objects->row_visible(r)) ++count;
        }
    }
    // The whole template is repeated as one block here, so its own line breaks stay as they are
    // and "<delim>" lines get no special treatment.
    if (!line_only) return change_line(tmpl, src, column_mode, count);
    // Lines may end in CR LF, LF or CR; the output's end in CR LF.
    const std::string lines = replace_all(replace_all(tmpl, "\r\n", "\n"), "\r", "\n");
    std::string out;
    bool started = false;
    std::size_t start = 0;
    // The "<=" lets a template that ends in a line break yield a last empty line, and an empty
    // template one empty line.
    while (start <= lines.size() && !abort_flag) {
        std::size_t end = lines.find('\n', start);
        const std::string line =
            lines.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // Such a line sets the delimiter for the lines that follow and produces no output:
        // "<delim>,<cr>" gives a comma and a line break.
        if (line.rfind("<delim>", 0) == 0) {
            std::string d = line.substr(7);
            d = replace_all(replace_all(replace_all(d, "<cr>", "\r\n"), "<tab>", "\t"), "<b>", " ");
            delimiter = d;
        } else {
            // The line break goes before each line but the first one written, so a leading
            // "<delim>" line leaves no blank line behind.
            if (started) out += "\r\n";
            out += change_line(line, src, column_mode, count);
            started = true;
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return out;
}

std::string text_generator::change_line(const std::string& text, const gen_source& src,
                                        bool column_mode, long count) {
    try {
        std::string t =
            replace_all(replace_all(text, "$1", src.schema), "$0", std::to_string(count));
        if (!column_mode) {
            // With no $2 there is nothing to repeat per object, so the line goes out once.
            if (t.find("$2") == std::string::npos || !src.objects) return t;
            const platform::grid_model& g = *src.objects;
            std::string buffer;
            // Position counted from 1 of the next free character. The text ends at pos - 1, which
            // is why only that much of the buffer is returned.
            std::size_t pos = 1;
            for (std::int32_t r = 1; r <= g.row_count(); ++r) {
                if (!g.row_visible(r)) continue;
                const std::string name = trim_blanks(std::string(g.cell(r, 1)));
                // The name goes in before the functions run, so that they work on the real name:
                // with "abc", $fn(ucase,$2) becomes "ABC".
                std::string piece = expand_functions(replace_all(t, "$2", name), src.dbnum);
                if (r < g.row_count()) piece += delimiter;
                buf_append(buffer, piece, pos);
                // Goes by grid row number, so a hidden row 100 gives no progress step. This is
                // also the one place in the loop where abort_flag is looked at; the text made so
                // far is kept.
                if (r % 100 == 0) {
                    if (src.stat)
                        src.stat->set_text("Processed " + std::to_string(r) + " items so far");
                    if (src.pump) src.pump();
                    if (abort_flag) break;
                }
            }
            if (src.stat) src.stat->set_text("");
            return trim_blanks(buffer.substr(0, pos - 1));
        }
        t = replace_all(t, "$2", src.object);
        if (!holds_column_placeholder(t) || !src.details) return t;
        const platform::grid_model& g = *src.details;
        std::string out;
        for (std::int32_t r = 1; r <= g.row_count(); ++r) {
            std::string piece = t;
            // Covers the first seven placeholders, $3 to $9, where index 0 ($3) reads grid column
            // 1. They are replaced in turn, so a cell value holding a later marker would have it
            // replaced too.
            for (int c = 0; c < 7; ++c)
                piece = replace_all(piece, column_placeholders[c], cell_of(g, r, c + 1));
            // Column 1 with underscores turned into hyphens: ORDER_ID becomes ORDER-ID.
            piece = replace_all(piece, "$-3", replace_all(cell_of(g, r, 1), "_", "-"));
            piece = replace_all(piece, "$n", std::to_string(r));
            piece = expand_functions(piece, src.dbnum);
            // A piece that expands to nothing is left out together with its delimiter.
            if (!piece.empty()) out += piece + delimiter;
        }
        // Each piece was given a delimiter, so the last one is cut off: "A, B, " becomes "A, B".
        if (!delimiter.empty() && out.size() >= delimiter.size() &&
            out.compare(out.size() - delimiter.size(), delimiter.size(), delimiter) == 0)
            out.erase(out.size() - delimiter.size());
        return out;
    } catch (const std::exception& e) {
        // A failing line is reported and comes out empty, while generate() carries on with the
        // next line.
        report_error("change_line", e);
        return "";
    }
}

// Resolves one call per round, the leftmost first, until none is left or the limit is reached.
std::string expand_functions(std::string text, int dbnum) {
    for (int n = 0; n < max_expansions && text.find("$fn(") != std::string::npos; ++n)
        text = change_line_function(text, dbnum);
    return text;
}

std::string change_line_function(const std::string& text, int dbnum) {
    try {
        const std::size_t at = text.find("$fn(");
        if (at == std::string::npos) return text;
        std::string t = text;
        // The first character after the bracket. For "$fn(max,3,7)" that is index 4; the closing
        // bracket is answered as 12, becomes index 11, and inner is "max,3,7".
        const std::size_t open = at + 4;
        // find_unquoted counts from 1 and answers 0 for none.
        std::size_t close = find_unquoted(t, open + 1, ")", true);
        if (close == 0) {
            // A call without its closing bracket runs to the end of the text.
            t += ")";
            close = t.size() - 1;
        } else {
            --close;
        }
        const std::string inner = t.substr(open, close - open);
        std::vector<std::string> parts;
        std::size_t from = 0;
        while (parts.size() < max_parts) {
            // The answer counts from 1, so it is also the index just after the comma. In "max,3,7"
            // the first answer is 4: the part is the 3 characters "max" and the next one starts at
            // index 4.
            const std::size_t comma = find_unquoted(inner, from + 1, ",", true);
            if (comma == 0) {
                parts.push_back(inner.substr(from));
                break;
            }
            parts.push_back(inner.substr(from, comma - 1 - from));
            from = comma;
        }
        // Fills up with empty parts, so arguments left out read as empty text.
        parts.resize(max_parts);
        // Arguments are resolved before the function that uses them. The name in part 0 is left
        // alone.
        for (std::size_t i = 1; i < parts.size(); ++i)
            if (parts[i].find("$fn(") != std::string::npos)
                parts[i] = change_line_function(parts[i], dbnum);
        const std::string value = change_line_function_one(parts[0], parts, dbnum);
        return t.substr(0, at) + value + t.substr(close + 1);
    } catch (const std::exception& e) {
        report_error("change_line_function", e);
        msgbox("Text is: " + text);
        // Replaces the whole text, not just the call; as it holds no "$fn(", the loop in
        // expand_functions ends.
        return "???????";
    }
}

std::string change_line_function_one(const std::string& name, const std::vector<std::string>& parts,
                                     int dbnum) {
    // Also covers callers that pass a shorter list: a missing argument is empty.
    const auto a = [&parts](std::size_t i) { return i < parts.size() ? parts[i] : std::string(); };
    try {
        if (name == "max") return std::to_string(std::max(number_of(a(1)), number_of(a(2))));
        if (name == "min") return std::to_string(std::min(number_of(a(1)), number_of(a(2))));
        if (name == "lcase") return lower_text(a(1));
        if (name == "ucase") return upper_text(a(1));
        if (name == "scase") return change_case(a(1), 3);
        if (name == "left") return left_chars(a(1), length_arg(a(2)));
        if (name == "right") return right_chars(a(1), length_arg(a(2)));
        if (name == "mid") {
            const long long start = number_of(a(2));
            if (start < 1) throw std::invalid_argument("position below 1");
            return mid_chars(a(1), static_cast<std::size_t>(start), length_arg(a(3)));
        }
        // With nothing to search for, the text is returned unchanged.
        if (name == "repl") return a(2).empty() ? a(1) : replace_all(a(1), a(2), a(3));
        if (name == "trim") return trim_blanks(a(1));
        if (name == "ifblank") return trim_blanks(a(1)).empty() ? a(2) : a(3);
        // An empty answer picks argument 2 and anything else argument 3; the examples rely on this
        // to write 0 for a number and '' for other types.
        if (name == "ifnum")
            return get_sql_literal_tname(dbnum, "", a(1), false, false).empty() ? a(2) : a(3);
        if (name == "ifeq") return a(1) == a(2) ? a(3) : a(4);
        // Empty text is found in any text, so an empty argument 2 picks argument 3.
        if (name == "instr") return a(1).find(a(2)) != std::string::npos ? a(3) : a(4);
        if (name == "decode") {
            // The parts move up by one: slot 0 stays empty, the name goes to slot 1 and the first
            // argument to slot 2.
            std::vector<std::string> args(parts.size() + 1);
            for (std::size_t i = 0; i < parts.size(); ++i) args[i + 1] = parts[i];
            return decode_value(args);
        }
        // An unknown function name yields its first argument unchanged.
        return a(1);
    } catch (const std::exception&) {
        // Only the failing call is marked; the text around it is still generated.
        return "**err**";
    }
}

const char* const gen_delimiter_words[5] = {"newline", "comma plus newline", "comma", "tab",
                                            "none"};

std::vector<gen_example> gen_examples(int dbnum) {
    // Null when the connection is not in use; the examples then fall back to plain $2, empty names
    // and the default statistics statement.
    const conn_info* c = conn_in_use(dbnum) ? &conns[dbnum] : nullptr;
    // The example texts name each object by its markers ($1 schema, $2 name).
    const std::string n_sql = c && !c->schema_term.empty() ? "$1.$2" : "$2";
    const std::string conn_name = c ? c->conn_name : "";
    const std::string type = c ? c->dbms_type : "";
    const std::string crlf = "\r\n";
    std::string stats_caption = "Table statistics",
                stats = "update statistics $1.$2 with fullscan;";
    // is_db2 is tested before the type code, so it wins over it. Types not listed keep the default
    // set above.
    if (c && c->is_db2) {
        stats_caption = "Runstats";
        stats = "runstats on table $1.$2 and indexes all shrlevel change;";
    } else if (type == "O") {
        stats_caption = "Analyze tables";
        stats = "analyze table $1.$2 compute statistics;";
    } else if (type == "I") {
        stats = "update statistics for table $1.$2;";
    } else if (type == "E") {
        stats = "update statistics $1.$2;";
    }
    return {
        {"Table names", n_sql},
        {"Table row counts", "Select '" + n_sql + "', count(*) from " + n_sql + ";"},
        {"Export Tables", "--vyx export,file=<table>.csv,type=csv,filemode=replace,prompt=yes" +
                              crlf + "Select * from " + n_sql + ";"},
        {"Load Tables", "--vyx load,tab=" + n_sql + ",dbs=" + conn_name +
                            ",source=table,fromtab=" + n_sql + ",fromdbs=SOURCE_DATABASE"},
        {"Compare Tables", "--vyx datacomp,tab1=" + n_sql + ",dbs1=" + conn_name + ",tab2=" +
                               n_sql + ",dbs2=COMPARE_TO_DATABASE,genscript=1,append=y,rpt=y"},
        {stats_caption, stats},
        {"Column list for Select", "Select" + crlf + "$fn(scase,$3)" + crlf + "From $1.$2", 2},
        {"Insert new row",
         "insert into $1.$2 (" + crlf + "     $3" + crlf + ") values (" + crlf +
             "      $fn(ifnum,$4,0,'')" + crlf + ")",
         1},
        {"Declare Cursor statement",
         "Declare Cursor C1 as Select " + crlf + "    $fn(scase,$3)" + crlf +
             "From $1.$2 For Read Only",
         1},
        {"Update statement (VB)",
         "recset($n).value = txt$fn(repl,$fn(scase,$3),_).Text   ' Set value of $3" + crlf +
             "tset.update"},
        {"Update statement (Cobol)",
         "EXEC SQL UPDATE $fn(ucase,$1.$2) SET" + crlf +
             "   $fn(ucase,$3)  = :TAB.$fn(repl,$fn(ucase,$3),_,-) $fn(ifeq,$7,Y,:NULLIND$n)" +
             crlf + "END-EXEC",
         1},
        {"SQL for copying tables",
         "Create Table $1.$2_new Like $1.$2;" + crlf +
             "Insert Into $1.$2_new select * from $1.$2;" + crlf,
         0, 1},
        {"HTML for table update",
         "<html><body><h2>Contents of $1.$2</h2><form>" + crlf +
             "<table border=1 bgcolor=\"#99FFFF\">" + crlf +
             "<tr><th>Column Name</th><th>Column Value</th></tr>" + crlf +
             "<tr><td>$fn(scase,$3)</td><td><input type=$fn(ifnum,$4,\"number\",\"text\") "
             "size=\"$fn(min,$5,50)\" maxlength=\"$5\" name=\"$fn(lcase,$3)\" "
             "value=\"$($fn(lcase,$3))\"></td></tr>" +
             crlf + "</table></form></body></html>"},
    };
}

// Both numbers must be single digits, because parse_gen_file reads them by position: 2, 1 and "$2"
// are stored as "21", a line break and "$2".
std::string gen_file_text(int delimiter, int repeat, const std::string& tmpl) {
    return std::to_string(delimiter) + std::to_string(repeat) + "\r\n" + tmpl;
}

// The three results are set only after all checks have passed, so on false the caller's values are
// unchanged.
bool parse_gen_file(const std::string& text, int& delimiter, int& repeat, std::string& tmpl) {
    const std::size_t eol = text.find("\r\n");
    if (eol == std::string::npos) return false;
    const std::string head = text.substr(0, eol);
    // At least two characters are needed, all of them digits; digits after the second are accepted
    // but ignored.
    if (head.size() < 2 || head.find_first_not_of("0123456789") != std::string::npos) return false;
    const int d = head[0] - '0', r = head[1] - '0';
    // The first limit matches the five entries of gen_delimiter_words, counted from 0.
    if (d > 4 || r > 1) return false;
    delimiter = d;
    repeat = r;
    // Only the first line break is taken as the end of the header, so the template keeps its own.
    tmpl = text.substr(eol + 2);
    return true;
}

}  // namespace vyx
