/*
 * Builds the in-memory description of an admin object from the text lines of its definition entry.
 * get_parms picks the entry, walks its lines in order, hands parenthesised lines to read_parameter
 * and query lines to read_query, and stores the other keywords in the object itself. Lines naming
 * other objects go through build_child, which calls get_parms again one level deeper, so the
 * result is a tree in which each object owns its children. Titles, captions, authority parameters
 * and sections get their defaults only after the last line is read. Parameters and sub-objects are
 * numbered from 1, and 0 means none.
 */
#include "admin/admin_object_model.h"

#include "admin/admin_definitions.h"
#include "admin/admin_lookup.h"
#include "admin/admin_text.h"
#include "core/errors.h"
#include "core/host.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "core/text_scan.h"

namespace vyx {
namespace {

// Whether the group defines an object of that name, shown here or not.
bool adm_obj_entry_exists(int dbgroup, const std::string& name) {
    for (int i = 1; i <= adm_tables(dbgroup).action_count; ++i) {
        const adm_action& a = adm_entry(dbgroup, i);
        if (a.keys[0] == "obj" && iequals(a.action_name, name)) return true;
    }
    return false;
}

}  // namespace

admobj::~admobj() = default;

// The number counts from 1. The result is nullptr when it is out of range, and also when the line
// was read without building the sub-object.
admobj* admobj::GetSubObject(int subobj_number) const {
    if (subobj_number < 1 || subobj_number > static_cast<int>(SubObjects.size())) return nullptr;
    return SubObjects[static_cast<size_t>(subobj_number - 1)]->subobj.get();
}

bool admobj::ParmOK(int parmno) const {
    return parmno >= 1 && parmno <= parm_count();
}

// The hint is a position where the caller expects the id; it is checked first and may be 0 or out
// of date, as ParmOK and the id comparison guard it. Without a usable hint the first match wins,
// and 0 means not found or no object.
int adm_find_parm(const admobj* obj, const std::string& id, int hint) {
    if (!obj) return 0;
    if (obj->ParmOK(hint) && iequals(obj->parm(hint).id, id)) return hint;
    for (int k = 1; k <= obj->parm_count(); ++k)
        if (iequals(obj->parm(k).id, id)) return k;
    return 0;
}

namespace {

// Title case: lower case, then upper case at the start and after a blank,
// "_", "-", ".", ",", "(" or ")"; every "sql" written "SQL".
std::string title_case(const std::string& text) {
    std::string s = to_lower(text);
    bool up = true;
    for (char& c : s) {
        if (up && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        // Decided from the character just handled, so it applies to the next one: "create
        // sql-view" becomes "Create Sql-View" here and "Create SQL-View" after the loop below.
        up = std::string(" _-.,()").find(c) != std::string::npos;
    }
    std::size_t p = 0;
    while ((p = adm_ifind(s, "sql", p)) != std::string::npos) {
        s.replace(p, 3, "SQL");
        // The search ignores case, so without this step it would find the "SQL" just written again
        // and never end.
        p += 3;
    }
    return s;
}

// Fills the placeholders <$$1>, <$$2> and so on with the action's arguments: with args {"T", "V"},
// "<$$2> list" becomes "V list". A placeholder beyond the last argument stays in the text.
std::string replace_object_args(std::string line, const std::vector<std::string>& args) {
    for (size_t k = 0; k < args.size(); ++k)
        line = replace_all(line, "<$$" + std::to_string(k + 1) + ">", args[k]);
    return line;
}

// The text between word( and the next ")" of rest (case ignored); found
// tells whether both were there.
std::string between_word(const std::string& rest, const std::string& word, bool& found) {
    // found separates a missing word from an empty value: "concat()" gives an empty text with
    // found true. The value ends at the first ")", so it cannot hold parentheses itself.
    found = false;
    const std::size_t p = adm_ifind(rest, word + "(");
    if (p == std::string::npos) return "";
    const std::size_t from = p + word.size() + 1;
    const std::size_t q = rest.find(')', from);
    if (q == std::string::npos) return "";
    found = true;
    return rest.substr(from, q - from);
}

// Reads a query value made of the query, a parenthesised parameter list and option words.
// "abc(x,y)concat(z)" gives Query "abc", Parms x and y, and concat "z". The options are looked for
// only after the first "(", so a value without one is all query.
void read_query(admobj& o, const std::string& value) {
    auto q = std::make_unique<admquery>();
    q->ADM_OBJ = &o;
    std::string rest;
    // The first "(" outside quotes and square brackets.
    const std::size_t p = find_unquoted(value, 1, "(", false, true);
    // find_unquoted counts from 1 and gives 0 for no match; this turns the result into a string
    // index.
    const std::size_t open = p == 0 ? std::string::npos : p - 1;
    if (open != std::string::npos) {
        q->Query = value.substr(0, open);
        rest = value.substr(open + 1);
        const std::size_t close = rest.find(')');
        // Without a closing ")" the whole rest is taken as the parameter list.
        const std::string parm_text = rest.substr(0, close);
        const auto items = adm_split(parm_text, ",", 4, adm_guard::parens, true);
        for (int k = 1; k <= 4; ++k) q->Parms.set(k, items[static_cast<size_t>(k)]);
    } else {
        q->Query = value;
    }
    bool found = false;
    // The word is searched together with its "(", so "concat" does not match "concatd(".
    std::string v = between_word(rest, "concat", found);
    if (found) q->concat = v;
    v = between_word(rest, "concatd", found);
    // "<b>" in the delimiter is written for a blank.
    if (found) q->concat_delim = replace_all(v, "<b>", " ");
    v = between_word(rest, "flag", found);
    if (found) q->query_flag = v;
    const std::size_t r = adm_ifind(rest, "runif(");
    if (r != std::string::npos) q->runif = get_paren_text(rest, r + 6);
    o.queries.push_back(std::move(q));
}

// One parameter line; the whole line with its parentheses.
void read_parameter(admobj& o, const std::string& line) {
    // Reads key=value items separated by commas. Because commas split the line, descriptions and
    // alter SQL write a literal comma as "<c>". Unknown keys are ignored, and when a key is
    // repeated the later value wins.
    auto p = std::make_unique<admparm>();
    // The position this parameter will have once it is appended at the end, counted from 1.
    const int number = o.parm_count() + 1;
    int count = 0;
    const auto items =
        adm_split(adm_strip_parens(line), ",", 1000, adm_guard::parens, false, &count);
    for (int i = 1; i <= count; ++i) {
        std::string item = ltrim_blanks(items[static_cast<size_t>(i)]);
        if (i == count) item = rtrim_blanks(item);
        // Only the first "=" divides the item, so "asql=set a=b" gives the key "asql" and the
        // value "set a=b". An item without "=" is all key with an empty value, so a bare "ro" does
        // not make the parameter read-only.
        const std::size_t eq = item.find('=');
        const std::string key = to_lower(item.substr(0, eq));
        const std::string value =
            eq == std::string::npos ? "" : trim_blanks(adm_strip_dquotes(item.substr(eq + 1)));
        if (key == "n")
            p->parmname = value;
        else if (key == "id")
            p->id = value;
        else if (key == "s")
            p->source = value;
        else if (key == "t")
            p->parmtype = value;
        else if (key == "v")
            p->DataVals = value;
        else if (key == "m")
            p->mand = to_lower(value) == "y";
        else if (key == "ro")
            p->ReadOnly = to_lower(value) == "y";
        else if (key == "f") {
            const long long f = adm_round(adm_number(value));
            // The section number must fit 16 bits. The exception is caught in get_parms, so one
            // bad number fails the build of the object holding this parameter.
            if (f > 32767 || f < -32768) throw std::runtime_error("Overflow");
            p->SectionNo = static_cast<int>(f);
        } else if (key == "d")
            p->datatype = value;
        else if (key == "desc")
            p->Desc = replace_all(value, "<c>", ",");
        else if (key == "def")
            p->DefaultVal = value;
        else if (key == "form")
            p->Format_Parm = value;
        else if (key == "asql")
            p->Alter_SQL = replace_all(value, "<c>", ",");
        else if (key == "show")
            p->showparm = value;
        else if (key == "stype") {
            p->Special_Type = to_lower(value);
            // A schema or name parameter gets this comparison mode by default; a "comp" item must
            // come after "stype" on the line to change it.
            if (p->Special_Type == "s" || p->Special_Type == "n") p->Do_Compare = "c";
        } else if (key == "showif")
            p->ShowIf = value;
        else if (key == "en") {
            p->Enabled = value;
            // One flag for the whole object, set as soon as a single parameter has an enabling
            // condition of either kind.
            o.Has_Enabler = true;
        } else if (key == "alten") {
            p->Alt_Enabled = value;
            o.Has_Enabler = true;
        } else if (key == "comp")
            p->Do_Compare = to_lower(value);
        else if (key == "warn")
            p->warn = adm_strip_dquotes(value);
        else if (key == "crit")
            p->crit = adm_strip_dquotes(value);
    }
    p->Can_Alter = !p->Alter_SQL.empty();
    // Schema ("s") and name ("n") parameters are recorded by position in the object and forced
    // into section 0, whatever "f" said. This must follow the item loop, since "f" may come after
    // "stype". If two lines claim the same role, the last one wins.
    if (p->Special_Type == "s") {
        p->Name_Parm = true;
        o.Schema_Parmno = number;
        p->SectionNo = 0;
    } else if (p->Special_Type == "n") {
        p->Name_Parm = true;
        o.Name_Parmno = number;
        p->SectionNo = 0;
    } else {
        p->Name_Parm = false;
    }
    // A value in parentheses is a fixed choice list whose items read display:pass:dbs; other
    // values stay as plain text in DataVals.
    if (!p->DataVals.empty() && p->DataVals[0] == '(') {
        int n = 0;
        const auto vals =
            adm_split(adm_strip_parens(p->DataVals), ",", 50, adm_guard::none, true, &n);
        p->num_datavals = n;
        for (int i = 1; i <= n && i <= 20; ++i) {
            const std::string& item = vals[static_cast<size_t>(i)];
            const std::size_t c = item.find(':');
            const std::string disp = item.substr(0, c);
            std::string pass, dbs;
            if (c != std::string::npos) {
                const std::string after = adm_strip_dquotes(item.substr(c + 1));
                const std::size_t c2 = after.find(':');
                // Quotes are stripped before the second colon is sought, so they may enclose the
                // pass and dbs parts together.
                pass = after.substr(0, c2);
                if (c2 != std::string::npos) dbs = adm_strip_dquotes(after.substr(c2 + 1));
            }
            p->dataval_array_dispval.set(i, disp);
            // An item without a pass value passes its display text: "(Yes:Y,No)" shows Yes and No
            // and passes "Y" and "No".
            p->dataval_array_passval.set(i, pass.empty() ? disp : pass);
            p->dataval_array_dbsval.set(i, dbs);
        }
    }
    // The id must have its fallback before the caption test below, which searches for it.
    if (p->id.empty()) p->id = p->parmname;
    // This looks at the caption read so far, so the CAPTION line has to precede the parameter
    // lines for the flag to be set.
    p->in_caption = adm_ifind(o.Caption, "<" + p->id) != std::string::npos;
    p->Orig_Type = p->parmtype;
    o.Parameters.push_back(std::move(p));
}

// A child build; nullptr when it failed.
std::unique_ptr<admobj> build_child(admobj& parent, int dbgroup, int dbnum, int action,
                                    bool subobjects, bool relobjects, int level, bool& ok) {
    // Condition checks stay on for children, and the level rises by one so that get_parms can stop
    // a cycle. The child comes back even when its build fails, filled as far as it got; ok alone
    // reports the failure.
    auto child = std::make_unique<admobj>();
    adm_build_options o;
    o.get_subobjects = subobjects;
    o.ignore_showif = false;
    o.Parent_Entry = false;
    o.get_object_parms = true;
    o.level = level + 1;
    o.get_relobjects = relobjects;
    ok = child->get_parms(dbgroup, dbnum, action, o);
    // Set only after get_parms has returned, so the child's own build cannot rely on it to reach
    // the parent. The pointer does not own the parent, which holds the child.
    child->ParentObj = &parent;
    return child;
}

}  // namespace

// Returns false on failure, leaving the object filled as far as reading got. It appends to the
// lists without clearing them, so it needs a fresh object for each build.
bool admobj::get_parms(int dbgroup, int dbnum, int action_no, const adm_build_options& opt) {
    if (action_no == 0) {
        msgbox("admobj_get_parms called with zero action-no");
        return false;
    }
    // Definitions can refer to each other in a circle. Each child adds one level, so a build at
    // level 6 is refused, and that failure is passed back up through the parents.
    if (opt.level > 5) {
        msgbox("get_parms has detected a possible recursive situation");
        return false;
    }
    // Marks the phase reached; the handler at the end reports it as the line of the error.
    int step = 3;
    bool result = true;
    try {
        int entry = action_no;
        std::vector<std::string> args;
        std::string kept_title;
        step = 4;
        const std::string obj_word = adm_get_oneparm(dbgroup, action_no, "obj");
        // An action with an "obj=" line borrows its definition from another entry, and its
        // "objparms" values become the arguments for that entry's placeholders. With
        // "objparms=a,b", <$$1> turns into a and <$$2> into b. If either option is off, the
        // action's own lines are read instead.
        if (opt.get_subobjects && opt.get_object_parms && !obj_word.empty()) {
            const std::string objparms = adm_get_oneparm(dbgroup, action_no, "objparms");
            if (!objparms.empty()) {
                int n = 0;
                const auto items = adm_split(objparms, ",", 5, adm_guard::none, true, &n);
                for (int k = 1; k <= n; ++k) args.push_back(items[static_cast<size_t>(k)]);
            }
            passquery = adm_get_oneparm(dbgroup, action_no, "passquery");
            // An action with a pass query keeps its own name as the title, in place of the one
            // worked out after the loop.
            if (!passquery.empty()) kept_title = adm_entry(dbgroup, action_no).action_name;
            entry = adm_get_act_for_obj(dbnum, dbgroup, obj_word);
            if (entry == 0) {
                msgbox("Cannot find object: " + obj_word);
                return false;
            }
        }
        step = 5;
        // From here two entries are in play: these pass values and the mode come from the action,
        // while the title and the lines below come from the definition entry. They are the same
        // entry when there was no redirect.
        ActionNo = entry;
        obj = obj_word;
        Obj_Pass_parms = adm_get_oneparm(dbgroup, action_no, "objparms");
        Parms = adm_get_oneparm(dbgroup, action_no, "parms");
        Mode = adm_get_oneparm(dbgroup, action_no, "mode");
        if (Mode.empty()) Mode = "prop";
        title = replace_object_args(adm_get_oneparm(dbgroup, entry, "title"), args);
        step = 6;
        const adm_action& def = adm_entry(dbgroup, entry);
        for (int j = 1; j <= def.line_count; ++j) {
            // The first empty line ends the definition, even if more lines follow.
            if (def.line(j).empty()) break;
            const std::string line = replace_object_args(def.line(j), args);
            if (line[0] == '(') {
                read_parameter(*this, line);
                continue;
            }
            const std::size_t eq = line.find('=');
            if (eq == std::string::npos) continue;
            const std::string key = to_upper(line.substr(0, eq));
            const std::string value = line.substr(eq + 1);
            // Any key starting with Q is a query, and queries are kept in line order whatever
            // follows the Q. A new keyword with that first letter would have to be tested before
            // this branch.
            if (!key.empty() && key[0] == 'Q')
                read_query(*this, value);
            else if (key == "CAPTION")
                Caption = value;
            else if (key == "OBJNAME")
                objname = value;
            else if (key == "PASSQUERY")
                passquery = value;
            else if (key == "DESC")
                Desc = value;
            else if (key == "ALTSQL")
                AltSQL = value;
            else if (key == "DELSQL")
                DelSQL = value;
            else if (key == "ADDSQL") {
                // The first two non-empty ADDSQL lines fill the two slots; further ones are
                // ignored.
                if (AddSQL.get(1).empty())
                    AddSQL.set(1, value);
                else if (AddSQL.get(2).empty())
                    AddSQL.set(2, value);
            } else if (key == "FILTER") {
                if (value == "n") DoFilter = false;
            } else if (key == "SEL") {
                if (value == "n") DoSelected = false;
            } else if (key == "FAV") {
                if (value == "y") Fav_CopyList = true;
            } else if (key == "NOCOMM") {
                if (value == "y") No_Comments = true;
            } else if (key == "COPYFROM")
                CopyFrom = value;
            else if (key == "MQUERY")
                Msg_Query = value;
            else if (key == "AUTHB")
                Auth_buttons = value;
            else if (key == "AUTHF")
                Auth_Flags = value;
            else if (key == "LISTQ")
                List_Query = value;
            else if (key == "CREPL")
                UseCreateReplace = value == "y";
            else if (key == "SQL") {
                auto s = std::make_unique<admsql>();
                // A parenthesised value gives separate texts for the three uses, with empty ones
                // falling back to the first: "(A,,C)" yields sql A, sqlddl A and sqlredef C. A
                // plain value serves all three.
                if (!value.empty() && value[0] == '(') {
                    const auto it =
                        adm_split(adm_strip_parens(value), ",", 3, adm_guard::brackets, true);
                    s->sql = it[1];
                    s->sqlddl = it[2].empty() ? it[1] : it[2];
                    s->sqlredef = it[3].empty() ? it[1] : it[3];
                } else {
                    s->sql = s->sqlddl = s->sqlredef = value;
                }
                sql.push_back(std::move(s));
            } else if (key == "AUTH") {
                const auto it =
                    adm_split(adm_strip_parens(value), ",", 3, adm_guard::brackets, true);
                Auth = it[1];
                if (opt.get_subobjects) {
                    const int n = adm_get_act_for_obj(dbnum, dbgroup, it[1]);
                    if (n == 0) {
                        // An entry that this connection is not offered (its
                        // ShowIf) means no authorities, not a fault.
                        if (!adm_obj_entry_exists(dbgroup, it[1]))
                            msgbox("Auth entry " + it[1] + " is not defined");
                    } else {
                        bool ok = false;
                        Auth_ObjId =
                            build_child(*this, dbgroup, dbnum, n, false, true, opt.level, ok);
                        // Unlike a failed sub-object, a failed authority object does not stop the
                        // reading: the remaining lines are still processed and only the final
                        // result becomes false.
                        if (!ok) result = false;
                    }
                }
            } else if (key == "AUTHP") {
                const auto it =
                    adm_split(adm_strip_parens(value), ",", 4, adm_guard::brackets, true);
                for (int k = 1; k <= 4; ++k) Auth_Parms.set(k, it[static_cast<size_t>(k)]);
            } else if (key == "SECTION") {
                auto s = std::make_unique<admsection>();
                int n = 0;
                const auto it =
                    adm_split(adm_strip_parens(value), ",", 3, adm_guard::none, true, &n);
                // Each part is assigned only if it is present, so the section's own defaults stay
                // for the parts left out.
                if (n >= 1) s->SectionName = it[1];
                if (n >= 2) s->style = to_lower(it[2]);
                if (n >= 3) s->showsection = to_lower(it[3]);
                sections.push_back(std::move(s));
            } else if (key == "SUBOBJ") {
                auto s = std::make_unique<admsubobj>();
                int n = 0;
                const auto it =
                    adm_split(adm_strip_parens(value), ",", 6, adm_guard::parens, true, &n);
                if (n >= 1) s->obj_name = to_lower(it[1]);
                const auto pp = adm_split(adm_strip_parens(it[2]), ",", 4, adm_guard::none, true);
                for (int k = 1; k <= 4; ++k) s->pass_parm.set(k, pp[static_cast<size_t>(k)]);
                // Missing parts have defaults: showparm becomes "yyyy", and the sub-object is
                // mandatory and compared unless the part says "n".
                s->showparm = it[3].empty() ? "yyyy" : it[3];
                s->mand = to_lower(it[4]) != "n";
                s->compare_this = to_lower(it[5]) != "n";
                s->ShowIf = it[6];
                if (opt.get_subobjects) {
                    const int a = adm_get_act_for_obj(dbnum, dbgroup, it[1]);
                    if (a == 0) {
                        msgbox("Sub-object \"" + it[1] + "\" is not defined");
                        return false;
                    }
                    bool ok = false;
                    // A sub-object is built without its own sub-objects but with its related
                    // objects.
                    s->subobj = build_child(*this, dbgroup, dbnum, a, false, true, opt.level, ok);
                    if (!ok) {
                        msgbox("Cannot create sub-object " + std::to_string(a));
                        // The failed child is still stored, so the partial tree keeps what was
                        // built.
                        SubObjects.push_back(std::move(s));
                        return false;
                    }
                    s->subobj->compare_this = true;
                }
                SubObjects.push_back(std::move(s));
            } else if (key == "RELOBJ") {
                auto r = std::make_unique<admrelobj>();
                int n = 0;
                const auto it =
                    adm_split(adm_strip_parens(value), ",", 10, adm_guard::brackets, true, &n);
                if (n >= 1) r->obj_name = to_lower(it[1]);
                const std::size_t p = it[2].find('(');
                if (p == std::string::npos) {
                    r->get_list_queryno = it[2];
                } else {
                    // The list query may carry parameters: "2(a,b)" gives query "2" with a and b,
                    // and "(a,b)" alone gives query "0". Without parentheses the whole part is the
                    // query number.
                    r->get_list_queryno = p == 0 ? "0" : it[2].substr(0, p);
                    const auto lp =
                        adm_split(adm_strip_parens(it[2].substr(p)), ",", 4, adm_guard::none, true);
                    for (int k = 1; k <= 4; ++k)
                        r->get_list_parm.set(k, lp[static_cast<size_t>(k)]);
                }
                const auto dc = adm_split(adm_strip_parens(it[3]), ",", 10, adm_guard::none, true);
                for (int k = 1; k <= 10; ++k) r->disp_col.set(k, dc[static_cast<size_t>(k)]);
                // With the commas gone each character is one column number, so only columns 1 to 9
                // can be named. "(2,1)" becomes "21" and gives 2, 1, 0, 0; an empty part means
                // columns 1 to 4 in order.
                std::string pc = replace_all(adm_strip_parens(it[4]), ",", "");
                if (pc.empty()) pc = "1234";
                for (int k = 1; k <= 4; ++k) {
                    const char c =
                        static_cast<size_t>(k) <= pc.size() ? pc[static_cast<size_t>(k - 1)] : ' ';
                    r->pass_col.set(k, c >= '0' && c <= '9' ? c - '0' : 0);
                }
                r->compare_this = it[5] == "y";
                r->is_parent = it[6] == "y";
                r->remove_dups = it[7] == "y";
                if (opt.get_relobjects) {
                    const int a = adm_get_act_for_obj(dbnum, dbgroup, it[1]);
                    r->obj_action_number = a;
                    if (a == 0) {
                        msgbox("Related-object \"" + it[1] + "\" is not defined");
                        return false;
                    }
                    bool ok = false;
                    // A related object gets its sub-objects. If it is marked as a parent, its own
                    // related objects are listed but not built, which ends the walk in that
                    // direction.
                    r->relobj =
                        build_child(*this, dbgroup, dbnum, a, true, !r->is_parent, opt.level, ok);
                    if (!ok) {
                        msgbox("Cannot create related-object " + std::to_string(a));
                        RelObjects.push_back(std::move(r));
                        return false;
                    }
                }
                RelObjects.push_back(std::move(r));
            } else if (key == "MON") {
                auto m = std::make_unique<admmonobj>();
                const auto it =
                    adm_split(adm_strip_parens(value), ",", 10, adm_guard::brackets, true);
                m->montype = it[1];
                m->Caption = it[2];
                m->objname = it[3];
                m->Query = adm_strip_dquotes(it[4]);
                m->Parms = adm_strip_parens(it[5]);
                m->Where = adm_strip_dquotes(it[6]);
                m->ShowIf = adm_strip_dquotes(it[7]);
                m->QueryPrompt = adm_strip_dquotes(it[8]);
                // A monitor line need not name an object; without one it carries only its query
                // and texts.
                if (!m->objname.empty() && opt.get_subobjects) {
                    const int a = adm_get_act_for_obj(dbnum, dbgroup, m->objname);
                    if (a == 0) {
                        msgbox("Monitor-object \"" + m->objname + "\" is not defined");
                        return false;
                    }
                    bool ok = false;
                    m->monobj = build_child(*this, dbgroup, dbnum, a, false, true, opt.level, ok);
                    if (!ok) {
                        msgbox("Cannot create monitor-object " + std::to_string(a));
                        MonObjs.push_back(std::move(m));
                        return false;
                    }
                }
                MonObjs.push_back(std::move(m));
            }
        }
        step = 7;
        // These defaults wait until the loop is done because OBJNAME, CAPTION and the rest may
        // come in any order.
        if (!objname.empty() && Caption.empty()) Caption = objname + " <fullname>";
        if (title.empty()) title = objname;
        if (title.empty()) title = adm_entry(dbgroup, action_no).action_name;
        // The title falls back from the definition's title to objname and then to the action name,
        // and is put in title case. A title kept for a pass query replaces it unchanged.
        title = title_case(title);
        if (!kept_title.empty()) title = kept_title;
        // An empty first slot counts as no AUTHP line: the first three slots are then overwritten
        // and the fourth is left alone.
        if (!Auth.empty() && Auth_Parms.get(1).empty()) {
            Auth_Parms.set(1, "<schema>");
            Auth_Parms.set(2, "<name>");
            Auth_Parms.set(3, "<fullname>");
        }
        // Later code can count on at least one section, even when the definition names none.
        if (sections.empty()) sections.push_back(std::make_unique<admsection>());
        // Children are built with Parent_Entry off, so a whole tree writes a single debug line.
        if (opt.Parent_Entry && debug_on) {
            std::string list;
            for (const auto& s : SubObjects)
                list += "; obj=" + s->obj_name + (s->subobj ? " name=" + s->subobj->objname : "");
            for (const auto& r : RelObjects)
                list += "; obj=" + r->obj_name + (r->relobj ? " name=" + r->relobj->objname : "");
            write_debug("admobj_get_parms", "action=" + std::to_string(action_no),
                        " title=" + adm_entry(dbgroup, action_no).action_name, list);
        }
    } catch (const std::exception& e) {
        // Errors in a child's build are caught by the child's own call and reach the parent only
        // as a false result.
        report_error("admobj_get_parms at line " + std::to_string(step), e.what(),
                     std::to_string(action_no));
        return false;
    }
    return result;
}

}  // namespace vyx
