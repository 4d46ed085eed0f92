#pragma once
// The separators of the object compare's detail texts and the one writer of
// an entry. Internal to the compare engine and its window.
#include <chrono>
#include <string>
#include <vector>

namespace vyx {

namespace objcomp_text {
constexpr char rec_end = '\x01';    // closes a record; ends a first part
constexpr char field_sep = '\x02';  // between the fields of a record
constexpr char entry_end = '\x03';  // closes an entry
constexpr char value_end = '\x04';  // follows each field of an entry
}  // namespace objcomp_text

// name, value 1, value 2, message, status: each followed by chr(4), the
// entry closed by chr(3).
inline std::string objcomp_entry(const std::string& name, const std::string& v1,
                                 const std::string& v2, const std::string& message,
                                 const std::string& status) {
    const char e = objcomp_text::value_end;
    return name + e + v1 + e + v2 + e + message + e + status + e + objcomp_text::entry_end;
}

// Adds the time from its making to stop() (or its end) to a total.
class objcomp_read_timer {
  public:
    explicit objcomp_read_timer(double& total)
        : total_(total), start_(std::chrono::steady_clock::now()) {}
    ~objcomp_read_timer() { stop(); }
    objcomp_read_timer(const objcomp_read_timer&) = delete;
    objcomp_read_timer& operator=(const objcomp_read_timer&) = delete;
    void stop() {
        if (stopped_) return;
        stopped_ = true;
        total_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }

  private:
    double& total_;
    std::chrono::steady_clock::time_point start_;
    bool stopped_ = false;
};

// One compare entry or record split into its fields (at most max).
std::vector<std::string> objcomp_fields(const std::string& text, char sep, std::size_t max);
// The pieces of a text closed by sep (an empty last piece is none).
std::vector<std::string> objcomp_pieces(const std::string& text, char sep);

}  // namespace vyx
