#pragma once
// Query references of the admin definitions ("7", "S12", "[cond,a,b]",
// templates, DDL line references) turned into SQL, and the runner that the
// admin engine reads its values with.
//
// UI thread only.
#include <string>
#include <vector>

#include "core/status_text.h"
#include "sqltext/naming_rules.h"

namespace vyx {

struct admobj;

// admquery::get_sql for a reference held elsewhere (no template form).
std::string adm_get_sql2(const naming_rules& names, int dbnum, int dbgroup, const std::string& ref);
// The text with a DDL line reference ("...ddl12") replaced by the line.
std::string adm_get_sql_obj(const naming_rules& names, int dbgroup, const std::string& text,
                            admobj* obj);

// One result read whole: every row, NULLs as empty texts.
struct adm_result {
    bool ok = false;
    std::string error;                           // "Query failed with: " and the driver's text
    std::vector<std::string> names;              // 1-based
    std::vector<std::vector<std::string>> rows;  // each 1-based
};

// A source that may answer adm_run_query in place of the database (the
// whole-schema reads of admin_schema_reads.h). None is installed by default; the
// one installed answers on the UI thread only.
class adm_read_source {
  public:
    virtual ~adm_read_source() = default;
    // True with out filled when the source has the answer.
    virtual bool answer(int dbnum, const std::string& sql, const std::vector<std::string>& parms,
                        bool keep_blanks, adm_result& out) = 0;
};
inline adm_read_source* adm_installed_read_source = nullptr;

// Runs sql with the values for its "?" markers (bound, never pasted into
// the text) and reads every row. Values are right-trimmed unless keep_blanks.
adm_result adm_run_query(int dbnum, const std::string& sql, const std::vector<std::string>& parms,
                         status_text* status = nullptr, bool keep_blanks = false);

// The first column of the first row (empty when there is none).
std::string adm_lookup_value(int dbnum, const std::string& sql,
                             const std::vector<std::string>& parms);

}  // namespace vyx
