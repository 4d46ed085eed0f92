// The load run: multi-row inserts and how a failed one is sent again.
#include "loader/load_runner.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string_view>

#include "catalog/catalog_state.h"
#include "catalog/colinfo.h"
#include "catalog/primary_key.h"
#include "core/batch_log.h"
#include "core/conn_lookup.h"
#include "core/conn_table.h"
#include "core/errors.h"
#include "core/files.h"
#include "core/host.h"
#include "core/names.h"
#include "core/options.h"
#include "core/phase_timer.h"
#include "core/sql_lines.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "core/text_helpers.h"
#include "core/type_text.h"
#include "core/utf8.h"
#include "exec/do_sql.h"
#include "exec/marker_subst.h"
#include "exec/reexec.h"
#include "loader/load_column_spec.h"
#include "loader/load_create.h"
#include "loader/load_files.h"
#include "loader/load_options.h"
#include "loader/load_source.h"
#include "loader/load_spec.h"
#include "loader/load_text.h"
#include "odbc/columns.h"
#include "odbc/fetch.h"
#include "odbc/odbc_state.h"
#include "odbc/parameters.h"
#include "odbc/prepare.h"
#include "odbc/transactions.h"
#include "odbc/wait.h"
#include "sqltext/ident_quote.h"
#include "sqltext/type_list.h"

