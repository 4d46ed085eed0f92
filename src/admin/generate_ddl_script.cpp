/*
 * Turns a list of chosen objects into one script, asking the catalog-driven generator for one
 * object at a time and joining what comes back. The parts offered by adm_ddl_parts come back in
 * the request as the selected ones, and adm_ddl_script marks them on the shared admobj before its
 * loop starts. Foreign key, view and trigger text that the generator hands back apart is gathered
 * over the whole run and added after the last object. The stop flag is read before and after each
 * object, so a script holds whole objects only.
 */
#include "admin/generate_ddl_script.h"

#include <cstddef>
#include <optional>

#include "admin/admin_ddl.h"
#include "admin/admin_object_model.h"
#include "admin/admin_schema_reads.h"
#include "core/files.h"
#include "core/text_basics.h"

namespace vyx {
namespace {

// The blank line goes in before a block and only between two blocks, so an empty text leaves no
// gap and the script does not start with one.
void append_block(std::string& to, const std::string& text) {
    if (text.empty()) return;
    if (!to.empty()) to += crlf + crlf;
    to += text;
}

// A query read whole for a schema costs, per object of the schema, about a
// thirtieth of the same query read for one object (PostgreSQL plans each
// read anew, which is most of its cost): the whole schema is read where the
// run holds at least one in thirty of the objects listed.
bool reads_schemas_whole(const adm_ddl_script_request& in) {
    const std::size_t chosen = in.objects.size();
    // With no list size given the chosen count stands in for it, so two or more objects then read
    // whole. Otherwise 4 chosen of 120 do (4 * 30 = 120), and 4 of 121 do not.
    const std::size_t listed = in.listed > 0 ? static_cast<std::size_t>(in.listed) : chosen;
    return chosen > 1 && chosen * 30 >= listed;
}

}  // namespace

std::vector<adm_ddl_part> adm_ddl_parts(const admobj* obj) {
    std::vector<adm_ddl_part> parts;
    if (!obj) return parts;
    parts.push_back({obj->objname.empty() ? obj->title : obj->objname, 0, false, true});
    if (obj->Auth_ObjId) parts.push_back({"authorities", 0, true, false});
    int n = 0;
    for (const auto& rel : obj->RelObjects) {
        // Counted before the parent is skipped, so n stays the 1-based position in RelObjects:
        // with a parent first, the next part gets 2 and adm_ddl_script finds it at index 1.
        ++n;
        if (rel->is_parent) continue;
        std::string caption =
            rel->relobj && !rel->relobj->objname.empty() ? rel->relobj->objname : rel->obj_name;
        parts.push_back({caption, n, false, rel->compare_this});
    }
    return parts;
}

std::string adm_ddl_terminator(const std::string& choice) {
    const std::string t = trim_blanks(choice);
    if (t.empty()) return ";";
    if (t == "go" || t == "/") return crlf + t;
    return choice;
}

adm_ddl_script_result adm_ddl_script(const adm_ddl_script_request& in) {
    adm_ddl_script_result res;
    if (in.stop) *in.stop = false;
    const auto stopped = [&in] { return in.stop && *in.stop; };
    bool own = false, auth = false;
    if (in.obj) {
        // The marks live on the caller's object and outlast a run, so those of the run before are
        // cleared first.
        for (auto& rel : in.obj->RelObjects) rel->gen_ddl_for_this = false;
        for (const adm_ddl_part& p : in.selected) {
            if (p.authorities)
                auth = true;
            else if (p.relobj == 0)
                own = true;
            else if (p.relobj <= static_cast<int>(in.obj->RelObjects.size()))
                in.obj->RelObjects[static_cast<size_t>(p.relobj - 1)]->gen_ddl_for_this = true;
        }
    }
    std::string fk, views, triggers;
    const int total = static_cast<int>(in.objects.size());
    // Not handed to anything below: it has to stay alive for the whole loop, and ends with the
    // function.
    std::optional<adm_schema_reads> whole_schemas;
    if (reads_schemas_whole(in)) whole_schemas.emplace();
    for (const auto& pass : in.objects) {
        if (stopped()) {
            res.stopped = true;
            break;
        }
        adm_ddl_request r;
        r.dbnum = in.dbnum;
        r.dbgroup = in.dbgroup;
        r.objtype = in.objtype;
        r.action_no = in.action_no;
        r.obj = in.obj;
        r.ddl_terminator = in.terminator;
        r.with_auth = auth;
        for (size_t k = 0; k < 4 && k < pass.size(); ++k) r.pass[k] = pass[k];
        r.status = in.status;
        r.with_own_ddl = own;
        r.fk_at_end = in.fk_at_end;
        r.view_at_end = in.view_at_end;
        r.trigger_at_end = in.trigger_at_end;
        r.with_drop = in.with_drop;
        r.full_related = in.full_related;
        r.all_related = false;
        r.status_prefix = "(" + std::to_string(res.done + 1) + "/" + std::to_string(total) + ") ";
        r.target_dbnum = in.target_dbnum;
        r.short_lines = in.short_lines;
        r.rules = in.rules;
        r.stop = in.stop;
        const adm_ddl_result d = adm_gen_ddl_obj(r);
        if (stopped()) {
            // The object under way when Abort came is left out whole.
            res.stopped = true;
            break;
        }
        append_block(res.text, d.text);
        append_block(fk, d.fk_ddl);
        append_block(views, d.view_ddl);
        append_block(triggers, d.trigger_ddl);
        ++res.done;
    }
    // Added after a stop too, so the objects that were finished keep their foreign keys, views and
    // triggers.
    append_block(res.text, fk);
    append_block(res.text, views);
    append_block(res.text, triggers);
    if (!res.text.empty()) res.text += crlf;
    return res;
}

std::string adm_ddl_save(const std::string& path, const std::string& text) {
    if (trim_blanks(path).empty()) return "No file name given";
    return write_file(path, text, new_file_for::user);
}

}  // namespace vyx
