#pragma once
// The tree behind Organize Favorites: the folders and entries of one
// favourites file (one database of it, or all), changed in memory by the
// window's commands and written back whole on Save. Messages go through
// the host.
//
// Lines the tree does not show (records of other databases, comment lines,
// records of other types, and records whose folder is missing or repeated)
// are kept as they were and written back with the tree, so a save loses
// nothing the user did not delete.
#include <string>
#include <vector>

#include "favorites/favorites_store.h"

namespace vyx {

struct fav_tree_node {
    int parent = -1;
    std::vector<int> children;
    std::string text;
    bool folder = true;  // the root and folders
    int rec = -1;        // the entry's record (entries only)
};

class fav_organizer {
  public:
    // Reads the file; false (after a message) when it cannot be read.
    bool load(const std::string& file, const std::string& dbname);

    std::string file;
    std::string dbname;
    std::vector<fav_rec> records;
    std::vector<fav_tree_node> nodes;  // nodes[0] is the root; removed nodes have parent -2
    bool changed = false;
    int err_count = 0;

    static constexpr int root = 0;
    bool alive(int n) const;
    // "db" followed by the texts from the root down.
    std::string node_key(int n) const;
    // The folder node of the key, or -1.
    int find_folder(const std::string& key) const;
    int count_descendants(int n) const;
    int index_in_parent(int n) const;

    // The commands. Each returns true when the tree changed.
    bool new_folder(int parent, const std::string& name, int* made = nullptr);
    bool rename_folder(int n, const std::string& name);
    // Asks before removing a folder with contents; *next: the node to select.
    bool remove(int n, int* next = nullptr);
    bool move(int n, bool up);
    bool drop(int s, int t);
    void set_desc(int n, const std::string& desc);

    // The whole file's lines: the kept lines, then the tree's.
    std::vector<std::string> save_lines() const;
    // Writes the file anew and tells the explorers when the tree changed.
    bool save();
    // The export lines of a folder (or the root) and its subtree.
    std::vector<std::string> export_lines(int n) const;
    // Imports export lines under a folder (an entry: its folder). The count
    // of entries imported; stops at the first conflict with a message.
    int import_lines(const std::vector<std::string>& lines, int at);

  private:
    std::vector<std::string> kept_;
    int add_node(int parent, int pos, const std::string& text, bool folder, int rec);
    void detach(int n);
    void attach(int n, int parent, int pos);
    bool has_child_text(int parent, const std::string& text) const;
    bool is_inside(int n, int ancestor) const;
    void walk(int n, std::vector<int>& out) const;
};

}  // namespace vyx
