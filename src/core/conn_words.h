#pragma once
// The reserved words of each connection's DBMS, beside the connection table
// and indexed the same way (dbnum 1 to 20): upper case, sorted, without
// repeats. Sign-on fills a connection's list (the driver's own keywords
// together with the ODBC reserved words); identifier quoting reads it. A
// name equal to one of them is quoted in every statement the program writes.
//
// UI thread only.
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "core/conn_table.h"

namespace vyx {

inline std::array<std::vector<std::string>, max_connections + 1> conn_reserved_words;

// The longest table name, in bytes, each connection's DBMS takes whole, as
// its driver reports it at sign-on (0: not known). PostgreSQL cuts a longer
// name to that length without a word, so that it names another table.
inline std::array<std::size_t, max_connections + 1> conn_max_name_len{};

}  // namespace vyx
