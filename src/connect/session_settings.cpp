#include "connect/session_settings.h"

#include <algorithm>
#include <cstddef>

#include "connect/conn_query.h"
#include "core/conn_table.h"

namespace vyx {
namespace {

// What a session set for itself, or took at sign-on from its role and
// database (which may have changed since), its authorization first and its
// role last (SET ROLE and SET SESSION AUTHORIZATION are settings that
// pg_settings does not list). client_encoding is the driver's, which reads
// every text by it; the transaction's own settings are not a session's.
const char* const own_settings_sql =
    "select name, value from ("
    "select 1 as k, 'session_authorization' as name, "
    "current_setting('session_authorization') as value "
    "union all select 2, name, current_setting(name) from pg_settings "
    "where source in ('session', 'database', 'user', 'database user') "
    "and name <> 'client_encoding' and left(name, 12) <> 'transaction_' "
    "union all select 3, 'role', current_setting('role')) s order by k, name";

// The settings named that dbnum's session has, in the order named.
std::vector<session_setting> named_settings(int dbnum, const std::vector<std::string>& names,
                                            std::string& err) {
    std::vector<session_setting> out;
    if (names.empty()) return out;
    std::string sql = "select v.n, current_setting(v.n, true) from (values ";
    for (std::size_t k = 0; k < names.size(); ++k)
        sql += std::string(k ? ", " : "") + "(" + std::to_string(k) + ", cast(? as text))";
    sql += ") v(k, n) where current_setting(v.n, true) is not null order by v.k";
    for (const std::vector<std::string>& row : query_rows(dbnum, sql, names, err))
        if (row.size() == 2) out.push_back({row[0], row[1]});
    return out;
}

const session_setting* find_setting(const std::vector<session_setting>& settings,
                                    const std::string& name) {
    auto it = std::find_if(settings.begin(), settings.end(),
                           [&](const session_setting& s) { return s.name == name; });
    return it == settings.end() ? nullptr : &*it;
}

}  // namespace

std::vector<session_setting> session_settings(int dbnum, const std::vector<std::string>& named,
                                              std::string& err) {
    std::vector<session_setting> out;
    for (const std::vector<std::string>& row : query_rows(dbnum, own_settings_sql, {}, err))
        if (row.size() == 2) out.push_back({row[0], row[1]});
    if (!err.empty()) return {};
    if (out.empty()) {
        err = "The session's settings could not be read";
        return {};
    }
    // Custom settings go before the role, which may not set them.
    std::vector<session_setting> custom = named_settings(dbnum, named, err);
    if (!err.empty()) return {};
    out.insert(out.end() - 1, custom.begin(), custom.end());
    return out;
}

std::string copy_session_settings(int source, int reader, const std::vector<std::string>& named) {
    if (dbms_of(source) != "P") return "The session's settings cannot be read on this database";
    std::string err;
    const std::vector<std::vector<std::string>> writes = query_rows(
        source, "select case when txid_current_if_assigned() is null then 0 else 1 end", {}, err);
    if (!err.empty()) return err;
    if (writes.empty() || writes[0].empty() || writes[0][0] != "0")
        return "The session holds changes not yet committed";
    // A temporary table of the session stands in for a table of its name,
    // which another session would read.
    const std::vector<std::vector<std::string>> temps = query_rows(
        source, "select count(*) from pg_class where relnamespace = pg_my_temp_schema()", {}, err);
    if (!err.empty()) return err;
    if (temps.empty() || temps[0].empty() || temps[0][0] != "0")
        return "The session holds temporary tables";
    std::vector<session_setting> wanted = session_settings(source, named, err);
    if (!err.empty()) return err;
    const std::vector<session_setting> had = session_settings(reader, {}, err);
    if (!err.empty()) return err;
    // What the new session set and the session did not (the driver's own
    // at connect, which the session may have reset) takes the session's
    // value too.
    std::vector<std::string> others;
    for (const session_setting& h : had)
        if (!find_setting(wanted, h.name)) others.push_back(h.name);
    const std::vector<session_setting> theirs = named_settings(source, others, err);
    if (!err.empty()) return err;
    wanted.insert(wanted.end() - 1, theirs.begin(), theirs.end());
    for (const session_setting& w : wanted) {
        const session_setting* h = find_setting(had, w.name);
        if (h && h->value == w.value) continue;
        // set_config answers with the value the setting now has.
        const std::vector<std::vector<std::string>> set =
            query_rows(reader, "select set_config(?, ?, false)", {w.name, w.value}, err);
        if (!err.empty()) return err;
        if (set.empty() || set[0].empty() || set[0][0] != w.value)
            return "The setting " + w.name + " could not be given the session's value";
    }
    return "";
}

}  // namespace vyx
