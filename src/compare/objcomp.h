#pragma once
// The object compare: one object of a kind the admin definitions describe
// (a table, a view, an index ...), or every object of that kind in a
// schema, read on two connections or in two schemas through the admin
// engine and compared parameter by parameter, sub-object row by row and
// related object by related object.
//
// Every compared object (the main object of side 1 and the side-1 object
// of each sub-object and related object of the compare list) is left with
// Compare_OK ("1" equal, "0" different, "2" nothing to compare, "" not
// compared) and Compare_Result (a first part, chr(1), then the entries or
// records the drill-down reads). Both are cleared at the start of every
// compare, so nothing from an earlier compare is ever shown as current.
//
// Texts: an entry is name, value 1, value 2, message, status, each
// followed by chr(4), closed by chr(3); a record (sub-object row or related
// object) is status, note, key or name 1, key or name 2, entries, joined
// by chr(2), closed by chr(1).
//
// The compare runs no statement that changes anything. UI thread only:
// window messages run between objects, and the Abort button's abort_flag
// or the request's stop stops it at the next object.
#include <cstddef>
#include <string>
#include <vector>

#include "catalog/sysq_run.h"
#include "core/status_text.h"

namespace vyx {

struct admobj;
namespace platform {
class grid_model;
}

// Status words and the grid styles of the results cells.
namespace objcomp_status {
inline const std::string ok = "ok";
inline const std::string notok = "notok";
inline const std::string notcomp = "notcomp";
inline const std::string zero = "zero";
}  // namespace objcomp_status

// The status word of a Compare_OK ("" and other codes: not compared).
const std::string& objcomp_status_word(const std::string& compare_ok);

// The plain-text report of a run. Lines are collected and written at the
// end beside the file, then renamed over it, so an aborted or failed run
// leaves the previous report whole until the new one is complete.
class objcomp_report {
  public:
    objcomp_report(std::string path, bool detail, bool diffs)
        : path_(std::move(path)), detail_(detail), diffs_(diffs) {}
    const std::string& path() const { return path_; }
    const std::string& text() const { return text_; }
    void write(const std::string& text);
    // The header: the title line, what is compared to what, the kinds, the
    // filter (schema mode), the note and a rule of "=".
    void header(const std::vector<admobj*>& list, const std::string& filter,
                const std::string& comparing, const std::string& to, int dbnum1, int dbnum2,
                bool schema_mode);
    // One object's section; an empty name is the side without the object.
    void section(const std::vector<admobj*>& list, const std::string& name1,
                 const std::string& name2);
    // Writes the collected text; "" or the error, which names the file.
    std::string save() const;

