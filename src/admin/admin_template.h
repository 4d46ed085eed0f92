#pragma once
// Template expansion of the admin definitions: value tags, conditions,
// template functions, sub-object pieces and escape tags; the value formats
// and template functions; the list of generated statements.
//
// Substituted values are literal: a value taken by a tag, a function's
// result or a sub-object's text is never scanned again for tags, "$fn(",
// braces, brackets or escape tags, so text read from the database can never
// run a function or a query.
//
// UI thread only.
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "sqltext/naming_rules.h"

namespace vyx {

struct admobj;
struct admparm;

// The control bytes that template and definition text use as separators
// (values, sub-object parts, grid cells and rows; "<c>" becomes c3 and
// "<del>" c4), and the byte that escapes any of them in a substituted value.
namespace adm_marks {
inline constexpr char c1 = '\x01', c2 = '\x02', c3 = '\x03', c4 = '\x04', esc = '\x05';
}

// A query row that "<Qn.col>" tags read: its column names and values (both
// 1-based) and its column count. The row is the reader's own copy, never a
// statement's buffer; each read of an object's values holds its own.
struct adm_row {
    std::vector<std::string> names;
    std::vector<std::string> values;
    int count = 0;
};

// What a template's last query-column reference read: the query and the
// column (0 when the column was not found) and the format it named.
struct adm_qref {
    int qno = 0;
    int colno = 0;
    std::string format;
};

struct adm_gen_options {
    int query_no = 0;
    admparm* ctx_parm = nullptr;
    bool only_parent_tags = false;
    bool keep_c = false;
    int level = 1;
    // The row "<Qn.col>" tags take their values from; none: the tags find
    // no column.
    const adm_row* row = nullptr;
    // Where the expansion tells what its last query-column reference read;
    // none: not told.
    adm_qref* qref = nullptr;
};

// Names the template writes (the "*" format, tabname, "<dot>") follow
// names: the rules of the run or command that expands it, taken as it
// began, so that every object of one run is named alike.
std::string adm_gen_sql_obj(const naming_rules& names, int dbnum, const std::string& tmpl,
                            admobj* obj, bool& any_blank, bool& any_unchanged,
                            const adm_gen_options& opt = {});
// The same without the flags.
std::string adm_gen(const naming_rules& names, int dbnum, const std::string& tmpl, admobj* obj,
                    const adm_gen_options& opt = {});

// Whether the condition holds. A condition with no operator this knows
// holds, and sets unknown (when given): a "[cond,then,else]" construct with
// it is left as it stands.
bool adm_check_cond(const std::string& cond, bool* unknown = nullptr);

// The format names adm_format has told of as not existing (each is told
// once: the batch log, and the trace while debugging).
inline std::set<std::string> adm_unknown_formats_told;
// A value in the named format; an unknown format leaves it unchanged and
// is told of (adm_unknown_formats_told).
std::string adm_format(const naming_rules& names, int dbnum, const std::string& value,
                       const std::string& format, const admparm* parm);
// A template function: args[0] is the name, the rest its arguments.
std::string adm_do_func(const naming_rules& names, int dbnum, const std::vector<std::string>& args);

std::string adm_do_colpos(std::string& text);

// One generated statement.
struct genned_sql {
    std::string text;
    std::string kind;
    long ref_no = 0;
    int row_no = 0;
    int col_no = 0;
    std::string result;
};

// Appends the statements of text (split at chr(4)) to stmts; an empty text
// or "." adds nothing, nor does a text equal to the last entry.
void adm_sqlline(std::vector<genned_sql>& stmts, const std::string& text, const std::string& kind,
                 long ref_no, int row_no, int col_no);
// The statements as one text: ";" and CR LF after each statement, comment
// blocks (kind "c") set off by an empty line. remove_db2: a leading "db2 "
// of each statement is dropped.
std::string adm_genned_sql_text(const std::vector<genned_sql>& stmts, bool remove_db2);

}  // namespace vyx
