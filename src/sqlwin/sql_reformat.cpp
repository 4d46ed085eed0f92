/*
 * Formats or unformats a list of statements one by one and joins the results with CR LF into one
 * new text. The outcome has replace set just when the whole run finished; with no statements, too
 * many, or an abort, it carries messages and no text.
 */
#include "sqlwin/sql_reformat.h"

#include "core/sql_lines.h"
#include "core/text_basics.h"
#include "core/text_helpers.h"
#include "core/utf8.h"
#include "sqltext/sql_format.h"

namespace vyx {
namespace {

bool ends_with_semicolon(const std::string& text) {
    const std::string t = trim(text);
    return !t.empty() && t.back() == ';';
}

// One statement unformatted; kept as it was when a "--" comment or the
// length limit stands in the way (kept is then set).
std::string unformat_one(const std::string& stmt, bool& kept) {
    // If stripping comments changes nothing, there is no "--" comment. Otherwise joining the lines
    // would put the code after the comment inside it.
    if (strip_dash_comments(stmt) != stmt) {
        kept = true;
        return stmt;
    }
    std::string one = compact_sql(stmt, 0, false);
    // The limit is tested on the compacted form, so a long statement that shrinks below it is
    // still unformatted.
    if (char_count(one) > unformat_max_len) {
        kept = true;
        return stmt;
    }
    return one;
}

}  // namespace

reformat_outcome reformat_statements(const std::vector<std::string>& stmts,
                                     const std::string& source, int dbnum, bool format,
                                     const std::function<bool()>& go_on) {
    reformat_outcome out;
    const std::string verb = format ? "formatted" : "unformatted";
    if (stmts.empty()) {
        out.status = "No SQL statement found: text not " + verb;
        return out;
    }
    if (stmts.size() > static_cast<std::size_t>(reformat_max_stmts)) {
        out.status = "SQL not " + verb;
        out.warning = "VYX can " + std::string(format ? "format" : "unformat") + " at most " +
                      std::to_string(reformat_max_stmts) +
                      " statements at a time. Select fewer statements; your text is unchanged.";
        return out;
    }
    std::string result, last_msg;
    bool kept = false;
    for (const std::string& s : stmts) {
        std::string item = ltrim_white(s);
        if (format) {
            std::string msg;
            item = format_sql(dbnum, item, msg);
            last_msg = msg;
        } else {
            item = unformat_one(item, kept);
        }
        // Several statements need a separator to remain apart; a single one is dealt with after
        // the loop.
        if (stmts.size() > 1) item += ";";
        result = result.empty() ? item : result + crlf + item;
        // Leaving here keeps replace false and drops the statements already done, so the source is
        // not half changed.
        if (go_on && !go_on()) {
            out.status = format ? "Format aborted" : "Unformat aborted";
            return out;
        }
    }
    // A single statement gets its semicolon back if the source ended with one, and no second one
    // if the result already has it.
    if (stmts.size() == 1 && ends_with_semicolon(source) && !ends_with_semicolon(result))
        result += ";";
    out.replace = true;
    out.text = result;
    if (format)
        out.status = last_msg.empty() ? "SQL Formatted" : last_msg;
    else
        out.status = kept ? "SQL Unformatted (statements with \"--\" comments left as they were)"
                          : "SQL Unformatted";
    return out;
}

}  // namespace vyx