  private:
    std::string path_, text_;
    bool detail_, diffs_;
};

// What one compare works with. The objects belong to the caller, built by
// admobj::get_parms from the same action on each side's definitions, with
// their counterpart numbers set (objcomp_set_xref).
struct objcomp_request {
    int dbnum[2] = {0, 0};
    admobj* obj[2] = {nullptr, nullptr};
    std::string kind = "object";  // the main object's OBJNAME in lower case
    // The objects shown as results columns, the main object first when it
    // is included; at most 19.
    std::vector<admobj*> list;
    // Results rows are appended here; columns 1 and 2 hold the names, column
    // k + 2 the status of list[k - 1] with its detail text as the cell tag.
    platform::grid_model* grid = nullptr;
    status_text* status = nullptr;
    objcomp_report* report = nullptr;  // none: no report
    bool compcols = false;             // column lists paired by name
    bool ignorecase = true;
    // How the compare reads the objects it takes and writes their names
    // (the naming rules), as the user's options stood when the request was
    // made.
    catalog_rules rules = user_catalog_rules();
    // The caller's own stop request (the Compare Objects window's, which its
    // Abort sets with abort_flag): the compare stops at the next object once
    // it is set. A compare clears it as it starts. None: abort_flag alone.
    bool* stop = nullptr;
    // Time spent reading the databases, added up for measurements.
    double read_seconds = 0;
};

// Whether the compare of q is to stop: abort_flag, or q's own stop.
bool objcomp_stop_requested(const objcomp_request& q);

// One entry of what can be compared: the object itself ("obj"), a
// sub-object ("sub") or a kind of related object ("rel"); obj is side 1's
// object of the entry.
struct objcomp_item {
    std::string title;
    std::string kind;
    admobj* obj = nullptr;
    bool include = true;
};
// At most this many entries (the results grid's columns).
constexpr std::size_t objcomp_max_items = 19;

// The entries of two objects: the object, then each sub-object and kind of
// related object of side 1 offered for compare that side 2 has too (by
// definition name, case ignored), each included as its object's
// compare_this says. On the default definitions a driver without the
// primary-keys or statistics catalog call is offered no "fk" or "index".
// Also sets the counterpart numbers (objcomp_set_xref).
std::vector<objcomp_item> objcomp_entries(admobj* obj1, admobj* obj2, int dbnum1);
// After the build of side 1: every kind of related object the definitions
// offer for compare starts included.
void objcomp_include_related(admobj* obj1);

// Counterpart numbers of side 1's parameters, sub-objects and related
// objects in side 2 (by id and by definition name, case ignored).
void objcomp_set_xref(admobj* obj1, admobj* obj2);

// Compares the two objects named by their parameters (adm_set_objparms).
// use_full_names: the results row shows the full names; write_header: the
// report gets its header first. True when everything was compared and
// found equal.
bool adm_compare(objcomp_request& request, bool use_full_names, bool write_header);

// The parameter compare of two objects; sets Compare_OK and Compare_Result
// of obj1 and returns the entries.
std::string adm_compare_one_obj(admobj* obj1, admobj* obj2, bool present1, bool present2,
                                bool ignorecase);

// Appends the results row; true unless some object of the list is "0".
bool adm_compare_set_result_obj(const std::string& name1, const std::string& name2,
                                platform::grid_model* grid, const std::vector<admobj*>& list);

// Two rows texts of a sub-object (rows at chr(4), values at chr(3)):
// every row of both lists, paired by key or (column lists without
// compcols) by position. Sets Compare_OK and Compare_Result of sub1.
std::string adm_compare_subobj(int dbnum1, int dbnum2, admobj* sub1, admobj* sub2,
                               const std::string& rows1, const std::string& rows2,
                               const std::string& kind, bool compcols, bool ignorecase);

// Column types of two connections: the same under the profiles' type lists;
// whether a length and a scale apply to the type on side 1.
bool adm_compare_types(int dbnum1, int dbnum2, const std::string& type1, const std::string& type2,
                       bool& length_applies, bool& scale_applies);
std::string adm_compare_norm_type(const std::string& type_name);

// One kind of related object of the two main objects: every related object
// of each side read and compared, paired by their key parameters other than
// the schema. Sets Compare_OK and Compare_Result of rel1's template.
struct admrelobj;
std::string adm_compare_relobj_obj(objcomp_request& request, admrelobj* rel1, admrelobj* rel2);

// A results cell's detail text read for the drill-down. Parameter rows:
// the entries of an object (name, values, status; the message is not
// shown). Record rows: the rows of a sub-object list (its heading record
// left out) or the related objects.
struct objcomp_parm_row {
    std::string name, value1, value2, status;
};
std::vector<objcomp_parm_row> objcomp_parm_rows(const std::string& entries);
struct objcomp_record_row {
    std::string status, note, name1, name2, entries;
};
std::vector<objcomp_record_row> objcomp_record_rows(const std::string& detail, bool sub_object);

// The compare of all objects of a schema.
struct objcomp_mult_request {
    std::string list_query[2];  // SQL, or "O..." for the ODBC catalog
    std::string schema[2];
    std::string filter;
};
struct objcomp_mult_outcome {
    int taken = 0, same = 0, diff = 0, one_sided = 0;
    std::string summary;  // "n tables compared. same=... diff=... not in other schema=..."
    std::string error;    // a list that could not be read
};
objcomp_mult_outcome adm_compare_mult(objcomp_request& request, const objcomp_mult_request& mult);

}  // namespace vyx
