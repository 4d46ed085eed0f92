#pragma once
// A source value put in the form its target column takes it: the bytes a
// data file writes as hexadecimal digits, a bit given as True or False,
// an infinity SQLite would keep as text. Internal to the loader.
#include <functional>
#include <string>

#include "odbc/exact_values.h"
#include "odbc/parameters.h"

namespace vyx::load_engine {

// What a target column takes, as the driver describes it.
enum class target_form { plain, bytes, bit, bit_digits, floating, timestamp };

// The form of a column the driver describes as sql_type, read in the form
// read (see exact_read_of).
target_form form_of_column(int sql_type, exact_read read);

// Whether a number of the source goes to a column of the declared type as
// that number rather than as its text. SQLite keeps a value of the kind it
// is given where the column's type gives it no affinity (no declared type,
// BLOB): 42 bound as text stayed the text '42'. So there an integer is
// bound as an integer and a real as a real; in a column of numeric affinity
// either arrives as the same number, and only a column of text affinity
// (CHAR, CLOB, TEXT) takes the number's text, which keeps every digit of a
// real where SQLite's own text of it keeps 15. Other DBMSs read a text by
// the column's type: false.
bool takes_numbers(const std::string& dbms, const std::string& declared);

// Where the value is going: its column's form and name, the target's DBMS
// type code, and whether it was read from a data file or a workbook.
struct value_target {
    target_form form = target_form::plain;
    const std::string* dbms = nullptr;
    bool from_data_file = false;
    // A timestamp that comes with its zone (PostgreSQL's timestamp with time
    // zone, a MariaDB TIMESTAMP read at UTC) goes as the same instant in
    // UTC: with "+00" to PostgreSQL, as the UTC wall-clock time elsewhere (a
    // MariaDB target's session is at UTC for it).
    bool zones_to_utc = false;
    // Otherwise, into MariaDB, whose TIMESTAMP and DATETIME refuse a zone:
    // the wall-clock time in the target session's zone of a UTC time
    // ("yyyy-mm-dd hh:mm:ss[.f]"), false when the server cannot say. A
    // timestamp that comes with its zone then goes as that time.
    const std::function<bool(const std::string& utc, std::string& wall)>* session_clock = nullptr;
};

// Puts v (not NULL, not in a file) in the form t takes. "" when done, else
// why the value cannot be stored in the column (the row is refused).
std::string fit_value(parm_value& v, const value_target& t);

}  // namespace vyx::load_engine
