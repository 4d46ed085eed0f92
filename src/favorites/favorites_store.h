#pragma once
// The favourites store: one text file per data source (the connection's
// fav_file) holding folders and entries (database objects, query files,
// saved results files), one record per line.
//
// Line forms: pairs "key=value;" (type, folder, name, objtype, desc,
// schemaid, objid, objid2, dbs), and the older positional form
// "obj;dbs;folder;objtype;name;desc;schemaid;objid;objid2" or
// "node;dbs;folder". A value holding ";" (or beginning or ending with a
// blank or a double quote) is written in double quotes with inner quotes
// doubled, so every record reads back as written; plain values are written
// raw, so older files read as before.
//
// Folder keys carry their root: "db", "db\Sales", "db\Sales\Old". The "\"
// belongs to the file format. The pair form writes folders without "db\".
//
// Database filter: an empty name takes every record; any other name takes
// the records whose dbs equals it, case-insensitively (an empty dbs is then
// left out).
//
// Nothing is kept between calls: every operation reads the file again. A
// missing file reads as empty; a file that exists but cannot be read is
// reported and never rewritten. Replacing writes go beside the file and are
// renamed over it. Failures are shown through the host and returned as the
// error text ("" when fine).
#include <functional>
#include <string>
#include <vector>

#include "core/output_guard.h"

namespace vyx {

struct fav_rec {
    std::string type;  // "obj" or "node"
    std::string name;
    std::string objtype;  // profile type code, "query" or "grd"
    std::string dbs;
    std::string folder;  // a folder's own key; an entry's folder key
    std::string desc;
    std::string schemaid;
    std::string objid;  // for query and saved results entries: the file path
    std::string objid2;
    bool operator==(const fav_rec&) const = default;
};

inline const std::string fav_root_key = "db";

void fav_clear_rec(fav_rec& rec);
// Reads a line of either form.
fav_rec fav_from_string(const std::string& line);
// Reads a line of the pair form; a folder value is placed under root_key.
fav_rec favourites_import(const std::string& line, const std::string& root_key);
// The pair form of a record (the description's ";" become ",").
std::string fav_to_string(const fav_rec& rec);

// The lines of a favourites file, trimmed, empty lines included.
struct fav_lines {
    std::vector<std::string> lines;
    std::string error;  // the file exists but could not be read
    bool ok() const { return error.empty(); }
};
fav_lines fav_read_lines(const std::string& file);

bool fav_db_passes(const fav_rec& rec, const std::string& dbname);
// "%": every type; "Z" and "": the types that hold rows; else that code.
bool fav_type_passes(const std::string& objtype, const std::string& filter);

// The parent key of a folder key ("db\Sales\Old" -> "db\Sales"; "db" -> "").
std::string fav_parent_key(const std::string& key);
// The name shown for a folder key (the part after its last "\").
std::string fav_key_name(const std::string& key);
// A folder name as the user typed it, made fit for a key: ";" becomes a
// blank and "\" becomes "/".
std::string fav_clean_folder_name(const std::string& name);

// The folder tree of one database, in file order, each folder after its
// parent. Folders whose parent is not (yet) placed and repeated keys are
// passed over, so one stray line never hides the folders after it.
struct fav_folder {
    std::string key;
    std::string parent;
    std::string name;
};
std::vector<fav_folder> fav_folder_tree(const std::string& file, const std::string& dbname);
// The folder list: "db" first, then every folder key of the database in
// file order.
std::vector<std::string> fav_folder_keys(const std::string& file, const std::string& dbname);
// The entries of one folder passing the type and database filters, in file
// order.
std::vector<fav_rec> fav_entries(const std::string& file, const std::string& folder,
                                 const std::string& filter, const std::string& dbname);

// One row of a favourites grid: Name, Type, Description, schemaid, tabid,
// tabid2 (the last three hidden); objtype is the row's tag.
struct fav_grid_row {
    std::string name, type, desc, schemaid, tabid, tabid2, objtype;
};
inline const std::vector<std::string> fav_grid_headings = {"Name",     "Type",  "Description",
                                                           "schemaid", "tabid", "tabid2"};
fav_grid_row fav_grid_row_of(int group, const fav_rec& rec);

// type "node": a folder of that key exists ("db" always does); type "obj":
// an entry with that folder, name and objtype exists.
bool fav_exists(const std::string& file, const std::string& dbname, const std::string& type,
                const std::string& folder, const std::string& name, const std::string& objtype);

// Appends an entry (an empty name adds nothing).
std::string fav_add_entry(const std::string& file, const std::string& folder,
                          const std::string& dbs, const std::string& name,
                          const std::string& objtype, const std::string& desc,
                          const std::string& schemaid, const std::string& objid,
                          const std::string& objid2);
// Appends a folder of the database, with every missing folder above it.
std::string fav_add_folder(const std::string& file, const std::string& dbname,
                           const std::string& key);
// Type "node": removes the folder, its subfolders and their entries; other
// types: the first entry with that folder, name and objtype. Only records
// of the database are touched.
std::string fav_del_entry(const std::string& file, const std::string& type,
                          const std::string& folder, const std::string& name,
                          const std::string& objtype, const std::string& dbname);
// Renames (new_name not empty) or removes the entries whose objid is
// old_objid (the explorer's rename and delete of query and results files).
std::string fav_rename_delete(const std::string& file, const std::string& old_objid,
                              const std::string& new_objid, const std::string& new_name);

// ---- What the Add dialogs do ----

// New folder name under parent_key: the name made fit (fav_clean_folder_name
// unless keep_path, where "\" makes a deeper path whose missing folders are
// created too). Returns the new key, or "" after a message: "A folder with
// this name already exists", or the write failure.
std::string fav_new_folder(const std::string& file, const std::string& dbname,
                           const std::string& parent_key, const std::string& name, bool keep_path);
// Adds one entry unless it is in the folder already ("An object of this
// name already exists in this folder", shown). True when written.
bool fav_add_checked(const std::string& file, const std::string& dbname, const fav_rec& entry);
// Adds the entries to one folder (Add Multiple Favorites): a folder that
// does not exist stops it ("Folder x does not exist"); an entry already
// there asks whether to go on. Returns the count written and shows
// count + " objects added to Favorites".
int fav_add_many(const std::string& file, const std::string& dbname, const std::string& folder,
                 const std::vector<fav_rec>& entries);

// Replaces the file with the lines (each followed by CR LF), reporting a
// failure as "Unable to write to " + file. made_for: the connection's own
// favourites file, or a file the user chose.
std::string fav_write_lines(const std::string& file, const std::vector<std::string>& lines,
                            new_file_for made_for);

// Tells the open explorers that the folders of a favourites file changed.
// The window layer installs the listener; without one nothing happens.
void fav_tell_explorers(const std::string& file);
std::function<void(const std::string& file)>& fav_changed_listener();

}  // namespace vyx