namespace vyx::load_engine {

// The rows of a and b (each in the file's order) in the file's order.
std::vector<load_row> merged(std::vector<load_row>& a, std::vector<load_row>& b) {
    std::vector<load_row> all;
    all.reserve(a.size() + b.size());
    std::merge(std::make_move_iterator(a.begin()), std::make_move_iterator(a.end()),
               std::make_move_iterator(b.begin()), std::make_move_iterator(b.end()),
               std::back_inserter(all),
               [](const load_row& x, const load_row& y) { return x.row < y.row; });
    return all;
}

// One element more of a PostgreSQL array literal (out holds "{" and the
// elements before): NULL bare, any other value quoted, its backslashes and
// double quotes escaped, so that no value reads as NULL, a separator or a
// nested array.
void add_array_element(std::string& out, const parm_value& v) {
    if (out.size() > 1) out += ',';
    if (v.is_null) {
        out += "NULL";
        return;
    }
    out += '"';
    // The runs between the characters to escape go in whole. Searched for
    // by one comparison a character: find_first_of of a set searches the
    // set once for every character of the value.
    const auto escaped = [](char c) { return c == '"' || c == '\\'; };
    const char* from = v.text.data();
    const char* const end = from + v.text.size();
    for (const char* at = std::find_if(from, end, escaped); at != end;
         at = std::find_if(from, end, escaped)) {
        out.append(from, at);
        out += '\\';
        out += *at;
        from = at + 1;
    }
    out.append(from, end);
    out += '"';
}

std::vector<parm_value> column_arrays(const std::vector<const load_row*>& rows, int columns) {
    static const parm_value null_value = [] {
        parm_value v;
        v.is_null = true;
        return v;
    }();
    std::vector<parm_value> arrays(static_cast<size_t>(columns) + 1);
    for (size_t i = 1; i < arrays.size(); ++i) {
        std::string& out = arrays[i].text;
        // Room for the elements unescaped, each quoted with its comma.
        std::size_t room = 2;
        for (const load_row* r : rows)
            room += (i < r->values.size() ? r->values[i].text.size() : 0) + 4;
        out.reserve(room);
        out = "{";
        for (const load_row* r : rows)
            add_array_element(out, i < r->values.size() ? r->values[i] : null_value);
        out += '}';
    }
    return arrays;
}

load_row load_batcher::take_row() {
    if (spare_rows_.empty()) return load_row{};
    load_row r = std::move(spare_rows_.back());
    spare_rows_.pop_back();
    if (spare_rows_.size() >= prefetch_rows_ahead)
        prefetch_row(spare_rows_[spare_rows_.size() - prefetch_rows_ahead]);
    r.row = 0;
    r.text.clear();
    r.text_cols.clear();
    r.stored = false;
    // The values are set again for each row (load_mapper::map_row); their
    // texts keep their buffers.
    return r;
}

void load_batcher::send_row(load_row& r) {
    if (x_.stopping()) {
        out_.leave_unsent(r);
        return;
    }
    bool plain = batch_size_ > 1;
    std::size_t bytes = 0;
    for (size_t i = 1; plain && i < r.values.size(); ++i) {
        plain = !r.values[i].from_file;
        bytes += r.values[i].text.size();
    }
    // A batch holds its rows' values once more (PostgreSQL's arrays) and
    // goes as one statement, which the target takes up to its limit: long
    // rows go alone, and a batch is sent before it grows past its share.
    const std::size_t most =
        t_.value_limit > 0 ? std::min(batch_bytes_most, t_.value_limit / 2) : batch_bytes_most;
    if (plain && bytes > most / 8) plain = false;
    if (plain && batch_bytes_ + bytes > most) flush_batch();
    if (!plain) {
        flush_batch();
        conf_.settle(r, execute_row(r));
        out_.commit_rule(r.row);
        return;
    }
    batch_bytes_ += bytes;
    if (conf_.is_repeat(r)) {
        // As many rows wait beside a batch as the stop rules leave room for.
        const std::int32_t room = conf_.repeat_room(batch_undoable());
        if (room > 0 && static_cast<std::int32_t>(repeats_.size()) >= room) flush_batch();
        if (room > 0)
            repeats_.push_back(std::move(r));
        else
            batch_rows_.push_back(std::move(r));
    } else {
        // Room for a whole batch at once, not grown row by row.
        if (batch_rows_.empty() && batch_size_ > 1)
            batch_rows_.reserve(static_cast<size_t>(batch_size_));
        batch_rows_.push_back(std::move(r));
    }
    // A batch never crosses a commit point.
    const bool at_commit =
        o_.commitrows > 1 &&
        out_.since_commit() + static_cast<std::int32_t>(batch_rows_.size() + repeats_.size()) >=
            o_.commitrows;
    if (static_cast<int>(batch_rows_.size()) >= batch_size_ || at_commit) flush_batch();
}

void load_batcher::set_batch_size(int rows) {
    batch_size_ = rows;
    conf_.set_batch_size(rows);
}

void load_batcher::finish_statements() {
    if (ins_) finish_statement(t_.dbnum, ins_, "load_data", false);
    for (auto& [rows, st] : batches_)
        if (st) finish_statement(t_.dbnum, st, "load_data", false);
    if (array_batch_) finish_statement(t_.dbnum, array_batch_, "load_data", false);
    if (row_array_) finish_statement(t_.dbnum, row_array_, "load_data", false);
    if (ignore_array_) finish_statement(t_.dbnum, ignore_array_, "load_data", false);
    if (warnings_) finish_statement(t_.dbnum, warnings_, "load_data", false);
    if (!own_error_count_.empty()) {
        execute_direct(t_.dbnum, "set session max_error_count = " + own_error_count_, false, false,
                       false);
        own_error_count_.clear();
    }
    if (upd_) finish_statement(t_.dbnum, upd_, "load_data", false);
}

// Sends the batch with the rows waiting beside it. When more rows are sure to
// fail than the stop rules leave room for, the batch is cut before the first
// that does not fit and the rest is sent after it the same way.
void load_batcher::leave_batch_unsent() {
    std::vector<load_row> rows, aside;
    rows.swap(batch_rows_);
    aside.swap(repeats_);
    for (const load_row& r : merged(rows, aside)) out_.leave_unsent(r);
}

void load_batcher::flush_batch() {
    batch_bytes_ = 0;
    if (send_naming_conflicts()) return;
    bool asked = false;
    while (!batch_rows_.empty() || !repeats_.empty()) {
        // The rows waiting when the run stopped stay unsent, each counted;
        // a stop asked for since the last statement is obeyed before the
        // next one is prepared or sent.
        if (x_.stopped_while_sending("")) {
            leave_batch_unsent();
            return;
        }
        std::vector<load_row> later_rows, later_aside;
        conf_.set_aside_stored_keys(batch_rows_, repeats_, asked, batch_undoable(), later_rows,
                                    later_aside);
        asked = true;
        std::vector<load_row> rows, aside;
        rows.swap(batch_rows_);
        aside.swap(repeats_);
        conf_.forget_batch_keys();
        if (aside.empty()) {
            send_rows(rows, 0, rows.size());
        } else if (!send_around_repeats(rows, aside)) {
            // Sent in the file's order as any batch, in statements of few sizes.
            std::vector<load_row> all = merged(rows, aside);
            send_span(all, 0, all.size());
        }
        // The batch's rows lend their buffers to the rows read next.
        if (spare_rows_.empty()) spare_rows_.swap(rows);
        batch_rows_.swap(later_rows);
        repeats_.swap(later_aside);
    }
}

// A statement inserting rows rows at once, prepared when first needed
// (nullptr when it cannot be prepared: those rows go one at a time).
statement* load_batcher::batch_statement(int rows) {
    if (!column_types_read_) read_column_types();
    if (!array_types_.empty()) {
        // One statement takes a batch of any size.
        if (!array_batch_) {
            try {
                array_batch_ = x_.prepare(array_insert_sql());
            } catch (const std::exception&) {
                array_types_.clear();
            }
        }
        if (array_batch_) return array_batch_.get();
    }
    auto found = batches_.find(rows);
    if (found != batches_.end()) return found->second.get();
    stmt_ptr st;
    try {
        st = x_.prepare_insert(load_gen_insert_sql(t_.dbnum, t_.qual, t_.columns, t_.col_count,
                                                   t_.types, rows, o_.todate));
    } catch (const std::exception&) {
        st.reset();
    }
    statement* raw = st.get();
    batches_[rows] = std::move(st);
    return raw;
}

// PostgreSQL takes a batch as one array per column, unnested into the
// table: the server reads four arrays in place of thousands of parameters
// and the driver binds as few. Only where every column's type reads its
// text as it stands (numbers, texts, dates and times, intervals), so that
// each value arrives as it would as a parameter of its own; a binary, a
// Boolean, an array or a type of its own keeps the multi-row INSERT, as
// does a type that cannot be read.
void load_batcher::read_column_types() {
    column_types_read_ = true;
    if (dbms_of(t_.dbnum) != "P" || t_.col_count < 1) return;
    std::vector<size_t> cols;
    for (int i = 1; i <= t_.col_count; ++i) cols.push_back(static_cast<size_t>(i));
    std::vector<std::string> types = x_.pg_types_of(cols);
    if (types.empty()) return;
    for (std::string& t : types) {
        if (std::string_view("NSDT").find(t[0]) == std::string::npos) return;
        t.erase(0, 1);
    }
    types.insert(types.begin(), std::string());
    array_types_ = std::move(types);
}

std::string load_batcher::array_insert_sql() const {
    std::string arrays;
    for (size_t i = 1; i < array_types_.size(); ++i)
        arrays += (i > 1 ? ", " : "") + ("cast(? as " + array_types_[i] + "[])");
    return "insert into " + t_.qual + " (" + t_.columns + ") select * from unnest(" + arrays + ")";
}

// Sends rows [from, to) in order: whole batches through one multi-row
// INSERT; a failed batch (rolled back by the statement's failure) is sent
// again in tenths, down to single rows, each with its own outcome; the
// single rows of a failed tenth go in one wait (send_singly). any_size: a
// statement of any number of rows is made for them.
void load_batcher::send_rows(std::vector<load_row>& rows, size_t from, size_t to, bool any_size) {
    // Nothing is sent once the run stops: not the rest of a batch the stop
    // cut short, nor a batch that failed, in parts again.
    if (x_.stopped_while_sending("")) {
        for (size_t k = from; k < to; ++k) out_.leave_unsent(rows[k]);
        return;
    }
    const size_t count = to - from;
    // A multi-row INSERT stays within the markers the driver takes in one
    // statement (a batch the array statement could not take comes here).
    if (count > 1 && dbms_of(t_.dbnum) == "P") {
        if (!column_types_read_) read_column_types();
        const size_t fits = static_cast<size_t>(pg_most_row_markers / std::max(t_.col_count, 1));
        if (array_types_.empty() && count > fits && fits > 1) {
            set_batch_size(static_cast<int>(fits));
            for (size_t k = from; k < to; k += fits)
                send_rows(rows, k, std::min(to, k + fits), true);
            return;
        }
    }
    const bool together =
        count > 1 && (any_size || count == static_cast<size_t>(batch_size_) || count % 10 == 0);
    std::string msg, state;
    const rows_sent sent = together ? send_batch(rows, from, to, msg, state) : rows_sent::not_taken;
    if (sent == rows_sent::not_taken) {
        // MariaDB: a batch whose values the arrays do not take goes as
        // multi-row INSERTs within the markers the driver takes.
        if (together && row_arrays_ && count > multi_row_most_ && multi_row_most_ > 1) {
            for (size_t k = from; k < to; k += multi_row_most_)
                send_rows(rows, k, std::min(to, k + multi_row_most_), true);
            return;
        }
        // A SQLite built before 3.32 takes 999 markers at most: from here
        // on the rows go in statements within that.
        const size_t fits = 999 / static_cast<size_t>(std::max(t_.col_count, 1));
        if (count > fits && fits > 1 && driver_is_sqlite(t_.dbnum)) {
            set_batch_size(static_cast<int>(fits));
            for (size_t k = from; k < to; k += fits)
                send_rows(rows, k, std::min(to, k + fits), true);
            return;
        }
        send_singly(rows, from, to);
        return;
    }
    if (sent == rows_sent::sent) {
        for (size_t k = from; k < to; ++k) {
            if (k + prefetch_rows_ahead < to) prefetch_row(rows[k + prefetch_rows_ahead]);
            conf_.settle(rows[k], row_result{});
            out_.commit_rule(rows[k].row);
        }
        return;
    }
    // Failed as the run stops: the statement's rows did not go in.
    if (x_.stopped_while_sending(msg)) {
        for (size_t k = from; k < to; ++k) out_.leave_unsent(rows[k]);
        return;
    }
    // Once the key is known, a batch that still fails met a key the table
    // holds (the file's own repeats wait beside their batch).
    conf_.ask_for_keys();
    if (connection_lost(state, msg)) {
        // Every row of the statement met the dead connection.
        out_.note_target_lost();
        for (size_t k = from; k < to; ++k) {
            row_result res;
            res.ok = false;
            res.lost_connection = true;
            res.error = msg;
            conf_.settle(rows[k], res);
        }
        out_.connection_gone(msg);
    }
    // The server named the key of the row it failed at: the rows before
    // that one went in before it, so they go again as a batch, the row
    // alone, and the rest as a batch of its own.
    if (const size_t at = conf_.named_failed_row(rows, from, to, msg); at < to) {
        send_span(rows, from, at);
        send_singly(rows, at, at + 1);
        // Once the key is known the rest is asked about first, so that each
        // key of it the table holds does not fail the rest once more.
        if (to - at > 2 && batch_rows_.empty() && repeats_.empty() &&
            conf_.repeat_room(batch_undoable()) > 0 && conf_.start_probing()) {
            // Where the batch can be undone, the rest's rows that repeat a
            // key loaded or one before them in the rest (they came before
            // the key was known) wait beside it as any repeat does.
            const bool undoable = batch_undoable();
            for (size_t k = at + 1; k < to; ++k)
                (undoable && conf_.is_repeat(rows[k]) ? repeats_ : batch_rows_)
                    .push_back(std::move(rows[k]));
            flush_batch();
            return;
        }
        send_span(rows, at + 1, to);
        return;
    }
    const size_t part = count >= 10 && count % 10 == 0 ? count / 10 : 1;
    if (part == 1) {
        send_singly(rows, from, to);
        return;
    }
    for (size_t k = from; k < to; k += part) send_rows(rows, k, std::min(to, k + part));
}

// PostgreSQL: rows through the statement that takes one array per column
// (prepared: batch_statement).
bool load_batcher::run_arrays(const std::vector<const load_row*>& rows, std::string& msg,
                              std::string& state) {
    const std::vector<parm_value> arrays = column_arrays(rows, t_.col_count);
    bool ok = false, file_failed = false;
    phase_timer t(x_.timed(load_secs_));
    x_.run_reex(*array_batch_, ok, msg, file_failed, arrays);
    state = array_batch_->diag.sqlstate;
    return ok;
}

// MariaDB: rows [from, to) in one execution of the single-row INSERT with
// an array of values for each marker, which its driver sends as one bulk
// command: the server takes the numbers in their binary form and each
// column's values in one piece, where the same rows as a multi-row INSERT
// of thousands of markers took about a quarter longer. The
// execution runs inside a savepoint, so that a failure leaves none of the
// rows in (the server stops at a failed row; Connector/ODBC 3.1 then says
// nothing of each row: every parameter status is SQL_PARAM_DIAG_UNAVAILABLE
// and none counts as processed, and only the first failure is named):
// not_taken when the rows failed and the savepoint holds, or when their
// values cannot go as arrays; failed, with the server's message, when the
// run stops or the savepoint is lost with the connection.
load_batcher::rows_sent load_batcher::run_row_arrays(std::vector<load_row>& rows, size_t from,
                                                     size_t to, std::string& msg,
                                                     std::string& state) {
    if (to - from < 2 || !conns[t_.dbnum].txn_mode) return rows_sent::not_taken;
    if (!row_array_) {
        try {
            row_array_ = x_.prepare(insert_sql_);
        } catch (const std::exception&) {
            row_arrays_ = false;
            return rows_sent::not_taken;
        }
    }
    std::vector<const std::vector<parm_value>*> values;
    values.reserve(to - from);
    for (size_t k = from; k < to; ++k) values.push_back(&rows[k].values);
    if (!bind_parameter_rows(t_.dbnum, *row_array_, t_.col_count, values, batch_bytes_most * 2,
                             t_.fetch.unicode))
        return rows_sent::not_taken;
    static const std::string savepoint = "vyx_load_rows";
    if (!execute_direct(t_.dbnum, "savepoint " + savepoint, false, false, false).empty())
        return rows_sent::not_taken;
    bool ok = false, file_failed = false;
    {
        phase_timer t(x_.timed(load_secs_));
        x_.run_reex(*row_array_, ok, msg, file_failed, {});
    }
    state = row_array_->diag.sqlstate;
    if (ok) return rows_sent::sent;
    const bool undone =
        execute_direct(t_.dbnum, "rollback to savepoint " + savepoint, false, false, false).empty();
    return undone && !x_.stopping() ? rows_sent::not_taken : rows_sent::failed;
}

// Rows [from, to) as one statement: on MariaDB as arrays first, else
// through the multi-row INSERT of that many rows (or PostgreSQL's arrays),
// prepared when first needed. not_taken: no statement takes them together.
load_batcher::rows_sent load_batcher::send_batch(std::vector<load_row>& rows, size_t from,
                                                 size_t to, std::string& msg, std::string& state) {
    if (row_arrays_) {
        const rows_sent by_arrays = run_row_arrays(rows, from, to, msg, state);
        if (by_arrays != rows_sent::not_taken) return by_arrays;
        // The rows failed there and nothing of them stands: more rows than
        // the multi-row INSERT takes fail as they did (the server names the
        // same row), and go again in parts.
        if (to - from > multi_row_most_)
            return msg.empty() ? rows_sent::not_taken : rows_sent::failed;
    }
    // A batch the arrays did not take, or one that failed there, goes as the
    // multi-row INSERT, which names the row the server refuses.
    statement* st = batch_statement(static_cast<int>(to - from));
    if (!st) return rows_sent::not_taken;
    msg.clear();
    return run_batch(*st, rows, from, to, msg, state) ? rows_sent::sent : rows_sent::failed;
}

// Runs st with the values of rows [from, to): the rows lend their values to
// the statement; a failed statement gives them back for sending again.
bool load_batcher::run_batch(statement& st, std::vector<load_row>& rows, size_t from, size_t to,
                             std::string& msg, std::string& state) {
    if (&st == array_batch_.get()) {
        std::vector<const load_row*> sent;
        for (size_t k = from; k < to; ++k) sent.push_back(&rows[k]);
        return run_arrays(sent, msg, state);
    }
    std::vector<parm_value> values(1);
    values.reserve((to - from) * static_cast<size_t>(t_.col_count) + 1);
    for (size_t k = from; k < to; ++k)
        for (size_t i = 1; i < rows[k].values.size(); ++i)
            values.push_back(std::move(rows[k].values[i]));
    bool ok = false, file_failed = false;
    {
        phase_timer t(x_.timed(load_secs_));
        x_.run_reex(st, ok, msg, file_failed, values);
    }
    state = st.diag.sqlstate;
    // Back to their rows, sent or not: a row kept in its values (see
    // load_row::text_cols) is written from them.
    size_t next = 1;
    for (size_t k = from; k < to; ++k)
        for (size_t i = 1; i < rows[k].values.size(); ++i)
            rows[k].values[i] = std::move(values[next++]);
    return ok;
}

// A batch (rows) with the rows set aside beside it (aside, each sure to
// fail: its key repeats one loaded before or one of the batch): the batch
// goes as one statement, then the rows set aside run alone, all in one
// wait, and every row's outcome is handled in the file's order. The rows of
// a batch cut short (at a commit point, at the end) after its last whole
// ten run alone too, so that the run prepares statements of few sizes.
// False, with nothing sent, when a stop rule could end the run at a row
// running alone (the rows after it would be in already) or the statement
// fails. Where the batch can be undone (batch_undoable), a savepoint holds
// it with the rows that ran alone until their outcomes are known: when one
// of them would end the run, all of it is undone and false goes back, so
// that the rows go the general way, which ends the run at that row.
bool load_batcher::send_around_repeats(std::vector<load_row>& rows, std::vector<load_row>& aside) {
    size_t count = rows.size();
    if (count != static_cast<size_t>(batch_size_)) count -= count % 10;
    std::vector<load_row*> alone;
    std::vector<bool> sure;
    alone.reserve(rows.size() - count + aside.size());
    sure.reserve(alone.capacity());
    for (size_t k = count, a = 0; k < rows.size() || a < aside.size();) {
        const bool set_aside = a < aside.size() && (k == rows.size() || aside[a].row < rows[k].row);
        alone.push_back(set_aside ? &aside[a++] : &rows[k++]);
        sure.push_back(set_aside);
    }
    const auto n = static_cast<std::int32_t>(alone.size());
    if (x_.stopping() || out_.target_lost()) return false;
    const bool may_stop = (!o_.dupcont && out_.dup_count() + n >= o_.dupstopafter) ||
                          (o_.errcont != -1 && out_.other_count() + n >= o_.errstopafter);
    static const std::string held = "vyx_load_batch";
    if (may_stop) {
        if (!batch_undoable()) return false;
        if (!execute_direct(t_.dbnum, "savepoint " + held, false, false, false).empty()) {
            batch_undo_off_ = true;
            return false;
        }
    }
    // What the batch did is undone with the savepoint as the rows go the
    // general way.
    auto undo = [&] {
        return execute_direct(t_.dbnum, "rollback to savepoint " + held, false, false, false)
            .empty();
    };
    std::string msg, state;
    if (count > 0 && (count < 2 || send_batch(rows, 0, count, msg, state) != rows_sent::sent)) {
        if (may_stop && !x_.stopping() && !connection_lost(state, msg)) undo();
        return false;
    }
    std::vector<row_exec> done;
    if (!debug_on) done = run_alone_rows(alone, sure);
    if (may_stop && !out_.target_lost() && would_stop(alone, done)) {
        // The run ends within these rows: they and the rest of the run go
        // without the savepoint, which would hold them once more for each
        // row before the one that ends it.
        batch_undo_off_ = true;
        if (undo()) return false;
        // The batch stands: its rows and those that ran alone are settled
        // as they went.
    }
    size_t k = 0, a = 0;
    while (k < count || a < alone.size()) {
        if (a == alone.size() || (k < count && rows[k].row < alone[a]->row)) {
            if (k + prefetch_rows_ahead < count) prefetch_row(rows[k + prefetch_rows_ahead]);
            conf_.settle(rows[k], row_result{});
            out_.commit_rule(rows[k].row);
            ++k;
            continue;
        }
        load_row& r = *alone[a];
        row_result res;
        if (a < done.size() && done[a].ran) {
            if (!done[a].error.empty()) {
                res.ok = false;
                res.error = done[a].error;
                judge_insert_failure(res, done[a].sqlstate, done[a].native);
            }
        } else if (x_.stopping()) {
            out_.leave_unsent(r);
            ++a;
            continue;
        } else {
            res = execute_row(r);
        }
        ++a;
        if (res.lost_connection) {
            // The rows of the batch after it went in with the transaction
            // now lost.
            out_.note_target_lost();
            conf_.settle(r, res);
            for (; k < count; ++k) conf_.settle(rows[k], res);
            for (; a < alone.size(); ++a) conf_.settle(*alone[a], res);
            out_.connection_gone(res.error);
        }
        conf_.settle(r, res);
        out_.commit_rule(r.row);
    }
    return true;
}

bool load_batcher::batch_undoable() const {
    return row_arrays_ && !batch_undo_off_ && !debug_on && !o_.imode && conns[t_.dbnum].txn_mode;
}

// Rows [from, to) of a failed batch that are sent again together: whole
// hundreds, whole tens and the rest, each as one statement, so that the
// statements of a run take few sizes and are prepared once.
void load_batcher::send_span(std::vector<load_row>& rows, size_t from, size_t to) {
    for (const size_t unit : {size_t{100}, size_t{10}, size_t{1}}) {
        const size_t whole = (to - from) / unit * unit;
        if (whole == 0) continue;
        send_rows(rows, from, from + whole, true);
        from += whole;
    }
}

// Plain inserts (no value from a file, no trace to write from the worker).
bool load_batcher::may_run_together(const std::vector<load_row>& rows, size_t from,
                                    size_t to) const {
    if (to - from < 2 || !t_.insert_phase || t_.update_phase || o_.imode || !ins_ || debug_on ||
        out_.target_lost())
        return false;
    for (size_t k = from; k < to; ++k)
        for (size_t i = 1; i < rows[k].values.size(); ++i)
            if (rows[k].values[i].from_file) return false;
    return true;
}

// Rows [from, to) one statement each, each with its own outcome. Plain
// inserts (the rows of a failed batch) run in one wait up to the next row
// that fails, so going row by row costs little more than the statements
// themselves; a failure is handled (files, stop rules) before the rows
// after it run, as when each row has a wait of its own.
void load_batcher::send_singly(std::vector<load_row>& rows, size_t from, size_t to) {
    size_t k = from;
    while (!x_.stopped_while_sending("") && may_run_together(rows, k, to)) {
        std::vector<const std::vector<parm_value>*> values;
        for (size_t j = k; j < to; ++j) values.push_back(&rows[j].values);
        std::vector<row_exec> done;
        {
            phase_timer t(x_.timed(load_secs_));
            done = x_.run_reex_rows(*ins_, values);
        }
        const size_t start = k;
        for (; k < to && done[k - start].ran; ++k) {
            const row_exec& e = done[k - start];
            row_result res;
            if (!e.error.empty()) {
                res.ok = false;
                res.error = e.error;
                judge_insert_failure(res, e.sqlstate, e.native);
            }
            conf_.settle(rows[k], res);
            out_.commit_rule(rows[k].row);
        }
        // Rows a cancel kept from running go one by one below.
        if (k == start || (k < to && done[k - start - 1].error == execution_cancelled)) break;
    }
    for (; k < to; ++k) {
        if (x_.stopped_while_sending("")) {
            out_.leave_unsent(rows[k]);
            continue;
        }
        conf_.settle(rows[k], execute_row(rows[k]));
        out_.commit_rule(rows[k].row);
    }
}

row_result load_batcher::execute_row(load_row& r) {
    row_result res;
    if (t_.insert_phase) res = insert_row(r);
    if (t_.update_phase && (!t_.insert_phase || res.dup) && !res.lost_connection)
        res = update_row(r, t_.insert_phase);
    return res;
}

// A row's statement of literal values. A value held in a file is no
// literal: it is a marker whose value the file gives, as the script's
// "--vyx parms" line before the statement gives it.
struct literal_statement {
    std::string sql;
    std::string parms_lines;                         // each ended by CR LF
    std::vector<std::pair<int, std::string>> files;  // marker number, path

