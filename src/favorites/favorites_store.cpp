/*
 * Stores favourites as lines of a text file and edits that file one operation at a time. Reading
 * runs from fav_read_lines to fav_from_string, which turns a line into a fav_rec; callers then
 * filter by database, folder and type. Adding appends lines made by fav_to_string, while deleting
 * and renaming read the lines, keep or change them, and pass the list to fav_write_lines.
 * fav_add_entry does not look for duplicates, so fav_add_checked and fav_add_many call fav_exists
 * before it. The only state shared in memory is the listener behind fav_changed_listener.
 */
#include "favorites/favorites_store.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "core/display_formats.h"
#include "core/file_names.h"
#include "core/files.h"
#include "core/host.h"
#include "core/result_grids.h"
#include "core/text_basics.h"
#include "core/text_helpers.h"

namespace vyx {

namespace {

// Pieces of a pair line: at most 20, each "key" and "value" with the
// value's quotes already taken off.
struct pair_piece {
    std::string key;
    std::string value;
};

// A quoted value starting at pos (on the opening quote): the text with ""
// made ", and pos moved past the ";" that ends it. False when the quotes do
// not close right before a ";" (or the end); the caller then reads raw.
bool read_quoted(const std::string& line, std::size_t& pos, std::string& value) {
    std::string out;
    std::size_t k = pos + 1;
    while (k < line.size()) {
        if (line[k] != '"') {
            out += line[k++];
            continue;
        }
        // A doubled quote stands for one quote character, so "a""b"; gives a"b. A single quote
        // falls through to the closing test below.
        if (k + 1 < line.size() && line[k + 1] == '"') {
            out += '"';
            k += 2;
            continue;
        }
        std::size_t m = k + 1;
        while (m < line.size() && line[m] == ' ') ++m;
        // The tentative text is thrown away here. value and pos are set only on success, so after
        // a false return the caller can still read the raw value from where it began.
        if (m < line.size() && line[m] != ';') return false;
        value = out;
        pos = m < line.size() ? m + 1 : m;
        return true;
    }
    return false;
}

// Cuts a pair line from left to right. The key ends at the first "=" and the value is read quoted
// if possible, raw otherwise. Reading stops after 20 pieces, and whatever follows on the line is
// dropped.
std::vector<pair_piece> split_pairs(const std::string& line) {
    std::vector<pair_piece> pieces;
    std::size_t pos = 0;
    while (pos <= line.size() && pieces.size() < 20) {
        std::size_t stop = line.find_first_of("=;", pos);
        // A piece with no "=" becomes a key with an empty value. After the last ";" of "a=1;" pos
        // equals the line size, so the loop runs once more and adds an empty key, which
        // favourites_import matches to nothing.
        if (stop == std::string::npos || line[stop] == ';') {
            std::size_t end = stop == std::string::npos ? line.size() : stop;
            pieces.push_back({trim_blanks(line.substr(pos, end - pos)), ""});
            if (stop == std::string::npos) break;
            pos = stop + 1;
            continue;
        }
        pair_piece piece{trim_blanks(line.substr(pos, stop - pos)), ""};
        std::size_t v = stop + 1;
        while (v < line.size() && line[v] == ' ') ++v;
        std::size_t after = v;
        if (v < line.size() && line[v] == '"' && read_quoted(line, after, piece.value)) {
            pieces.push_back(piece);
            pos = after;
            if (after >= line.size()) break;
            continue;
        }
        // The raw reading takes everything up to the next ";", whatever quotes lie between. One
        // outer pair of quotes is then removed: "a"b" is refused by read_quoted, because b follows
        // a closing quote, and comes out here as a"b.
        std::size_t end = line.find(';', stop + 1);
        std::string raw = trim_blanks(
            line.substr(stop + 1, (end == std::string::npos ? line.size() : end) - stop - 1));
        if (raw.size() >= 2 && raw.front() == '"' && raw.back() == '"')
            raw = raw.substr(1, raw.size() - 2);
        piece.value = raw;
        pieces.push_back(piece);
        if (end == std::string::npos) break;
        pos = end + 1;
    }
    return pieces;
}

bool needs_quotes(const std::string& value) {
    // An empty value has no front or back character to look at, so it must leave before the tests
    // below.
    if (value.empty()) return false;
    return value.find(';') != std::string::npos || value.front() == '"' || value.back() == '"' ||
           value.front() == ' ' || value.back() == ' ';
}

// Writes the form read_quoted undoes: a;b under name becomes name="a;b"; and inner quotes are
// doubled. A value with a quote only in its middle and no ";" stays raw, since the raw reading
// returns it unchanged.
std::string pair(const std::string& key, const std::string& value) {
    if (!needs_quotes(value)) return key + "=" + value + ";";
    return key + "=\"" + replace_all(value, "\"", "\"\"") + "\";";
}

// True for the folder itself and for folders below it. The character after the prefix must be "\",
// so db\Sales covers db\Sales\Old but not db\SalesOld. The size test comes first so that this
// character exists.
bool under_folder(const std::string& folder, const std::string& key) {
    return folder == key || (folder.size() > key.size() &&
                             folder.compare(0, key.size(), key) == 0 && folder[key.size()] == '\\');
}

// Turns the outcome of a write into the return value of the store's functions: "" passes through
// silently, and an error is shown and returned with the file name in front.
std::string report_write(const std::string& file, const std::string& error) {
    if (error.empty()) return "";
    std::string text = "Unable to write to " + file + crlf + error;
    msgbox(text, msg_icon::error);
    return text;
}

// The lines of the file, or an error already shown to the user.
bool read_or_report(const std::string& file, fav_lines& out) {
    out = fav_read_lines(file);
    if (out.ok()) return true;
    msgbox(out.error, msg_icon::error);
    return false;
}

// Joins the lines first and appends them in a single write, so the folders of a new path are
// handed over together, not one by one.
std::string append_lines(const std::string& file, const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& l : lines) text += (text.empty() ? "" : crlf) + l;
    write_options opts;
    opts.append = true;
    return report_write(file, write_file(file, text, new_file_for::program, opts));
}

}  // namespace

