// The load run: the keys the table or the run holds already.
#include "loader/load_runner.h"

#include <sqlext.h>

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
#include "odbc/parameters.h"
#include "odbc/prepare.h"
#include "odbc/result_buffers.h"
#include "odbc/transactions.h"
#include "odbc/wait.h"
#include "sqltext/ident_quote.h"
#include "sqltext/type_list.h"

namespace vyx::load_engine {

// Markers of keys (from 1, key by key, each of columns values) as one
// PostgreSQL array literal per key column.
std::vector<parm_value> key_arrays(const std::vector<parm_value>& markers, size_t columns) {
    std::vector<parm_value> arrays(columns + 1);
    for (size_t c = 1; c <= columns; ++c) arrays[c].text = "{";
    for (size_t m = 1; m < markers.size(); ++m)
        add_array_element(arrays[(m - 1) % columns + 1].text, markers[m]);
    for (size_t c = 1; c <= columns; ++c) arrays[c].text += '}';
    return arrays;
}

// The hash of the row's values in the columns of dup_key_; false when one of
// them is NULL (never a duplicate) or the key is not known.
bool load_conflicts::key_hash(const load_row& r, std::uint64_t& h) const {
    if (dup_key_.empty()) return false;
    h = hash_start;
    for (size_t col : dup_key_) {
        const parm_value& v = r.values[col];
        if (v.is_null || v.from_file) return false;
        h = hash_on(h, v.text);
    }
    return true;
}

// Rows of the batch whose key the table holds already (the run's rows not
// yet committed included), as the table gives the key back as text: they
// wait beside the batch. A key written otherwise in the file ("07" for 7) is
// not found; its row fails in the batch and goes the slower way. A query
// that fails ends the asking. Only as many rows wait as the stop rules leave
// room for: the batch's rows (and waiting ones) from the first that does not
// fit go to later_rows (later_aside), for a batch of their own. asked: the
// rows were asked about before (their stored marks stand).
void load_conflicts::set_aside_stored_keys(std::vector<load_row>& rows,
                                           std::vector<load_row>& repeats, bool asked,
                                           bool undoable, std::vector<load_row>& later_rows,
                                           std::vector<load_row>& later_aside) {
    if (!probe_table_ || dup_key_.empty() || rows.size() < 2) return;
    const std::int32_t room = repeat_room(undoable);
    if (room <= 0 ||
        (!asked && (static_cast<std::int32_t>(repeats.size()) >= room || !mark_stored_keys(rows))))
        return;
    // Rows in the file's order up to the first that cannot wait (room for
    // all of them at once: each row moved again as a vector grows costs as
    // much as its move).
    std::vector<load_row> keep, aside;
    keep.reserve(rows.size());
    aside.reserve(std::min(rows.size() + repeats.size(), static_cast<size_t>(room)));
    size_t k = 0, a = 0;
    std::int32_t waiting = 0;
    while (k < rows.size() || a < repeats.size()) {
        const bool repeat =
            k == rows.size() || (a < repeats.size() && repeats[a].row < rows[k].row);
        const bool waits = repeat || rows[k].stored;
        if (waits && waiting == room) break;
        waiting += waits ? 1 : 0;
        if (repeat)
            aside.push_back(std::move(repeats[a++]));
        else if (waits)
            aside.push_back(std::move(rows[k++]));
        else
            keep.push_back(std::move(rows[k++]));
    }
    later_rows.assign(std::make_move_iterator(rows.begin() + static_cast<long>(k)),
                      std::make_move_iterator(rows.end()));
    later_aside.assign(std::make_move_iterator(repeats.begin() + static_cast<long>(a)),
                       std::make_move_iterator(repeats.end()));
    rows.swap(keep);
    repeats.swap(aside);
}

// Marks the rows of the batch whose key the table holds (stored); false when
// there are none or the asking ended.
bool load_conflicts::mark_stored_keys(std::vector<load_row>& rows) {
    std::vector<std::uint64_t> hashes(rows.size(), 0);
    std::vector<bool> keyed(rows.size(), false);
    for (size_t k = 0; k < rows.size(); ++k) {
        if (k + prefetch_rows_ahead < rows.size()) prefetch_row(rows[k + prefetch_rows_ahead]);
        keyed[k] = key_hash(rows[k], hashes[k]);
    }
    if (!table_keys_read_) read_table_keys();
    hash_set asked{size_t{1} << 16};
    if (!table_keys_known_ && !stored_keys_between(rows, keyed, asked)) {
        std::vector<parm_value> markers(1);
        for (size_t k = 0; k < rows.size(); ++k)
            if (keyed[k])
                for (size_t col : dup_key_) markers.push_back(rows[k].values[col]);
        const size_t keys = (markers.size() - 1) / dup_key_.size();
        if (keys == 0) return false;
        stmt_ptr* arrays = array_probe();
        if (arrays) markers = key_arrays(markers, dup_key_.size());
        stmt_ptr& probe = arrays ? *arrays : probes_[keys];
        if (!probe) {
            try {
                probe = x_.prepare(stored_keys_sql(keys));
            } catch (const std::exception&) {
                probe.reset();
            }
        }
        if (!probe || fetch_keys(*probe, markers, asked, 0) < 0) {
            probe_table_ = false;
            probe_failed_ = true;
            return false;
        }
    }
    const hash_set& stored = table_keys_known_ ? table_keys_ : asked;
    bool any = false;
    for (size_t k = 0; k < rows.size(); ++k) {
        rows[k].stored = keyed[k] && stored.contains(hashes[k]);
        any = any || rows[k].stored;
    }
    // None there: no more asking until a batch fails again (the keys read
    // from the table cost nothing to look at).
    if (!any && !table_keys_known_) probe_table_ = false;
    return any;
}

namespace {

// Whether text is a whole number as a file writes one (a sign, at most 18
// digits), and its value.
bool whole_number(const std::string& text, long long& value) {
    const bool sign = !text.empty() && (text[0] == '-' || text[0] == '+');
    const size_t digits = text.size() - sign;
    if (digits == 0 || digits > 18) return false;
    // Read in the one pass that checks the digits (asked of every row's key
    // twice): 18 digits never overflow.
    long long n = 0;
    for (size_t k = sign; k < text.size(); ++k) {
        const char c = text[k];
        if (c < '0' || c > '9') return false;
        n = n * 10 + (c - '0');
    }
    value = text[0] == '-' ? -n : n;
    return true;
}

}  // namespace

// A key of one integer column: the keys the table holds from the least of
// the batch's keys (keyed: the rows whose key counts) to the greatest, into
// into, when the stretch holds no more keys than a batch has rows. A load
// whose keys rise through the file asks for a stretch of the key's index in
// place of each key (in a table of a million rows MariaDB answered a list
// of a thousand keys in about 3 ms a batch, the stretch in half a
// millisecond). False when it does not apply or the stretch holds more: the
// keys are then asked for one by one, and after a stretch that held more,
// always so.
bool load_conflicts::stored_keys_between(const std::vector<load_row>& batch,
                                         const std::vector<bool>& keyed, hash_set& into) {
    if (!stretch_probe_) return false;
    if (!whole_number_key()) {
        stretch_probe_ = false;
        return false;
    }
    const size_t col = dup_key_[0];
    long long least = 0, most = 0;
    bool any = false;
    for (size_t k = 0; k < batch.size(); ++k) {
        long long v = 0;
        if (!keyed[k]) continue;
        if (!whole_number(batch[k].values[col].text, v)) return false;
        least = any ? std::min(least, v) : v;
        most = any ? std::max(most, v) : v;
        any = true;
    }
    if (!any) return false;
    const auto limit = static_cast<size_t>(std::max(batch_size_, 1));
    if (!stretch_) {
        const std::string& name = t_.names[col];
        // PostgreSQL: the markers are cast (psqlODBC may send them as text,
        // which the server does not compare with an integer). psqlODBC runs
        // a query that begins with SELECT through a cursor when
        // UseDeclareFetch is on (the sign-on's default), round trips more
        // for a few rows: the comment in front makes it send the query as
        // it stands.
        const bool pg = dbms_of(t_.dbnum) == "P";
        const std::string marker = pg ? "cast(? as bigint)" : "?";
        try {
            stretch_ = x_.prepare(std::string(pg ? "/* load: keys in a stretch */ " : "") +
                                  "select " + name + " from " + t_.qual + " where " + name +
                                  " >= " + marker + " and " + name + " <= " + marker + " limit " +
                                  std::to_string(limit + 1));
        } catch (const std::exception&) {
            stretch_probe_ = false;
            return false;
        }
    }
    std::vector<parm_value> markers(3);
    markers[1].text = std::to_string(least);
    markers[2].text = std::to_string(most);
    const long rows = fetch_keys(*stretch_, markers, into, limit);
    if (rows >= 0 && static_cast<size_t>(rows) <= limit) return true;
    into.clear();
    stretch_probe_ = false;
    return false;
}

// Once, when a batch has first met a key the table holds: the keys of a
// table of at most load_table_keys_most rows, read at once, answer for every
// batch after it in place of a query per batch. A larger table, or one
// that cannot be read, is asked batch by batch.
void load_conflicts::read_table_keys() {
    table_keys_read_ = true;
    const std::string limit = std::to_string(table_keys_most_ + 1);
    // A table too large is told by a count on the server, not by fetching
    // half a million keys first; where the count cannot be had the keys
    // are read as far as the limit.
    const std::vector<std::string> count = x_.query_row(
        "select count(*) from (select 1 as vyx_one from " + t_.qual + " limit " + limit + ") vyx_n",
        1);
    if (!count.empty() && std::atoll(count[0].c_str()) > static_cast<long long>(table_keys_most_))
        return;
    std::string cols;
    for (size_t col : dup_key_) cols += (cols.empty() ? "" : ", ") + t_.names[col];
    stmt_ptr st;
    try {
        st = x_.prepare("select " + cols + " from " + t_.qual + " limit " + limit);
    } catch (const std::exception&) {
        return;
    }
    const long rows = fetch_keys(*st, std::vector<parm_value>(1), table_keys_, table_keys_most_);
    finish_statement(t_.dbnum, st, "load_data", false);
    table_keys_known_ = rows >= 0 && rows <= static_cast<long>(table_keys_most_);
    if (!table_keys_known_) table_keys_.clear();
}

// Runs st (a query giving back key columns) with markers and puts the hash
// of every row's key into into, up to most + 1 rows (0: all). The rows
// read; -1 when the query fails.
long load_conflicts::fetch_keys(statement& st, const std::vector<parm_value>& markers,
                                hash_set& into, size_t most) {
    const int cols = x_.open_query(st, markers);
    if (cols < static_cast<int>(dup_key_.size())) return -1;
    std::string err;
    fetch_options opts = t_.fetch;
    opts.whole_values = true;
    long rows = 0;
    while ((most == 0 || static_cast<size_t>(rows) <= most) &&
           fetch_next_row(t_.dbnum, st, cols, err, nullptr, opts) == fetch_row) {
        std::uint64_t h = hash_start;
        const std::vector<std::string>& row = st.result.row;
        for (size_t c = 1; c <= dup_key_.size() && c < row.size(); ++c) h = hash_on(h, row[c]);
        into.insert(h);
        ++rows;
    }
    SQLFreeStmt(st.handle(), SQL_CLOSE);
    return rows;
}

// The query that gives back those of keys keys (markers in the order of the
// key's columns, key by key) that the table holds. PostgreSQL weighs a list
// of keys against a scan of the whole table by sizes that a table filled by
// this load does not have yet, and scanned a table of a few hundred
// thousand rows for every batch (tens of milliseconds each); there each key
// is looked up on its own (LIMIT 1 keeps the lookup from becoming a join
// that may be planned as a scan again), which goes through the key's index
// at any size of the table. The first row of the keys, of no value, takes
// the key columns' own types: a key of no declared type would be taken as
// text, which a date does not compare with.
std::string load_conflicts::stored_keys_sql(size_t keys) const {
    std::string cols, group;
    for (size_t col : dup_key_) {
        cols += (cols.empty() ? "" : ", ") + t_.names[col];
        group += group.empty() ? "?" : ",?";
    }
    const bool pg = dbms_of(t_.dbnum) == "P";
    // The keys as rows of a VALUES list, or as a plain list for an IN of one
    // column.
    const bool as_rows = pg || dup_key_.size() > 1;
    std::string list;
    list.reserve(keys * (group.size() + 3));
    for (size_t k = 0; k < keys; ++k)
        list += (k ? "," : "") + (as_rows ? "(" + group + ")" : group);
    if (pg) {
        std::string typed, names, found, same;
        for (size_t k = 0; k < dup_key_.size(); ++k) {
            const std::string& col = t_.names[dup_key_[k]];
            const std::string key = "vyx_k" + std::to_string(k + 1);
            typed += (k ? ", " : "") + ("(select " + col + " from " + t_.qual + " limit 0)");
            names += (k ? ", " : "") + key;
            found += (k ? ", " : "") + ("vyx_f." + col);
            same += (k ? " and " : "") + ("vyx_s." + col + " = vyx_v." + key);
        }
        return "select " + found + " from (values (" + typed + ")," + list + ") vyx_v(" + names +
               ") cross join lateral (select " + cols + " from " + t_.qual + " vyx_s where " +
               same + " limit 1) vyx_f";
    }
    if (!as_rows)
        return "select " + cols + " from " + t_.qual + " where " + cols + " in (" + list + ")";
    return "select " + cols + " from " + t_.qual + " where (" + cols + ") in (values " + list + ")";
}

// PostgreSQL: the query that takes a batch's keys as one array per key
// column, in the columns' own types, and looks each key up by itself as
// stored_keys_sql does. Its text is the same for every batch: psqlODBC sends
// a query of the default sign-on (a cursor) with its values written in, and
// the server parses and plans a list of a thousand keys anew each time, a
// few milliseconds a batch.
std::string load_conflicts::stored_keys_array_sql() const {
    std::string cols, arrays, names, found, same;
    for (size_t k = 0; k < dup_key_.size(); ++k) {
        const std::string& col = t_.names[dup_key_[k]];
        const std::string key = "vyx_k" + std::to_string(k + 1);
        cols += (k ? ", " : "") + col;
        arrays += (k ? ", " : "") + ("cast(? as " + key_types_[k] + "[])");
        names += (k ? ", " : "") + key;
        found += (k ? ", " : "") + ("vyx_f." + col);
        same += (k ? " and " : "") + ("vyx_s." + col + " = vyx_v." + key);
    }
    return "select " + found + " from unnest(" + arrays + ") vyx_v(" + names +
           ") cross join lateral (select " + cols + " from " + t_.qual + " vyx_s where " + same +
           " limit 1) vyx_f";
}

// Reads the key columns' types once; key_types_ stays empty when they
// cannot be read.
void load_conflicts::read_key_types() {
    key_types_read_ = true;
    std::vector<std::string> types = x_.pg_types_of(dup_key_);
    for (std::string& t : types) t.erase(0, 1);
    key_types_ = std::move(types);
}

// PostgreSQL's probe by arrays, once the key columns' types are known;
// nullptr elsewhere (the probe then lists the keys as markers).
stmt_ptr* load_conflicts::array_probe() {
    if (dbms_of(t_.dbnum) != "P") return nullptr;
    if (!key_types_read_) read_key_types();
    if (key_types_.empty()) return nullptr;
    stmt_ptr& probe = probes_[0];
    if (!probe) {
        try {
            probe = x_.prepare(stored_keys_array_sql());
        } catch (const std::exception&) {
            key_types_.clear();
            return nullptr;
        }
    }
    return &probe;
}

// The key is one column of a whole-number type.
bool load_conflicts::whole_number_key() const {
    static constexpr int whole_types[] = {SQL_INTEGER, SQL_SMALLINT, SQL_BIGINT, SQL_TINYINT};
    return dup_key_.size() == 1 && std::find(std::begin(whole_types), std::end(whole_types),
                                             t_.type_codes[dup_key_[0]]) != std::end(whole_types);
}

// The row's key repeats that of a row loaded before or of a row of the
// batch being filled.
bool load_conflicts::is_repeat(const load_row& r) {
    if (dup_key_.empty() || out_.target_lost() || key_rises(r)) return false;
    std::uint64_t h = 0;
    if (!key_hash(r, h)) return false;
    const bool repeat = loaded_keys_.contains(h) || batch_keys_.contains(h);
    if (!repeat) batch_keys_.insert(h);
    return repeat;
}

// How many rows may wait beside a batch: the rows that run alone after it
// (those and the up to 9 rows after the last whole ten of a batch cut
// short) must not reach a stop rule, since the batch is in by then; any
// number where the batch can be undone with them (send_around_repeats).
std::int32_t load_conflicts::repeat_room(bool undoable) const {
    constexpr std::int32_t any = 1 << 30;
    if (undoable) return std::max(batch_size_, 1);
    const std::int32_t dups = o_.dupcont ? any : o_.dupstopafter - out_.dup_count();
    const std::int32_t errors = o_.errcont == -1 ? any : o_.errstopafter - out_.other_count();
    return std::min(dups, errors) - 1 - 9;
}

void load_conflicts::note_loaded(const load_row& r) {
    if (dup_key_.empty()) return;
    // The rows of a sent batch come here after they were met, each below
    // the greatest key: only a greater one (a row sent alone) moves it.
    if (key_rise_ == rise::on) {
        const parm_value& v = r.values[dup_key_[0]];
        long long key = 0;
        if (v.is_null || v.from_file) return;
        if (whole_number(v.text, key)) {
            top_key_ = std::max(top_key_, key);
            return;
        }
        key_rise_ = rise::off;
    }
    std::uint64_t h = 0;
    if (key_hash(r, h)) loaded_keys_.insert(h);
}

// While the key is one whole-number column and each row met has a greater
// key than every row before it, no row can repeat one of them, and the sets
// are left alone: the rows of a table copied by its key, whose keys would
// each cost a miss in a set of a million. True when r cannot repeat a key
// met before: its key rises (it is the greatest now), or it is NULL. The
// first key that does not rise ends it for the run; the sets keep the keys
// from there on (the keys met before are not in them: a row repeating one
// is not set aside, and goes the way of a batch that fails).
bool load_conflicts::key_rises(const load_row& r) {
    if (key_rise_ == rise::unknown) key_rise_ = whole_number_key() ? rise::on : rise::off;
    if (key_rise_ == rise::off) return false;
    const parm_value& v = r.values[dup_key_[0]];
    if (v.is_null || v.from_file) return true;
    long long key = 0;
    if (!whole_number(v.text, key) || (top_set_ && key <= top_key_)) {
        key_rise_ = rise::off;
        return false;
    }
    top_key_ = key;
    top_set_ = true;
    return true;
}

bool mariadb_dup_entry(const std::string& error, std::string& values, std::string& index) {
    static const std::string head = "Duplicate entry '", middle = "' for key '";
    const size_t at = error.find(head);
    if (at == std::string::npos) return false;
    const size_t from = at + head.size();
    // The values may hold quotes and the words themselves: the last
    // " for key " ends them.
    const size_t mid = error.rfind(middle);
    if (mid == std::string::npos || mid < from) return false;
    const size_t name = mid + middle.size();
    const size_t end = error.find('\'', name);
    if (end == std::string::npos) return false;
    values = error.substr(from, mid - from);
    index = error.substr(name, end - name);
    return true;
}

// MariaDB: the columns (1-based) of the table's index named index, as
// SHOW INDEX lists them, read once per index; empty when one of them is not
// a column of the load or the index cannot be read. MariaDB 10.11 names the
// index alone ('PRIMARY'), MySQL 8 with its table ('t.PRIMARY').
std::vector<size_t> load_conflicts::index_columns(const std::string& index) {
    if (auto found = index_cols_.find(index); found != index_cols_.end()) return found->second;
    std::vector<size_t>& cols = index_cols_[index];
    const std::string bare = index.substr(index.rfind('.') + 1);
    try {
        stmt_ptr st = x_.prepare("show index from " + t_.qual);
        // Table, Non_unique, Key_name, Seq_in_index, Column_name, ...
        const int n = x_.open_query(*st, std::vector<parm_value>(1));
        std::string err;
        fetch_options opts = t_.fetch;
        opts.whole_values = true;
        bool whole = n >= 5;
        while (whole && fetch_next_row(t_.dbnum, *st, n, err, nullptr, opts) == fetch_row) {
            const result_buffers& listed = st->result;
            if (listed.value(3) != index && listed.value(3) != bare) continue;
            size_t at = 0;
            for (size_t i = 1; i < t_.names.size() && at == 0; ++i)
                if (iequals(unquote_ident(t_.dbnum, t_.names[i]), listed.value(5))) at = i;
            whole = at != 0;
            cols.push_back(at);
        }
        finish_statement(t_.dbnum, st, "load_data", false);
        if (!whole) cols.clear();
    } catch (const std::exception&) {
        cols.clear();
    }
    return cols;
}

// The columns of the unique key a duplicate-key error names: PostgreSQL's
// "Key (a, b)=(...) already exists", SQLite's "UNIQUE constraint failed:
// t.a, t.b", MariaDB's index in "Duplicate entry '...' for key 'PRIMARY'".
// Kept from the first error that names columns of the load.
void load_conflicts::learn_dup_key(const std::string& error) {
    if (!dup_key_.empty() || batch_size_ <= 1) return;
    if (std::string values, index;
        dbms_of(t_.dbnum) == "Y" && mariadb_dup_entry(error, values, index)) {
        dup_key_ = index_columns(index);
        return;
    }
    std::string list;
    const size_t unique = error.find("UNIQUE constraint failed: ");
    if (const size_t key = error.find("Key ("); key != std::string::npos) {
        const size_t eq = error.find(")=(", key);
        if (eq == std::string::npos) return;
        list = error.substr(key + 5, eq - key - 5);
    } else if (unique != std::string::npos) {
        list = error.substr(unique + 26);
        list = list.substr(0, list.find_first_of("\r\n"));
        list = list.substr(0, list.find(" ("));
    } else {
        return;
    }
    std::vector<size_t> cols;
    for (size_t pos = 0;;) {
        const size_t comma = list.find(", ", pos);
        std::string name = list.substr(pos, comma - pos);
        // SQLite names the columns with their table.
        if (unique != std::string::npos && name.find('.') != std::string::npos)
            name = name.substr(name.rfind('.') + 1);
        size_t found = 0;
        for (size_t i = 1; i < t_.names.size() && found == 0; ++i)
            if (iequals(unquote_ident(t_.dbnum, t_.names[i]), name)) found = i;
        if (found == 0) return;
        cols.push_back(found);
        if (comma == std::string::npos) break;
        pos = comma + 2;
    }
    dup_key_ = cols;
}

}  // namespace vyx::load_engine
