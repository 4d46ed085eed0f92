#pragma once
// The effect of each kind of profile line on a group's tables, for the
// profile loader. One profile_reader reads one load.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace vyx {

// A line the reader cannot take: the load goes on with the next line.
class profile_line_error : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A failure that stops the load (a full table, a number too large, an item
// under a rejected menu line), with the code and description of the load-error
// message.
// The load-error code of a number or a count too large.
inline constexpr int profile_code_overflow = 6;

class profile_load_error : public std::runtime_error {
  public:
    profile_load_error(int code, const std::string& desc) : std::runtime_error(desc), code_(code) {}
    int code() const { return code_; }

  private:
    int code_;
};

class profile_reader {
  public:
    explicit profile_reader(int group);

    // Applies one line that is neither a comment nor blank. raw is the line
    // as read. Throws profile_line_error or profile_load_error.
    void apply(const std::string& raw);

    // The number of tablist lines read so far.
    std::int16_t tablist_count() const { return tablist_count_; }

  private:
    enum class block { none, menu1, menu2, menu3, queries };
    using fields = std::vector<std::string>;

    // Field n (1-based); empty beyond the line's last field.
    static std::string field(const fields& f, size_t n);

    bool apply_any_time_word(const fields& f, const std::string& raw);
    bool apply_menu_word(const fields& f);
    void apply_block_line(const fields& f);

    void func_line(const fields& f);
    void const_line(const fields& f);
    void tablist_line(const fields& f);
    void type_line(const fields& f);
    void obj_line(const fields& f);
    void objxref_line(const fields& f);
    void sysquery_line(const fields& f);
    void explain_line(const fields& f);
    void displaycol_line(const fields& f);
    void schemalist_line(const fields& f);

    void menu1_line(const fields& f);
    void menu_block_line(const fields& f, block kind, int limit);
    void menu4_line(const fields& f);
    void menu1_entry(const fields& f);
    // The number of the next item of the current menu2 or menu3 block, or 0
    // when the line is no item (field 2 not numeric).
    int next_item(const fields& f, const char* menu, int blocks, int items);
    void menu2_item(const fields& f);
    void menu3_item(const fields& f);
    void query_line(const fields& f);

    int group_;
    bool func_seen_ = false;
    block block_ = block::none;
    int block_no_ = 0;     // menu2 or menu3 number; outside the range after a rejected line
    int block_items_ = 0;  // items read into the current menu2 or menu3 block
    int obj_count_ = 0;
    std::int16_t tablist_count_ = 0;
    bool first_f_query_seen_ = false;
};

}  // namespace vyx
