/*
 * Keeps user-defined primary keys in a text file per connection, one line for a table and
 * database. pk_read_file parses the lines and marks those it cannot read; pk_rem and pk_replace
 * filter that list and write the rest back, so unreadable lines are carried along. The file is
 * read again for each lookup, and only the key_file_exists flag of the connection is kept in
 * memory. install_key_store must run before the catalog hook can reach pk_get.
 */
#include "keys/key_store.h"

#include <filesystem>

#include "catalog/catalog_hooks.h"
#include "catalog/catalog_state.h"
#include "core/conn_table.h"
#include "core/files.h"
#include "core/host.h"
#include "core/text_basics.h"
#include "core/text_helpers.h"

namespace vyx {
namespace {

// The pieces of a line cut at ";" outside double quotes; open is set when a
// quote is left open.
std::vector<std::string> split_line(const std::string& line, bool& open) {
    std::vector<std::string> pieces;
    std::string piece;
    open = false;
    for (char ch : line) {
        // Each quote flips the state, so a doubled quote inside a quoted value flips it twice and
        // the value stays open. The quotes remain in the piece for unquote to remove.
        if (ch == '"') open = !open;
        if (ch == ';' && !open) {
            pieces.push_back(trim(piece));
            piece.clear();
        } else {
            piece += ch;
        }
    }
    if (!trim(piece).empty()) pieces.push_back(trim(piece));
    return pieces;
}

std::string unquote(const std::string& value) {
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        return value.substr(1, value.size() - 2);
    return value;
}

// Reads a line; readable is false when a quote stays open or the table or
// the columns are missing.
key_record read_line(const std::string& line, bool& readable) {
    key_record r;
    bool open = false;
    std::vector<std::string> pieces = split_line(line, open);
    // Only the first three pieces count, and anything after them is ignored. They may come in any
    // order, since they are told apart by name.
    if (pieces.size() > 3) pieces.resize(3);
    for (const std::string& piece : pieces) {
        const std::size_t eq = piece.find('=');
        if (eq == std::string::npos) continue;
        const std::string name = trim(piece.substr(0, eq));
        const std::string value = unquote(trim(piece.substr(eq + 1)));
        if (name == "table")
            r.table = value;
        else if (name == "db")
            r.db = value;
        else if (name == "cols")
            r.cols = strip_parens(value);
    }
    readable = !open && !r.table.empty() && !r.cols.empty();
    return r;
}

// Does no range check, so callers must test valid_dbnum first.
const std::string& key_file_of(int dbnum) {
    return conns[static_cast<std::size_t>(dbnum)].key_file;
}

}  // namespace

// Drops the readable mark, so an incomplete line gives a record with whatever fields were found.
key_record pk_read_st(const std::string& line) {
    bool readable = false;
    return read_line(line, readable);
}

std::string pk_make_line(const key_record& record) {
    std::string line = "table=" + quote_if_contains(record.table, ";") + ";";
    if (!record.db.empty()) line += "db=" + quote_if_contains(record.db, ";") + ";";
    return line + "cols=(" + record.cols + ");";
}

// Joins the columns with commas. Names that hold a comma go through quote_if_contains so they can
// be told from two columns.
std::string pk_cols_text(const primary_key& key) {
    std::string text;
    for (std::size_t i = 0; i < key.cols.size(); ++i) {
        if (i > 0) text += ",";
        text += quote_if_contains(key.cols[i], ",");
    }
    return text;
}

std::vector<std::string> key_file_lines::problems() const {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (!lines[i].readable)
            out.push_back("Line " + std::to_string(lines[i].number) +
                          " cannot be read: " + lines[i].text);
    return out;
}

key_file_lines pk_read_file(const std::string& path) {
    key_file_lines file;
    std::error_code ec;
    if (path.empty() || !std::filesystem::exists(path, ec)) return file;
    read_outcome in = read_file(path);
    if (!in.ok()) {
        file.error = in.error;
        return file;
    }
    std::size_t pos = 0;
    int number = 0;
    const std::string& text = in.text;
    while (pos <= text.size()) {
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string::npos) end = text.size();
        const std::string line = trim(text.substr(pos, end - pos));
        // Blank lines are counted although they are not stored, so the number in problems() is the
        // line's position in the file.
        ++number;
        if (!line.empty()) {
            key_file_lines::line l;
            l.text = line;
            l.number = number;
            l.record = read_line(line, l.readable);
            file.lines.push_back(std::move(l));
        }
        // Steps over CR LF as one break: in "a\r\nb" the first line ends at 1 and the next starts
        // at 3. At the end of the text the comparison fails, and the added 1 takes pos past the
        // size and ends the loop.
        pos = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return file;
}

std::string pk_write_file(const std::string& path, const std::vector<std::string>& lines,
                          bool end_each_line) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) text += (i ? "\r\n" : "") + lines[i];
    if (end_each_line && !lines.empty()) text += "\r\n";
    return write_file(path, text, new_file_for::program);
}

