/*
 * Holds the decisions behind the parameter window without touching its widgets. A picker text is
 * classified by picker_of, stripped by picker_body and, for a fixed list, cut by list_items;
 * dropdown_value then turns a stored number into one of the items. When the user presses Run,
 * check_file looks at the file values first and refuse_values at the numbers after them. Nothing
 * is kept between calls, and the connection table is only read.
 */
#include "stmttools/parm_entry.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "core/conn_table.h"
#include "core/host.h"
#include "core/text_basics.h"
#include "core/text_helpers.h"
#include "core/utf8.h"
#include "exec/parm_lists.h"
#include "odbc/parameters.h"
#include "platform/system.h"
#include "sqltext/sql_types.h"

namespace vyx {

picker_kind picker_of(const std::string& picker) {
    const std::string upper = upper_text(trim(picker));
    if (upper.empty()) return picker_kind::none;
    if (upper == "DATE") return picker_kind::date;
    if (upper == "TIME") return picker_kind::time;
    if (upper == "TIMESTAMP") return picker_kind::timestamp;
    const std::string body = picker_body(picker);
    if (body.size() >= 6 && iequals(body.substr(0, 6), "select")) return picker_kind::query;
    return picker_kind::list;
}

std::string picker_body(const std::string& picker) {
    return trim(strip_parens(trim(picker)));
}

// Quote characters stay in the piece, and a quote is closed only by the same character, so 'a,b',c
// gives 'a,b' and c. The piece after the last comma is added once the loop is done, so an empty
// body still yields one item.
std::vector<std::string> list_items(const std::string& body) {
    std::vector<std::string> items;
    std::string piece;
    char quote = 0;
    for (char ch : body) {
        if (quote) {
            if (ch == quote) quote = 0;
        } else if (ch == '\'' || ch == '"') {
            quote = ch;
        } else if (ch == ',') {
            items.push_back(strip_enclosing(piece, '"'));
            piece.clear();
            continue;
        }
        piece += ch;
    }
    items.push_back(strip_enclosing(piece, '"'));
    return items;
}

std::string dropdown_value(const std::string& value, const std::vector<std::string>& items) {
    const std::string r = trim(value);
    if (r.size() < 2 || r.front() != '<' || r.back() != '>') return r;
    const std::string inner = r.substr(1, r.size() - 2);
    if (!is_numeric_text(inner)) return "";
    const double n = std::stod(inner);
    // Over three items, <2> gives the second, while <0>, <4> and <1.5> give an empty string. The
    // range test stands before the cast, so a huge number is refused without being converted to
    // int.
    if (n < 1 || n > static_cast<double>(items.size()) || n != static_cast<int>(n)) return "";
    return items[static_cast<std::size_t>(n) - 1];
}

std::string value_hint(const std::string& type_text, int dbnum) {
    const std::string type = upper_text(type_text);
    // The table is indexed only for a connection in use; otherwise the formats are empty and the
    // separator is a blank.
    const conn_info* c = conn_in_use(dbnum) ? &conns[dbnum] : nullptr;
    const std::string date = c ? c->date_fmt : "", time = c ? c->time_fmt : "",
                      sep = c ? c->datetime_sep : " ";
    if (type == "TIME") return "Note: format of a Time literal is " + time;
    if (type == "DATE") return "Note: format of a Date literal is " + date;
    if (type == "TIMESTAMP") return "Note: format of a Timestamp literal is " + date + sep + time;
    return "Quotes are not needed when entering character parameters.";
}

std::string refuse_values(const parm_rows& rows, const std::vector<std::int16_t>& marker_types,
                          bool from_pipeline) {
    if (!from_pipeline) return "";
    // Stops at the end of the shorter list, so a row without a described marker is let through.
    // The tests use the trimmed value, but the message quotes it as typed.
    for (std::size_t i = 1; i <= rows.size() && i <= marker_types.size(); ++i) {
        if (get_type_class(marker_types[i - 1]) != 'N') continue;
        const std::string& typed = rows[i - 1].value;
        const std::string v = trim(typed);
        if (v.compare(0, file_value_marker.size(), file_value_marker) == 0) continue;
        if (typed_parm_is_null(v)) continue;
        if (!is_numeric_text(v))
            return "The value of parameter " + std::to_string(i) + " must be a number (" +
                   rows[i - 1].kind + "): \"" + typed + "\"";
    }
    return "";
}

bool check_file(const std::string& path, std::int32_t parm_size, bool checklen) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        msgbox("Cannot open file " + path + "\r\n" + platform::errno_text(errno),
               msg_icon::warning);
        return false;
    }
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        msgbox("Processing error during check_file " + ec.message(), msg_icon::warning);
        return true;
    }
    if (size == 0) {
        msgbox("File " + path + " is empty - cannot be used", msg_icon::warning);
        return false;
    }
    // A negative parm_size counts as 0, so any file that is not empty then raises the question.
    // With a size of 100, a file of 100 bytes passes and one of 101 needs a Yes.
    if (checklen && size > static_cast<std::uintmax_t>(std::max<std::int32_t>(parm_size, 0))) {
        const std::string q = "File " + path + " (" + std::to_string(size) +
                              " bytes) is larger than your parameter (" +
                              std::to_string(parm_size) + " bytes) - do you want to proceed?";
        if (ask(q, msg_buttons::yes_no, msg_answer::no, msg_icon::warning) != msg_answer::yes)
            return false;
    }
    return true;
}

}  // namespace vyx
