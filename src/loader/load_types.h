#pragma once
// The column types of a table the load creates from a table or query
// source: each source column's type as its DBMS declares it (PostgreSQL's
// format_type, MariaDB's column type, SQLite's declared type), kept as it
// stands for a target of the same DBMS, and across DBMSs the target's
// nearest type that holds every value of it, widened where the plain
// translation would narrow (a length, a precision, a time zone, an
// unsigned range). A source column that no type of the target can hold is
// an error before anything is created.
//
// UI thread only.
#include <string>
#include <vector>

#include "core/exact_numbers.h"
#include "loader/load_options.h"
#include "sqltext/naming_rules.h"

namespace vyx {

struct declared_col {
    std::string name;
    std::string type;  // as the source DBMS declares it, e.g. numeric(10,2)
    bool nullable = true;
    // The column's place in the table's primary key, 1 for its first
    // column; 0 when it is not in the key (always for a query's column).
    int key_position = 0;
};

// The columns of the load's table or query source on connection src as
// their DBMS declares them, each with its place in the table's primary key;
// false (cols empty) where the DBMS or the source gives no declared types:
// the caller then goes by the ODBC description.
bool read_declared_types(const load_options& options, int src, const naming_rules& rules,
                         std::vector<declared_col>& cols);

// The type text for a column of DBMS to_dbms (a DBMS type code) that holds
// every value of a column declared type on from_dbms. "" when no type of
// the target holds them, with why set; "" without why when the pair is not
// known here (the caller translates through the profiles then).
std::string holding_type(const std::string& from_dbms, const std::string& type,
                         const std::string& to_dbms, std::string& why);

// What a column of DBMS dbms (a DBMS type code) declared type keeps of an
// exact number: a decimal's precision and scale, an integer's whole
// numbers, SQLite's INTEGER and NUMERIC affinity; any number for every
// other type (a float column keeps what a float keeps).
exact_room exact_room_of(const std::string& dbms, const std::string& type);

}  // namespace vyx
