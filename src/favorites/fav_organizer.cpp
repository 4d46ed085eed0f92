/*
 * Edits a favourites file as a tree in memory: load builds the tree, the editing methods change it
 * and save writes it back. Nodes are addressed by their index in one vector, and a removed node
 * stays there with parent -2, so the indexes of the others remain valid. Object nodes refer to an
 * entry in records, while folders have rec -1. Folder paths are worked out from the tree when
 * needed, so moving or renaming touches no records. Lines that load cannot place in the tree are
 * held in kept_ and written back by save.
 */
#include "favorites/fav_organizer.h"

#include <algorithm>

#include "core/errors.h"
#include "core/host.h"
#include "core/plural_text.h"
#include "core/text_basics.h"

namespace vyx {

namespace {
const std::string already_exists = "A folder of this name already exists";
}

// Callers may still hold the index of a removed node, so the public editing methods test it here
// first.
bool fav_organizer::alive(int n) const {
    return n >= 0 && n < static_cast<int>(nodes.size()) && nodes[n].parent != -2;
}

// A negative pos appends. The reference to the children is taken only after push_back, since
// growing nodes may move every element and leave an earlier reference dangling.
int fav_organizer::add_node(int parent, int pos, const std::string& text, bool folder, int rec) {
    nodes.push_back({parent, {}, text, folder, rec});
    int n = static_cast<int>(nodes.size()) - 1;
    auto& ch = nodes[parent].children;
    ch.insert(pos < 0 ? ch.end() : ch.begin() + pos, n);
    return n;
}

// Takes n out of its parent's list only; its own parent field stays until attach sets it. n must
// be in that list, because erasing at end() is undefined, so the root may not be passed.
void fav_organizer::detach(int n) {
    auto& ch = nodes[nodes[n].parent].children;
    ch.erase(std::find(ch.begin(), ch.end(), n));
}

// Does not look for loops; drop checks that before it calls this.
void fav_organizer::attach(int n, int parent, int pos) {
    nodes[n].parent = parent;
    auto& ch = nodes[parent].children;
    ch.insert(pos < 0 ? ch.end() : ch.begin() + pos, n);
}

int fav_organizer::index_in_parent(int n) const {
    if (n == root) return 0;
    const auto& ch = nodes[nodes[n].parent].children;
    return static_cast<int>(std::find(ch.begin(), ch.end(), n) - ch.begin());
}

// Works in two passes. Folders are added as they are read, and object lines wait until all folders
// exist, so an object may stand before its folder in the file. A folder may not stand before its
// parent: "db\A\B" ahead of "db\A" counts as an error.
bool fav_organizer::load(const std::string& path, const std::string& db) {
    file = path;
    dbname = db;
    records.clear();
    kept_.clear();
    nodes.assign(1, fav_tree_node{});
    changed = false;
    err_count = 0;
    fav_lines in = fav_read_lines(file);
    // The old tree is already gone here, so a failed read leaves just the root.
    if (!in.ok()) {
        msgbox(in.error, msg_icon::error);
        return false;
    }
    std::vector<std::string> entries;
    for (const auto& line : in.lines) {
        if (line.empty()) continue;
        fav_rec rec = fav_from_string(line);
        // Comment lines, entries that do not pass for this database and unknown types are no
        // errors; they are kept word for word for save.
        if (line[0] == '\'' || !fav_db_passes(rec, dbname) ||
            (rec.type != "node" && rec.type != "obj")) {
            kept_.push_back(line);
        } else if (rec.type == "obj") {
            // A folder that is already there, or whose parent is not, is counted as an error, but
            // its line is kept so that saving does not lose it.
            entries.push_back(line);
        } else if (find_folder(rec.folder) >= 0 || find_folder(fav_parent_key(rec.folder)) < 0) {
            ++err_count;
            kept_.push_back(line);
        } else {
            add_node(find_folder(fav_parent_key(rec.folder)), -1, fav_key_name(rec.folder), true,
                     -1);
        }
    }
    for (const auto& line : entries) {
        fav_rec rec = fav_from_string(line);
        // An object without a folder belongs to the root.
        int parent = find_folder(rec.folder.empty() ? fav_root_key : rec.folder);
        if (parent < 0) {
            ++err_count;
            kept_.push_back(line);
            continue;
        }
        records.push_back(rec);
        add_node(parent, -1, rec.name, false, static_cast<int>(records.size()) - 1);
    }
    return true;
}

// Climbs from n to the root and puts each name in front: for B inside A, key goes from "\B" to
// "\A\B". The root gives the bare root key.
std::string fav_organizer::node_key(int n) const {
    std::string key;
    for (; n != root && n >= 0; n = nodes[n].parent) key = "\\" + nodes[n].text + key;
    return fav_root_key + key;
}

// Goes down one name at a time from behind "db\". For "db\A\B" it takes "A" at position 3, then
// "B" at position 5. Names must match exactly and objects are ignored. A missing part makes n -1,
// which ends the loop and is the answer for an unknown folder.
int fav_organizer::find_folder(const std::string& key) const {
    if (key == fav_root_key) return root;
    if (key.compare(0, 3, "db\\") != 0) return -1;
    int n = root;
    std::size_t pos = 3;
    while (n >= 0 && pos <= key.size()) {
        std::size_t end = key.find('\\', pos);
        std::string part = key.substr(pos, end == std::string::npos ? end : end - pos);
        int next = -1;
        for (int c : nodes[n].children)
            if (nodes[c].folder && nodes[c].text == part) next = c;
        n = next;
        if (end == std::string::npos) break;
        pos = end + 1;
    }
    return n;
}

// Counts folders and objects at every depth, but not n itself. An object or an empty folder gives
// 0, so remove deletes it without asking.
int fav_organizer::count_descendants(int n) const {
    int count = 0;
    for (int c : nodes[n].children) count += 1 + count_descendants(c);
    return count;
}

bool fav_organizer::has_child_text(int parent, const std::string& text) const {
    for (int c : nodes[parent].children)
        if (nodes[c].text == text) return true;
    return false;
}

// A node counts as inside itself. The climb ends at the root, whose parent has to be negative for
// that.
bool fav_organizer::is_inside(int n, int ancestor) const {
    for (; n >= 0; n = nodes[n].parent)
        if (n == ancestor) return true;
    return false;
}

bool fav_organizer::new_folder(int parent, const std::string& name, int* made) {
    if (!alive(parent) || !nodes[parent].folder || name.empty()) return false;
    std::string text = fav_clean_folder_name(name);
    // Tested with the cleaned name, since two different inputs can become the same folder name.
    if (find_folder(node_key(parent) + "\\" + text) >= 0) {
        msgbox(already_exists);
        return false;
    }
    int n = add_node(parent, -1, text, true, -1);
    if (made) *made = n;
    changed = true;
    return true;
}

bool fav_organizer::rename_folder(int n, const std::string& name) {
    if (!alive(n)) return false;
    if (n == root) {
        msgbox("Cannot rename the top-level entry");
        return false;
    }
    std::string text = fav_clean_folder_name(name);
    // An unchanged name is not an edit, so changed stays as it is and no message appears.
    if (text.empty() || text == nodes[n].text) return false;
    if (find_folder(node_key(nodes[n].parent) + "\\" + text) >= 0) {
        msgbox(already_exists);
        return false;
    }
    // Nothing below the folder needs an update, because node_key builds paths from the current
    // names.
    nodes[n].text = text;
    changed = true;
    return true;
}

bool fav_organizer::remove(int n, int* next) {
    if (!alive(n)) return false;
    if (n == root) {
        msgbox("Cannot delete the top-level entry");
        return false;
    }
    int count = count_descendants(n);
    if (count > 0 && ask("Delete this folder and " + plural_text("item", count, true) + "?",
                         msg_buttons::yes_no, msg_answer::no) != msg_answer::yes)
        return false;
    int parent = nodes[n].parent;
    int i = index_in_parent(n);
    const auto& ch = nodes[parent].children;
    // Chosen before detach, as ch refers to the live list. With children 4, 7 and 9, removing 7
    // gives 9, removing 9 gives 7, and removing an only child gives the parent.
    if (next) *next = i + 1 < static_cast<int>(ch.size()) ? ch[i + 1] : i > 0 ? ch[i - 1] : parent;
    detach(n);
    std::vector<int> gone;
    walk(n, gone);
    // The whole subtree is marked, so that alive also turns down indexes of nodes below n. Their
    // records stay in the vector but are not saved, because save_lines reaches records only
    // through the tree.
    for (int g : gone) nodes[g].parent = -2;
    nodes[n].parent = -2;
    changed = true;
    return true;
}

// Swaps n with its neighbour under the same parent. The first child cannot go up nor the last
// down; both return false and change nothing.
bool fav_organizer::move(int n, bool up) {
    if (!alive(n) || n == root) return false;
    int parent = nodes[n].parent;
    int i = index_in_parent(n);
    int j = up ? i - 1 : i + 1;
    if (j < 0 || j >= static_cast<int>(nodes[parent].children.size())) return false;
    std::swap(nodes[parent].children[i], nodes[parent].children[j]);
    changed = true;
    return true;
}

// What happens depends on the two kinds. An object or folder dropped on a folder goes to its end,
// an object dropped on an object goes right behind it, and a folder dropped on an object is
// refused.
bool fav_organizer::drop(int s, int t) {
    if (!alive(s) || !alive(t) || s == root) return false;
    if (nodes[s].text == nodes[t].text) return false;
    const std::string& text = nodes[s].text;
    bool t_folder = nodes[t].folder;
    if (!nodes[s].folder && t_folder) {
        if (nodes[t].text != nodes[nodes[s].parent].text && has_child_text(t, text)) {
            msgbox("Object '" + text + "' already exists in this folder");
            return false;
        }
        detach(s);
        attach(s, t, -1);
    } else if (nodes[s].folder && t_folder) {
        std::string key = node_key(t) + "\\" + text;
        // Dropping a folder on its own parent gives the key it already has. That is no clash, and
        // the folder just moves to the end.
        if (key != node_key(s) && find_folder(key) >= 0) {
            msgbox(already_exists);
            return false;
        }
        // Attaching a folder below itself would make a loop cut off from the root, where climbing
        // by parent would not end.
        if (is_inside(t, s)) {
            report_error("tv_dragdrop", "A folder cannot be moved into itself");
            return false;
        }
        detach(s);
        attach(s, t, -1);
    } else if (!nodes[s].folder && !t_folder) {
        int tp = nodes[t].parent;
        if (nodes[tp].text != nodes[nodes[s].parent].text && has_child_text(tp, text)) {
            msgbox("Object '" + text + "' already exists in this folder");
            return false;
        }
        detach(s);
        // The index is read after detach, which may have shifted t. With children s, x, t the list
        // becomes x, t; t is at 1, so s goes in at 2.
        attach(s, tp, index_in_parent(t) + 1);
    } else {
        return false;
    }
    changed = true;
    return true;
}

void fav_organizer::set_desc(int n, const std::string& desc) {
    // Folders have no record to hold a description.
    if (!alive(n) || nodes[n].rec < 0) return;
    records[nodes[n].rec].desc = replace_all(desc, ";", "");
    changed = true;
}

// Lists a folder before its contents and siblings in tree order, without n itself. Saved files
// depend on this, as load accepts a folder only after its parent.
void fav_organizer::walk(int n, std::vector<int>& out) const {
    for (int c : nodes[n].children) {
        out.push_back(c);
        walk(c, out);
    }
}

std::vector<std::string> fav_organizer::save_lines() const {
    std::vector<std::string> lines = kept_;
    std::vector<int> order;
    walk(root, order);
    for (int n : order) {
        if (nodes[n].folder) {
            lines.push_back(fav_to_string({"node", "", "", dbname, node_key(n), "", "", "", ""}));
        } else {
            fav_rec rec = records[nodes[n].rec];
            // Set on a copy from the node's present place, since the folder stored in records may
            // date from before a move or rename.
            rec.folder = node_key(nodes[n].parent);
            lines.push_back(fav_to_string(rec));
        }
    }
    return lines;
}

bool fav_organizer::save() {
    if (!fav_write_lines(file, save_lines(), new_file_for::program).empty()) return false;
    // Explorers are told only after a successful write, and only if something was edited.
    if (changed) fav_tell_explorers(file);
    return true;
}

std::vector<std::string> fav_organizer::export_lines(int n) const {
    std::vector<std::string> lines;
    if (!alive(n) || !nodes[n].folder) return lines;
    // Length of the path to cut off. Exporting B from "db\A" gives 4, so "db\A\B" becomes "db\B"
    // and B stands directly below the root in the export.
    std::size_t base = n == root ? fav_root_key.size() : node_key(nodes[n].parent).size();
    // Paths relative to the exported node's parent, written with the root
    // in front so that fav_to_string takes exactly that root off.
    auto relative = [&](int folder) {
        std::string key = node_key(folder);
        return key.size() > base ? fav_root_key + "\\" + key.substr(base + 1) : fav_root_key;
    };
    std::vector<int> order;
    // The exported folder comes ahead of its contents; the root has no line of its own.
    if (n != root) order.push_back(n);
    walk(n, order);
    for (int m : order) {
        if (nodes[m].folder) {
            lines.push_back(fav_to_string({"node", "", "", "", relative(m), "", "", "", ""}));
        } else {
            fav_rec rec = records[nodes[m].rec];
            rec.type = "obj";
            rec.folder = relative(nodes[m].parent);
            lines.push_back(fav_to_string(rec));
        }
    }
    return lines;
}

// Checks the form of all lines first, then adds entries one by one below the folder at, or below
// the folder holding it if at is an object. Stopping in the second pass undoes nothing: entries
// added before it stay, and the result is their number.
int fav_organizer::import_lines(const std::vector<std::string>& lines, int at) {
    if (!alive(at)) return 0;
    if (!nodes[at].folder) at = nodes[at].parent;
    std::string start = node_key(at);
    int count = 0;
    err_count = 0;
    auto abort = [&](const std::string& text) {
        msgbox(text, msg_icon::warning);
        msgbox("Import aborted after importing " + std::to_string(count) + " entries",
               msg_icon::warning);
        return count;
    };
    // A file in another form imports nothing, so the tree stays as it was.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string line = trim_blanks(lines[i]);
        if (line.empty() || line[0] == '\'') continue;
        if (line.substr(0, 10).find('=') == std::string::npos)
            return abort("Line " + std::to_string(i + 1) +
                         " of the import file is not a favourites export line");
    }
    for (const auto& raw : lines) {
        std::string line = trim_blanks(raw);
        if (line.empty() || line[0] == '\'') continue;
        fav_rec rec = favourites_import(line, start);
        if (rec.type == "node") {
            if (find_folder(rec.folder) >= 0)
                return abort("VYX cannot create folder " + rec.folder +
                             ", as this folder already exists");
            int parent = find_folder(fav_parent_key(rec.folder));
            if (parent < 0) {
                // A folder without a parent is only counted and skipped, but an object that
                // belongs in it then finds no folder and stops the import.
                ++err_count;
                continue;
            }
            add_node(parent, -1, fav_key_name(rec.folder), true, -1);
        } else if (rec.type == "obj") {
            int parent = find_folder(rec.folder);
            if (parent < 0)
                return abort("VYX cannot import " + rec.name + ", as folder " + rec.folder +
                             " does not exist");
            // Only the same name together with the same object type is a duplicate; a table and a
            // view of one name can share a folder.
            for (int c : nodes[parent].children)
                if (!nodes[c].folder && records[nodes[c].rec].name == rec.name &&
                    records[nodes[c].rec].objtype == rec.objtype)
                    return abort("VYX cannot import " + rec.name +
                                 ", as already exists in folder " + rec.folder);
            records.push_back(rec);
            add_node(parent, -1, rec.name, false, static_cast<int>(records.size()) - 1);
        } else {
            ++err_count;
            continue;
        }
        ++count;
        // Set for each entry added, so an import that stops halfway still counts as an edit.
        changed = true;
    }
    msgbox(std::to_string(count) + " entries imported");
    if (err_count > 0)
        msgbox("There were " + std::to_string(err_count) +
                   " errors loading the Favorites. This could indicate that the favorite file "
                   "is corrupt",
               msg_icon::warning);
    return count;
}

}  // namespace vyx
