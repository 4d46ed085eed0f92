#pragma once
// The files a load writes: the report (one line per entry), the duplicate
// and error files (one row per line), every line ended by CR LF, the last
// one too, all UTF-8 without a mark whatever the Unicode option says,
// each written beside its path and renamed over it when the run ends; and the spool of the rows
// sent since the last commit, kept in the private temporary folder until the commit succeeds.
//
// UI thread only, but for load_out_file::keep_as_it_stands.
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/output_guard.h"

namespace vyx {

// A row's text in pieces, written one after the other: a long row is
// written from where its parts stand, never joined into a copy.
using text_pieces = std::vector<std::string_view>;

class load_out_file {
  public:
    load_out_file() = default;
    load_out_file(const load_out_file&) = delete;
    load_out_file& operator=(const load_out_file&) = delete;

    // Opens the file to write ("" for none) by the outputs' rule
    // (core/output_guard.h): an old file stays as it was until finish
    // puts the new one in its place; a device or fifo is written in place.
    // role names it in messages ("error file"). unicode: the Unicode
    // option, which does not change the encoding.
    std::string start(const std::string& path, const std::string& role, bool unicode);
    // Appends one line ("" or the error text).
    std::string write_line(std::string_view text) { return write_line(&text, 1); }
    std::string write_line(const text_pieces& text) { return write_line(text.data(), text.size()); }
    std::string write_line(const std::string_view* pieces, std::size_t count);
    // Closes the file and puts it in place: "" or the error text, also of
    // an earlier failed write (its line is lost). A run that wrote no line
    // leaves no new file where none was, and empties an old one.
    std::string finish();
    std::int64_t lines() const { return lines_; }

    // For a program that ends before the load does (an overdue stop), from
    // another thread while the load's thread may still write: the lines
    // written so far are flushed and put in place as finish would (a line
    // being written is waited for), and the file takes no more lines.
    struct kept_file {
        bool kept = false;  // in place (or written in place)
        std::string text;   // "the error file PATH (3 lines)", or why not
                            // kept; "" for no file
    };
    kept_file keep_as_it_stands();

  private:
    output_file out_;
    std::string path_, role_;
    // The members below are written under the stream's lock (flockfile)
    // while the file is open.
    std::string error_;  // why the first failed write failed
    bool failed_ = false;
    bool kept_ = false;  // put in place by keep_as_it_stands: no more lines
    std::int64_t lines_ = 0;
};

// Rows sent since the last commit: the row number, what the row was, and
// its text for the error file. Held in memory up to a megabyte, the
// rest in a file of the process's private folder. Every write of that file
// is checked: add's failure names the file and what stopped it (a full
// disk, the file size limit), and the rows it could not take stay in
// memory, so that drain still gives every row.
class load_spool {
  public:
    load_spool() = default;
    ~load_spool();
    load_spool(const load_spool&) = delete;
    load_spool& operator=(const load_spool&) = delete;

    std::string add(std::int32_t row, bool updated, std::string_view text) {
        return add(row, updated, &text, 1);
    }
    std::string add(std::int32_t row, bool updated, const text_pieces& text) {
        return add(row, updated, text.data(), text.size());
    }
    std::string add(std::int32_t row, bool updated, const std::string_view* pieces,
                    std::size_t count);
    // The transaction was committed: forget the rows.
    void clear();
    // The transaction was lost: every row, in order, then forget them.
    std::string drain(const std::function<std::string(std::int32_t row, bool updated,
                                                      const std::string& text)>& each);
    std::int32_t count() const { return in_file_ + held_count_; }

  private:
    std::string spill();
    // Appends the parts to the file as one record, whole or not at all: ""
    // or the failure, naming the file.
    std::string append_record(const std::string_view* parts, std::size_t count);
    std::string failure(int err) const;
    int fd_ = -1;  // opened for appending
    std::string path_;
    off_t file_size_ = 0;  // the bytes of the whole records in the file
    int stuck_ = 0;        // the failure after which the file takes no more
    // The records after those in the file, as they are written there.
    std::string held_;
    std::int32_t in_file_ = 0, held_count_ = 0;
};

}  // namespace vyx
