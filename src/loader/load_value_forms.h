#pragma once
// A source value put in the form its target column takes it: the bytes a
// data file writes as hexadecimal digits, a bit given as True or False,
// an infinity SQLite would keep as text. Internal to the loader.
#include <functional>
#include <string>

#include "core/exact_numbers.h"
#include "odbc/exact_values.h"
#include "odbc/parameters.h"

namespace vyx::load_engine {

// What a target column takes, as the driver describes it.
enum class target_form { plain, bytes, bit, bit_digits, floating, timestamp };

// The form of a column the driver describes as sql_type, read in the form
// read (see exact_read_of).
target_form form_of_column(int sql_type, exact_read read);

// Where the value is going: its column's form and name, the target's DBMS
// type code, and whether it was read from a data file or a workbook.
struct value_target {
    target_form form = target_form::plain;
    const std::string* dbms = nullptr;
    bool from_data_file = false;
    // The value is a SQLite source's own text of it, which a SQLite target
    // keeps as it is (a date alone in a DATETIME column stays a date).
    bool sqlite_text = false;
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
    // What the column keeps of an exact number: a number it would store as
    // another is refused (exact_change).
    const exact_room* room = nullptr;
};

// Puts v (not NULL, not in a file) in the form t takes. "" when done, else
// why the value cannot be stored in the column (the row is refused).
std::string fit_value(parm_value& v, const value_target& t);

}  // namespace vyx::load_engine
