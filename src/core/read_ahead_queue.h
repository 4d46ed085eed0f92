#pragma once
// Rows read ahead on a worker thread, in chunks, while the caller's thread
// works on the rows read before: a load's source, a data compare's side.
//
// The worker reads rows into chunks of at most chunk_rows rows and
// chunk_bytes bytes of values, and waits while chunks_waiting chunks, or
// chunks of bytes_waiting bytes, wait beyond the one being handed out. The
// rows are handed out in their order; the row the reader calls the last (an
// end or a failure) ends the reading. A chunk's rows keep their buffers
// from chunk to chunk: a row handed out is read into again later.
//
// The caller's thread alone calls next, ready and stop; the worker alone
// calls the reader. Stopping waits for the row being read to end.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace vyx {

struct read_ahead_limits {
    std::size_t chunk_rows = 256;
    std::size_t chunk_bytes = std::size_t{1} << 20;
    std::size_t chunks_waiting = 32;
    std::size_t bytes_waiting = std::size_t{8} << 20;
};

template <typename Row>
class read_ahead_queue {
  public:
    // Reads the next row into row and adds the bytes of its values to
    // bytes; false when it is the last (the end or a failure).
    using reader = std::function<bool(Row& row, std::size_t& bytes)>;

    read_ahead_queue() = default;
    ~read_ahead_queue() { stop({}); }
    read_ahead_queue(const read_ahead_queue&) = delete;
    read_ahead_queue& operator=(const read_ahead_queue&) = delete;

    // Starts the worker.
    void start(reader read, read_ahead_limits limits = {}) {
        read_ = std::move(read);
        limits_ = limits;
        worker_ = std::thread([this] { read_chunks(); });
    }
    bool started() const { return worker_.joinable(); }

    // The next row, to be taken (swapped) before the next call; null when
    // the worker has handed out its last row.
    Row* next() {
        while (pos_ >= current_.used) {
            std::unique_lock<std::mutex> lock(m_);
            if (current_.used > 0) free_.push_back(std::move(current_));
            current_ = chunk{};
            pos_ = 0;
            cv_.notify_all();
            cv_.wait(lock, [this] { return !ready_.empty() || done_; });
            if (ready_.empty()) return nullptr;
            current_ = std::move(ready_.front());
            ready_.pop_front();
            waiting_bytes_ -= current_.bytes;
            lock.unlock();
            cv_.notify_all();
        }
        return &current_.rows[pos_++];
    }

    // Whether next returns without waiting.
    bool ready() {
        if (pos_ < current_.used) return true;
        std::lock_guard<std::mutex> lock(m_);
        return !ready_.empty() || done_;
    }

    // Stops the worker after the row it reads; drop (when given) gets each
    // row read and never handed out. The queue can then start again.
    void stop(const std::function<void(Row&)>& drop) {
        {
            std::lock_guard<std::mutex> lock(m_);
            stop_ = true;
        }
        cv_.notify_all();
        if (worker_.joinable()) worker_.join();
        if (drop) {
            for (std::size_t i = pos_; i < current_.used; ++i) drop(current_.rows[i]);
            for (chunk& c : ready_)
                for (std::size_t i = 0; i < c.used; ++i) drop(c.rows[i]);
        }
        ready_.clear();
        free_.clear();
        current_ = chunk{};
        pos_ = 0;
        waiting_bytes_ = 0;
        stop_ = done_ = false;
    }

  private:
    struct chunk {
        std::vector<Row> rows;  // their buffers kept from chunk to chunk
        std::size_t used = 0;   // rows filled
        std::size_t bytes = 0;  // of their values
    };

    // The worker: chunks of rows until the last row or a stop.
    void read_chunks() {
        for (;;) {
            chunk c;
            {
                std::unique_lock<std::mutex> lock(m_);
                cv_.wait(lock, [this] {
                    return stop_ || (ready_.size() < limits_.chunks_waiting &&
                                     waiting_bytes_ < limits_.bytes_waiting);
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
            while (c.used < limits_.chunk_rows && c.bytes < limits_.chunk_bytes && !stopping()) {
                if (c.rows.size() <= c.used) c.rows.emplace_back();
                if (!read_(c.rows[c.used++], c.bytes)) {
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
            done_ = true;
        }
        cv_.notify_all();
    }

    // Asked before every row: read without taking the lock, which the
    // caller's thread takes to look for rows.
    bool stopping() const { return stop_.load(std::memory_order_acquire); }

    reader read_;
    read_ahead_limits limits_;
    std::thread worker_;
    std::mutex m_;
    std::condition_variable cv_;
    // Under m_: chunks read and waiting, chunks handed out to be read into
    // again, the bytes waiting, the worker gone. The worker told to stop is
    // set under m_ too (the waits read it there) and read without it.
    std::deque<chunk> ready_;
    std::vector<chunk> free_;
    std::size_t waiting_bytes_ = 0;
    std::atomic<bool> stop_{false};
    bool done_ = false;
    // The caller's thread alone: the chunk being handed out and its next row.
    chunk current_;
    std::size_t pos_ = 0;
};

}  // namespace vyx
