#include "loader/load_run.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/catalog_state.h"
#include "catalog/colinfo.h"
#include "catalog/primary_key.h"
#include "catalog/sysq_run.h"
#include "connect/reader_connection.h"
#include "core/batch_log.h"
#include "core/conn_lookup.h"
#include "core/conn_table.h"
#include "core/date_time.h"
#include "core/errors.h"
#include "core/files.h"
#include "core/host.h"
#include "core/names.h"
#include "core/options.h"
#include "core/phase_timer.h"
#include "core/plural_text.h"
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
#include "loader/load_guard.h"
#include "loader/load_options.h"
#include "loader/load_runner.h"
#include "loader/load_source.h"
#include "loader/load_spec.h"
#include "loader/load_text.h"
#include "loader/load_types.h"
#include "odbc/columns.h"
#include "odbc/exact_values.h"
#include "odbc/fetch.h"
#include "odbc/parameters.h"
#include "odbc/prepare.h"
#include "odbc/result_buffers.h"
#include "odbc/transactions.h"
#include "odbc/type_codes.h"
#include "odbc/wait.h"
#include "sqltext/ident_quote.h"
#include "sqltext/sql_scanner.h"
#include "sqltext/type_list.h"

namespace vyx {

loader_services& loader_hooks() {
    static loader_services services;
    return services;
}

namespace load_engine {

std::string load_runner::run() {
    c_.msg_style = msg_icon::warning;
    c_.setup_done = false;
    try {
        if (c_.status) c_.status->set_text("Initialising load");
        target_.insert_phase = o_.mode == 0 || o_.mode == 1;
        target_.update_phase = o_.mode == 1 || o_.mode == 2;
        target_.verb = target_.update_phase && !target_.insert_phase ? "Updating" : "Loading";
        // The spec names connections, never their connection strings.
        if (debug_on) write_debug("load_data", "---------->", build_load_spec(o_));
        if (read_only_mode) throw run_end{"Data Loader can not be run in read-only mode"};
        check_connections();
        if (std::string why = check_load_options(c_.catalog.names, o_); !why.empty())
            throw run_end{why};
        target_.qual = quote_typed_table(c_.catalog.names, t_.dbnum, o_.tab);
        const bool created = t_.insert_phase && o_.tabcreate && !c_.preview;
        if (created) create_table();
        if (t_.update_phase) map_.read_keys();
        map_.read_columns(target_, created, c_.col_types, c_.col_lens);
        if (t_.update_phase) map_.find_key_positions(target_);
        c_.setup_done = true;
        if (c_.preview) {
            start_preview();
        } else {
            out_.open_files();
            map_.start_utc_session();
            strict_ = std::make_unique<strict_session>(t_.dbnum);
            // A batch job that ends before the load (an overdue stop) keeps
            // the rows' lines written so far.
            if (batch_mode) set_stop_keeper([this] { return out_.keep_files_on_stop(); });
            read_.open_source_reader();
            out_.note_open_transaction();
            if (std::string e = set_tran_mode(t_.dbnum, "ON", false); !e.empty()) {
                out_.report("Unable to start a transaction: " + e);
                throw run_end{"Unable to start a transaction: " + e};
            }
            out_.start_transaction();
            identity_insert("on");
            empty_target();
        }
        const std::int32_t limit =
            o_.numrows > 0 ? std::max<std::int32_t>(o_.startrow, 1) - 1 + o_.numrows : 0;
        std::string err;
        bool fatal_open = false;
        read_.open(o_.loadcols.empty() ? t_.col_count : 0, limit, err, fatal_open);
        if (!read_.opened()) {
            if (fatal_open) out_.fatal(err);
            // Stopped before any row: LOAD fails.
            c_.setup_done = false;
            throw run_end{err};
        }
        map_.read_specs();
        if (!c_.preview) batch_.prepare_statements();
        row_loop();
        finish_loop();
    } catch (const run_end& e) {
        result_ = e.message;
        c_.msg_style = e.icon;
        // Refused before the first row (the row loop's own ends are
        // errors): the load did nothing, so it did not succeed.
        if (e.icon != msg_icon::error) c_.setup_done = false;
    } catch (const std::exception& e) {
        report_error("load_data", e);
        result_ = "Error during load: " + std::string(e.what());
        c_.msg_style = msg_icon::error;
    }
    cleanup();
    return result_;
}

// del: the table is emptied inside the load's transaction, whatever the
// connection's commit mode was, and the delete is committed with the
// load's first commit (with commitrows 1 that of the first row, even when
// that row fails). A load that ends before it (a source that cannot be
// opened, a first batch that is rolled back) leaves the rows where they
// were.
void load_runner::empty_target() {
    if (!t_.insert_phase || !o_.del || o_.tabcreate) return;
    std::string err = empty_table(t_.dbnum, t_.qual, c_.status);
    if (!err.empty()) throw run_end{"Unable to delete contents of table " + t_.qual + "\r\n" + err};
    out_.note_delete_pending();
}

void load_runner::check_connections() {
    target_.dbnum = find_dbs(o_.dbs);
    if (t_.dbnum == 0)
        throw run_end{o_.dbs.empty() ? "You must specify a database"
                                     : "You are not signed onto database " + o_.dbs};
    if (o_.source == "T" || o_.source == "Q") {
        target_.source_db = find_dbs(o_.fromdbs);
        if (t_.source_db == 0)
            throw run_end{o_.fromdbs.empty() ? "You must specify a source database"
                                             : "You are not signed onto database " + o_.fromdbs};
    }
    // A connection an earlier statement lost finds no table any more: said
    // as it is, not as a table that is missing.
    for (const int dbnum : {t_.dbnum, t_.source_db})
        if (dbnum != 0 && connection_dead(dbnum))
            throw run_end{"The connection to " + conns[dbnum].conn_name +
                          " is lost: sign on to it again"};
    // PostgreSQL's timestamps with a zone and MariaDB's TIMESTAMPs (read at
    // UTC and given that zone) are instants: they arrive as the same instant
    // wherever the target's session is.
    map_.set_zones_to_utc(t_.source_db != 0 &&
                          (dbms_of(t_.source_db) == "P" || dbms_of(t_.source_db) == "Y"));
    // PostgreSQL ends a whole transaction at a failed statement; psqlODBC's
    // default statement-level rollback runs every statement in a savepoint
    // of its own, so a failed row (or batch) leaves the rows before it in
    // place. (A savepoint of ours would not survive: releasing the driver's
    // own savepoint releases every later one.) SQLite's driver rolls back
    // only the failed statement.
    out_.set_user_transaction(o_.commitrows != 1);
}

namespace {

// A custom setting's name: two or more words of letters, digits, "_" and
// "$", each beginning with a letter or "_", joined by dots.
bool is_custom_setting_name(std::string_view text) {
    std::size_t words = 0;
    for (std::size_t start = 0; start <= text.size(); ++words) {
        std::size_t end = text.find('.', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view word = text.substr(start, end - start);
        if (word.empty() ||
            (!std::isalpha(static_cast<unsigned char>(word[0])) && word[0] != '_') ||
            !std::all_of(word.begin(), word.end(), [](char c) {
                return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$';
            }))
            return false;
        start = end + 1;
    }
    return words >= 2;
}

// The custom settings (my.x) a source query's text names in its plain
// string literals, as current_setting('my.x') does: the session lists none
// of its own, so these are the ones a reader asks it for.
std::vector<std::string> custom_settings_named(const std::string& sql, int dbnum) {
    std::vector<std::string> names;
    sql_scanner scan(sql, dialect_of(dbnum));
    for (sql_token_span t; scan.next(t);) {
        if (t.kind != sql_token::string_literal || !t.closed || sql[t.begin] != '\'') continue;
        const std::string name = sql.substr(t.begin + 1, t.end - t.begin - 2);
        if (is_custom_setting_name(name) &&
            std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    }
    return names;
}

}  // namespace

// psqlODBC reads a result through a cursor of the transaction it runs in
// (UseDeclareFetch, which the sign-on sets), and an insert that fails on
// the same connection ends that cursor: the next fetch fails. A source on
// the target's own PostgreSQL connection is therefore read on a connection
// of its own, outside the load's transaction, given the session's own
// settings (its role, search_path, zone, date style, the custom settings
// the query names), unless it cannot read as the session does (the session
// holds writes not yet committed, a setting cannot be given): then the
// source is read on the target's connection.
void load_reader::open_source_reader() {
    if (t_.source_db != t_.dbnum || dbms_of(t_.dbnum) != "P") return;
    const std::vector<std::string> named = o_.source == "Q"
                                               ? custom_settings_named(o_.querytext, t_.dbnum)
                                               : std::vector<std::string>{};
    if (std::string why = reader_.open(t_.dbnum, named); !why.empty())
        write_debug("load_data", "reading the source on the target's connection: " + why);
}

void load_reader::close() {
    src_.reset();
    reader_.close();
    end_rows_fetched();
}

void load_reader::open(int values, std::int32_t limit, std::string& err, bool& fatal_open) {
    if (reader_.dbnum() != 0) {
        src_ = open_load_source(o_, reader_.dbnum(), t_.dbnum, values, limit, s_.status(),
                                s_.abort(), user_, err, fatal_open);
        // What the reader cannot see (a temporary table of the
        // session) is read on the target's connection after all.
        if (!src_) reader_.close();
    }
    if (!src_)
        src_ = open_load_source(o_, t_.source_db, t_.dbnum, values, limit, s_.status(), s_.abort(),
                                user_, err, fatal_open);
}

void load_runner::create_table() {
    std::string sql = gen_create(o_, t_.qual, t_.source_db, t_.dbnum, c_.status, c_.catalog);
    if (sql.rfind("Error:", 0) == 0) throw run_end{sql};
    if (o_.tabprompt && !batch_mode && loader_hooks().review_create_table) {
        // The time the question waits for the user is not the load's.
        const auto asked = clock_type::now();
        const bool go = loader_hooks().review_create_table(sql);
        start_ += clock_type::now() - asked;
        if (!go) throw run_end{"Load cancelled"};
    }
    if (o_.tabdrop) {
        if (c_.status) c_.status->set_text("Dropping table");
        (void)execute_direct(t_.dbnum, "drop table " + t_.qual, false, false, false);
    }
    if (c_.status) c_.status->set_text("Creating table");
    std::string err = execute_direct(t_.dbnum, sql, false, false, false);
    if (!err.empty()) throw run_end{"Unable to create table " + o_.tab + "\r\n" + err};
}

void load_mapper::read_keys() {
    std::vector<std::string> words;
    if (!o_.pk.empty()) {
        words = split_load_list(o_.pk);
    } else {
        std::string owner, name, dbname, full = t_.qual;
        write_debug("pk_load_data");
        words = get_primary_key(t_.dbnum, owner, name, dbname,
                                sysq_ui{s_.status(), nullptr, catalog_}, false, full)
                    .cols;
        if (words.empty())
            throw run_end{"For Update mode, you need to specify a Key for your table (" + t_.qual +
                          ")"};
    }
    if (words.size() > static_cast<size_t>(max_key_cols))
        throw run_end{"More than " + std::to_string(max_key_cols) + " key columns were given"};
    key_words_ = std::move(words);
}

void load_outcome::note_open_transaction() {
    const conn_info& t = conns[t_.dbnum];
    script_txn_mode_ = t.txn_mode;
    if (!t.txn_mode || (t.txn_stmts <= 0 && t.txn_rows <= 0)) return;
    const std::string line =
        "Load into " + o_.tab + ": the transaction open on connection " + t.conn_name + " (" +
        plural_text("database update", t.txn_stmts, true) + " involving " +
        plural_text("row", t.txn_rows, true) + ") is committed as the load starts";
    report(line);
    if (batch_mode) write_batch_log(line, "");
    // Committed before the first row: a load that ends without a row to
    // commit, or rolls back a failed row or its own rows, leaves the
    // session's changes made.
    if (std::string e = do_commit(t_.dbnum, false, false); !e.empty())
        throw run_end{"Unable to commit the transaction open on connection " + t.conn_name + ": " +
                      e};
}

void load_mapper::read_columns(load_target& t, bool table_created,
                               const std::vector<std::string>& given_types,
                               const std::vector<std::int32_t>& given_lens) {
    // A table the run created has the columns the catalog says.
    const std::string given = table_created ? std::string() : o_.tabcols;
    if (!given.empty()) {
        // Names as the user wrote them; a reserved word or an odd name is
        // quoted, the letter case left to the DBMS.
        // The statements name the columns by these quoted names only.
        std::string list;
        for (const std::string& n : split_load_list(given)) {
            t.names.push_back(quote_name(catalog_.names, t.dbnum, n, true));
            list += (list.empty() ? "" : ",") + t.names.back();
        }
        t.columns = list;
        t.col_count = static_cast<int>(t.names.size()) - 1;
        for (int i = 1; i <= t.col_count; ++i) {
            const auto k = static_cast<size_t>(i);
            t.types.push_back(k < given_types.size() ? given_types[k] : "");
            t.lens.push_back(k < given_lens.size() ? given_lens[k] : 0);
        }
        // SQLite's columns keep the kind of value they are given by what
        // their declared type says (see takes_numbers): the catalog says it.
        if (dbms_of(t.dbnum) == "?" && t.col_count > 0) read_declared_types(read_table_columns(t));
    } else {
        s_.show("Getting columns for " + o_.tab);
        const table_columns columns = read_table_columns(t);
        // A table the database could not be asked about (locked, busy) is
        // not a missing one: the driver's words say why.
        if (columns.empty() && !columns.error.empty() && !colinfo_table_missing(columns.error))
            throw run_end{"Cannot read the columns of table " + o_.tab + " in database " + o_.dbs +
                          ": " + flatten_text(columns.error, 500)};
        if (columns.empty())
            throw run_end{"Cannot find table " + o_.tab + " in database " + o_.dbs};
        std::string list;
        for (int i = 1; i <= columns.count(); ++i) {
            const col_info& ci = columns.cols[static_cast<size_t>(i)];
            t.names.push_back(quote_name(catalog_.names, t.dbnum, ci.col_name));
            t.types.push_back(get_type_text(ci.col_type, ci.col_len, ci.col_scale));
            declared_.emplace_back(ci.col_type);
            t.lens.push_back(ci.col_len);
            list += (list.empty() ? "" : ",") + t.names.back();
        }
        t.col_count = static_cast<int>(t.names.size()) - 1;
        t.columns = list;
    }
    declared_.resize(static_cast<size_t>(t.col_count) + 1);
    if (t.col_count == 0) throw run_end{"No columns specified"};
    const int group = conns[t.dbnum].profile_group;
    for (int i = 1; i <= t.col_count; ++i) {
        std::string type = t.types[static_cast<size_t>(i)];
        type = trim_blanks(type.substr(0, type.find('(')));
        const int code = type.empty() ? 12 : col_type_rev(group, type, false);
        t.type_codes.push_back(code == 0 ? 12 : code);
    }
    read_byte_columns();
    read_exact_rooms();
    read_value_limit(t);
}

// The target table's columns as the catalog gives them (read once a run).
table_columns load_mapper::read_table_columns(const load_target& t) const {
    std::string cat;
    return get_colinfo(t.dbnum, t.qual, "", "", cat, "", "",
                       sysq_ui{s_.status(), nullptr, catalog_}, o_.tabcreate, false, false,
                       "load_data", true);
}

// The declared types of the columns the user named, by their names among
// the table's columns.
void load_mapper::read_declared_types(const table_columns& columns) {
    declared_.assign(static_cast<size_t>(t_.col_count) + 1, std::nullopt);
    for (int i = 1; i <= t_.col_count; ++i) {
        const std::string name =
            to_lower(unquote_ident(t_.dbnum, t_.names[static_cast<size_t>(i)]));
        for (int j = 1; j <= columns.count(); ++j) {
            const col_info& ci = columns.cols[static_cast<size_t>(j)];
            if (to_lower(ci.col_name) == name) declared_[static_cast<size_t>(i)] = ci.col_type;
        }
    }
}

// What each target column keeps of an exact number, from its type as the
// target's catalog declares it (the driver describes PostgreSQL's numeric
// without a precision as numeric(28,6), and SQLite's columns as doubles).
void load_mapper::read_exact_rooms() {
    rooms_.assign(static_cast<size_t>(t_.col_count) + 1, exact_room{});
    const std::string& dbms = dbms_of(t_.dbnum);
    load_options table;
    table.source = "T";
    table.fromtab = o_.tab;
    std::vector<declared_col> cols;
    if (dbms == "?") {
        for (int i = 1; i <= t_.col_count; ++i)
            if (const std::optional<std::string>& d = declared_[static_cast<size_t>(i)])
                rooms_[static_cast<size_t>(i)] = exact_room_of(dbms, *d);
        return;
    }
    if ((dbms != "P" && dbms != "Y") ||
        !vyx::read_declared_types(table, t_.dbnum, catalog_.names, cols))
        return;
    // PostgreSQL's names are exact; MariaDB's are not told apart by case.
    for (int i = 1; i <= t_.col_count; ++i) {
        const std::string name = unquote_ident(t_.dbnum, t_.names[static_cast<size_t>(i)]);
        for (const declared_col& c : cols)
            if (dbms == "P" ? c.name == name : iequals(c.name, name))
                rooms_[static_cast<size_t>(i)] = exact_room_of(dbms, c.type);
    }
}

// The longest value the target takes: a longer one is refused with its row
// before it is sent. MariaDB's server ends the connection at a statement
// larger than max_allowed_packet (so the rows after it were lost with it);
// PostgreSQL takes at most 1 GB in a field; SQLite at most SQLITE_MAX_LENGTH
// (1,000,000,000 bytes unless built otherwise).
void load_mapper::read_value_limit(load_target& t) {
    const std::string& dbms = dbms_of(t_.dbnum);
    // PostgreSQL's server ends the connection at a message over 1 GB - 2
    // bytes, and the message that binds a row holds all its values, their
    // lengths and the statement's name: 64 kB are left for those.
    if (dbms == "P") t.value_limit = (std::size_t{1} << 30) - 2 - (std::size_t{1} << 16);
    if (dbms == "?") t.value_limit = 1000000000;
    if (dbms != "Y") return;
    const std::vector<std::string> packet = x_.query_row("select @@max_allowed_packet", 1);
    const long long bytes = packet.empty() ? 0 : std::atoll(packet[0].c_str());
    // Room for the statement and the other values of the row.
    if (bytes > 4096) t.value_limit = static_cast<std::size_t>(bytes) - 4096;
}
// Which target columns take bytes, as the driver describes the table's
// columns: type names do not say it for every driver (MariaDB's varbinary,
// SQLite's blob).
void load_mapper::read_byte_columns() {
    bytes_.assign(static_cast<size_t>(t_.col_count) + 1, false);
    numbers_or_dates_.assign(static_cast<size_t>(t_.col_count) + 1, false);
    forms_.assign(static_cast<size_t>(t_.col_count) + 1, target_form::plain);
    numbers_.assign(static_cast<size_t>(t_.col_count) + 1, number_uptake::none);
    std::string cols;
    for (int i = 1; i <= t_.col_count; ++i)
        cols += (i > 1 ? ", " : "") + t_.names[static_cast<size_t>(i)];
    std::vector<result_col> described;
    if (!sysq_describe(t_.dbnum, "select " + cols + " from " + t_.qual + " where 1 = 0", described,
                       true)
             .empty() ||
        static_cast<int>(described.size()) - 1 != t_.col_count)
        return;
    for (int i = 1; i <= t_.col_count; ++i) {
        const result_col& rc = described[static_cast<size_t>(i)];
        const int type = rc.sql_type;
        bytes_[static_cast<size_t>(i)] = is_binary_type(type);
        numbers_or_dates_[static_cast<size_t>(i)] = is_number_or_date_type(type);
        target_form& form = forms_[static_cast<size_t>(i)];
        form = form_of_column(type, rc.read);
        // A timestamp is reworked only on its way from a zone-keeping source,
        // into SQLite, which keeps the text it is given, into MariaDB,
        // which refuses one with a zone, or into PostgreSQL, whose
        // timestamp without time zone drops one (its driver describes both
        // kinds alike).
        const std::string& dbms = dbms_of(t_.dbnum);
        if (form == target_form::timestamp && !zones_to_utc_ && dbms != "?" && dbms != "Y" &&
            dbms != "P")
            form = target_form::plain;
        const std::optional<std::string>& declared = declared_[static_cast<size_t>(i)];
        // A BLOB column takes a number of a table or query as it is (its
        // form reworks only a data file's hexadecimal digits).
        if (form == target_form::plain || form == target_form::bytes ||
            form == target_form::floating)
            numbers_[static_cast<size_t>(i)] =
                number_uptake_of(dbms, t_.types[static_cast<size_t>(i)], type, rc.is_unsigned,
                                 rc.read == exact_read::as_type, declared ? &*declared : nullptr);
        // SQLite's REAL column keeps what its floating form makes of a
        // number's text.
        if (form == target_form::floating && dbms == "?")
            numbers_[static_cast<size_t>(i)] = number_uptake::none;
    }
    if (dbms_of(t_.dbnum) == "Y" && !zones_to_utc_) session_clock_ = mariadb_session_clock();
}

// The target session keeps its own zone: a timestamp that comes with its
// zone goes as the wall-clock time of its instant there. A zone that is an
// offset ("+05:30") is applied here; a named zone's rules are the server's.
void load_mapper::start_utc_session() {
    if (zones_to_utc_ && dbms_of(t_.dbnum) == "Y")
        target_utc_ = std::make_unique<utc_session>(t_.dbnum, true);
}

bool load_mapper::maps_apart_from_target() const {
    return !session_clock_ ||
           std::find(forms_.begin(), forms_.end(), target_form::timestamp) == forms_.end();
}

std::function<bool(const std::string&, std::string&)> load_mapper::mariadb_session_clock() {
    return [this, zone = std::optional<std::string>()](const std::string& utc,
                                                       std::string& wall) mutable {
        if (!zone) {
            const std::vector<std::string> row = x_.query_row("select @@session.time_zone", 1);
            zone = row.empty() ? std::string() : row[0];
        }
        const std::string& z = *zone;
        if (z.size() == 6 && (z[0] == '+' || z[0] == '-') && z[3] == ':')
            return utc_of_zoned(utc + (z[0] == '+' ? '-' : '+') + z.substr(1), wall);
        // utc is a text of digits utc_of_zoned wrote.
        const std::vector<std::string> row = x_.query_row(
            "select cast(convert_tz('" + utc + "', '+00:00', @@session.time_zone) as char)", 1);
        if (row.empty() || row[0].empty() || row[0][0] < '0' || row[0][0] > '9') return false;
        wall = row[0];
        return true;
    };
}

void load_mapper::find_key_positions(load_target& t) {
    for (const std::string& word : key_words_) {
        const std::string key = unquote_ident(t_.dbnum, word);
        int at = 0;
        for (int i = 1; i <= t_.col_count && at == 0; ++i)
            if (iequals(unquote_ident(t_.dbnum, t_.names[static_cast<size_t>(i)]), key)) at = i;
        if (at == 0)
            throw run_end{"Cannot find PK column " + word + " in column list for table " + t_.qual};
        t.keys.push_back(at);
    }
}

void load_outcome::open_files() {
    const bool uni = t_.fetch.unicode;
    std::string err = dups_.start(o_.dupfile, "duplicate file", uni);
    if (err.empty()) err = errors_.start(o_.errorfile, "error file", uni);
    if (err.empty()) err = report_.start(o_.reportfile, "report file", false);
    if (err.empty() && o_.script && (o_.imode || o_.umode) && !script_file_.empty() &&
        std::remove(script_file_.c_str()) != 0 && errno != ENOENT)
        err = "Unable to delete file " + script_file_;
    if (!err.empty()) throw run_end{err};
}

void load_batcher::prepare_statements() {
    insert_sql_ = load_gen_insert_sql(t_.dbnum, t_.qual, t_.columns, t_.col_count, t_.types,
                                      o_.imode ? 0 : 1, o_.todate);
    if (t_.update_phase) {
        std::string sql =
            load_gen_upd_sql(t_.dbnum, t_.qual, t_.names, t_.keys, t_.types, upd_order_, o_.todate);
        if (sql.empty())
            throw run_end{
                "Every column of the load is a key column: there is nothing to update "
                "in table " +
                t_.qual};
        if (!o_.umode) {
            s_.show("Preparing update statement");
            write_debug("Load_Update", "---------->", "dbnum=" + std::to_string(t_.dbnum),
                        "sql=" + sql);
            try {
                upd_ = x_.prepare(sql);
            } catch (const std::exception& e) {
                // A stop that came while the statement was prepared ends
                // the load as every stop does: aborted, with its counts.
                if (x_.stopped_while_sending(e.what())) return;
                out_.fatal("Error initialising update: " + std::string(e.what()));
            }
        }
    }
    if (!t_.insert_phase || o_.imode) return;
    s_.show("Preparing load statement");
    write_debug("Load_Insert", "---------->", "dbnum=" + std::to_string(t_.dbnum),
                "sql=" + insert_sql_);
    try {
        ins_ = x_.prepare_insert(insert_sql_);
        // Whole batches go through one statement, prepared when the first
        // batch fills: on PostgreSQL one array per column where the
        // columns' types allow, else a multi-row INSERT within the markers
        // the driver takes in one statement (pg_most_row_markers). SQLite's
        // batches stay smaller: its driver keeps buffers for every marker
        // (and a SQLite built before 3.32 takes 999 at most: send_rows).
        const bool pg = dbms_of(t_.dbnum) == "P";
        if (pg && !column_types_read_) read_column_types();
        const int most_markers = driver_is_sqlite(t_.dbnum)   ? 4000
                                 : pg && array_types_.empty() ? pg_most_row_markers
                                                              : 30000;
        multi_row_most_ = static_cast<size_t>(most_markers / std::max(t_.col_count, 1));
        // MariaDB takes a batch as arrays of the single-row INSERT's
        // markers (run_row_arrays), PostgreSQL as one array per column: a
        // batch of any number of rows is one statement, and larger ones save
        // the server a statement, a savepoint and a wait each (on a busy
        // machine each wait for the driver and the server is a wait for a
        // core as well).
        const bool arrays = driver_of(t_.dbnum) == driver_kind::mariadb;
        const bool any_rows = arrays || (pg && !array_types_.empty());
        int rows = load_batch_rows > 0 ? load_batch_rows : any_rows ? load_array_batch_rows : 1000;
        if (!any_rows) rows = std::min(rows, static_cast<int>(multi_row_most_));
        if (o_.commitrows > 1) rows = std::min(rows, o_.commitrows);
        if (o_.mode == 0 && o_.commitrows != 1 && rows > 1 && target_undoes_failed_rows())
            set_batch_size(rows);
        row_arrays_ = batch_size_ > 1 && arrays;
    } catch (const std::exception& e) {
        if (x_.stopped_while_sending(e.what())) return;
        out_.fatal("Error initialising load: " + std::string(e.what()));
    }
}

void load_mapper::read_specs() {
    std::vector<std::string> given;
    if (!o_.loadcols.empty()) {
        std::string cur;
        bool quoted = false;
        for (char ch : o_.loadcols) {
            if (ch == '"') quoted = !quoted;
            if (ch == '^' && !quoted) {
                given.push_back(trim_blanks(cur));
                cur.clear();
            } else {
                cur += ch;
            }
        }
        given.push_back(trim_blanks(cur));
    }
    for (int i = 1; i <= t_.col_count; ++i) {
        std::string spec = o_.loadcols.empty()                      ? "<" + std::to_string(i) + ">"
                           : static_cast<size_t>(i) <= given.size() ? given[i - 1]
                                                                    : std::string();
        int direct = 0;
        if (spec.size() > 2 && spec.front() == '<' && spec.back() == '>') {
            const std::string inner = spec.substr(1, spec.size() - 2);
            if (!inner.empty() && inner.find_first_not_of("0123456789") == std::string::npos &&
                inner.size() < 6)
                direct = std::stoi(inner);
        }
        specs_.push_back(spec);
        direct_.push_back(direct);
    }
    const bool all_direct = std::count(direct_.begin() + 1, direct_.end(), 0) == 0;
    // Fields after the last one a column takes are not loaded: counted.
    fields_taken_ = all_direct ? *std::max_element(direct_.begin(), direct_.end()) : 0;
    for (int i = 1; i <= t_.col_count; ++i) {
        const int d = direct_[static_cast<size_t>(i)];
        moves_.push_back(all_direct && std::count(direct_.begin() + 1, direct_.end(), d) == 1);
        if (!moves_.back()) continue;
        if (moved_to_.size() <= static_cast<size_t>(d))
            moved_to_.resize(static_cast<size_t>(d) + 1);
        moved_to_[static_cast<size_t>(d)] = i;
    }
}

void load_runner::progress() {
    const double secs =
        std::max(1.0, std::chrono::duration<double>(clock_type::now() - start_).count());
    if (c_.status) {
        std::string text =
            t_.verb + " data - " + std::to_string(out_.data_rows_read()) + " rows read so far. ";
        // A preview counts nothing yet: it says how to stop it instead.
        if (c_.preview)
            text += "Hit in Esc to abort";
        else
            text += out_.counts() + ". Elapsed=" + seconds_text(secs) + " secs (" +
                    std::to_string(static_cast<long long>(out_.data_rows_read() / secs)) +
                    " rows/sec). ";
        c_.status->set_text(text);
    }
    const auto now = clock_type::now();
    if (now - last_pump_ >= std::chrono::milliseconds(50)) {
        last_pump_ = now;
        current_host().pump_events();
    }
}

void load_runner::finish_loop() {
    if (c_.preview) {
        if (c_.preview_grid) {
            c_.preview_grid->set_redraw(true);
            c_.preview_grid->autosize_columns(1.4);
        }
        result_.clear();
        c_.msg_style = msg_icon::information;
        return;
    }
    out_.commit_at_end();
    double secs = std::chrono::duration<double>(clock_type::now() - start_).count();
    if (secs <= 0) secs = 1;
    const double per = secs < 1 ? 1 : secs;
    const std::int32_t read = out_.data_rows_read();
    result_ = "Load " + out_.end_word() + ". Rows read=" + std::to_string(read) + ". " +
              out_.counts() + ". Elapsed=" + seconds_text(secs) + " secs" + " (" +
              std::to_string(static_cast<long long>(read / per)) + " rows/sec)";
    if (map_.rows_with_more_fields() > 0)
        result_ += "\r\nNote: " + plural_text("row", map_.rows_with_more_fields()) +
                   " had more fields than the " + std::to_string(map_.fields_taken()) +
                   " the table's columns take: the fields after field " +
                   std::to_string(map_.fields_taken()) + " were not loaded";
    if (batch_mode) write_batch_log(result_, "");
    out_.report(result_);
    c_.msg_style = read == 0 || (out_.other_count() == 0 && out_.dup_count() == 0)
                       ? msg_icon::information
                       : msg_icon::warning;
}

void load_runner::cleanup() {
    set_stop_note({});
    set_stop_keeper(nullptr);
    if (c_.preview_grid) c_.preview_grid->set_redraw(true);
    try {
        if (!c_.preview && x_.timing())
            write_debug(
                "Loading timing=Total=" +
                single_text(std::chrono::duration<double>(clock_type::now() - start_).count()) +
                " Read=" + single_text(read_secs_) + " Format=" + single_text(format_secs_) +
                " Load=" + seconds_text(batch_.load_secs() + conf_.load_secs()) +
                " Update=" + seconds_text(batch_.update_secs()));
        read_.close();
        out_.end_transaction();
        batch_.finish_statements();
        conf_.finish_statements();
        // Never leave the session with identity insert on, whatever ended
        // the run.
        if (identity_sent_) identity_insert("off");
        map_.end_utc_session();
        strict_.reset();
        out_.write_script();
        // A row's line or the report lost makes the whole load fail.
        for (const std::string& e : out_.finish_files()) {
            if (result_.find(e) == std::string::npos)
                result_ += (result_.empty() ? "" : "\r\n") + e;
            c_.msg_style = msg_icon::error;
        }
    } catch (const std::exception& e) {
        report_error("load_data", e);
    }
    abort_flag = false;
    write_debug("load_end", "---------->");
}

// Identity insert on the target (SQL Server and Sybase, with ident set):
// "on" before the first row ends the run when refused, "off" at the end
// only reports a failure. Both go into the script.
void load_runner::identity_insert(const std::string& word) {
    const std::string& dbms = conns[t_.dbnum].dbms_type;
    if (!o_.ident || (dbms != "E" && dbms != "M")) return;
    const std::string sql = load_identity_sql(t_.qual, word);
    identity_sent_ = true;
    const row_result res = x_.run_literal(sql);
    if (o_.script) out_.add_script(sql);
    if (res.ok) return;
    const std::string why =
        "Unable to set identity insert " + word + " for table " + t_.qual + "\r\n" + res.error;
    out_.report(why);
    if (word == "on") {
        c_.setup_done = false;
        throw run_end{why};
    }
}

}  // namespace load_engine

std::string load_script_path() {
    return def_dir + "/loadscript.sql";
}

load_result run_load(const load_options& options, status_text* status, const abort_button& abort,
                     const std::vector<std::int32_t>& lengths,
                     const std::vector<std::string>& types) {
    load_call call;
    call.status = status;
    call.abort = abort;
    call.col_lens = lengths;
    call.col_types = types;
    call.script_file = load_script_path();
    load_result r;
    r.message = check_load_files(options, call.script_file);
    if (!r.message.empty()) return r;
    r.message = load_data(options, call);
    r.setup_done = call.setup_done;
    r.msg_style = call.msg_style;
    return r;
}

std::string load_data(const load_options& options, load_call& call) {
    load_engine::load_runner runner(options, call);
    return runner.run();
}

}  // namespace vyx