void fav_clear_rec(fav_rec& rec) {
    rec = fav_rec{};
}

// Starts from defaults and lets each known key overwrite its field, so a line without a folder
// lands in root_key and one without an objtype counts as "T". Unknown keys are ignored, and the
// last of a repeated key wins. With root "db", folder=Sales gives db\Sales.
fav_rec favourites_import(const std::string& line, const std::string& root_key) {
    fav_rec rec;
    rec.type = "obj";
    rec.objtype = "T";
    rec.folder = root_key;
    for (const auto& [key, value] : split_pairs(line)) {
        if (key == "type")
            rec.type = value;
        else if (key == "name")
            rec.name = value;
        else if (key == "objtype")
            rec.objtype = value;
        else if (key == "dbs")
            rec.dbs = value;
        else if (key == "desc")
            rec.desc = value;
        else if (key == "schemaid")
            rec.schemaid = value;
        else if (key == "objid")
            rec.objid = value;
        else if (key == "objid2")
            rec.objid2 = value;
        else if (key == "folder")
            rec.folder = value.empty()      ? root_key
                         : root_key.empty() ? value
                                            : root_key + "\\" + value;
    }
    return rec;
}

// Tells the two line forms apart by looking for "=" in the first ten characters only. Lines from
// fav_to_string start with "type=", which puts it at index 4, while an "=" late in a positional
// line, such as in its description, does not count.
fav_rec fav_from_string(const std::string& line) {
    if (line.substr(0, 10).find('=') != std::string::npos)
        return favourites_import(line, fav_root_key);
    std::vector<std::string> f;
    std::size_t pos = 0;
    while (f.size() < 10) {
        std::size_t end = line.find(';', pos);
        f.push_back(trim_blanks(line.substr(pos, end == std::string::npos ? end : end - pos)));
        if (end == std::string::npos) break;
        pos = end + 1;
    }
    // Short lines are filled up with empty fields so that the indexes below exist. A first field
    // other than "obj" or "node" leaves the record empty, and its empty type keeps it out of the
    // folder and entry lists.
    f.resize(10);
    fav_rec rec;
    if (f[0] == "obj")
        rec = {f[0], f[4], f[3], f[1], f[2], f[5], f[6], f[7], f[8]};
    else if (f[0] == "node")
        rec = {f[0], "", "", f[1], f[2], "", "", "", ""};
    return rec;
}

// Takes the root off the folder, the reverse of what favourites_import adds: db\Sales is written
// as Sales, and "db" as an empty folder that reads back as the root. "type" must stay first,
// because fav_from_string recognises the pair form by the early "=".
std::string fav_to_string(const fav_rec& rec) {
    std::string folder = rec.folder;
    if (folder == fav_root_key)
        folder.clear();
    else if (folder.compare(0, 3, "db\\") == 0)
        folder = folder.substr(3);
    std::string out = pair("type", rec.type);
    if (rec.type == "node") {
        out += pair("folder", folder);
    } else {
        if (!folder.empty()) out += pair("folder", folder);
        // name and objtype are written even when empty. Leaving out an empty objtype would make it
        // read back as the default "T".
        out += pair("name", rec.name) + pair("objtype", rec.objtype);
        if (!rec.desc.empty()) out += pair("desc", replace_all(rec.desc, ";", ","));
        if (!rec.schemaid.empty()) out += pair("schemaid", rec.schemaid);
        if (!rec.objid.empty()) out += pair("objid", rec.objid);
        if (!rec.objid2.empty()) out += pair("objid2", rec.objid2);
    }
    if (!rec.dbs.empty()) out += pair("dbs", rec.dbs);
    return out;
}

