#pragma once
// The object picker's ("dbanewtab") question and answer: the request a
// caller opens it with and the answer it hands back, one of each per
// opening, so no window reads another's choice.
//
// UI thread only.
#include <string>
#include <vector>

namespace vyx {

struct pick_rec {
    std::string name;  // qualified, parts not quoted
    int tabno = 0;     // multi-object mode: the query's number of the table
    std::string creator, objname;
    std::string name2;  // qualified, parts quoted where needed
    std::string creator_id, objid, objtype, database;
};

constexpr int pick_max = 20;

class pick_query;
struct join_entry;  // sqltext/udr_lines.h

// One opening of the picker.
struct pick_request {
    int dbnum = 0;
    std::string title;
    std::string objname;  // word for the kind of object in messages; "table" when empty
    // Single object, or (single false) a schema when schemas is set, else
    // several objects at once.
    bool single = true, schemas = false;
    // The kind of caller: with "T" the tables added to the query (fgui) are
    // joined, with "A" a schema comes back with the names it lists.
    std::string caller = "S";
    // The type filter: "" the types that hold rows, "%" every type, "DB" a
    // database of the connection; a leading "*" is ignored.
    std::string objtype;
    // The caller's tables, flattened (name, chr(1), corr, chr(1), number,
    // chr(1)): marked in the list.
    std::string table_list;
    bool showdblist = false, allow_diffdb = false, showcopy = false;
    bool fav_add = false;        // choosing an object for a new favourite: the objects view
    pick_query* fgui = nullptr;  // a query the picker adds the chosen tables to (not owned)
};

// What the picker chose. Single mode fills the object's fields, schema
// mode name (the schema, " " where the connection has none), database and
// typetitle (and tablist for caller "A"), database mode name; every object
// mode lists the chosen objects in selection order.
struct pick_answer {
    std::string name;
    int dbnum = 0;
    std::string database, creator, objname, name2, creator_id, objid, objtype, typetitle;
    std::string tablist;  // schema mode, caller "A": the names listed, each followed by chr(1)
    std::vector<pick_rec> list;
    bool ok = false;  // multi-object mode: OK closed the picker

    int count() const { return static_cast<int>(list.size()); }
};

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
    // The relationships known for the query's table tabno that are not
    // joins of the query yet and not in known (the ones this picker found
    // already), which the picker appends to its own list.
    virtual std::vector<join_entry> known_joins_for_table(int tabno,
                                                          const std::vector<join_entry>& known) = 0;
    // Joins the new table tabno by the relationship e, one that
    // known_joins_for_table returned; false when no join was made.
    virtual bool add_join_from_list(const join_entry& e, int tabno) = 0;
    // Joins the query's table tabno to another of its tables by a
    // relationship known between them; false when none is known.
    virtual bool join_by_known_relationship(int tabno) = 0;
};

}  // namespace vyx
