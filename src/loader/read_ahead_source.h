#pragma once
// A source that reads a file's records ahead while a load's statement runs
// on the worker thread: the calling thread would only wait meanwhile. The
// records read ahead are handed out by next() in order, exactly as the file
// source would have read them then (a read error, an exception included);
// until then nothing of them is counted or sent. A load that stops leaves
// them unread.
//
// UI thread only: read_ahead runs on the calling thread, within the wait.
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "loader/load_source.h"

namespace vyx {

class read_ahead_source : public load_source {
  public:
    explicit read_ahead_source(std::unique_ptr<load_source> inner) : inner_(std::move(inner)) {}

    read_status next(std::string& err) override;
    // Reads records ahead until finished() says so, or a batch's worth of
    // records or bytes waits, or the file ends or fails.
    void read_ahead(const std::function<bool()>& finished);

    // At most this many records, and this many bytes of their values, wait.
    static constexpr std::size_t most_records = 1000;
    static constexpr std::size_t most_bytes = std::size_t{4} << 20;

  private:
    // One record as next() left the file source's fields.
    struct record {
        read_status status = read_status::row;
        std::string err;
        std::exception_ptr thrown;
        std::vector<std::string> values;
        std::vector<bool> nulls, files, binary;
        std::string raw, raw_join, bad, note;
        bool raw_from_values = false, blank = false;
    };
    // Reads the inner source's next record into r.
    void take(record& r);
    // Moves the record's fields into this source's own.
    read_status give(record& r, std::string& err);

    std::unique_ptr<load_source> inner_;
    std::deque<record> ahead_;
    std::size_t ahead_bytes_ = 0;
    // The file ended or failed: nothing more is read ahead.
    bool last_taken_ = false;
};

}  // namespace vyx
