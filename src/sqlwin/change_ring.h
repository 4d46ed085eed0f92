#pragma once
// The SQL window's numbered snapshots of its statement text: a ring of nine
// records, each the text, the window's query file at that moment and a
// change number that keeps counting while records are reused.
//
// UI thread only (one ring per window).
#include <array>
#include <cstdint>
#include <string>

namespace vyx {

class change_ring {
  public:
    static constexpr int ring_size = 9;

    // Records the text as a new change unless it equals the newest record
    // (trailing blanks not counted). True when recorded.
    bool record(const std::string& text, const std::string& queryname);

    enum class fetch_result { nothing, too_high, found, not_found };
    // Change n: found (text and queryname set, n becomes the current
    // change), too high, overwritten (not found), or n = 0 (nothing).
    fetch_result retrieve(std::int32_t n, std::string& text, std::string& queryname);
    // The status text of a retrieval: "Change n retrieved", "Change n too
    // high", "Change n not found"; "" for nothing.
    static std::string message(fetch_result result, std::int32_t n);

    int slot() const { return slot_; }
    std::int32_t change_no() const { return change_no_; }
    std::int32_t change_max() const { return change_max_; }
    // The main toolbar's "undo" tool: enabled unless the newest record is
    // in slot 1.
    bool undo_enabled() const { return slot_ != 1; }
    // The text and change number of slot s (1 to 9).
    const std::string& text_of(int s) const { return records_[static_cast<std::size_t>(s)].text; }
    std::int32_t number_of(int s) const { return records_[static_cast<std::size_t>(s)].number; }

  private:
    struct change_rec {
        std::string text;
        std::string queryname;
        std::int32_t number = 0;
    };
    std::array<change_rec, ring_size + 1> records_{};
    int slot_ = 0;
    std::int32_t change_no_ = 0;
    std::int32_t change_max_ = 0;
};

}  // namespace vyx
