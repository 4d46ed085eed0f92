#pragma once
// The schema compare settings shared by the Database Explorer's opener, the
// Compare Tables in Schema window and the Compare Columns window; the
// compschema statement that repeats a schema compare in a script; and the
// schema compare as the COMPSCHEMA directive runs it.
//
// UI thread only.
#include <string>

#include "platform/grid_model.h"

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

// Schema compare settings (Compare Tables in Schema).
inline int scomp_dbnum1 = 0, scomp_dbnum2 = 0;
inline std::string scomp_schema1, scomp_schema2;
inline std::string scomp_object1, scomp_object2;
inline std::string scomp_dbname2;  // the To side's database; "" the current one
inline std::string scomp_filter;
inline bool scomp_full = false;  // column detail, else names and counts
inline bool scomp_colno = true;  // column detail paired by number, else by name

// Column compare settings (Compare Columns).
inline int ccomp_dbnum1 = 0, ccomp_dbnum2 = 0;
inline std::string ccomp_schema1, ccomp_schema2;
inline std::string ccomp_table1, ccomp_table2;
inline std::string ccomp_dbname2;
inline int ccomp_by = 0;  // 0 by column number, 1 by name
// The Compare Tables in Schema grid the pair was taken from; not owned.
inline platform::grid_model* ccomp_list_grid = nullptr;
// The last Compare by choice of any Compare Columns window.
inline int ccomp_by_last = 0;
// The connection last chosen as the other side of a compare.
inline int comp_target_dbnum = 0;

// Start-up values of all the settings above.
void reset_scomp_state();

// The compschema statement for the current settings and the two object
// types the window compares: "--vyx compschema,dbs1=...". Its report goes
// to compschema.txt in def_dir, replaced.
std::string compschema_line(const std::string& from_object, const std::string& to_object);

// COMPSCHEMA: the schema compare with its report to the file; "" when the
// lists were read and compared to the end, else why not.
std::string run_schema_compare(const schema_compare_request& request);

}  // namespace vyx
