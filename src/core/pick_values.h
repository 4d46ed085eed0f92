#pragma once
// The object picker's shared values: the inputs a caller sets before it
// shows the picker ("dbanewtab") and the results it reads afterwards. One
// set for the whole program; the picker empties the results at every
// opening, so a caller never reads an earlier use's choice.
//
// UI thread only.
#include <array>
#include <string>

namespace vyx {

struct pick_rec {
    std::string name;  // qualified, parts not quoted
    int tabno = 0;     // multi-object mode: the query's number of the table
    std::string creator, objname;
    std::string name2;  // qualified, parts quoted where needed
    std::string creator_id, objid, objtype, database;
};

constexpr int pick_max = 20;

// The shared picker values: inputs...
inline bool pick_single = false;
inline bool pick_schemas = false;
inline std::string pick_objtype;
inline std::string pick_caller;
inline bool pick_fav_add = false;
// ...and results.
inline std::string pick_name;
inline int pick_dbnum = 0;
inline std::string pick_database, pick_creator, pick_objname, pick_name2, pick_creator_id,
    pick_objid, pick_typetitle, pick_tablist;
inline int pick_count = 0;
inline std::array<pick_rec, pick_max + 1> pick_list;  // 1..pick_count
inline bool pick_ok = false;

// Empties every result (the picker does so at each opening).
inline void pick_clear_results() {
    pick_name.clear();
    pick_database.clear();
    pick_creator.clear();
    pick_objname.clear();
    pick_name2.clear();
    pick_creator_id.clear();
    pick_objid.clear();
    pick_typetitle.clear();
    pick_tablist.clear();
    pick_count = 0;
    pick_list.fill(pick_rec{});
    pick_ok = false;
}

// The query a multi-object caller (the Query Builder) lets the picker add
// tables to. Not owned.
class pick_query {
  public:
    virtual ~pick_query() = default;
    // Adds a table; its number in the query, 0 when it could not.
    virtual int add_table(const std::string& name, int dbnum) = 0;
    virtual int table_count() const = 0;
    // The join dialog for a newly added table (caller kind "T").
    virtual void join_new_table(const std::string& tab_list, int tabno) = 0;

    // The related-tables tab. The foreign keys of every table of the query
    // read from the database:
    virtual void read_foreign_keys() = 0;
    // Appends the relationships known for the query's table tabno that are
    // not joins of the query yet to the shared list qb_join_list
    // (exec/query_tables.h); the picker empties the list first.
    virtual void known_joins_for_table(int tabno) = 0;
    // Joins the new table tabno by entry joinno of qb_join_list; false when
    // no join was made.
    virtual bool add_join_from_list(int joinno, int tabno) = 0;
    // Joins the query's table tabno to another of its tables by a
    // relationship known between them; false when none is known.
    virtual bool join_by_known_relationship(int tabno) = 0;
};

}  // namespace vyx
