#pragma once
// The connection table: at most 20 connections, each in one conn_info
// record indexed by dbnum 1 to 20. A record whose conn_name is empty is free.
// Sign-on fills a record; nearly every other part of the program reads it.
//
// UI thread only. The cancel window never receives a record, only a statement.
#include <array>
#include <cstdint>
#include <string>

#include "core/date_time.h"

class QWidget;

namespace vyx {

using odbc_handle = void*;

constexpr int max_connections = 20;

struct conn_info {
    std::string conn_name;
    std::string conn_uname;
    std::string dsn;
    std::string dbms_name;
    std::string dbms_ver;
    std::string db_user;
    std::string dbms_type;
    std::int16_t txn_isolation_opts = 0;
    std::int16_t txn_capable = 0;
    bool async_ok = false;
    bool is_db2 = false;
    bool is_mssyb = false;
    std::int32_t getdata_ext = 0;
    bool getdata_any_col = false;
    bool describe_param_ok = false;
    bool has_primarykeys = false;
    bool has_foreignkeys = false;
    bool has_statistics = false;
    bool has_tableprivileges = false;
    std::string date_fmt;
    std::string time_fmt;
    std::string datetime_sep;
    std::string driver_name;
    std::string driver_ver;
    bool syntax_warn = false;
    std::string ts_style;
    odbc_handle hdbc = nullptr;
    bool use_odbc_catalog = false;
    std::string conn_str_out;
    std::string schema_term;
    double dbms_ver_num = 0;
    std::string cfg_file;
    std::string adm_cfg_file;
    std::string usr_cfg_file;
    std::int16_t profile_group = 0;
    std::string owner_prefix;
    std::string uid;
    std::string pwd;
    std::string quote_open;
    std::string quote_close;
    std::string udr_file;
    std::string key_file;
    std::int16_t ident_case = 0;
    std::string proc_catalog;
    std::string date_delim;
    bool need_long_len = false;
    std::int16_t perm_update = 0;
    std::int16_t perm_other = 0;
    bool txn_mode = false;
    std::int32_t txn_stmts = 0;
    std::int32_t txn_rows = 0;
    // A cancel left the open transaction failed on the server
    // (check_transaction_after_cancel): its commit looks again.
    bool txn_failed_by_cancel = false;
    // Transaction mode began inside a transaction the session began with its
    // own BEGIN, which the driver could not take over (set_tran_mode): it
    // was committed then, and leaving transaction mode begins one again.
    bool txn_resumes_session = false;
    std::string rowid_name;
    std::int32_t prompt_mode = 0;
    std::string database;
    date_time last_used = zero_date();
    bool idle_closed = false;
    bool stmt_active = false;
    std::int32_t rowcount_set = 0;
    QWidget* explorer = nullptr;
    std::string connect_as;
    std::string fav_file;
    bool key_file_exists = false;
    std::string conn_str_in;
    std::string mon_switches;
    std::string sqlmx_node_cat;
    std::string sqlmx_def_schema;
    // Binary literal prefix and suffix of this connection's DBMS ("0x" and
    // "", or "x'" and "'"): kept per connection, not per last sign-on.
    std::string hex_prefix;
    std::string hex_suffix;
    // Which sign-on the slot's session came from (conn_session.h); 0 when
    // the slot is signed off.
    std::uint64_t session = 0;
    // How many statements that may create, drop or alter objects ran on the
    // slot (conn_session.h), and whether one ran since the last commit.
    std::int32_t object_changes = 0;
    bool objects_changed_uncommitted = false;
    // The strict_session guards alive on the session.
    std::int32_t strict_guards = 0;

    // The explorer offers a list of databases and switches the connection
    // between them (the profile's database prefix, the DBMS's own catalog).
    bool switches_database() const { return !use_odbc_catalog && !owner_prefix.empty(); }
};

// Index 0 is never used: conns[dbnum] for dbnum 1 to 20.
inline std::array<conn_info, max_connections + 1> conns;
inline int conn_count = 0;

inline bool valid_dbnum(int dbnum) {
    return dbnum >= 1 && dbnum <= max_connections;
}
inline bool conn_in_use(int dbnum) {
    return valid_dbnum(dbnum) && !conns[dbnum].conn_name.empty();
}
// The record of a connection number; null for a number out of range.
inline const conn_info* conn_of(int dbnum) {
    return valid_dbnum(dbnum) ? &conns[static_cast<std::size_t>(dbnum)] : nullptr;
}
// The connection's name ("" for a number out of range or a free slot).
inline std::string conn_name_of(int dbnum) {
    const conn_info* c = conn_of(dbnum);
    return c ? c->conn_name : "";
}
// The connection's DBMS type ("" for a number out of range).
inline const std::string& dbms_of(int dbnum) {
    static const std::string none;
    const conn_info* c = conn_of(dbnum);
    return c ? c->dbms_type : none;
}

// Clears all 20 records.
void reset_conn_table();

}  // namespace vyx
