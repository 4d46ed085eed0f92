#pragma once
// The hashes of keys the loader has met: a set of 64-bit hashes that
// forgets everything rather than grow past its limit (the loader uses it
// for hints only), and the hash of a key's values.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vyx::load_engine {

// A set of 64-bit hashes (open addressing).
class hash_set {
  public:
    explicit hash_set(size_t limit) : limit_(limit) {}
    bool contains(std::uint64_t h) const {
        if (slots_.empty()) return false;
        h = h ? h : 1;
        for (size_t at = h & (slots_.size() - 1);; at = (at + 1) & (slots_.size() - 1)) {
            if (slots_[at] == h) return true;
            if (slots_[at] == 0) return false;
        }
    }
    void insert(std::uint64_t h) {
        h = h ? h : 1;
        if ((used_ + 1) * 2 > slots_.size()) {
            if (used_ + 1 > limit_) {
                clear();
            } else {
                std::vector<std::uint64_t> old(std::max<size_t>(slots_.size() * 2, 1024));
                old.swap(slots_);
                used_ = 0;
                for (std::uint64_t v : old)
                    if (v) place(v);
            }
        }
        place(h);
    }
    void clear() {
        std::fill(slots_.begin(), slots_.end(), 0);
        used_ = 0;
    }

  private:
    void place(std::uint64_t h) {
        for (size_t at = h & (slots_.size() - 1);; at = (at + 1) & (slots_.size() - 1)) {
            if (slots_[at] == h) return;
            if (slots_[at] == 0) {
                slots_[at] = h;
                ++used_;
                return;
            }
        }
    }
    std::vector<std::uint64_t> slots_;
    size_t used_ = 0;
    size_t limit_;
};

// One more key value into the hash of a key.
inline std::uint64_t hash_on(std::uint64_t h, const std::string& text) {
    h = (h ^ std::hash<std::string_view>{}(text)) * 1099511628211ull;
    return (h ^ text.size()) * 1099511628211ull;
}

constexpr std::uint64_t hash_start = 1469598103934665603ull;

}  // namespace vyx::load_engine
