/*
 * Stores statement texts in slots 1 to 9 in turn, overwriting the oldest slot once all are used,
 * and finds them again by change number. The slot says where the newest record is; the change
 * number is what callers ask for.
 */
#include "sqlwin/change_ring.h"

#include "core/text_basics.h"

namespace vyx {

bool change_ring::record(const std::string& text, const std::string& queryname) {
    // Slot 0 means that nothing is recorded yet. Only the newest record is compared, so a text
    // equal to an older one is recorded again.
    if (slot_ > 0 &&
        rtrim_blanks(text) == rtrim_blanks(records_[static_cast<std::size_t>(slot_)].text))
        return false;
    slot_ = slot_ >= ring_size ? 1 : slot_ + 1;
    change_max_ = ++change_no_;
    records_[static_cast<std::size_t>(slot_)] = {text, queryname, change_no_};
    return true;
}

change_ring::fetch_result change_ring::retrieve(std::int32_t n, std::string& text,
                                                std::string& queryname) {
    if (n > change_max_) return fetch_result::too_high;
    if (n <= 0) return fetch_result::nothing;
    // Unused slots have number 0 and can't match, because n is positive here. A hit moves the
    // current change number but not the slot, so record still compares with the newest record.
    for (int s = 1; s <= ring_size; ++s) {
        const change_rec& r = records_[static_cast<std::size_t>(s)];
        if (r.number != n) continue;
        text = r.text;
        queryname = r.queryname;
        change_no_ = n;
        return fetch_result::found;
    }
    return fetch_result::not_found;
}

std::string change_ring::message(fetch_result result, std::int32_t n) {
    const std::string head = "Change " + std::to_string(n);
    switch (result) {
        case fetch_result::too_high:
            return head + " too high";
        case fetch_result::found:
            return head + " retrieved";
        case fetch_result::not_found:
            return head + " not found";
        default:
            return "";
    }
}

}  // namespace vyx
