#pragma once
// Relationship (UDR) lines: relationships between tables that the database
// does not declare, one per line of the connection's relationship file
// (conns[dbnum].udr_file). Fields are separated by ";" and the line ends
// with ";": from table; to table; join type; description; n; n from
// columns; n to columns; database; fk join (y/n); generic (y/n); where
// condition. A column name holding ";" is written in double quotes. Lines
// beginning "'" are comments; blank lines are passed over.
//
// UI thread only (reads the connection table, reports through the host).
#include <array>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace vyx {

constexpr int max_join_cols = 10;

// One relationship (the query builder's joins use the same record).
struct join_rec {
    std::string from_table;
    std::array<std::string, max_join_cols + 1> from_cols;  // 1 to 10
    std::string to_table;
    std::array<std::string, max_join_cols + 1> to_cols;  // 1 to 10, pair by pair
    std::int16_t num_cols = 0;
    std::string join_type;  // "Inner", "Left", "Right", "Full"; empty reads as "Inner"
    std::string description;
    std::string database_name;
    bool fk_join = false;
    std::string where_text;  // one line
    bool generic = false;    // holds between tables of these names in any schema
};

// One relationship as seen from one table (the Data Display window's
// related tables and the query builder's known relationships).
struct join_entry {
    std::int16_t table_no = 0;
    std::array<std::string, max_join_cols + 1> from_cols;  // the displayed table's, 1 to 10
    std::string related_table;
    std::array<std::string, max_join_cols + 1> to_cols;
    std::int16_t num_cols = 0;
    std::string join_type;  // "Inner" or the relationship's own
    std::string source;     // "dbs" declared foreign key, "udr" user relationship
    std::array<std::string, max_join_cols + 1> col_ops;
    std::array<std::string, max_join_cols + 1> col_expr1, col_expr2;
    std::string join_name;
    bool to_parent = false;  // the related table is the referenced side
    std::string where_text;
};

inline void clear_join_entry(join_entry& e) {
    e = join_entry{};
}

// An open relationship file; closed when destroyed.
class udr_reader {
  public:
    explicit udr_reader(const std::string& path) : path_(path), in_(path, std::ios::binary) {}
    const std::string& path() const { return path_; }
    bool is_open() const { return in_.is_open(); }

  private:
    friend bool read_udr_one(udr_reader* reader, join_rec& rec);
    std::string path_;
    std::ifstream in_;
    bool done_ = false;
};

// The connection's relationship file opened for reading; nullptr for dbnum 0
// or a missing file (silently), or when it cannot be opened (reported as
// "read_udr").
std::unique_ptr<udr_reader> read_udr(int dbnum);

// Reads the next relationship into rec; true at the end (nothing read). A
// null reader is at its end. A bad line (more than 10 column pairs) is
// reported as "read_udr_one" and ends the reading.
bool read_udr_one(udr_reader* reader, join_rec& rec);

// The line of a relationship, without its line end.
std::string udr_format_line(const join_rec& rec);

// Appends the relationship's line (and CR LF) to the connection's file,
// created when missing; a record with an empty from_table writes nothing.
// A failure shows "Error while writing UDR to file " with the path and the
// error, and gives false.
bool udr_append(int dbnum, const join_rec& rec);

// The relationship editor's column lists: names 1..n joined with ",", a
// name holding "," in double quotes; and back, at most max_join_cols names,
// one pair of enclosing double quotes taken off each. Returns the count.
std::string udr_cols_text(const std::array<std::string, max_join_cols + 1>& cols, int n);
int udr_cols_parse(const std::string& text, std::array<std::string, max_join_cols + 1>& cols);

// Replaces the connection's relationship file with the relationships, one
// line each in order (beside the file first, then renamed, so a failed
// write keeps the old file). "" or the error, which is also shown.
std::string udr_write_all(int dbnum, const std::vector<join_rec>& recs);

// True when table is one of the relationship's two tables: exactly (case
// and qualification as stored), or for a generic relationship by the bare
// names in any schema, the names then qualified with table's schema.
// is_from: the from side matched; from_name and to_name: set only on a match.
bool join_matches_table(int dbnum, const std::string& table, const join_rec& rec, bool& is_from,
                        std::string& from_name, std::string& to_name);

}  // namespace vyx