fav_lines fav_read_lines(const std::string& file) {
    fav_lines out;
    std::error_code ec;
    // An empty path or a missing file gives no lines and no error, so a first add works before the
    // file exists.
    if (file.empty() || !std::filesystem::exists(file, ec)) return out;
    read_outcome r = read_file(file);
    if (!r.ok()) {
        out.error = "Unable to read the favourites file " + file + crlf + r.error;
        return out;
    }
    std::size_t pos = 0;
    const std::string& t = r.text;
    while (pos < t.size()) {
        std::size_t end = t.find_first_of("\r\n", pos);
        if (end == std::string::npos) end = t.size();
        out.lines.push_back(trim_blanks(t.substr(pos, end - pos)));
        // Steps over the LF of a CR LF pair so that it does not count as an extra empty line. A
        // lone CR or a lone LF also ends a line.
        if (end < t.size() && t[end] == '\r' && end + 1 < t.size() && t[end + 1] == '\n') ++end;
        pos = end + 1;
    }
    return out;
}

bool fav_db_passes(const fav_rec& rec, const std::string& dbname) {
    return dbname.empty() || iequals(rec.dbs, dbname);
}

bool fav_type_passes(const std::string& objtype, const std::string& filter) {
    if (filter == "%") return true;
    if (filter.empty() || filter == "Z") return is_table_like(objtype);
    return objtype == filter;
}

std::string fav_parent_key(const std::string& key) {
    std::size_t p = key.rfind('\\');
    return p == std::string::npos ? "" : key.substr(0, p);
}

std::string fav_key_name(const std::string& key) {
    std::size_t p = key.rfind('\\');
    return p == std::string::npos ? key : key.substr(p + 1);
}

std::string fav_clean_folder_name(const std::string& name) {
    return replace_all(replace_all(name, ";", " "), "\\", "/");
}

// Makes one pass over the file, so order matters: db\A\B is left out if its line stands before
// that of db\A. fav_add_folder writes parents first for this reason.
std::vector<fav_folder> fav_folder_tree(const std::string& file, const std::string& dbname) {
    std::vector<fav_folder> out;
    fav_lines in;
    if (!read_or_report(file, in)) return out;
    // The root counts as placed from the start. Folders directly below it therefore find their
    // parent, and a line for "db" itself is passed over as a repeat.
    std::set<std::string> placed{fav_root_key};
    for (const auto& line : in.lines) {
        if (line.empty() || line[0] == '\'') continue;
        fav_rec rec = fav_from_string(line);
        if (rec.type != "node" || !fav_db_passes(rec, dbname)) continue;
        std::string parent = fav_parent_key(rec.folder);
        if (placed.count(rec.folder) || !placed.count(parent)) continue;
        placed.insert(rec.folder);
        out.push_back({rec.folder, parent, fav_key_name(rec.folder)});
    }
    return out;
}

// Unlike fav_folder_tree, this checks neither parents nor repeats, so it can return keys the tree
// leaves out. If the file cannot be read, the root alone comes back.
std::vector<std::string> fav_folder_keys(const std::string& file, const std::string& dbname) {
    std::vector<std::string> keys{fav_root_key};
    fav_lines in;
    if (!read_or_report(file, in)) return keys;
    for (const auto& line : in.lines) {
        fav_rec rec = fav_from_string(line);
        if (rec.type == "node" && fav_db_passes(rec, dbname)) keys.push_back(rec.folder);
    }
    return keys;
}

std::vector<fav_rec> fav_entries(const std::string& file, const std::string& folder,
                                 const std::string& filter, const std::string& dbname) {
    std::vector<fav_rec> out;
    fav_lines in;
    if (!read_or_report(file, in)) return out;
    for (const auto& line : in.lines) {
        fav_rec rec = fav_from_string(line);
        // The folder must be equal, not merely a prefix, so entries of subfolders are not listed
        // with their parent's.
        if (rec.type == "obj" && rec.folder == folder && fav_db_passes(rec, dbname) &&
            fav_type_passes(rec.objtype, filter))
            out.push_back(rec);
    }
    return out;
}

