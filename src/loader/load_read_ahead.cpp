// A load's source read ahead on a worker thread.
#include "loader/load_read_ahead.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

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

struct ahead_chunk {
    std::vector<ahead_row> rows;  // their buffers kept from chunk to chunk
    std::size_t used = 0;         // rows filled
    std::size_t bytes = 0;        // of their values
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
        stop();
        remove_value_files(values, files);
        for (std::size_t i = pos_; i < current_.used; ++i)
            remove_value_files(current_.rows[i].values, current_.rows[i].files);
        for (ahead_chunk& c : ready_)
            for (std::size_t i = 0; i < c.used; ++i)
                remove_value_files(c.rows[i].values, c.rows[i].files);
    }
    read_ahead_source(const read_ahead_source&) = delete;
    read_ahead_source& operator=(const read_ahead_source&) = delete;

    read_status next(std::string& err) override {
        // The row before has been sent by now (a row with a file-held value
        // never waits in a batch).
        remove_value_files(values, files);
        if (!started_) start();
        while (pos_ >= current_.used) {
            std::unique_lock<std::mutex> lock(m_);
            if (current_.used > 0) free_.push_back(std::move(current_));
            current_ = ahead_chunk{};
            pos_ = 0;
            cv_.notify_all();
            cv_.wait(lock, [this] { return !ready_.empty() || worker_done_; });
            if (ready_.empty()) {
                // Asked again after the end or a failure.
                err = last_err_;
                return last_status_;
            }
            current_ = std::move(ready_.front());
            ready_.pop_front();
            waiting_bytes_ -= current_.bytes;
            lock.unlock();
            cv_.notify_all();
        }
        ahead_row& r = current_.rows[pos_++];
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
        if (pos_ < current_.used) return next_row::ready;
        std::lock_guard<std::mutex> lock(m_);
        return !ready_.empty() || worker_done_ ? next_row::ready : next_row::coming;
    }

  private:
    // The first row is read here, as the source reads it; the rest on the
    // worker.
    void start() {
        started_ = true;
        current_.rows.resize(1);
        ahead_row& first = current_.rows[0];
        first.status = source_->next(first.err);
        take(first);
        current_.used = 1;
        if (first.status != read_status::row) {
            worker_done_ = true;
            return;
        }
        source_->read_on_worker();
        worker_ = std::thread([this] { read_rows(); });
    }

    void stop() {
        {
            std::lock_guard<std::mutex> lock(m_);
            stop_ = true;
        }
        cv_.notify_all();
        if (worker_.joinable()) worker_.join();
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

    // The worker: chunks of rows until the end, a failure or stop.
    void read_rows() {
        for (;;) {
            ahead_chunk c;
            {
                std::unique_lock<std::mutex> lock(m_);
                cv_.wait(lock, [this] {
                    return stop_ || (ready_.size() < read_ahead_chunks &&
                                     waiting_bytes_ < read_ahead_waiting_bytes);
                });
                if (stop_) break;
                if (!free_.empty()) {
                    c = std::move(free_.back());
                    free_.pop_back();
                }
            }
            bool last = false;
            c.used = 0;
            c.bytes = 0;
            while (c.used < read_ahead_rows && c.bytes < read_ahead_bytes && !stopping()) {
                if (c.rows.size() <= c.used) c.rows.emplace_back();
                ahead_row& r = c.rows[c.used++];
                r.err.clear();
                try {
                    r.status = source_->next(r.err);
                } catch (const std::exception& e) {
                    r.status = read_status::failed;
                    r.err = e.what();
                }
                c.bytes += take(r);
                if (r.status != read_status::row) {
                    last = true;
                    break;
                }
            }
            {
                std::lock_guard<std::mutex> lock(m_);
                if (c.used > 0) {
                    waiting_bytes_ += c.bytes;
                    ready_.push_back(std::move(c));
                }
            }
            cv_.notify_all();
            if (last) break;
        }
        {
            std::lock_guard<std::mutex> lock(m_);
            worker_done_ = true;
        }
        cv_.notify_all();
    }

    bool stopping() {
        std::lock_guard<std::mutex> lock(m_);
        return stop_;
    }

    std::unique_ptr<load_source> source_;
    wait_ui ui_;
    std::thread worker_;
    std::mutex m_;
    std::condition_variable cv_;
    // Under m_: chunks read and waiting, chunks handed out to be read into
    // again, the bytes waiting, the worker told to stop, the worker gone.
    std::deque<ahead_chunk> ready_;
    std::vector<ahead_chunk> free_;
    std::size_t waiting_bytes_ = 0;  // of the chunks in ready_
    bool stop_ = false;
    bool worker_done_ = false;
    // The caller's thread alone: the chunk being handed out and its next row.
    ahead_chunk current_;
    std::size_t pos_ = 0;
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
