#pragma once
// The user key file of a connection: one line per remembered unique key,
//   table=T;[db=D;]cols=(C1,C2,...);
// T and D in double quotes when they hold ";", a column name in double
// quotes when it holds ",". A key is found by (T, D), both compared exactly;
// the first line of a pair wins.
//
// The file is UTF-8 text (a file that begins with the UTF-16LE mark is read
// as such) and is always written whole: beside the old file, then renamed
// over it, so a failed write leaves the old keys as they were. Lines that
// cannot be read are kept as they stand when another line is added or
// removed.
//
// UI thread only (reads the connection table).
#include <string>
#include <vector>

#include "catalog/catalog_state.h"

namespace vyx {

// One line of the key file.
struct key_record {
    std::string table;
    std::string db;
    std::string cols;  // the column list, without its parentheses
};

// The record of one line: pieces cut at ";" outside double quotes (the
// first three count), each cut at its first "=" into the lower-case names
// table, db and cols; other pieces are ignored.
key_record pk_read_st(const std::string& line);
// The line of a record.
std::string pk_make_line(const key_record& record);
// The key's column names as a comma list (a name holding "," quoted).
std::string pk_cols_text(const primary_key& key);

// The key file as read: every line with its record, and the lines that
// could not be read (text left over, no table, no columns, an open quote).
struct key_file_lines {
    struct line {
        std::string text;
        int number = 0;  // the line's number in the file, from 1
        key_record record;
        bool readable = false;
    };
    std::vector<line> lines;  // blank lines left out
    std::string error;        // the file exists but could not be read
    // "Line n cannot be read: ..." for each unreadable line.
    std::vector<std::string> problems() const;
};
key_file_lines pk_read_file(const std::string& path);
// Writes the lines whole (UTF-8, CR LF between lines, and after the last one
// too with end_each_line; an empty list gives an empty file); "" or the error
// text.
std::string pk_write_file(const std::string& path, const std::vector<std::string>& lines,
                          bool end_each_line = false);

// The column list (without parentheses) of the table's first line in the
// connection's key file; false when there is none.
bool pk_get(int dbnum, const std::string& table, const std::string& database, std::string& cols);
// Replaces the table's lines by one line with the key's columns,
// at the end of the file, and sets the connection's key_file_exists.
// "" or the error text (shown too).
std::string pk_replace(int dbnum, const std::string& table, const std::string& database,
                       const primary_key& key);
// Removes the table's lines; "" or the error text.
std::string pk_rem(int dbnum, const std::string& table, const std::string& database);

// Rewrites the connection's key file from records, each line ended by CR LF;
// records without a table or columns are dropped.
// Sets key_file_exists to whether any line was written. "" or the error text.
std::string pk_write_records(int dbnum, const std::vector<key_record>& records);

// Installs the key file lookup of get_primary_key.
void install_key_store();

}  // namespace vyx
