#pragma once
// Whole-schema reads for runs over many objects of a schema (the compare
// of all objects of a schema, the Generate DDL script of many objects). The
// admin definitions read one object at a time ("... where n.nspname = ? and
// c.relname = ?"), which costs a round trip and a plan of the query per
// query and object. While such a run goes on, each such query is run once
// with its per-object conditions taken out and their columns added to the
// result, and every per-object read is answered from the rows of its
// object.
//
// A query is taken over only when the rewrite is certain to give the same
// rows: a plain SELECT whose second and later markers each stand in a
// top-level condition "column = ?" joined by AND, with no grouping,
// aggregate, window, row limit, set operation or OR at its top level. Any
// other query, and any rewritten query that fails, is run as it stands.
//
// UI thread only.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "admin/admin_query.h"
#include "sqltext/sql_scanner.h"

namespace vyx {

// The whole-schema form of sql with marker_count "?" markers: the text with
// each "column = ?" of markers 2 and later made "column is not null" and the
// columns added, in marker order, at the end of the select list. None when
// the query cannot be taken over.
std::optional<std::string> adm_whole_schema_sql(const std::string& sql, const sql_dialect& dialect,
                                                std::size_t& marker_count);

class adm_schema_reads : public adm_read_source {
  public:
    // Installs itself as the admin engine's read source until destroyed.
    adm_schema_reads();
    ~adm_schema_reads() override;
    adm_schema_reads(const adm_schema_reads&) = delete;
    adm_schema_reads& operator=(const adm_schema_reads&) = delete;

    bool answer(int dbnum, const std::string& sql, const std::vector<std::string>& parms,
                bool keep_blanks, adm_result& out) override;

  private:
    struct whole_read;
    adm_read_source* previous_;
    bool reading_ = false;
    std::map<std::string, std::unique_ptr<whole_read>> reads_;
};

}  // namespace vyx
