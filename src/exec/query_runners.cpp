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
#include "odbc/odbc_state.h"

namespace vyx {
namespace {

// The failure texts every runner leaves in last_sql_error.
void record_failure(const internal_query& q, const std::string& fetch_err) {
    if (!q.ok())
        last_sql_error = "Query failed with: " + q.error();
    else if (q.cols() == 0)
        last_sql_error = "Query returned no data";
    else if (!fetch_err.empty())
        last_sql_error = "Query failed with: " + fetch_err;
    else
        last_sql_error.clear();
}

bool in_comma_list(const std::string& list, const std::string& name) {
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = list.find(',', start);
        if (iequals(trim(list.substr(start, end - start)), name)) return true;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return false;
}

void size_colinfo(int cols) {
    if (colinfo_data.empty() || cols >= colinfo_alloc) {
        colinfo_alloc = cols + 1;
        colinfo_data.assign(static_cast<size_t>(colinfo_alloc),
                            std::vector<std::string>(colinfo_max_rows + 1));
    }
    if (static_cast<int>(colinfo_names.size()) <= cols) colinfo_names.resize(cols + 1);
    for (int k = 1; k <= cols; ++k) {
        colinfo_names[static_cast<size_t>(k)] = result_cols[static_cast<size_t>(k)].name;
        colinfo_data[static_cast<size_t>(k)][1].clear();
    }
}

// The joining rules of the concatenation list.
struct piece_joiner {
    std::string width;  // "", a number, or "sqlbaseview"
    std::string fill;   // blanks left over from the previous piece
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

void trace_array_end() {
    std::string data;
    for (int k = 1; k <= std::min(colinfo_cols, 4); ++k) {
        const std::string& v = colinfo_data[static_cast<size_t>(k)][1];
        data += "(" + std::to_string(v.size()) + ")" + flatten_text(v, 20) + "+";
    }
    write_debug("disp_colinfo_array_end", "cols=" + std::to_string(colinfo_cols),
                "rows=" + std::to_string(colinfo_rows), "data=" + data, last_sql_error);
}

}  // namespace

void disp_colinfo_array(int dbnum, const std::string& sql, status_text* status,
                        const abort_button& abort, bool rtrim_values, const std::string& concat,
                        const std::string& sep, const std::string& piece_width) {
    if (debug_on)
        write_debug("disp_colinfo_array", "db=" + std::to_string(dbnum), sql, "",
                    concat.empty() ? "False" : "True", piece_width, concat);
    if (dbnum == 0) return;
    colinfo_rows = colinfo_cols = 0;
    last_sql_error.clear();
    int rows = 0;
    try {
        internal_query q(dbnum, sql, concat.empty() ? 500 : 1000000, 100000, status, abort);
        std::string err;
        if (q.ok() && q.cols() > 0) {
            size_colinfo(q.cols());
            colinfo_cols = q.cols();
            std::vector<bool> joined(static_cast<size_t>(q.cols()) + 1, false);
            for (int k = 1; k <= q.cols(); ++k)
                joined[static_cast<size_t>(k)] =
                    !concat.empty() && in_comma_list(concat, colinfo_names[static_cast<size_t>(k)]);
            std::vector<piece_joiner> joiners(static_cast<size_t>(q.cols()) + 1,
                                              piece_joiner{piece_width, ""});
            for (int r = 1; q.next(err) == fetch_row; ++r) {
                if (concat.empty() && r > colinfo_max_rows) break;
                rows = r;
                for (int k = 1; k <= q.cols(); ++k) {
                    auto& column = colinfo_data[static_cast<size_t>(k)];
                    if (!joined[static_cast<size_t>(k)]) {
                        if (r <= colinfo_max_rows)
                            column[static_cast<size_t>(r)] = row_cell(k, rtrim_values);
                        continue;
                    }
                    std::string piece = joiners[static_cast<size_t>(k)].next(row_cell(k, false));
                    column[1] = append_sep(column[1], piece, column[1].empty() ? "" : sep);
                }
            }
        }
        record_failure(q, err);
        q.close("disp_colinfo_array");
    } catch (const std::exception& e) {
        report_error("disp_colinfo_array", e);
    }
    current_host().restore_cursor();
    colinfo_rows = concat.empty() ? std::min(rows, colinfo_max_rows) : (rows > 0 ? 1 : 0);
    if (debug_on) trace_array_end();
}

std::string disp_colinfo_string(int dbnum, const std::string& sql, status_text* status,
                                const abort_button& abort, std::int32_t& rows, int& cols, bool& ok,
                                bool rtrim_values) {
    if (debug_on) write_debug("disp_colinfo_string", sql, "", "False");
    std::string text;
    if (dbnum == 0) return text;
    rows = 0;
    cols = 0;
    last_sql_error.clear();
    try {
        internal_query q(dbnum, sql, no_row_limit, 10000, status, abort);
        ok = q.ok();
        std::string err;
        if (q.ok() && q.cols() > 0) {
            cols = q.cols();
            while (!abort_flag && q.next(err) == fetch_row) {
                for (int k = 1; k <= cols; ++k) text += row_cell(k, rtrim_values) + '\x01';
                text += '\0';
                ++rows;
                current_host().pump_events();
            }
        }
        record_failure(q, err);
        if (!last_sql_error.empty()) ok = false;
        q.close("disp_colinfo_string");
    } catch (const std::exception& e) {
        report_error("disp_colinfo_string", e);
        ok = false;
    }
    current_host().restore_cursor();
    return text;
}

void disp_colinfo_array_basic(int dbnum, const std::string& sql, status_text* status,
                              const abort_button& abort, bool rtrim_values) {
    if (debug_on) write_debug("disp_colinfo_array_basic", sql);
    if (dbnum == 0) return;
    last_sql_error.clear();
    int rows = 0;
    try {
        internal_query q(dbnum, sql, 200, 10000, status, abort);
        std::string err;
        colinfo_basic_cols = std::min(q.cols(), 10);
        colinfo_basic_data.assign(11, std::vector<std::string>(11));
        while (q.ok() && q.cols() > 0 && rows < 10 && q.next(err) == fetch_row) {
            ++rows;
            for (int k = 1; k <= colinfo_basic_cols; ++k)
                colinfo_basic_data[static_cast<size_t>(k)][static_cast<size_t>(rows)] =
                    row_cell(k, rtrim_values);
        }
        record_failure(q, err);
        q.close("disp_colinfo_array_basic");
    } catch (const std::exception& e) {
        report_error("disp_colinfo_array_basic", e);
    }
    current_host().restore_cursor();
    colinfo_basic_rows = rows;
}

void get_data_cmb(int dbnum, const list_target& list, const std::string& sql,
                  const abort_button& abort, status_text* status, bool clear_list) {
    if (debug_on) write_debug("get_data_cmb", "---------->", std::to_string(dbnum), sql);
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
                if (list.add && q.cols() > 0) list.add(row_values[1]);
            q.close("get_data_cmb");
        } else {
            final_text = "Error loading drop-down list \r\n" + last_sql_error;
        }
    } catch (const std::exception& e) {
        report_error("get_data_cmb", e);
    }
    if (status) status->set_text(final_text);
    current_host().restore_cursor();
}

}  // namespace vyx
