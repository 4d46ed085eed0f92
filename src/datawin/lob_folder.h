#pragma once
// The long-value files of one result, in a folder of their own. The
// statement layer writes a result's long values into a folder named by a
// sequence number that wraps and is shared by every statement; a window
// that takes the result moves the files it shows into a private folder
// (and points its cells there), so that no other result can reuse or
// delete them. The folder is removed as a whole when its last owner lets
// it go.
//
// UI thread only.
#include <cstdint>
#include <string>

#include "platform/grid_model.h"

namespace vyx {

class lob_folder {
  public:
    lob_folder();
    ~lob_folder();
    lob_folder(const lob_folder&) = delete;
    lob_folder& operator=(const lob_folder&) = delete;

    // The folder (inside the process's long-value folder); made on first use.
    const std::string& path() const { return path_; }

    // Takes every long-value file that the cells of rows first..last refer
    // to ("<vyxfile>" + path) into this folder and rewrites those cells:
    // moved when copy is false, else copied. Only files inside the process's
    // long-value folder are taken; files already here, missing files and
    // paths elsewhere are left as they are (such a cell is plain text).
    // Returns the number of files taken.
    int claim(platform::grid_model& grid, std::int32_t first_row, bool copy);

  private:
    std::string path_;
    bool made_ = false;
};

}  // namespace vyx
