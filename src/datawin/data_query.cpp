#include "datawin/data_query.h"

#include "catalog/conn_database.h"

namespace vyx {
namespace {

// The table named in the database the rows were read on, where the
// explorer's database list moves the connection from one database to
// another: a table given without its database or schema gets that one as
// its database, so that an edit made after a move still names the table
// the rows were read from. Any other table comes back as given.
object_name in_database(const std::string& database, const object_name& table) {
    if (database.empty() || table.name.empty() || !table.catalog.empty() || !table.schema.empty())
        return table;
    object_name named = table;
    named.catalog = database;
    return named;
}

}  // namespace

data_query make_data_query(const query_info& qi) {
    return make_data_query(qi, database_in_use(qi.dbnum));
}

data_query make_data_query(const query_info& qi, const std::string& database) {
    data_query q;
    q.qi = qi;
    q.database = database;
    q.sql_text = qi.sql;
    q.has_group_by = qi.has_group_by;
    // A SELECT the parser could cut into clauses (without a connection the
    // statement-kind table may be empty, so the clauses decide).
    q.not_select = qi.sql.empty() || qi.is_call || qi.select_pos == 0 || qi.stmt_type != "S";
    q.not_editable = q.not_select || qi.is_complex;
    const bool one_table =
        qi.table_count == 1 && !qi.first_table_sql.empty() && qi.first_table_sql.front() != '(';
    if (!q.not_select && one_table) {
        q.layout_table = q.edit_table = qi.first_table;
        // Edits go to the table the rows were read from, even after the
        // connection has switched to another database.
        q.edit_object = in_database(database, qi.first_table_parts);
    }
    return q;
}

data_query analyse_data_query(int dbnum, const std::string& sql) {
    query_info qi;
    init_queryinfo_rec(qi);
    if (!sql.empty()) splitsql_queryinfo(dbnum, sql, qi, false);
    qi.sql = sql;
    return make_data_query(qi);
}

}  // namespace vyx
