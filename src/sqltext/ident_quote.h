#pragma once
// Identifier quoting and qualification. Every piece of the program that
// writes SQL naming a table or a column passes each name through
// quote_name and builds qualified names with qualify_name, so the DBMS's
// rules live here alone: its quote characters, which names need quoting
// (leading digit, special characters, letter case against the DBMS's
// identifier case, the connection's reserved words, wide characters) and how the
// parts of a name are joined.
//
// Pure functions of their arguments and the connection record. The user's
// naming rules come in as an argument (names): the caller takes them once
// where its run or command starts (user_naming_rules), so every name one
// run writes follows one set of rules. UI thread only (they read the
// connection table).
#include <string>
#include <vector>

#include "sqltext/naming_rules.h"

namespace vyx {

// One part of a name as the user typed it, without its quotes.
struct typed_name_part {
    std::string text;
    bool quoted = false;  // typed in identifier quotes: its case counts
};

// The name, quoted when it needs it. A name that already stands in the
// quotes (opening quote, closing quote, each closing quote inside doubled)
// comes back unchanged; any other name that needs quoting is enclosed, each
// closing quote inside it doubled. ignore_case: the letter case never
// causes quoting. plain_quotes: double quotes whatever the connection uses.
// dbnum 0: no connection, double quotes and only the rules that need none.
std::string quote_name(const naming_rules& names, int dbnum, const std::string& name,
                       bool ignore_case = false, bool plain_quotes = false);

// schema + separator + name, preceded by the catalog: "." between parts
// ("/" on DB2 for iSeries with system naming), ":" after an Informix
// database, ".." when a catalog is given without a schema on a DBMS that has
// schemas; Oracle's PUBLIC schema is dropped unless keep_public. With
// quote_parts the schema and the name go through quote_name; the catalog
// always does (except on Informix). An empty name gives the empty text.
std::string qualify_name(const naming_rules& names, int dbnum, const std::string& schema,
                         const std::string& name, bool quote_parts, const std::string& catalog = "",
                         bool keep_public = false, bool ignore_case = false);

// A database object by the names of its parts as the database holds them
// (from its catalog, a list, a saved favourite): never quoted, a quote in a
// part is a character of that part's name. Empty catalog or schema: the
// part is not named.
struct object_name {
    std::string catalog;
    std::string schema;
    std::string name;
};

// One part as the database holds it, quoted for the connection where it
// needs it. Quotes in it are never read as quoting: a table named "a"
// with its quotes comes back as """a""", not as the table a. ignore_case:
// the letter case never causes quoting.
std::string quote_raw_name(const naming_rules& names, int dbnum, const std::string& name,
                           bool ignore_case = false);

// The object as SQL text for the connection: each part through
// quote_raw_name, the parts joined as qualify_name joins them. This is how
// an object from a list or a file becomes part of a statement; "" for an
// object without a name.
std::string sql_object_name(const naming_rules& names, int dbnum, const object_name& object);

// The object as a user reads it (window titles, status texts): the parts
// joined without quotes. Never for SQL.
std::string shown_object_name(const naming_rules& names, int dbnum, const object_name& object);

// "Select * from " and the object as SQL text.
std::string select_all_sql(const naming_rules& names, int dbnum, const object_name& object);

// The parts of a name typed as in a statement ([catalog.][schema.]name),
// cut at the dots outside identifier quotes (the connection's and double
// quotes); a quoted part loses its quotes and its doubled closing quotes, a
// bare part its surrounding blanks. Always at least one part.
std::vector<typed_name_part> split_typed_name(int dbnum, const std::string& typed);

// A table name as the user typed it ([catalog.][schema.]name), made fit for
// a statement: split by split_typed_name, each part quoted where it needs it
// (a reserved word, a blank or another special character, a quote), the
// letter case left to the DBMS unless the part was typed in quotes, which
// keeps its exact case. Whatever the text holds, the result names one table
// and is nothing but identifiers and the separators between them.
std::string quote_typed_table(const naming_rules& names, int dbnum, const std::string& typed);

// False when a part of the typed name is longer than the connection's DBMS
// takes whole: such a name names no table the DBMS can hold.
bool typed_name_fits(int dbnum, const std::string& typed);

// True when the text holds a character of code 256 or more.
bool holds_wide_char(const std::string& text);

}  // namespace vyx
