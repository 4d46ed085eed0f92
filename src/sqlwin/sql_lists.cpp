/*
 * Supplies the words the SQL window offers for insertion and the text that a chosen entry inserts.
 * Loading reads the keyword file and falls back to the built-in lists when the file is missing,
 * holds no entries or fails to load.
 */
#include "sqlwin/sql_lists.h"

#include <exception>

#include "connect/profile_tables.h"
#include "core/conn_table.h"
#include "core/dirs.h"
#include "core/errors.h"
#include "core/files.h"
#include "core/startup.h"
#include "core/text_basics.h"
#include "core/utf8.h"
#include "exec/text_lines.h"
#include "odbc/value_text.h"
#include "sqltext/sql_literals.h"
#include "sqlwin/editor_keywords.h"

namespace vyx {

std::string sql_keywords_path() {
    return keyword_folder() + "/sqlkeywords.txt";
}

sql_word_lists builtin_sql_word_lists() {
    sql_word_lists out;
    // Entry 0 of the built-in lists is passed over; the words are taken from 1 on.
    for (std::size_t i = 1; i < sql_keyword_list.size(); ++i)
        if (!sql_keyword_list[i].empty()) out.keywords.push_back(sql_keyword_list[i]);
    for (std::size_t i = 1; i < sql_operator_list.size(); ++i)
        if (!sql_operator_list[i].empty()) out.operators.push_back(sql_operator_list[i]);
    return out;
}

sql_word_lists load_sql_word_lists() {
    try {
        const std::string path = sql_keywords_path();
        // A missing file becomes an empty outcome and so takes the same way to the built-in lists
        // as an empty file.
        read_outcome r = fileexists(path) ? read_file(path) : read_outcome{};
        std::vector<std::string> items = text_lines(r.text, 1000);
        for (std::string& item : items) item = trim(item);
        // A final empty line ends the file; it is no entry.
        while (!items.empty() && items.back().empty()) items.pop_back();
        if (items.empty()) return builtin_sql_word_lists();
        sql_word_lists out;
        bool ops = false;
        for (const std::string& item : items) {
            // The items are trimmed by now, so blanks around the marker do no harm. The marker is
            // no entry itself, and a second one changes nothing.
            if (item == "<opslist>") {
                ops = true;
                continue;
            }
            (ops ? out.operators : out.keywords).push_back(item);
        }
        return out;
    } catch (const std::exception& e) {
        report_error("load_keywords", e);
        return builtin_sql_word_lists();
    }
}

std::string operator_text(const std::string& entry) {
    if (entry == "<newline>") return "\r\n";
    if (entry == "<tab>") return "\t";
    return entry;
}

std::string value_insert_text(int dbnum, const std::string& entry, const std::string& kind,
                              int sql_type, bool to_date) {
    if (kind == "C") return entry;
    // The literal is made even when to_date is set, because it shows whether the value is null; a
    // null gives "IS NULL" and not a date expression.
    const std::string literal = get_sql_literal(dbnum, entry, sql_type, 0, false, false);
    if (literal == "Null") return "IS NULL";
    return to_date ? gen_to_date(dbnum, entry, true) : literal;
}

}  // namespace vyx