fav_grid_row fav_grid_row_of(int group, const fav_rec& rec) {
    fav_grid_row row;
    bool is_file = rec.objtype == "query" || rec.objtype == "grd";
    // A file is shown by its name, whichever separator its path was saved with.
    row.name = "     " + (is_file ? get_file_name(fav_key_name(rec.name)) : rec.name);
    if (rec.objtype == "query")
        row.type = "Query";
    else if (rec.objtype == "grd")
        row.type = "Saved Results";
    else
        row.type = get_type_icon(group, rec.objtype);
    row.desc = rec.desc;
    row.schemaid = rec.schemaid;
    row.tabid = rec.objid;
    row.tabid2 = rec.objid2;
    row.objtype = rec.objtype;
    return row;
}

// Reads the file without showing a message, so an unreadable file counts as holding nothing.
// Folder, name and objtype are compared exactly, only the database without regard to case. For a
// node, name and objtype play no part.
bool fav_exists(const std::string& file, const std::string& dbname, const std::string& type,
                const std::string& folder, const std::string& name, const std::string& objtype) {
    if (type == "node" && folder == fav_root_key) return true;
    fav_lines in = fav_read_lines(file);
    for (const auto& line : in.lines) {
        fav_rec rec = fav_from_string(line);
        if (!fav_db_passes(rec, dbname)) continue;
        if (rec.type == "node") {
            if (type == "node" && rec.folder == folder) return true;
        } else if (type == "obj" && rec.folder == folder && rec.name == name &&
                   rec.objtype == objtype) {
            return true;
        }
    }
    return false;
}

std::string fav_add_entry(const std::string& file, const std::string& folder,
                          const std::string& dbs, const std::string& name,
                          const std::string& objtype, const std::string& desc,
                          const std::string& schemaid, const std::string& objid,
                          const std::string& objid2) {
    if (name.empty()) return "";
    // The values follow the member order of fav_rec, not the parameter order, so a new member
    // there must be matched here.
    fav_rec rec{"obj",
                name,
                objtype,
                dbs,
                folder,
                desc,
                schemaid,
                flatten_text(trim(replace_all(objid, "\t", " ")), 200),
                flatten_text(trim(replace_all(objid2, "\t", " ")), 200)};
    return append_lines(file, {fav_to_string(rec)});
}

std::string fav_add_folder(const std::string& file, const std::string& dbname,
                           const std::string& key) {
    std::vector<std::string> missing;
    // Walks up from the key to the first folder that exists, putting each missing one in front.
    // For db\A\B\C with only db\A present this gives db\A\B, then db\A\B\C, the order
    // fav_folder_tree needs.
    for (std::string k = key; !k.empty() && k != fav_root_key; k = fav_parent_key(k)) {
        if (fav_exists(file, dbname, "node", k, "", "")) break;
        missing.insert(missing.begin(), k);
    }
    if (missing.empty()) return "";
    // The walk reaches a key without a parent only when the path does not start at the root: X\Y
    // ends with X in front, whose parent is "". Such a key is refused before anything is written.
    if (fav_parent_key(missing.front()).empty())
        return "A folder key must begin with " + fav_root_key;
    std::vector<std::string> lines;
    for (const auto& k : missing)
        lines.push_back(fav_to_string({"node", "", "", dbname, k, "", "", "", ""}));
    return append_lines(file, lines);
}

std::string fav_write_lines(const std::string& file, const std::vector<std::string>& lines,
                            new_file_for made_for) {
    std::string text;
    for (const auto& l : lines) text += l + crlf;
    return report_write(file, write_file(file, text, made_for));
}

// Rewrites the file from the lines that stay. They are kept as text, not rebuilt from records, so
// older positional lines and lines of an unknown type survive unchanged. Empty lines are dropped.
std::string fav_del_entry(const std::string& file, const std::string& type,
                          const std::string& folder, const std::string& name,
                          const std::string& objtype, const std::string& dbname) {
    fav_lines in;
    if (!read_or_report(file, in)) return in.error;
    std::vector<std::string> kept;
    bool done = false;
    for (const auto& line : in.lines) {
        if (line.empty()) continue;
        fav_rec rec = fav_from_string(line);
        bool drop = false;
        if (!done && fav_db_passes(rec, dbname)) {
            if (type == "node") {
                drop =
                    (rec.type == "node" || rec.type == "obj") && under_folder(rec.folder, folder);
            } else if (rec.type == "obj" && rec.folder == folder && rec.name == name &&
                       rec.objtype == objtype) {
                // Setting done ends the matching, so a second identical entry stays. The node
                // branch leaves done alone, because every record under the folder has to go.
                drop = done = true;
            }
        }
        if (!drop) kept.push_back(line);
    }
    return fav_write_lines(file, kept, new_file_for::program);
}

