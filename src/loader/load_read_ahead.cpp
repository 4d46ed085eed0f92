// A load's source read ahead on a worker thread.
#include "loader/load_read_ahead.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "core/read_ahead_queue.h"
#include "odbc/fetch.h"
#include "odbc/wait.h"

namespace vyx {

namespace {

// One row as the source gave it, or its end or failure.
struct ahead_row {
    read_status status = read_status::row;
    std::string err;
    std::vector<std::string> values;
    value_flags nulls, files, binary, texts;
    std::vector<native_value> numbers;
    std::string raw, bad, note;
    bool blank = false;
};

class read_ahead_source : public load_source {
  public:
    read_ahead_source(std::unique_ptr<load_source> source, bool status_line)
        : source_(std::move(source)), ui_{status_line, {}} {
        described = source_->described;
        binary = source_->binary;
        texts = source_->texts;
    }
    ~read_ahead_source() override {
        queue_.stop([](ahead_row& r) { remove_value_files(r.values, r.files); });
        if (first_) remove_value_files(first_row_.values, first_row_.files);
        remove_value_files(values, files);
    }
    read_ahead_source(const read_ahead_source&) = delete;
    read_ahead_source& operator=(const read_ahead_source&) = delete;

    read_status next(std::string& err) override {
        // The row before has been sent by now (a row with a file-held value
        // never waits in a batch).
        remove_value_files(values, files);
        if (!started_) start();
        ahead_row* next = first_ ? &first_row_ : queue_.started() ? queue_.next() : nullptr;
        first_ = false;
        if (!next) {
            // Asked again after the end or a failure.
            err = last_err_;
            return last_status_;
        }
        ahead_row& r = *next;
        hand_out(r);
        err = r.err;
        if (r.status != read_status::row) {
            last_status_ = r.status;
            last_err_ = r.err;
        } else {
            show_rows_fetched(&ui_, ++handed_);
        }
        return r.status;
    }

    next_row row_ready() override {
        if (!started_) return next_row::unread;
        if (first_ || !queue_.started()) return next_row::ready;
        return queue_.ready() ? next_row::ready : next_row::coming;
    }

  private:
    // The first row is read here, as the source reads it; the rest on the
    // worker.
    void start() {
        started_ = true;
        first_ = true;
        ahead_row& first = first_row_;
        first.status = source_->next(first.err);
        take(first);
        if (first.status != read_status::row) return;
        source_->read_on_worker();
        queue_.start(
            [this](ahead_row& r, std::size_t& bytes) {
                r.err.clear();
                try {
                    r.status = source_->next(r.err);
                } catch (const std::exception& e) {
                    r.status = read_status::failed;
                    r.err = e.what();
                }
                bytes += take(r);
                return r.status == read_status::row;
            },
            {read_ahead_rows, read_ahead_bytes, read_ahead_chunks, read_ahead_waiting_bytes});
    }

    // The source's current row into r; the bytes of its values.
    std::size_t take(ahead_row& r) {
        load_source& s = *source_;
        // The source's strings go back to it to be read into again; its
        // files are the row's now, and it leaves them alone.
        r.values.swap(s.values);
        r.numbers.swap(s.numbers);
        r.nulls.assign(s.nulls.begin(), s.nulls.end());
        r.files.assign(s.files.begin(), s.files.end());
        std::fill(s.files.begin(), s.files.end(), std::uint8_t{0});
        r.binary.assign(s.binary.begin(), s.binary.end());
        r.texts.assign(s.texts.begin(), s.texts.end());
        r.raw.swap(s.raw);
        r.bad = s.bad;
        r.note = std::move(s.note);
        s.note.clear();
        r.blank = s.blank;
        std::size_t bytes = 0;
        for (const std::string& v : r.values) bytes += v.size();
        return bytes;
    }

    void hand_out(ahead_row& r) {
        values.swap(r.values);
        numbers.swap(r.numbers);
        nulls.swap(r.nulls);
        files.swap(r.files);
        binary.swap(r.binary);
        texts.swap(r.texts);
        raw.swap(r.raw);
        bad.swap(r.bad);
        if (!r.note.empty()) note = std::move(r.note);
        r.note.clear();
        blank = r.blank;
    }

    std::unique_ptr<load_source> source_;
    wait_ui ui_;
    // The rows after the first, read on the worker.
    read_ahead_queue<ahead_row> queue_;
    // The caller's thread alone: the first row, read here, and whether it
    // is still to be handed out.
    ahead_row first_row_;
    bool first_ = false;
    bool started_ = false;
    std::int64_t handed_ = 0;
    read_status last_status_ = read_status::end;
    std::string last_err_;
};

}  // namespace

std::unique_ptr<load_source> read_ahead(std::unique_ptr<load_source> source, bool status_line) {
    return std::make_unique<read_ahead_source>(std::move(source), status_line);
}

}  // namespace vyx
