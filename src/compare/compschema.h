#pragma once
// What the Database Explorer's opener hands to the Compare Tables in Schema
// window and that window to the Compare Columns window; the
// compschema statement that repeats a schema compare in a script; and the
// schema compare as the COMPSCHEMA directive runs it.
//
// UI thread only.
#include <string>

namespace vyx {

// One side of a schema compare.
struct schema_side {
    int dbnum = 0;
    std::string object, schema;
    std::string filter;    // side 1 only
    std::string database;  // side 2 only
    bool operator==(const schema_side&) const = default;
};

// A schema compare as the COMPSCHEMA directive asks for it.
struct schema_compare_request {
    schema_side side1, side2;
    bool full = false;          // METHOD=FULL: column details, else counts
    bool by_col_number = true;  // COLMETHOD=COLNO, else by name
    std::string report_file;
    bool replace = false;    // FILEMODE=REPLACE, else append
    bool report_all = true;  // REPORT=ALL, else only the differing objects
    bool operator==(const schema_compare_request&) const = default;
};

// What a Compare Tables in Schema window compares, as its opener hands it
// over: the From side's connection, schema and object type; the To side's
// connection, schema, database ("" the current one) and object type; the
// name filter; column detail (full) or names and counts; column detail
// paired by number (colno) or by name.
struct scomp_request {
    int dbnum1 = 0, dbnum2 = 0;
    std::string schema1, schema2;
    std::string object1, object2;
    std::string dbname2;
    std::string filter;
    bool full = false;
    bool colno = true;
};

// What a Compare Columns window compares, as its opener hands it over:
// table 1 and table 2 with their connections and schemas, table 2's
// database, paired by column number (by 0) or name (1); from_list: the
// pair is a row of the Compare Tables in Schema window's list, which Prev
// and Next step through.
struct ccomp_request {
    int dbnum1 = 0, dbnum2 = 0;
    std::string schema1, schema2;
    std::string table1, table2;
    std::string dbname2;
    int by = 0;
    bool from_list = false;
};

// Choices remembered for the next compare a window opens: the last Compare
// by choice of any Compare Columns window, and the connection last chosen
// as the other side of a compare.
inline int ccomp_by_last = 0;
inline int comp_target_dbnum = 0;

// Start-up values of the remembered choices.
void reset_scomp_state();

// The compschema statement for a window's request and the two object
// types it compares: "--vyx compschema,dbs1=...". Its report goes to
// compschema.txt in def_dir, replaced.
std::string compschema_line(const scomp_request& request, const std::string& from_object,
                            const std::string& to_object);

// COMPSCHEMA: the schema compare with its report to the file; "" when the
// lists were read and compared to the end, else why not.
std::string run_schema_compare(const schema_compare_request& request);

}  // namespace vyx