// Works across all databases, as there is no name to filter by. A renamed entry is rebuilt with
// fav_to_string, so a positional line changes to the pair form; other lines keep their text. The
// file is written only if some entry matched.
std::string fav_rename_delete(const std::string& file, const std::string& old_objid,
                              const std::string& new_objid, const std::string& new_name) {
    fav_lines in;
    if (!read_or_report(file, in)) return in.error;
    std::vector<std::string> kept;
    bool matched = false;
    for (const auto& line : in.lines) {
        if (line.empty()) continue;
        fav_rec rec = fav_from_string(line);
        if (rec.type != "obj" || rec.objid != old_objid) {
            kept.push_back(line);
            continue;
        }
        matched = true;
        // An empty new name means delete: the line is simply not copied to the kept list.
        if (new_name.empty()) continue;
        rec.name = new_name;
        rec.objid = new_objid;
        kept.push_back(fav_to_string(rec));
    }
    return matched ? fav_write_lines(file, kept, new_file_for::program) : "";
}

std::string fav_new_folder(const std::string& file, const std::string& dbname,
                           const std::string& parent_key, const std::string& name, bool keep_path) {
    std::string clean = keep_path ? replace_all(name, ";", " ") : fav_clean_folder_name(name);
    // Empty levels (two "\" in a row, a trailing "\") would make keys no tree
    // shows.
    std::string path;
    std::size_t pos = 0;
    while (pos <= clean.size()) {
        std::size_t end = clean.find('\\', pos);
        std::string part =
            trim_blanks(clean.substr(pos, end == std::string::npos ? end : end - pos));
        if (!part.empty()) path += (path.empty() ? "" : "\\") + part;
        if (end == std::string::npos) break;
        pos = end + 1;
    }
    if (path.empty()) return "";
    const std::string key = parent_key + "\\" + path;
    if (fav_exists(file, dbname, "node", key, "", "")) {
        msgbox("A folder with this name already exists");
        return "";
    }
    return fav_add_folder(file, dbname, key).empty() ? key : "";
}

// The database comes from dbname for both the check and the write; e.dbs is not used. Any ";" is
// taken out of the description here, before fav_to_string could turn it into a comma.
bool fav_add_checked(const std::string& file, const std::string& dbname, const fav_rec& e) {
    if (fav_exists(file, dbname, "obj", e.folder, e.name, e.objtype)) {
        msgbox("An object of this name already exists in this folder");
        return false;
    }
    return fav_add_entry(file, e.folder, dbname, e.name, e.objtype, replace_all(e.desc, ";", ""),
                         e.schemaid, e.objid, e.objid2)
        .empty();
}

// Puts the entries into the given folder and ignores their own folder and dbs. Answering anything
// but yes ends the loop, but entries written so far stay and the closing message still gives their
// count.
int fav_add_many(const std::string& file, const std::string& dbname, const std::string& folder,
                 const std::vector<fav_rec>& entries) {
    if (!fav_exists(file, dbname, "node", folder, "", "")) {
        msgbox("Folder " + folder + " does not exist");
        return 0;
    }
    int count = 0;
    for (const fav_rec& e : entries) {
        // The file is read again for each entry, so an entry that appears twice in the list is
        // also found the second time.
        if (fav_exists(file, dbname, "obj", folder, e.name, e.objtype)) {
            if (ask("Object \"" + e.name + "\" not added, as already exists in folder " + folder +
                        crlf + "Do you want to continue?",
                    msg_buttons::yes_no, msg_answer::no) != msg_answer::yes)
                break;
            continue;
        }
        if (fav_add_entry(file, folder, dbname, e.name, e.objtype, replace_all(e.desc, ";", ""),
                          e.schemaid, e.objid, e.objid2)
                .empty())
            ++count;
    }
    msgbox(std::to_string(count) + " objects added to Favorites");
    return count;
}

// Returns a reference to the one stored function, so assigning to the result installs or replaces
// the listener.
std::function<void(const std::string& file)>& fav_changed_listener() {
    static std::function<void(const std::string&)> listener;
    return listener;
}

void fav_tell_explorers(const std::string& file) {
    // Calling an empty std::function throws, hence the test. The writing functions above do not
    // call this, so whoever changes folders must do so afterwards.
    if (fav_changed_listener()) fav_changed_listener()(file);
}

}  // namespace vyx