bool pk_get(int dbnum, const std::string& table, const std::string& database, std::string& cols) {
    if (!valid_dbnum(dbnum)) return false;
    // Takes the first readable line whose table and database both match exactly; an empty database
    // matches only lines without one. cols is left untouched when nothing matches, and a file that
    // cannot be read gives false.
    for (const auto& l : pk_read_file(key_file_of(dbnum)).lines)
        if (l.readable && l.record.table == table && l.record.db == database) {
            cols = l.record.cols;
            return true;
        }
    return false;
}

std::string pk_rem(int dbnum, const std::string& table, const std::string& database) {
    if (!valid_dbnum(dbnum)) return "";
    key_file_lines file = pk_read_file(key_file_of(dbnum));
    // Must return before the write: a failed read has no lines, and writing them back would empty
    // the file.
    if (!file.error.empty()) return file.error;
    std::vector<std::string> kept;
    for (const auto& l : file.lines)
        if (!l.readable || l.record.table != table || l.record.db != database)
            kept.push_back(l.text);
    return pk_write_file(key_file_of(dbnum), kept);
}

// Removes every line for this table and database and adds the new one at the end, so one key
// remains for the pair. A read error skips the write and is shown with the same message as a write
// error.
std::string pk_replace(int dbnum, const std::string& table, const std::string& database,
                       const primary_key& key) {
    if (!valid_dbnum(dbnum)) return "";
    conn_info& c = conns[static_cast<std::size_t>(dbnum)];
    key_file_lines file = pk_read_file(c.key_file);
    std::string error = file.error;
    if (error.empty()) {
        std::vector<std::string> kept;
        for (const auto& l : file.lines)
            if (!l.readable || l.record.table != table || l.record.db != database)
                kept.push_back(l.text);
        kept.push_back(pk_make_line({table, database, pk_cols_text(key)}));
        error = pk_write_file(c.key_file, kept);
    }
    if (!error.empty()) {
        msgbox("Unable to write to " + c.key_file + "\r\n" + error, msg_icon::warning);
        return error;
    }
    c.key_file_exists = true;
    return "";
}

// Replaces the whole file without reading it, so lines not in records are gone. Records without a
// table or columns are skipped, as read_line would mark them unreadable. Errors are returned
// without a message.
std::string pk_write_records(int dbnum, const std::vector<key_record>& records) {
    if (!valid_dbnum(dbnum)) return "";
    std::vector<std::string> lines;
    for (const key_record& r : records)
        if (!r.table.empty() && !r.cols.empty()) lines.push_back(pk_make_line(r));
    conn_info& c = conns[static_cast<std::size_t>(dbnum)];
    std::string error = pk_write_file(c.key_file, lines, true);
    // An empty list still writes the file but sets the flag to false. After a failure the flag
    // keeps its old value.
    if (error.empty()) c.key_file_exists = !lines.empty();
    return error;
}

void install_key_store() {
    catalog_hooks().user_key = [](int dbnum, const std::string& table, const std::string& database,
                                  std::string& columns) {
        return pk_get(dbnum, table, database, columns);
    };
}

}  // namespace vyx
