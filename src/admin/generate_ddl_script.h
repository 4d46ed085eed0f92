#pragma once
// The Generate DDL window's script: the DDL of each chosen object, with the
// parts chosen for it (the object itself, its authorities, its related
// objects), and the foreign keys, views and triggers collected apart at the
// end when asked. Generation stops before the next object once the
// request's stop (the window's Abort) is set.
//
// UI thread only.
#include <string>
#include <vector>

#include "catalog/sysq_run.h"
#include "core/status_text.h"

namespace vyx {

struct admobj;

// A part of an object the list of parts offers: the object itself (relobj
// 0, authorities false), its authorities, or related object relobj
// (1-based in RelObjects). The parts the list selects when it opens are
// the object as the catalog holds it: the object itself and the related
// objects that belong to it, those its definition compares with it (a
// table's keys, indexes, foreign keys and checks; not its dependent views
// or triggers, nor the authorities).
struct adm_ddl_part {
    std::string caption;
    int relobj = 0;
    bool authorities = false;
    bool selected = false;
};
std::vector<adm_ddl_part> adm_ddl_parts(const admobj* obj);

// The terminator a choice of the window gives: "" is ";"; "go" and "/"
// stand on a line of their own; anything else as typed.
std::string adm_ddl_terminator(const std::string& choice);

struct adm_ddl_script_request {
    int dbnum = 0;
    int dbgroup = 0;
    int target_dbnum = 0;  // "Generate for"; 0: dbnum
    std::string objtype;
    int action_no = 0;
    admobj* obj = nullptr;  // the window's object of the action
    std::string terminator;
    std::vector<adm_ddl_part> selected;  // parts selected in the list
    // The pass values (schema, name, fullname, ...) of each chosen object.
    std::vector<std::vector<std::string>> objects;
    // How many objects the list they were chosen from holds (0: as many as
    // were chosen). Where the chosen ones are a fair share of it, each query
    // of the definitions reads their schemas whole once (admin_schema_reads.h)
    // instead of once per object.
    int listed = 0;
    bool fk_at_end = false, view_at_end = false, trigger_at_end = false;
    bool with_drop = false, full_related = false, short_lines = false;
    status_text* status = nullptr;
    // The caller's stop request (the window's Abort buttons set it): the
    // run stops before the next object, leaving out whole the one under
    // way. A run clears it as it starts. None: the run is not stopped.
    bool* stop = nullptr;
    // The rules of the run, taken as the request is made (as the run
    // starts): every object of the run is read by them and named by their
    // naming rules.
    catalog_rules rules = user_catalog_rules();
};
struct adm_ddl_script_result {
    std::string text;
    int done = 0;  // objects generated before the end or the abort
    bool stopped = false;
};
adm_ddl_script_result adm_ddl_script(const adm_ddl_script_request& request);

// Writes the script to the file (beside it, then renamed over it): "" or
// the error to show. The text is the caller's to keep.
std::string adm_ddl_save(const std::string& path, const std::string& text);

}  // namespace vyx
