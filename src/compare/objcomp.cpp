/*
 * Compares one object on two connections: adm_compare reads both sides, compares their parameters,
 * then takes the included sub-objects and related objects in turn and writes one results row. The
 * outcome travels in Compare_OK and Compare_Result of side 1's objects, which the grid row and the
 * report use afterwards. Counterparts are found through 1-based numbers, 0 meaning none, which
 * objcomp_set_xref must have stored in side 1 before a compare; objcomp_entries does so while
 * collecting what can be compared. Events are pumped between parts, so a stop request takes effect
 * at the next one.
 */
#include "compare/objcomp.h"

#include <exception>

#include "admin/admin_definitions.h"
#include "admin/admin_object_model.h"
#include "admin/admin_values.h"
#include "compare/objcomp_text.h"
#include "core/conn_table.h"
#include "core/errors.h"
#include "core/host.h"
#include "core/names.h"
#include "core/sql_lines.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "core/utf8.h"
#include "platform/grid_model.h"

namespace vyx {

namespace {

// Read progress goes to the window's status bar; anything else written
// there during a read is a failure, kept to mark the side.
class read_status : public status_text {
  public:
    read_status(status_text* shown, std::string prefix)
        : shown_(shown), prefix_(std::move(prefix)) {}
    // Progress lines are known by starting with the prefix. The first other text is kept as the
    // error and later ones do not replace it; an empty text leaves error_ empty, so it is no
    // failure. Every text is still passed on to the shown status, if there is one.
    void set_text(const std::string& text) override {
        if (text.rfind(prefix_, 0) != 0 && error_.empty()) error_ = text;
        if (shown_) shown_->set_text(text);
    }
    std::string text() const override { return shown_ ? shown_->text() : std::string(); }
    const std::string& error() const { return error_; }