    std::string value(int dbnum, const parm_value& v, int code, bool todate) {
        if (!v.from_file && !v.is_null)
            if (std::string number = load_number_literal(dbnum, v.number, v.text); !number.empty())
                return number;
        if (!v.from_file || v.is_null) return load_literal(dbnum, v.text, v.is_null, code, todate);
        const int n = static_cast<int>(files.size()) + 1;
        files.emplace_back(n, v.text);
        parms_lines += gen_parms_line(n, file_value_marker + v.text, "", "") + crlf;
        return "?";
    }
    // The text the script gets: the parms lines, then the statement.
    std::string script_text() const { return parms_lines + sql; }
};

row_result load_batcher::insert_row(load_row& r) {
    phase_timer t(x_.timed(load_secs_));
    row_result res;
    if (o_.imode) {
        literal_statement st;
        st.sql = insert_sql_;
        for (int i = 1; i <= t_.col_count; ++i)
            st.sql +=
                (i > 1 ? ", " : "") + st.value(t_.dbnum, r.values[static_cast<size_t>(i)],
                                               t_.type_codes[static_cast<size_t>(i)], o_.todate);
        st.sql += ")";
        res = x_.run_literal(st.sql, st.files);
        if (o_.script && res.ok) out_.add_script(st.script_text());
    } else {
        bool file_failed = false;
        res.rows = x_.run_reex(*ins_, res.ok, res.error, file_failed, r.values);
        res.diag = ins_->diag;
        res.severe = file_failed;
    }
    // MariaDB answers some values its column cannot take with a warning
    // and no row stored: the row is refused. (SQLite's driver gives no
    // count for the load's statement.)
    if (res.ok && res.rows == 0 && !driver_is_sqlite(t_.dbnum)) {
        res.ok = false;
        res.error = "The database did not store the row, though it reported no error" +
                    (res.diag.warnings.empty() ? std::string() : ": " + res.diag.warnings);
    }
    if (!res.ok) judge_insert_failure(res, res.diag.sqlstate, res.diag.native_err);
    return res;
}

// A failed insert: a duplicate key, or the connection gone.
void load_batcher::judge_insert_failure(row_result& res, const std::string& state,
                                        const std::string& native) const {
    res.lost_connection = connection_lost(state, res.error);
    res.dup = (state == "23000" || state == "23505") &&
              !(conns[t_.dbnum].dbms_type == "M" &&
                to_lower(res.error).find("identity") != std::string::npos);
    // MariaDB's (and MySQL's) driver gives SQLSTATE 23000 for every broken
    // rule of the table: a NULL in a NOT NULL column (1048), a foreign key
    // (1452), a CHECK (4025) as well as a key that is there already (1062,
    // 1586 with the key's name, 1022, 1859): only the last are duplicates.
    if (dbms_of(t_.dbnum) == "Y" && state == "23000")
        res.dup = native == "1062" || native == "1586" || native == "1022" || native == "1859";
    // SQLite's driver reports every constraint failure as HY000 with
    // native code 19: only a UNIQUE or PRIMARY KEY one is a duplicate.
    if (driver_is_sqlite(t_.dbnum))
        res.dup = native == "19" && (res.error.find("UNIQUE constraint") != std::string::npos ||
                                     res.error.find("PRIMARY KEY") != std::string::npos);
}

row_result load_batcher::update_row(load_row& r, bool after_dup) {
    phase_timer t(x_.timed(update_secs_));
    row_result res;
    res.word = "Update ";
    std::int32_t affected = -1;
    if (o_.umode) {
        literal_statement st;
        std::string set_list, where_list;
        for (int i = 1; i <= t_.col_count; ++i) {
            const parm_value& v = r.values[static_cast<size_t>(i)];
            const std::string& name = t_.names[static_cast<size_t>(i)];
            const bool key = std::find(t_.keys.begin(), t_.keys.end(), i) != t_.keys.end();
            // A NULL key is "=Null", which matches no row, as the bound
            // statement's "=?" with a NULL does.
            const std::string item =
                name + "=" +
                st.value(t_.dbnum, v, t_.type_codes[static_cast<size_t>(i)], o_.todate);
            if (key)
                where_list += (where_list.empty() ? "" : " and ") + item;
            else
                set_list += (set_list.empty() ? "" : ", ") + item;
        }
        st.sql = "update " + t_.qual + " set " + set_list + " where " + where_list;
        res = x_.run_literal(st.sql, st.files);
        res.word = "Update ";
        affected = res.rows;
        if (o_.script && res.ok) out_.add_script(st.script_text());
    } else {
        std::vector<parm_value> vals(1);
        for (int p : upd_order_) vals.push_back(r.values[static_cast<size_t>(p)]);
        bool file_failed = false;
        affected = x_.run_reex(*upd_, res.ok, res.error, file_failed, vals);
        res.diag = upd_->diag;
        res.severe = file_failed;
    }
    if (!res.ok) {
        res.lost_connection = connection_lost(res.diag.sqlstate, res.error);
        return res;
    }
    if (affected == 1) {
        res.updated = true;
        return res;
    }
    std::string key_text;
    for (int k : t_.keys)
        key_text += t_.names[static_cast<size_t>(k)] + "=\"" +
                    r.values[static_cast<size_t>(k)].text + "\" ";
    if (affected > 1) {
        res.ok = false;
        res.severe = true;
        res.error =
            "An Update statement updated " + std::to_string(affected) +
            " rows. This means that the Key is not unique. This is a severe error. Key=" + key_text;
    } else if (affected == 0) {
        out_.count_not_found();
        res.ok = false;
        res.error = after_dup ? "Update did not update row, as row not found. Key=" + key_text
                              : "Row not found. Key=" + key_text;
    }
    return res;
}

}  // namespace vyx::load_engine
