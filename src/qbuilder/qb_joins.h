#pragma once
// The joins of a query model: adding a column pair (to the join between
// the two tables, or as a new join), the relationships known for a query
// table (declared foreign keys both ways and the connection's ".udr"
// relationships), making a join from one of them, and remembering a join
// as a relationship of the connection. The relationships found are the
// caller's value (one command's, or one picker opening's): nothing keeps
// them between calls.
//
// UI thread only (reads the catalog and the relationship file, talks
// through the host).
#include <string>
#include <vector>

#include "core/status_text.h"
#include "sqltext/udr_lines.h"

namespace vyx {

class query_model;
struct qbjoin_rec;

// Adds the pair (tfrom, cfrom) op (tto, cto) with its templates: to the
// join between the two tables (taken the other way round with the pair
// mirrored when the join runs from tto to tfrom and op is "=", "<>", "<",
// ">", "<=" or ">="), else as a new join of type jtype from source jdef.
// A pair already in the join is not added again (said for source "def").
// True when the pair is in the join afterwards; false when it was refused:
// a full join list ("Limit of N joins reached") or a join that already has
// ten pairs.
bool sql_addjoin_onecol(query_model& m, int tfrom, int cfrom, int tto, int cto,
                        const std::string& jtype, const std::string& jdef, const std::string& op,
                        const std::string& func1, const std::string& func2);

// Reads the foreign keys of table slot tnum (0: every table) once per slot.
void sql_getfks(query_model& m, status_text* stat, int tnum);

// The relationships known for table slot tnum (foreign keys unless
// udr_only, then the ".udr" relationships that name the table) that are
// new to known, each once: one the query already joins, or known (or an
// earlier one returned) holds either way round, is passed over. known and
// what is returned together hold at most m.max_joins() entries. The caller
// appends what is returned to its own list.
std::vector<join_entry> get_all_joins_for_tab(query_model& m, int tnum,
                                              const std::vector<join_entry>& known,
                                              status_text* stat);

// Makes a join from the known relationship e (one get_all_joins_for_tab
// returned) to the new table slot newtnum. Columns are found by exact name;
// a column either table lacks makes no join ("Join not made: ..."). False
// when nothing was added.
bool sql_addjoin_fromlist(query_model& m, const join_entry& e, int newtnum);

// Stores a join made in the join dialog: in the first free entry of the list
// (tnum1 0), else at its end. At the limit of joins it is refused with the
// message, false.
bool store_new_join(query_model& m, const qbjoin_rec& j);

// Remembers the join as a ".udr" relationship of the connection: "Join
// details saved", or "Join details not saved as already defined" when the
// file holds it already (either way round).
void sql_save_join(const query_model& m, const qbjoin_rec& j);

}  // namespace vyx