  private:
    status_text* shown_;
    std::string prefix_, error_;
};

// Marks the main object as not equal, naming the side that could not be
// read and why.
void mark_read_failure(admobj* obj, const std::string& error1, const std::string& error2) {
    // Keeps the entries adm_compare_one_obj has written and puts the read entry before them. A
    // Compare_Result without rec_end has no entries to keep.
    const std::size_t cut = obj->Compare_Result.find(objcomp_text::rec_end);
    const std::string entries =
        cut == std::string::npos ? std::string() : obj->Compare_Result.substr(cut + 1);
    obj->Compare_OK = "0";
    obj->Compare_Result = "read" + std::string(1, objcomp_text::rec_end) +
                          objcomp_entry("read", error1, error2, "Not read", objcomp_status::notok) +
                          entries;
}

}  // namespace

bool objcomp_stop_requested(const objcomp_request& q) {
    return abort_flag || (q.stop && *q.stop);
}

const std::string& objcomp_status_word(const std::string& compare_ok) {
    if (compare_ok == "1") return objcomp_status::ok;
    if (compare_ok == "0") return objcomp_status::notok;
    if (compare_ok == "2") return objcomp_status::zero;
    return objcomp_status::notcomp;
}

// The numbers are places in side 2's lists, so they must be set again when those lists change. Of
// duplicate names the first match wins. A null b sets the numbers to 0, so none from an earlier
// pairing survives.
void objcomp_set_xref(admobj* a, admobj* b) {
    if (!a) return;
    const auto xref_one = [](admobj* x, admobj* y) {
        if (!x) return;
        int k = 0;
        for (auto& p : x->Parameters) {
            ++k;
            p->compare_to_parmno = y ? adm_find_parm(y, p->id, k) : 0;
        }
    };
    xref_one(a, b);
    for (auto& s : a->SubObjects) {
        s->compare_to_subobjno = 0;
        admobj* other = nullptr;
        if (b)
            for (std::size_t i = 0; i < b->SubObjects.size(); ++i)
                if (iequals(b->SubObjects[i]->obj_name, s->obj_name)) {
                    s->compare_to_subobjno = static_cast<int>(i) + 1;
                    other = b->SubObjects[i]->subobj.get();
                    break;
                }
        xref_one(s->subobj.get(), other);
    }
    for (auto& r : a->RelObjects) {
        r->compare_to_relno = 0;
        admobj* other = nullptr;
        if (b && !r->obj_name.empty())
            for (std::size_t i = 0; i < b->RelObjects.size(); ++i)
                if (iequals(b->RelObjects[i]->obj_name, r->obj_name)) {
                    r->compare_to_relno = static_cast<int>(i) + 1;
                    other = b->RelObjects[i]->relobj.get();
                    break;
                }
        xref_one(r->relobj.get(), other);
    }
}

// Parameters flagged h, or without a usable counterpart, leave no entry. With both objects
// present, c values are noted as ok and y values are compared; other flags get an empty status.
// When an object is absent, every remaining parameter is marked notok. No difference found, even
// for want of parameters, gives Compare_OK 1. If parameters P and Q differ, the first part of
// Compare_Result is P,Q.
std::string adm_compare_one_obj(admobj* obj1, admobj* obj2, bool present1, bool present2,
                                bool ignorecase) {
    if (!obj1 || !obj2) return "";
    std::string entries, names, key1, key2;
    bool differs = false;
    for (auto& p : obj1->Parameters) {
        const std::string& flag = p->Do_Compare;
        if (flag == "h" || !obj2->ParmOK(p->compare_to_parmno)) continue;
        const std::string& v1 = p->value;
        const std::string& v2 = obj2->parm(p->compare_to_parmno).value;
        std::string message = "Not compared", status;
        if (present1 && present2) {
            if (flag == "c") {
                // The key texts go to the debug line alone. Key values that differ do not set
                // differs, so two objects under different names can still come out equal.
                key1 += (key1.empty() ? "" : "+") + v1;
                key2 += (key2.empty() ? "" : "+") + v2;
                status = objcomp_status::ok;
            } else if (flag == "y") {
                std::string a = v1, b = v2;
                if (p->parmtype == "ed") {
                    // The texts are compacted in copies, so the entry below still shows the full
                    // values.
                    a = trim(compact_sql(a, 0, true));
                    b = trim(compact_sql(b, 0, true));
                }
                if (ignorecase ? iequals_text(a, b) : a == b) {
                    message = "Matching entry";
                    status = objcomp_status::ok;
                } else {
                    message = "Different entry";
                    status = objcomp_status::notok;
                    differs = true;
                    names += (names.empty() ? "" : ",") + p->parmname;
                }
            }
        } else {
            message = std::string("Object not in obj") + (present1 ? "2" : "1");
            status = objcomp_status::notok;
            differs = true;
        }
        entries += objcomp_entry(p->parmname, v1, v2, message, status);
    }
    obj1->Compare_OK = differs ? "0" : "1";
    obj1->Compare_Result = names + objcomp_text::rec_end + entries;
    write_debug("adm_compare_one_obj",
                "---------->Comparing " + obj1->fullname + " to " + obj2->fullname,
                "comp=" + key1 + "=" + key2, "NumParms=" + std::to_string(obj1->parm_count()));
    return entries;
}

void objcomp_include_related(admobj* obj1) {
    if (!obj1) return;
    for (auto& r : obj1->RelObjects)
        if (r->relobj) r->relobj->compare_this = r->compare_this;
}

std::vector<objcomp_item> objcomp_entries(admobj* a, admobj* b, int dbnum1) {
    std::vector<objcomp_item> items;
    if (!a || !b) return items;
    objcomp_set_xref(a, b);
    // The main object goes in first, without the limit check; later entries beyond
    // objcomp_max_items are dropped.
    items.push_back({change_case(a->title, 3), "obj", a, true});
    const auto add = [&items](objcomp_item item) {
        if (items.size() < objcomp_max_items) items.push_back(std::move(item));
    };
    for (auto& s : a->SubObjects)
        if (s->compare_this && s->subobj && s->compare_to_subobjno > 0)
            add({s->subobj->title, "sub", s->subobj.get(), s->subobj->compare_this});
    // valid_dbnum comes first because dbnum1 indexes conns here; the loop below uses conns[dbnum1]
    // just when defaults is true.
    const bool defaults =
        valid_dbnum(dbnum1) && adm_tables(conns[dbnum1].profile_group).uses_default_file;
    for (auto& r : a->RelObjects) {
        if (!r->compare_this || r->obj_name.empty() || r->compare_to_relno == 0 || !r->relobj)
            continue;
        if (defaults && ((r->obj_name == "fk" && !conns[dbnum1].has_primarykeys) ||
                         (r->obj_name == "index" && !conns[dbnum1].has_statistics)))
            continue;
        add({r->relobj->objname, "rel", r->relobj.get(), r->relobj->compare_this});
    }
    return items;
}

// An empty name means a one-sided row: its cells show notcomp without a tag, whatever Compare_OK
// says, and the result stays true, so adm_compare checks the names itself.
bool adm_compare_set_result_obj(const std::string& name1, const std::string& name2,
                                platform::grid_model* grid, const std::vector<admobj*>& list) {
    bool result = true;
    if (!grid) return result;
    const std::int32_t row = grid->add_row();
    grid->set_cell(row, 1, name1);
    grid->set_cell(row, 2, name2);
    const bool both = !name1.empty() && !name2.empty();
    std::int32_t col = 2;
    for (admobj* o : list) {
        // Counted before the null check, so a null entry leaves its column blank and the others
        // keep their place: list[0] is column 3, list[1] column 4.
        ++col;
        if (col > grid->col_count()) break;
        if (!o) continue;
        std::string word = objcomp_status::notcomp;
        if (both) {
            word = objcomp_status_word(o->Compare_OK);
            if (o->Compare_OK == "0") result = false;
            const std::size_t cut = o->Compare_Result.find(objcomp_text::rec_end);
            grid->set_cell_tag(row, col,
                               cut == std::string::npos
                                   ? std::string_view()
                                   : std::string_view(o->Compare_Result).substr(cut + 1));
        }
        grid->set_cell_style(row, col, word);
    }
    // Keeps the new row in view with seven rows above it: for row 20 the top row becomes 13.
    if (grid->data_row_count() > 7) grid->set_top_row(row - 7);
    current_host().pump_events();
    return result;
}

bool adm_compare(objcomp_request& q, bool use_full_names, bool write_header) {
    admobj* o1 = q.obj[0];
    admobj* o2 = q.obj[1];
    if (!o1 || !o2) return false;
    // abort_flag is not cleared here, so one still set stops the compare before its first included
    // part.
    if (q.stop) *q.stop = false;
    // Nothing of an earlier compare may pass for a result of this one.
    for (admobj* o : q.list)
        if (o) {
            o->Compare_OK.clear();
            o->Compare_Result.clear();
        }
    bool stopped = false;
    try {
        write_debug("adm_compare", "----------> Objname=" + o1->objname,
                    "Parms1=" + o1->ObjParms.get(1) + "," + o1->ObjParms.get(2),
                    "Parms2=" + o2->ObjParms.get(1) + "," + o2->ObjParms.get(2));
        const std::string prefix = "Comparing " + o1->fullname + ". ";
        std::string read_error[2];
        for (int i = 0; i < 2; ++i) {
            write_debug("adm_compare", "----------> Get object values",
                        "db=" + std::to_string(q.dbnum[i]));
            // read_status and opt.prefix must get the same text, or progress lines would be taken
            // for failures. A fresh read_status for each side keeps the two errors apart.
            read_status st(q.status, prefix);
            objcomp_read_timer timer(q.read_seconds);
            adm_read_options opt;
            opt.set_original = false;
            opt.show_status = true;
            opt.prefix = prefix;
            opt.compare_only = true;
            adm_get_object_values_obj(q.rules, conns[q.dbnum[i]].profile_group, q.dbnum[i],
                                      q.obj[i], &st, opt);
            read_error[i] = st.error();
        }
        if (write_header && q.report)
            q.report->header(q.list, "", o1->fullname, o2->fullname, q.dbnum[0], q.dbnum[1], false);
        adm_compare_one_obj(o1, o2, true, true, q.ignorecase);
        // Must follow adm_compare_one_obj, which overwrites both result fields and could call two
        // unread objects equal.
        if (!read_error[0].empty() || !read_error[1].empty())
            mark_read_failure(o1, read_error[0], read_error[1]);
        // One part (a sub-object, a kind of related object) with its
        // counterpart n of count; false when a stop was requested first.
        const auto part = [&](admobj* obj, int n, std::size_t count, const auto& run) {
            // A part left out keeps its empty Compare_OK and counts as done, not as stopped.
            if (!obj || !obj->compare_this) return true;
            if (objcomp_stop_requested(q)) return false;
            // n is 1-based: with count 3, the values 1 to 3 run as index 0 to 2, while 0 or 4
            // marks the part different without details.
            if (n < 1 || static_cast<std::size_t>(n) > count) {
                obj->Compare_OK = "0";
                obj->Compare_Result.clear();
                return true;
            }
            run(static_cast<std::size_t>(n - 1));
            current_host().pump_events();
            return true;
        };
        for (auto& s : o1->SubObjects) {
            stopped = !part(
                s->subobj.get(), s->compare_to_subobjno, o2->SubObjects.size(), [&](std::size_t i) {
                    const admsubobj& s2 = *o2->SubObjects[i];
                    adm_compare_subobj(q.dbnum[0], q.dbnum[1], s->subobj.get(), s2.subobj.get(),
                                       s->flattened_object, s2.flattened_object, q.kind, q.compcols,
                                       q.ignorecase);
                });
            if (stopped) break;
        }
        for (auto& r : o1->RelObjects) {
            if (stopped) break;
            stopped = !part(r->relobj.get(), r->compare_to_relno, o2->RelObjects.size(),
                            [&](std::size_t i) {
                                adm_compare_relobj_obj(q, r.get(), o2->RelObjects[i].get());
                            });
        }
        // Picks up a stop made during the last part, which no later check would see. The results
        // row is still written after a stop.
        stopped = stopped || objcomp_stop_requested(q);
        if (q.status) q.status->set_text(stopped ? "Compare stopped" : "Compare complete");
        // A side that could not be read keeps the name it was asked for, so
        // that its row shows the failure rather than a missing object.
        std::string names[2];
        for (int i = 0; i < 2; ++i) {
            admobj* o = q.obj[i];
            names[i] = use_full_names ? o->fullname : o->Tname;
            // Falls back to the requested name, parameter 3 for the full and 2 for the short form.
            // Without a read error an empty name stays empty and marks the object as missing on
            // that side.
            if (names[i].empty() && !read_error[i].empty())
                names[i] = use_full_names ? o->ObjParms.get(3) : o->ObjParms.get(2);
            if (names[i].empty() && !read_error[i].empty()) names[i] = "(not read)";
        }
        const std::string& name1 = names[0];
        const std::string& name2 = names[1];
        bool same = adm_compare_set_result_obj(name1, name2, q.grid, q.list);
        if (q.report) q.report->section(q.list, name1, name2);
        if (name1.empty() || name2.empty()) same = false;
        // An empty Compare_OK means the object was left out or not reached. The results row counts
        // 0 alone as different, so this case is turned to false here.
        for (admobj* o : q.list)
            if (o && o->Compare_OK.empty()) same = false;
        return same;
    } catch (const std::exception& e) {
        report_error("adm_compare", e);
        return false;
    }
}

}  // namespace vyx
