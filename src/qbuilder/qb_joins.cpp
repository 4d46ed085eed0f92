/*
 * Maintains the join list of a query model and proposes joins from known relationships. A
 * relationship goes from the foreign key cache and the relationship file through
 * get_all_joins_for_tab, which filters it against the query and the caller's list, and then
 * through sql_addjoin_fromlist into joinlist. Column pairs and finished records enter by
 * sql_addjoin_onecol and store_new_join. joinlist counts from 1 to joinlist_count with entry 0
 * unused, while the relationship lists exchanged with the caller start at 0. A refused join is
 * reported to the user and leaves joinlist as it was.
 */
#include "qbuilder/qb_joins.h"

#include <algorithm>

#include "catalog/related_tables.h"
#include "core/conn_table.h"
#include "core/host.h"
#include "core/startup.h"
#include "qbuilder/qb_model.h"
#include "sqltext/udr_lines.h"

namespace vyx {
namespace {

// The operator seen from the other side; "" when it has no mirror.
std::string mirror_op(const std::string& op) {
    // Serves pairs stored in a join that runs the other way: a.x < b.y becomes b.y > a.x. For an
    // operator such as LIKE the empty result tells the caller not to turn the pair round.
    if (op == "=" || op == "<>") return op;
    if (op == "<") return ">";
    if (op == ">") return "<";
    if (op == "<=") return ">=";
    if (op == ">=") return "<=";
    return "";
}

std::string join_limit_text(const query_model& m) {
    return "Limit of " + std::to_string(m.max_joins()) + " joins reached";
}

template <class A, class B>
bool same_cols(const A& a, const B& b, int n) {
    for (int p = 1; p <= n; ++p)
        if (a[at(p)] != b[at(p)]) return false;
    return true;
}

// True when the candidate is in the list either way round.
bool listed_join(const query_model& m, const join_entry& c, const std::vector<join_entry>& list) {
    const std::string& own = m.tabs[at(c.table_no)].table_name;
    for (const join_entry& e : list) {
        if (e.num_cols != c.num_cols) continue;
        if (e.table_no == c.table_no && e.related_table == c.related_table &&
            same_cols(e.from_cols, c.from_cols, c.num_cols) &&
            same_cols(e.to_cols, c.to_cols, c.num_cols))
            return true;
        // A listed orders.cust_id to customers.id matches a candidate customers.id to
        // orders.cust_id, because tables and column lists are compared crosswise.
        if (m.in_use(e.table_no) && m.tabs[at(e.table_no)].table_name == c.related_table &&
            e.related_table == own && same_cols(e.from_cols, c.to_cols, c.num_cols) &&
            same_cols(e.to_cols, c.from_cols, c.num_cols))
            return true;
    }
    return false;
}

// True when the candidate is joined in the query already.
bool joined_already(const query_model& m, const join_entry& c) {
    for (int j = 1; j <= m.joinlist_count; ++j) {
        const qbjoin_rec& jn = m.joinlist[at(j)];
        if (jn.npairs != c.num_cols) continue;
        // A join holds slots on both sides but the candidate knows its far table only by name, so
        // the far slot is turned into a name, after in_use has ruled out emptied slots.
        if (jn.tnum1 == c.table_no && m.in_use(jn.tnum2) &&
            m.tabs[at(jn.tnum2)].table_name == c.related_table &&
            same_cols(jn.cols1, c.from_cols, c.num_cols) &&
            same_cols(jn.cols2, c.to_cols, c.num_cols))
            return true;
        if (jn.tnum2 == c.table_no && m.in_use(jn.tnum1) &&
            m.tabs[at(jn.tnum1)].table_name == c.related_table &&
            same_cols(jn.cols2, c.from_cols, c.num_cols) &&
            same_cols(jn.cols1, c.to_cols, c.num_cols))
            return true;
    }
    return false;
}

// Appends the candidate to found unless the query joins it or known or
// found holds it, while the two lists hold fewer than the most joins.
void do_add_join_array(const query_model& m, const join_entry& cand,
                       const std::vector<join_entry>& known, std::vector<join_entry>& found) {
    if (joined_already(m, cand) || listed_join(m, cand, known) || listed_join(m, cand, found))
        return;
    // known and found share one limit: were it 30, 28 known entries would leave room for two.
    // Further candidates are dropped without a message.
    if (static_cast<int>(known.size() + found.size()) >= m.max_joins()) return;
    found.push_back(cand);
}

}  // namespace

bool sql_addjoin_onecol(query_model& m, int tfrom, int cfrom, int tto, int cto,
                        const std::string& jtype, const std::string& jdef, const std::string& op,
                        const std::string& func1, const std::string& func2) {
    // Looks for a join between the two tables, chooses the pair's position in it or appends a new
    // join, then fills that position. Operator and templates are copied first because turning the
    // pair round changes them.
    std::string colop = op, f1 = func1, f2 = func2;
    int found = 0;
    for (int j = 1; j <= m.joinlist_count && found == 0; ++j) {
        const qbjoin_rec& jn = m.joinlist[at(j)];
        if (jn.tnum1 == tfrom && jn.tnum2 == tto) {
            found = j;
        } else if (jn.tnum1 == tto && jn.tnum2 == tfrom) {
            const std::string mirrored = mirror_op(colop);
            // An operator without a mirror cannot be stored the other way round, so the search
            // ends with found still 0 and the pair gets a new join.
            if (mirrored.empty()) break;
            // Tables, columns, templates and operator must turn together. With a join from 2 to 5,
            // a call for (5, 3) < (2, 1) is stored as (2, 1) > (5, 3).
            std::swap(tfrom, tto);
            std::swap(cfrom, cto);
            std::swap(f1, f2);
            colop = mirrored;
            found = j;
        }
    }
    int pair = 1;
    if (found > 0) {
        qbjoin_rec& jn = m.joinlist[at(found)];
        // Only the column numbers decide whether the pair is there; a different operator or
        // template does not replace the stored one, and the result is still true.
        for (int p = 1; p <= jn.npairs; ++p)
            if (jn.cnums1[at(p)] == cfrom && jn.cnums2[at(p)] == cto) {
                if (jdef == "def") msgbox("Relationship not added - already exists in the join");
                return true;
            }
        if (jn.npairs >= max_join_cols) {
            msgbox("Limit of " + std::to_string(max_join_cols) +
                   " column pairs in one join reached, pair ignored");
            return false;
        }
        if (jdef == "def") msgbox("This relationship has been added to the existing join");
        pair = jn.npairs + 1;
    } else {
        if (m.joinlist_count >= m.max_joins()) {
            msgbox(join_limit_text(m));
            return false;
        }
        ++m.joinlist_count;
        m.joinlist.resize(at(m.joinlist_count) + 1);
        found = m.joinlist_count;
        qbjoin_rec& jn = m.joinlist[at(found)];
        // After a rebuild the vector can be longer than its count, so the entry reached here may
        // still hold an old join's data; assigning a fresh record clears it.
        jn = qbjoin_rec{};
        jn.tnum1 = static_cast<std::int16_t>(tfrom);
        jn.tnum2 = static_cast<std::int16_t>(tto);
        jn.jtype = jtype;
    }
    qbjoin_rec& jn = m.joinlist[at(found)];
    const auto p = at(pair);
    jn.cols1[p] = tfrom > 0 && cfrom > 0 ? m.colname(tfrom, cfrom) : "0";
    jn.cols2[p] = tto > 0 && cto > 0 ? m.colname(tto, cto) : "0";
    jn.cnums1[p] = static_cast<std::int16_t>(cfrom);
    jn.cnums2[p] = static_cast<std::int16_t>(cto);
    jn.ops[p] = colop;
    jn.lfuncs[p] = f1;
    jn.rfuncs[p] = f2;
    jn.npairs = static_cast<std::int16_t>(pair);
    // jsource follows the latest pair, whereas jtype is set only when the join is created.
    jn.jsource = jdef;
    return true;
}

void sql_getfks(query_model& m, status_text* stat, int tnum) {
    for (int t = 1; t <= m.tabs_count; ++t) {
        if (!m.in_use(t) || (tnum != 0 && t != tnum)) continue;
        qb_table_rec& r = m.tabs[at(t)];
        if (r.fks_fetched || !r.expr_text.empty()) continue;
        // Set before the read, so a read that fails or finds nothing is not repeated for this slot
        // until its record is reset, as clear and sql_addtable do.
        r.fks_fetched = true;
        std::int16_t count = 0;
        std::vector<join_entry> entries(at(m.max_joins()) + 1);
        data_getfks(m.dbnum, r.table_name, count, entries, stat);
        // The list keeps its unused entry 0, so three keys make a vector of four, and a vector of
        // one means that no keys were found.
        entries.resize(at(count) + 1);
        m.fklist[at(t)] = std::move(entries);
    }
}

std::vector<join_entry> get_all_joins_for_tab(query_model& m, int tnum,
                                              const std::vector<join_entry>& known,
                                              status_text* stat) {
    std::vector<join_entry> found;
    if (!m.in_use(tnum) || !m.tabs[at(tnum)].expr_text.empty()) return found;
    if (!udr_only) sql_getfks(m, stat, tnum);
    // A copy, so that adding the relationship file's entries leaves the cached foreign keys as
    // they were read.
    std::vector<join_entry> entries = m.fklist[at(tnum)];
    if (entries.empty()) entries.resize(1);
    auto count = static_cast<std::int16_t>(entries.size() - 1);
    // The relationship file's entries after the foreign keys, duplicates dropped.
    get_all_joins(m.dbnum, m.tabs[at(tnum)].table_name, true, count, entries, stat);
    for (int i = 1; i <= count && at(i) < entries.size(); ++i) {
        join_entry cand = entries[at(i)];
        // The duplicate tests and sql_addjoin_fromlist find the near table by its slot, so the
        // slot is set before either sees the candidate.
        cand.table_no = static_cast<std::int16_t>(tnum);
        do_add_join_array(m, cand, known, found);
    }
    return found;
}

bool sql_addjoin_fromlist(query_model& m, const join_entry& e, int newtnum) {
    if (m.joinlist_count >= m.max_joins()) {
        msgbox(join_limit_text(m));
        return false;
    }
    // Built aside and appended only after each column is found, so a failure midway leaves the
    // model unchanged.
    qbjoin_rec jn;
    jn.tnum1 = e.table_no;
    jn.tnum2 = static_cast<std::int16_t>(newtnum);
    jn.jtype = e.join_type.empty() ? "Inner" : e.join_type;
    jn.jsource = e.source;
    jn.udr_tail = e.where_text;
    jn.npairs = std::min<std::int16_t>(e.num_cols, max_join_cols);
    for (int p = 1; p <= jn.npairs; ++p) {
        const auto i = at(p);
        jn.cols1[i] = e.from_cols[i];
        jn.cols2[i] = e.to_cols[i];
        jn.ops[i] = e.col_ops[i].empty() ? "=" : e.col_ops[i];
        jn.lfuncs[i] = e.col_expr1[i];
        jn.rfuncs[i] = e.col_expr2[i];
        jn.cnums1[i] = static_cast<std::int16_t>(m.sql_get_colnum(jn.tnum1, jn.cols1[i]));
        jn.cnums2[i] = static_cast<std::int16_t>(m.sql_get_colnum(jn.tnum2, jn.cols2[i]));
        const bool miss1 = jn.cnums1[i] == 0;
        if (miss1 || jn.cnums2[i] == 0) {
            const int t = miss1 ? jn.tnum1 : jn.tnum2;
            msgbox("Join not made: table " + m.tabs[at(std::max(t, 0))].table_name +
                       " has no column " + (miss1 ? jn.cols1[i] : jn.cols2[i]),
                   msg_icon::warning);
            return false;
        }
    }
    ++m.joinlist_count;
    m.joinlist.resize(at(m.joinlist_count) + 1);
    m.joinlist[at(m.joinlist_count)] = jn;
    return true;
}

bool store_new_join(query_model& m, const qbjoin_rec& j) {
    // tnum1 0 is also the mark sql_delete_table sets on a join to remove. Reusing such an entry
    // keeps the count, so it works even when the list is full.
    for (int n = 1; n <= m.joinlist_count; ++n)
        if (m.joinlist[at(n)].tnum1 == 0) {
            m.joinlist[at(n)] = j;
            return true;
        }
    if (m.joinlist_count >= m.max_joins()) {
        msgbox(join_limit_text(m));
        return false;
    }
    ++m.joinlist_count;
    m.joinlist.resize(at(m.joinlist_count) + 1);
    m.joinlist[at(m.joinlist_count)] = j;
    return true;
}

void sql_save_join(const query_model& m, const qbjoin_rec& j) {
    if (!m.in_use(j.tnum1) || !m.in_use(j.tnum2)) return;
    join_rec rec;
    rec.from_table = m.tabs[at(j.tnum1)].table_name;
    rec.to_table = m.tabs[at(j.tnum2)].table_name;
    rec.join_type = j.jtype;
    rec.description = j.udr_text;
    rec.num_cols = j.npairs;
    for (int p = 1; p <= j.npairs; ++p) {
        rec.from_cols[at(p)] = j.cols1[at(p)];
        rec.to_cols[at(p)] = j.cols2[at(p)];
    }
    const conn_info& c = conns[m.dbnum];
    if (!c.owner_prefix.empty()) rec.database_name = c.database;
    auto reader = read_udr(m.dbnum);
    join_rec old;
    while (!read_udr_one(reader.get(), old)) {
        if (old.num_cols != rec.num_cols) continue;
        const bool same = old.from_table == rec.from_table && old.to_table == rec.to_table &&
                          same_cols(old.from_cols, rec.from_cols, rec.num_cols);
        const bool reversed = old.from_table == rec.to_table && old.to_table == rec.from_table &&
                              same_cols(old.from_cols, rec.to_cols, rec.num_cols);
        if (same || reversed) {
            msgbox("Join details not saved as already defined");
            return;
        }
    }
    // The reader is released before udr_append writes, so the file is not read and extended at the
    // same time.
    reader.reset();
    if (udr_append(m.dbnum, rec)) msgbox("Join details saved");
}

}  // namespace vyx
