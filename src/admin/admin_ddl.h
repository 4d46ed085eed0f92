#pragma once
// Statements from admin objects: the whole DDL of an object with its
// authorities and related objects, the statements of an object window
// (create, redefine, alter, sub-object rows, related rows), and the GRANT
// and REVOKE statements of authorities.
//
// UI thread only.
#include <string>
#include <vector>

#include "catalog/sysq_run.h"
#include "core/status_text.h"
#include "sqltext/naming_rules.h"

namespace vyx {

namespace platform {
class grid_model;
}
struct admobj;
struct admrelobj;
struct genned_sql;

struct adm_ddl_request {
    int dbnum = 0;
    int dbgroup = 0;
    std::string objtype;
    int action_no = 0;           // 0: looked up from objtype
    admobj* obj = nullptr;       // none: built here
    std::string ddl_terminator;  // "" becomes ";"
    bool with_auth = false;
    std::string pass[4];
    status_text* status = nullptr;
    bool with_own_ddl = true;
    bool fk_at_end = false, view_at_end = false, trigger_at_end = false;
    bool with_drop = false;
    bool full_related = false;
    bool all_related = false;
    std::string status_prefix;
    int target_dbnum = 0;  // 0: dbnum
    bool short_lines = false;
    // The caller's stop request (the Generate DDL window's Abort): once it
    // is set, nothing more is generated. None: the run is not stopped.
    const bool* stop = nullptr;
    // The rules of the run, taken as the request is made: every object and
    // related object it generates is read by them and named by their
    // naming rules.
    catalog_rules rules = user_catalog_rules();
};
struct adm_ddl_result {
    std::string text, fk_ddl, view_ddl, trigger_ddl;
};
adm_ddl_result adm_gen_ddl_obj(const adm_ddl_request& request);

// Lines of at most max_len characters where they can be cut: never inside
// a quoted literal, a quoted name or a dollar-quoted body, and every line
// (empty ones too) kept.
std::string adm_short_lines(const std::string& text, std::size_t max_len);

std::string adm_comment_lines(const naming_rules& names, int dbnum, admobj* obj,
                              const std::string& prefix, const std::string& suffix);
// The related object's list: every value followed by chr(1), every row by
// chr(0).
std::string adm_get_relobject_list2_obj(const catalog_rules& rules, int dbnum, int dbgroup,
                                        admobj* obj, admrelobj* rel, long& rows, int& cols,
                                        status_text* status);

// The statements of an object window, appended to stmts (fg_alt: stmts
// holds them alone).
std::string adm_gen_ddl_fromgrid(const naming_rules& names, std::vector<genned_sql>& stmts,
                                 int dbnum, int dbgroup, admobj* obj, bool with_comments,
                                 bool drop_first, bool set_parent_name, const std::string& mode,
                                 status_text* status, const std::string& kind, long ref_no,
                                 int row_no, int col_no, bool collect_missing, bool force_replace);
void adm_gen_ddl_fg_alt(const naming_rules& names, std::vector<genned_sql>& stmts, int dbnum,
                        int dbgroup, admobj* obj, bool with_comments, bool set_parent_name,
                        status_text* status);
std::string adm_gen_ddl_relobject(const naming_rules& names, std::vector<genned_sql>& stmts,
                                  int dbnum, int dbgroup, admrelobj* rel, long list_index,
                                  bool with_comments, bool set_parent_name, status_text* status,
                                  const std::string& mode, bool collect_missing);
void adm_gen_ddl_subobject_obj(const naming_rules& names, int dbnum, int dbgroup, admobj* obj);
void adm_gen_ddl_subobject(const naming_rules& names, std::vector<genned_sql>& stmts, int dbnum,
                           int dbgroup, platform::grid_model* grid, admobj* sub, int n);

// Authorities. Without a grid the result is the GRANT statements that
// recreate the authorities read, each followed by chr(1).
std::string adm_pop_grid_auth(const naming_rules& names, int dbnum, int dbgroup,
                              platform::grid_model* grid, admobj* auth, status_text* status);
std::string adm_gen_auth_grants(const naming_rules& names, int dbnum, int dbgroup, admobj* obj,
                                status_text* status);
// GRANT and REVOKE statements for the grid: gen_mode 0 changes, 1 grant
// all, 2 revoke all.
std::vector<genned_sql> adm_gen_auth_sql(const naming_rules& names, int dbnum,
                                         platform::grid_model* grid, admobj* auth, int gen_mode,
                                         const std::string& auth_id, const std::string& grant_tmpl,
                                         const std::string& revoke_tmpl, status_text* status);

}  // namespace vyx
