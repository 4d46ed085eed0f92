// The load run on PostgreSQL once a duplicate has named the key: a batch
// that skips the rows whose key is there already and names them, so that a
// duplicate costs no statement of its own.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/conn_lookup.h"
#include "core/conn_table.h"
#include "core/names.h"
#include "core/phase_timer.h"
#include "core/state.h"
#include "loader/load_runner.h"
#include "odbc/cancel_target.h"
#include "odbc/fetch.h"
#include "odbc/wait.h"

namespace vyx::load_engine {

namespace {

// Where the key's values stand in a duplicate-key error of PostgreSQL
// ("Key (a, b)=(1, x) already exists."): the start and end of "1, x";
// false when the error does not have that form.
bool key_values_at(const std::string& error, size_t& from, size_t& to) {
    const size_t key = error.find("Key (");
    if (key == std::string::npos) return false;
    const size_t eq = error.find(")=(", key);
    const size_t end = error.find(") already exists", key);
    if (eq == std::string::npos || end == std::string::npos || end < eq) return false;
    from = eq + 3;
    to = end;
    return true;
}

}  // namespace

// The error of the first duplicate that named the key: each row the batch
// below finds there already gets it with its own key's values in place.
void load_conflicts::keep_dup_error(const std::string& error) {
    size_t from = 0, to = 0;
    if (dup_error_.empty() && !dup_key_.empty() && key_values_at(error, from, to))
        dup_error_ = error;
}

std::string load_conflicts::dup_error_for(const std::string& key_text) const {
    size_t from = 0, to = 0;
    if (!key_values_at(dup_error_, from, to)) return dup_error_;
    return dup_error_.substr(0, from) + key_text + dup_error_.substr(to);
}

// The rows go in through the unnested arrays as a batch does, in the file's
// order, skipping each row whose key the table holds (or a row before it in
// the batch took). The query gives back those rows by their place in the
// batch (every row with its whole key but the first of each key that went
// in), with their keys as the server writes them in its error (the types'
// own output), and, last, the number of rows that went in. Joins and a
// grouping, so that the server hashes the batch once (a subquery per row
// took a tenth of a second a batch). psqlODBC runs a statement that begins
// with SELECT or WITH through a cursor when UseDeclareFetch is on (the
// sign-on's default), and a cursor may not hold an INSERT: the comment in
// front makes the driver send the statement as it stands (it reads the
// first word only after blanks and parentheses).
std::string load_conflicts::conflict_sql(const std::vector<std::string>& array_types) const {
    std::string arrays, cols, keys, key_cols, nulls, went_in, whole, shown;
    for (size_t i = 1; i < array_types.size(); ++i) {
        arrays += (i > 1 ? ", " : "") + ("cast(? as " + array_types[i] + "[])");
        cols += (i > 1 ? ", " : "") + ("vyx_c" + std::to_string(i));
    }
    for (size_t k = 0; k < dup_key_.size(); ++k) {
        const std::string& name = t_.names[dup_key_[k]];
        const std::string col = "vyx_c" + std::to_string(dup_key_[k]);
        const std::string sep = k ? " and " : "";
        keys += (k ? ", " : "") + name;
        key_cols += (k ? ", " : "") + col;
        went_in += sep + "vyx_i." + name + " = vyx_f." + col;
        whole += " and vyx_v." + col + " is not null";
        shown += ", format('%s', vyx_v." + col + ")";
        nulls += ", null";
    }
    return "/* load: rows whose key is there already */ with vyx_v as (select * from unnest(" +
           arrays + ") with ordinality as vyx_u(" + cols + ", vyx_n)), vyx_i as (insert into " +
           t_.qual + " (" + t_.columns + ") select " + cols +
           " from vyx_v order by vyx_n on conflict (" + keys + ") do nothing returning " + keys +
           "), vyx_f as (select " + key_cols + ", min(vyx_n) as vyx_n from vyx_v group by " +
           key_cols + "), vyx_in as (select vyx_f.vyx_n from vyx_f join vyx_i on " + went_in +
           ") select vyx_v.vyx_n" + shown +
           " from vyx_v left join vyx_in on vyx_in.vyx_n = vyx_v.vyx_n where vyx_in.vyx_n is null" +
           whole + " union all select -count(*)" + nulls + " from vyx_i";
}

// Runs conflict_sql on rows (in the file's order, of the batch batch): for
// each row by its place (from 0) whether its key was there already, with
// the key as the server writes it. False when the statement failed; a
// failure that no row's value caused ends its use.
bool load_conflicts::name_conflicts(const std::vector<const load_row*>& rows,
                                    const std::vector<load_row*>& batch, std::vector<bool>& is_dup,
                                    std::vector<std::string>& dup_keys) {
    const size_t n = rows.size();
    is_dup.assign(n, false);
    dup_keys.assign(n, std::string());
    std::vector<parm_value> arrays = column_arrays(rows, t_.col_count);
    long went_in = -1;
    {
        phase_timer t(x_.timed(load_secs_));
        const int cols = x_.open_query(*conflict_batch_, arrays);
        std::string err;
        fetch_options opts = t_.fetch;
        opts.whole_values = true;
        // The statement has run: its answer is read whole even when a stop
        // arrives meanwhile (the fetch would give up at it, and which rows
        // went in would not be known); the load stops after this batch. A
        // stop that came as the statement ended finds it run all the same.
        bool stop_seen = false;
        if (cols >= 0 && (conflict_batch_->cancelled || conflict_batch_->target()->requested())) {
            conflict_batch_->target()->clear_request();
            conflict_batch_->cancelled = false;
            stop_seen = true;
        }
        auto next_row = [&] {
            if (abort_flag) stop_seen = true;
            abort_flag = false;
            return fetch_next_row(t_.dbnum, *conflict_batch_, cols, err, nullptr, opts) ==
                   fetch_row;
        };
        while (cols == static_cast<int>(dup_key_.size()) + 1 && next_row()) {
            const std::vector<std::string>& fetched = conflict_batch_->result.row;
            const long at = std::atol(fetched[1].c_str());
            if (at <= 0) {
                went_in = -at;
                continue;
            }
            if (static_cast<size_t>(at) > n) break;
            std::string key;
            for (size_t c = 2; c < fetched.size() && c <= dup_key_.size() + 1; ++c)
                key += (c > 2 ? ", " : "") + fetched[c];
            is_dup[static_cast<size_t>(at) - 1] = true;
            dup_keys[static_cast<size_t>(at) - 1] = std::move(key);
        }
        SQLFreeStmt(conflict_batch_->handle(), SQL_CLOSE);
        if (stop_seen || abort_flag) {
            abort_flag = true;
            x_.stop_sending();
        }
        if (cols < 0) {
            // A row that breaks another rule fails the whole statement; a
            // failure of the statement itself ends its use.
            if (conflict_batch_->diag.sqlstate.rfind("23", 0) != 0) conflict_failed_ = true;
            return false;
        }
    }
    const long dups = std::count(is_dup.begin(), is_dup.end(), true);
    if (went_in < 0 || went_in + dups != static_cast<long>(n)) {
        // The server's answer does not add up (a trigger that changed a
        // key): what went in is not known, so nothing of the transaction
        // stands.
        for (const load_row* r : batch) out_.spool_loaded(*r);
        out_.lose_pending("The rows that went in could not be told from the duplicates");
        out_.fatal("Load terminated: the rows that went in could not be told from the duplicates");
    }
    return true;
}

// The batch and the rows waiting beside it, once a duplicate has named the
// key. The rows sure or likely to fail (keys the file repeats, keys the
// table was found to hold when its keys are being asked for) go through
// conflict_sql, and the others first, as one plain batch: a batch that
// skips conflicts costs the server two to three times a plain one (each row
// is inserted speculatively and confirmed), so the few rows that may meet a
// key go that way and the rest as any batch. A plain batch that still meets
// a key is rolled back by its failure and the whole batch goes through
// conflict_sql. False, with nothing sent, where it does not apply (rows the
// stop rules could end the run at) or the statement fails (the rows then go
// the general way, which finds each one's outcome).
bool load_batcher::send_naming_conflicts() {
    if (x_.stopping() || !conf_.may_name_conflicts() || out_.target_lost() || !t_.insert_phase ||
        t_.update_phase || o_.imode || dbms_of(t_.dbnum) != "P")
        return false;
    const size_t n = batch_rows_.size() + repeats_.size();
    if (n < 2 ||
        (!o_.dupcont && out_.dup_count() + static_cast<std::int32_t>(n) >= o_.dupstopafter))
        return false;
    // The plain rows go as a batch of any size does, one array per column.
    if (!batch_statement(static_cast<int>(n)) || !array_batch_) return false;
    if (!conf_.prepare_conflict_batch(array_types_)) return false;
    // The keys the table holds, while a batch has met one lately.
    if (conf_.probing() && batch_rows_.size() >= 2) (void)conf_.mark_stored_keys(batch_rows_);
    // The rows in the file's order, and those that may meet a key.
    std::vector<load_row*> rows;
    std::vector<const load_row*> plain, doubtful;
    std::vector<bool> in_doubt;
    rows.reserve(n);
    in_doubt.reserve(n);
    for (size_t k = 0, a = 0; k < batch_rows_.size() || a < repeats_.size();) {
        const bool repeat = k == batch_rows_.size() ||
                            (a < repeats_.size() && repeats_[a].row < batch_rows_[k].row);
        load_row* r = repeat ? &repeats_[a++] : &batch_rows_[k++];
        rows.push_back(r);
        in_doubt.push_back(repeat || r->stored);
        (in_doubt.back() ? doubtful : plain).push_back(r);
    }
    // Split only where no stop rule can end the run at a doubtful row: the
    // plain rows after it would be in by then.
    bool split =
        !plain.empty() &&
        (doubtful.empty() || o_.errcont == -1 ||
         out_.other_count() + static_cast<std::int32_t>(doubtful.size()) < o_.errstopafter);
    if (split) {
        std::string msg, state;
        if (!run_arrays(plain, msg, state)) {
            if (x_.stopped_while_sending(msg)) return false;
            if (state == "23505") conf_.ask_for_keys();
            split = false;
        }
    }
    // Each row's outcome by its place in rows: whether its key was there,
    // and the key as the server writes it.
    std::vector<bool> is_dup(n, false);
    std::vector<std::string> dup_keys(n);
    bool named = true;
    if (!split) {
        if (!conf_.name_conflicts(std::vector<const load_row*>(rows.begin(), rows.end()), rows,
                                  is_dup, dup_keys))
            return false;
    } else if (!doubtful.empty()) {
        // The plain rows are in: the doubtful ones go on the general way
        // when the statement cannot name them.
        std::vector<bool> dup_part;
        std::vector<std::string> key_part;
        named = !x_.stopping() && conf_.name_conflicts(doubtful, rows, dup_part, key_part);
        for (size_t k = 0, d = 0; named && k < n; ++k)
            if (in_doubt[k]) {
                is_dup[k] = dup_part[d];
                dup_keys[k] = std::move(key_part[d++]);
            }
    }
    std::vector<load_row> sent, aside;
    sent.swap(batch_rows_);
    aside.swap(repeats_);
    conf_.forget_batch_keys();
    for (size_t k = 0; k < n; ++k) {
        load_row& r = *rows[k];
        row_result res;
        if (split && in_doubt[k] && !named) {
            if (x_.stopping()) {
                out_.leave_unsent(r);
                continue;
            }
            res = execute_row(r);
            if (res.lost_connection) {
                // The rows after it went in with the transaction now lost.
                out_.note_target_lost();
                for (; k < n; ++k) conf_.settle(*rows[k], res);
                out_.connection_gone(res.error);
            }
        } else if (is_dup[k]) {
            res.ok = false;
            res.dup = true;
            res.error = conf_.dup_error_for(dup_keys[k]);
        }
        conf_.settle(r, res);
        out_.commit_rule(r.row);
    }
    return true;
}

bool load_conflicts::prepare_conflict_batch(const std::vector<std::string>& array_types) {
    if (conflict_batch_) return true;
    try {
        conflict_batch_ = x_.prepare(conflict_sql(array_types));
    } catch (const std::exception&) {
        conflict_failed_ = true;
        return false;
    }
    return true;
}

void load_conflicts::settle(const load_row& r, const row_result& res) {
    if (res.ok && !res.updated) note_loaded(r);
    if (!res.ok && res.dup) {
        learn_dup_key(res.error);
        keep_dup_error(res.error);
    }
    out_.outcome(r, res);
}

bool load_conflicts::start_probing() {
    if (dup_key_.empty() || probe_failed_) return false;
    probe_table_ = true;
    return true;
}

void load_conflicts::finish_statements() {
    for (auto& [keys, st] : probes_)
        if (st) finish_statement(t_.dbnum, st, "load_data", false);
    if (conflict_batch_) finish_statement(t_.dbnum, conflict_batch_, "load_data", false);
}

// A batch met a key that nobody foresaw: from now on each batch first asks
// the table for its keys, and keys read from the table before are of no
// more use (the table is asked batch by batch).
void load_conflicts::ask_for_keys() {
    if (!dup_key_.empty() && !probe_failed_) probe_table_ = true;
    if (table_keys_known_) {
        table_keys_known_ = false;
        table_keys_.clear();
    }
}

// The row of [from, to) whose key a failed multi-row insert names
// (PostgreSQL: "Key (a, b)=(1, x) already exists."; MariaDB below): the row
// whose key columns hold those values as given, the last of them when the
// batch repeats the key (the first one went in before the repeat failed);
// to when there is none. A wrong guess costs only time: every row still
// has its own outcome.
size_t load_conflicts::named_failed_row(const std::vector<load_row>& rows, size_t from, size_t to,
                                        const std::string& error) {
    if (dbms_of(t_.dbnum) == "Y") return mariadb_failed_row(rows, from, to, error);
    const size_t key = error.find("Key (");
    if (key == std::string::npos) return to;
    const size_t eq = error.find(")=(", key);
    const size_t end = error.find(") already exists", key);
    if (eq == std::string::npos || end == std::string::npos || end < eq) return to;
    auto split = [](const std::string& text) {
        std::vector<std::string> parts;
        for (size_t pos = 0;;) {
            const size_t comma = text.find(", ", pos);
            parts.push_back(text.substr(pos, comma - pos));
            if (comma == std::string::npos) return parts;
            pos = comma + 2;
        }
    };
    const std::vector<std::string> cols = split(error.substr(key + 5, eq - key - 5));
    std::vector<std::string> vals{error.substr(eq + 3, end - eq - 3)};
    if (cols.size() > 1) vals = split(vals[0]);
    if (vals.size() != cols.size()) return to;
    std::vector<size_t> at;
    for (const std::string& c : cols) {
        const std::string name = unquote_ident(t_.dbnum, c);
        size_t found = 0;
        for (size_t i = 1; i < t_.names.size() && found == 0; ++i)
            if (unquote_ident(t_.dbnum, t_.names[i]) == name) found = i;
        if (found == 0) return to;
        at.push_back(found);
    }
    for (size_t k = to; k-- > from;) {
        bool same = true;
        for (size_t j = 0; j < at.size() && same; ++j) {
            const parm_value& v = rows[k].values[at[j]];
            same = !v.is_null && !v.from_file && v.text == vals[j];
        }
        if (same) return k;
    }
    return to;
}

namespace {

// The row's values of the columns at (1-based), joined by "-", are values
// (none of them NULL or held in a file).
bool joined_key_is(const load_row& r, const std::vector<size_t>& at, const std::string& values) {
    std::string joined;
    for (size_t j = 0; j < at.size(); ++j) {
        const parm_value& v = r.values[at[j]];
        if (v.is_null || v.from_file) return false;
        joined += (j ? "-" : "") + v.text;
    }
    return joined == values;
}

}  // namespace

// MariaDB names the index and the key's values, joined by "-" for a key of
// several columns ("Duplicate entry '7-x' for key 'PRIMARY'"): the row
// whose values of the index's columns, so joined, are that text.
size_t load_conflicts::mariadb_failed_row(const std::vector<load_row>& rows, size_t from, size_t to,
                                          const std::string& error) {
    std::string values, index;
    if (!mariadb_dup_entry(error, values, index)) return to;
    const std::vector<size_t> at = index_columns(index);
    if (at.empty()) return to;
    for (size_t k = to; k-- > from;)
        if (joined_key_is(rows[k], at, values)) return k;
    return to;
}

bool load_conflicts::mariadb_names_row(const load_row& r, const std::string& error) {
    std::string values, index;
    if (!mariadb_dup_entry(error, values, index)) return false;
    const std::vector<size_t> at = index_columns(index);
    return !at.empty() && joined_key_is(r, at, values);
}

}  // namespace vyx::load_engine
