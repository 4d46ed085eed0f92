#pragma once
// The explorer's display history: a ring of the most recent middle-grid
// displays, so that going back to a list shows it at once without running
// its system query again. An entry is known by its query number, schema and
// schema id (exact comparison); a refresh overwrites its own entry, a new
// display takes the slot after the one written last.
//
// One per explorer window; UI thread only. Holds no window state: the tree
// node of an entry is kept as its key.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/grid_model.h"

namespace vyx {

struct hist_entry {
    std::string node;       // key of the tree node selected when stored; "" none
    std::string grid_data;  // column by column: cells separated by "\x01", columns by "\x02"
    std::int32_t grid_rows = 0;
    std::string row_tags;  // the rows' object-type codes joined by ","
    std::string caption;
    int list_index = -1;  // the list combo's index; -1 none
    int queryno = 0;
    std::string creator, creator_id;
    std::int32_t object_changes = 0;  // the connection's count when the list was read
    std::int64_t seq = 0;             // higher is newer; 0 = empty entry
};

class display_history {
  public:
    // Sizes and empties the ring (history_init); size is limited to 0..100.
    // Sequence numbers go on from where they were.
    void init(int size);
    int size() const { return static_cast<int>(entries_.size()) - 1; }
    bool empty() const { return oldest_ == 0; }

    // The slot of the display with this identity, or 0 (hist_find_entry).
    int find(int queryno, const std::string& creator, const std::string& creator_id) const;

    // Stores e: in its own slot when the identity is stored, else in the
    // next slot of the ring. Returns the slot (0 when the ring is off).
    int store(hist_entry e);

    // The entry of slot 1..size, or nullptr.
    const hist_entry* entry(int slot) const;

    // A restored display becomes the newest.
    void touch(int slot);

    // The slots of the drop-down list, newest first (history_build): entries
    // with a caption and a tree node.
    std::vector<int> newest_first() const;

  private:
    int next_free();  // hist_get_next_free

    std::vector<hist_entry> entries_{1};
    int last_ = 0;
    int oldest_ = 0;
    std::int64_t seq_ = 0;
};

// The grid's rows as history text, and back (ImportData). Restoring sets
// the row count to the stored one and the row keys from row_tags.
std::string grid_history_text(const platform::grid_model& grid);
std::string grid_row_tags(const platform::grid_model& grid);
void import_grid_text(platform::grid_model& grid, const std::string& data, const std::string& tags,
                      std::int32_t rows);

}  // namespace vyx
