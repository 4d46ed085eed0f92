/*
 * Runs an inner source one record early and replays the results in order. Both paths go through
 * take, which captures the inner source's fields, and give, which publishes them as this source's
 * own. Waiting records sit in a queue that next empties from the front before it reads the inner
 * source directly.
 */
#include "loader/read_ahead_source.h"

#include <utility>

namespace vyx {

void read_ahead_source::take(record& r) {
    load_source& in = *inner_;
    try {
        r.status = in.next(r.err);
    } catch (...) {
        // Held until give rethrows it, so a failure met while reading ahead surfaces only when
        // next reaches that record.
        r.thrown = std::current_exception();
        r.status = read_status::failed;
    }
    // The vectors are swapped rather than copied: the file source fills
    // the strings it finds again.
    r.values.swap(in.values);
    r.nulls.swap(in.nulls);
    r.files.swap(in.files);
    r.binary.swap(in.binary);
    r.raw = std::move(in.raw);
    // A moved-from string has an unspecified value, so it is emptied explicitly.
    in.raw.clear();
    r.raw_join = in.raw_join;
    r.bad = in.bad;
    // Said once: the record that brought it says it.
    r.note = std::move(in.note);
    in.note.clear();
    r.raw_from_values = in.raw_from_values;
    r.blank = in.blank;
    if (r.status != read_status::row) last_taken_ = true;
}

read_status read_ahead_source::give(record& r, std::string& err) {
    values.swap(r.values);
    nulls.swap(r.nulls);
    files.swap(r.files);
    binary.swap(r.binary);
    raw = std::move(r.raw);
    raw_join = std::move(r.raw_join);
    bad = std::move(r.bad);
    note = std::move(r.note);
    raw_from_values = r.raw_from_values;
    blank = r.blank;
    err = std::move(r.err);
    if (r.thrown) std::rethrow_exception(r.thrown);
    return r.status;
}

read_status read_ahead_source::next(std::string& err) {
    if (ahead_.empty()) {
        record r;
        take(r);
        return give(r, err);
    }
    record r = std::move(ahead_.front());
    ahead_.pop_front();
    // Subtracted before give swaps the values away, matching what read_ahead added: values of 3
    // and 5 bytes take off 8.
    for (const std::string& v : r.values) ahead_bytes_ -= v.size();
    return give(r, err);
}

void read_ahead_source::read_ahead(const std::function<bool()>& finished) {
    // The limits are tested before each read, so the record that crosses most_bytes is still
    // queued whole.
    while (!last_taken_ && ahead_.size() < most_records && ahead_bytes_ < most_bytes &&
           !finished()) {
        record& r = ahead_.emplace_back();
        take(r);
        for (const std::string& v : r.values) ahead_bytes_ += v.size();
    }
}

}  // namespace vyx
