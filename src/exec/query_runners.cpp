/*
 * Runs the program's own queries and hands their rows back as columns, as one delimited text, or
 * item by item to a drop-down list. Each runner creates one internal_query, tests ok(), pulls rows
 * with next() until it answers something other than fetch_row, then closes the query and restores
 * the cursor. A dbnum of 0 ends a runner before a query is made. The runners that return data
 * judge the run with failure_of, and exceptions are caught and reported inside each runner.
 */
#include "exec/query_runners.h"

#include <stdexcept>

#include "core/errors.h"
#include "core/host.h"
#include "core/options.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "core/text_helpers.h"
#include "core/utf8.h"
#include "exec/internal_query.h"
#include "odbc/fetch.h"
#include "odbc/result_buffers.h"

namespace vyx {
namespace {

// The failure text every runner answers: "" when the query ran.
std::string failure_of(const internal_query& q, const std::string& fetch_err) {
    // The order matters: a failed statement must show its own error rather than seem to lack
    // columns, and a fetch error counts only where there are columns. A result with columns but no
    // rows is a success.
    if (!q.ok()) return "Query failed with: " + q.error();
    if (q.cols() == 0) return "Query returned no data";
    if (!fetch_err.empty()) return "Query failed with: " + fetch_err;
    return "";
}

bool in_comma_list(const std::string& list, const std::string& name) {
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = list.find(',', start);
        // For the last name end is npos, and the oversized length makes substr run to the end of
        // the list. The list "id, Text" matches "text", because blanks around a name and letter
        // case are ignored.
        if (iequals(trim(list.substr(start, end - start)), name)) return true;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return false;
}

// An answer with a place for every column of the current result.
query_answer start_answer(const result_buffers& result, int cols) {
    query_answer a;
    a.cols = cols;
    a.names.reserve(static_cast<size_t>(cols));
    for (int k = 1; k <= cols; ++k) a.names.push_back(result.name(k));
    a.columns.resize(static_cast<size_t>(cols));
    return a;
}

// The joining rules of the concatenation list.
struct piece_joiner {
    std::string width;  // "", a number, or "sqlbaseview"
    std::string fill;   // blanks left over from the previous piece
    // Must be called for the pieces of one column in row order, since fill carries blanks from one
    // piece to the next. With width 10, "abc" returns "abc" and leaves 7 blanks, so a following
    // "def" returns 7 blanks and "def"; blanks owed after the last piece are not added.
    std::string next(const std::string& value) {
        if (iequals(width, "sqlbaseview")) {
            if (value.empty()) return value;
            return value.back() == '-' ? value.substr(0, value.size() - 1) : value + " ";
        }
        if (!is_numeric_text(width)) return value;
        std::string out = fill + value;
        auto w = static_cast<std::size_t>(numeric_value(width));
        std::size_t len = char_count(value);
        fill.assign(len < w ? w - len : 0, ' ');
        return out;
    }
};

void trace_array_end(const query_answer& a) {
    std::string data;
    for (int k = 1; k <= std::min(a.cols, 4); ++k) {
        const std::string& v = a.cell(k, 1);
        data += "(" + std::to_string(v.size()) + ")" + flatten_text(v, 20) + "+";
    }
    write_debug("disp_colinfo_array_end", "cols=" + std::to_string(a.cols),
                "rows=" + std::to_string(a.rows), "data=" + data, a.error);
}

}  // namespace

const std::string& query_answer::cell(int column, int row) const {
    static const std::string none;
    // The limits come from the stored values, not from cols and rows: in a joined answer rows is
    // 1, while the columns that were not joined can hold up to 500 values. A place outside them
    // gives a static empty text, so the returned reference stays valid.
    if (column < 1 || column > static_cast<int>(columns.size()) || row < 1) return none;
    const std::vector<std::string>& values = columns[static_cast<size_t>(column - 1)];
    return row > static_cast<int>(values.size()) ? none : values[static_cast<size_t>(row - 1)];
}

query_answer disp_colinfo_array(int dbnum, const std::string& sql, status_text* status,
                                const abort_button& abort, bool rtrim_values,
                                const std::string& concat, const std::string& sep,
                                const std::string& piece_width) {
    if (debug_on)
        write_debug("disp_colinfo_array", "db=" + std::to_string(dbnum), sql, "",
                    concat.empty() ? "False" : "True", piece_width, concat);
    query_answer answer;
    if (dbnum == 0) return answer;
    int rows = 0;
    try {
        internal_query q(dbnum, sql, concat.empty() ? 500 : 1000000, 100000, status, abort);
        std::string err;
        if (q.ok() && q.cols() > 0) {
            answer = start_answer(q.result(), q.cols());
            std::vector<bool> joined(static_cast<size_t>(q.cols()), false);
            for (int k = 1; k <= q.cols(); ++k) {
                const auto c = static_cast<size_t>(k - 1);
                joined[c] = !concat.empty() && in_comma_list(concat, answer.names[c]);
                // A joined column gets its one entry before the first fetch, because each piece is
                // appended to entry 0.
                if (joined[c]) answer.columns[c].emplace_back();
            }
            std::vector<piece_joiner> joiners(static_cast<size_t>(q.cols()),
                                              piece_joiner{piece_width, ""});
            for (int r = 1; q.next(err) == fetch_row; ++r) {
                // Without concat, row 501 ends the loop. With it, reading goes on for the joined
                // columns, while the others take no values after row 500.
                if (concat.empty() && r > colinfo_max_rows) break;
                rows = r;
                for (int k = 1; k <= q.cols(); ++k) {
                    const auto c = static_cast<size_t>(k - 1);
                    std::vector<std::string>& column = answer.columns[c];
                    if (!joined[c]) {
                        if (r <= colinfo_max_rows) column.push_back(q.cell(k, rtrim_values));
                        continue;
                    }
                    // Pieces are read untrimmed whatever rtrim_values says, as a blank at the end
                    // of a piece can belong to the joined text.
                    std::string piece = joiners[c].next(q.cell(k, false));
                    column[0] = append_sep(column[0], piece, column[0].empty() ? "" : sep);
                }
            }
        }
        answer.error = failure_of(q, err);
        q.close("disp_colinfo_array");
    } catch (const std::exception& e) {
        report_error("disp_colinfo_array", e);
        answer.error = e.what();
    }
    current_host().restore_cursor();
    // A joined result counts as one row however many were read: 1200 rows give 1 with concat and
    // 500 without it.
    answer.rows = concat.empty() ? std::min(rows, colinfo_max_rows) : (rows > 0 ? 1 : 0);
    if (debug_on) trace_array_end(answer);
    return answer;
}

std::string disp_colinfo_string(int dbnum, const std::string& sql, status_text* status,
                                const abort_button& abort, std::int32_t& rows, int& cols, bool& ok,
                                bool rtrim_values) {
    if (debug_on) write_debug("disp_colinfo_string", sql, "", "False");
    std::string text;
    if (dbnum == 0) return text;
    rows = 0;
    cols = 0;
    try {
        internal_query q(dbnum, sql, no_row_limit, 10000, status, abort);
        ok = q.ok();
        std::string err;
        if (q.ok() && q.cols() > 0) {
            cols = q.cols();
            // The flag is looked at before each fetch and events are handled after each row, so
            // the loop can stop between rows; those already read stay in the text.
            while (!abort_flag && q.next(err) == fetch_row) {
                for (int k = 1; k <= cols; ++k) text += q.cell(k, rtrim_values) + '\x01';
                // The text holds chr(0), so it must be taken by its size and not as a C string. A
                // row with the values 1 and a adds 1, chr(1), a, chr(1), chr(0).
                text += '\0';
                ++rows;
                current_host().pump_events();
            }
        }
        // A statement without result columns also counts as failed here, since failure_of gives a
        // text for it.
        if (!failure_of(q, err).empty()) ok = false;
        q.close("disp_colinfo_string");
    } catch (const std::exception& e) {
        report_error("disp_colinfo_string", e);
        ok = false;
    }
    current_host().restore_cursor();
    return text;
}

query_answer disp_colinfo_array_basic(int dbnum, const std::string& sql, status_text* status,
                                      const abort_button& abort, bool rtrim_values) {
    if (debug_on) write_debug("disp_colinfo_array_basic", sql);
    query_answer answer;
    if (dbnum == 0) return answer;
    try {
        internal_query q(dbnum, sql, 200, 10000, status, abort);
        std::string err;
        // The answer itself is cut to 10 columns, so the loop below runs to answer.cols and stays
        // within the places made here.
        if (q.ok() && q.cols() > 0) answer = start_answer(q.result(), std::min(q.cols(), 10));
        while (q.ok() && q.cols() > 0 && answer.rows < 10 && q.next(err) == fetch_row) {
            ++answer.rows;
            for (int k = 1; k <= answer.cols; ++k)
                answer.columns[static_cast<size_t>(k - 1)].push_back(q.cell(k, rtrim_values));
        }
        answer.error = failure_of(q, err);
        q.close("disp_colinfo_array_basic");
    } catch (const std::exception& e) {
        report_error("disp_colinfo_array_basic", e);
        answer.error = e.what();
    }
    current_host().restore_cursor();
    return answer;
}

void get_data_cmb(int dbnum, const list_target& list, const std::string& sql,
                  const abort_button& abort, status_text* status, bool clear_list) {
    if (debug_on) write_debug("get_data_cmb", "---------->", std::to_string(dbnum), sql);
    // Clearing comes before the connection check, so with clear_list and no connection the list
    // ends up empty instead of keeping old items.
    if (clear_list && list.clear) list.clear();
    if (dbnum == 0) return;
    const std::string getting = "Getting drop-down data for dropdown list....";
    if (status) status->set_text(getting);
    std::string final_text;
    try {
        internal_query q(dbnum, sql, max_rows, fetch_rows, status, abort);
        if (q.ok()) {
            if (status) status->set_text(getting);
            std::string err;
            while (q.next(err) == fetch_row)
                if (list.add && q.cols() > 0) list.add(q.result().value(1));
            q.close("get_data_cmb");
        } else {
            final_text = "Error loading drop-down list \r\n" + q.failure();
        }
    } catch (const std::exception& e) {
        report_error("get_data_cmb", e);
    }
    // final_text is still empty after a run without an error, which takes the "Getting" message
    // off the status line.
    if (status) status->set_text(final_text);
    current_host().restore_cursor();
}

}  // namespace vyx
