/*
 * Turns monitor grids into text files and back, and keeps the index that lists them. Both formats
 * go through read_record and read_field; style tags are accepted in the rows of grid files but not
 * in their heading line or in the index. Entries are identified by their line number in the index,
 * which mon_read_index hands out and mon_delete_index_entry takes back. A deletion shifts the
 * numbers after it, so callers must read the index again before they use another number.
 */
#include "monitor/monitor_history.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>

#include "core/files.h"
#include "core/text_basics.h"
#include "platform/grid_model.h"

namespace vyx {

namespace {

// Cell styles that survive a save. A cell with another style is written without a tag and comes
// back as "Normal".
const char* const tags[] = {"warn", "warnp", "crit", "critp", "Normalp"};

std::string dquote(const std::string& v) {
    // Doubling the inner quotes lets read_field tell them from the closing one: a"b becomes
    // "a""b".
    return "\"" + replace_all(v, "\"", "\"\"") + "\"";
}

// One field of CSV-like text from pos: an optional "<tag>" before a quoted
// value, or a plain value up to the next comma or line end. pos ends after
// the field's comma (or at the line end). False on an unclosed quote.
struct field {
    std::string tag, value;
};
bool read_field(const std::string& t, size_t& pos, field& f, bool allow_tag) {
    f = {};
    if (allow_tag && pos < t.size() && t[pos] == '<') {
        const size_t close = t.find('>', pos);
        // The tag counts just when its ">" comes before the next quote. For <warn>"5", the ">" is
        // at 5 and the quote at 6, so the tag is warn and reading goes on at 6. In <"a>b" the
        // quote comes first, and the text is read as a plain value.
        const size_t quote = t.find('"', pos);
        if (close != std::string::npos && (quote == std::string::npos || close < quote)) {
            f.tag = t.substr(pos + 1, close - pos - 1);
            pos = close + 1;
        }
    }
    if (pos < t.size() && t[pos] == '"') {
        ++pos;
        for (;;) {
            if (pos >= t.size()) return false;
            if (t[pos] == '"') {
                // Two quotes in a row stand for one quote in the value; a single one ends it.
                if (pos + 1 < t.size() && t[pos + 1] == '"') {
                    f.value += '"';
                    pos += 2;
                    continue;
                }
                ++pos;
                break;
            }
            f.value += t[pos++];
        }
        while (pos < t.size() && t[pos] == ' ') ++pos;
    } else {
        while (pos < t.size() && t[pos] != ',' && t[pos] != '\r' && t[pos] != '\n')
            f.value += t[pos++];
        f.value = trim_blanks(f.value);
    }
    if (pos < t.size() && t[pos] == ',') ++pos;
    return true;
}

bool at_line_end(const std::string& t, size_t pos) {
    return pos >= t.size() || t[pos] == '\r' || t[pos] == '\n';
}
void skip_line_end(const std::string& t, size_t& pos) {
    if (pos < t.size() && t[pos] == '\r') ++pos;
    if (pos < t.size() && t[pos] == '\n') ++pos;
}

// The fields of one record from pos to its line end (quoted fields may
// span lines).
bool read_record(const std::string& t, size_t& pos, std::vector<field>& out, bool allow_tag) {
    out.clear();
    while (!at_line_end(t, pos)) {
        field f;
        if (!read_field(t, pos, f, allow_tag)) return false;
        out.push_back(f);
        // After a field there must be a comma or the line end, so "a"b is refused. A comma right
        // before the line end adds no empty field, which suits grid lines, where a comma follows
        // each cell.
        if (!at_line_end(t, pos) && t[pos - 1] != ',') return false;
    }
    skip_line_end(t, pos);
    return true;
}

bool is_count(const std::string& s) {
    // An empty count is valid, as for a pane that was not saved; a sign or a decimal point is not.
    if (s.empty()) return true;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// Index fields stay on one line: line breaks become blanks.
std::string csv_field(std::string v) {
    // mon_index_lines splits the index at raw line breaks without looking at quotes, so a break
    // inside a field would cut the entry in two and shift the numbers after it.
    for (char& c : v)
        if (c == '\r' || c == '\n') c = ' ';
    return v.find_first_of(",\"\r\n") == std::string::npos ? v : dquote(v);
}

}  // namespace

std::string mon_grid_file_text(const platform::grid_model& grid, mon_grid_counts& counts) {
    counts.rows = grid.row_count();
    counts.warn = 0;
    std::string out;
    for (std::int32_t c = 1; c <= grid.col_count(); ++c) out += dquote(grid.column(c).key) + ",";
    for (std::int32_t r = 1; r <= grid.row_count(); ++r) {
        out += "\r\n";
        for (std::int32_t c = 1; c <= grid.col_count(); ++c) {
            const std::string s(grid.cell_style(r, c));
            for (const char* t : tags)
                if (s == t) out += "<" + s + ">";
            if (s == "warn" || s == "warnp") ++counts.warn;
            if (s == "crit" || s == "critp") ++counts.crit;
            out += dquote(std::string(grid.cell(r, c))) + ",";
        }
    }
    return out;
}

void mon_load_grid_text(const std::string& text, platform::grid_model& grid, bool& is_text,
                        std::string& text_out) {
    // Tests for a prefix; the 5 below is the length of "<txt>". The grid is left untouched in this
    // case.
    is_text = text.rfind("<txt>", 0) == 0;
    if (is_text) {
        text_out = text.substr(5);
        return;
    }
    grid.set_redraw(false);
    grid.set_row_count(0);
    grid.remove_all_columns();
    size_t pos = 0;
    std::vector<field> rec;
    if (read_record(text, pos, rec, false))
        for (const field& f : rec) grid.add_column(f.value, f.value);
    std::int32_t row = 0;
    while (pos < text.size()) {
        // A broken record ends the load, but the rows before it stay and redrawing is still
        // switched on again below.
        if (!read_record(text, pos, rec, true)) break;
        grid.set_row_count(++row);
        // Fields beyond the heading's columns are dropped, and a short record leaves the rest of
        // its row unfilled.
        for (std::int32_t c = 1; c <= grid.col_count() && c <= static_cast<int>(rec.size()); ++c) {
            const field& f = rec[static_cast<size_t>(c - 1)];
            grid.set_cell(row, c, f.value);
            grid.set_cell_style(row, c, !f.tag.empty() && grid.has_style(f.tag) ? f.tag : "Normal");
        }
    }
    grid.set_redraw(true);
}

// Tries names until none of the three files exists. If monSTAMPR.txt alone is there, the base is
// already taken and monSTAMP_2 is tried next. Nothing is created here, so the name is not reserved
// until the caller writes a file.
std::string mon_unique_base(const std::string& folder, const std::string& stamp) {
    std::string base = "mon" + stamp;
    for (int n = 2;; ++n) {
        bool used = false;
        for (const char* s : {".txt", "R.txt", "B.txt"})
            if (std::filesystem::exists(folder + base + s)) used = true;
        if (!used) return folder + base;
        base = "mon" + stamp + "_" + std::to_string(n);
    }
}

std::string mon_index_line(const mon_hist_fields& f) {
    std::string out;
    for (size_t i = 0; i < f.size(); ++i) out += (i ? "," : "") + csv_field(f[i]);
    return out;
}

bool mon_parse_index_line(const std::string& line, mon_hist_fields& f) {
    size_t pos = 0;
    std::vector<field> rec;
    // Text left over after the first record means that the string held more than one line, which
    // is refused. Fields after the 18th are ignored.
    if (!read_record(line, pos, rec, false) || pos < line.size()) return false;
    if (rec.size() < f.size()) return false;
    // f is filled before the counts are checked, so its content is valid for the caller just when
    // the result is true.
    for (size_t i = 0; i < f.size(); ++i) f[i] = rec[i].value;
    // Zero-based places of the rows, critical and warning counts: 4 to 6 for the main grid, 9 to
    // 11 for the right pane, 14 to 16 for the bottom one.
    for (size_t i : {4u, 5u, 6u, 9u, 10u, 11u, 14u, 15u, 16u})
        if (!is_count(f[i])) return false;
    return true;
}

std::string mon_append_index(const std::string& index_path, const mon_hist_fields& f) {
    write_options o;
    o.append = true;
    return write_file(index_path, mon_index_line(f), new_file_for::program, o);
}

std::vector<std::string> mon_index_lines(const std::string& index_path) {
    std::vector<std::string> lines;
    const read_outcome r = read_file(index_path);
    const std::string& t = r.text;
    size_t pos = 0;
    while (pos < t.size()) {
        // The last line may lack a line end; find_first_of then gives npos and min cuts it to the
        // text size.
        const size_t end = std::min(t.find_first_of("\r\n", pos), t.size());
        lines.push_back(t.substr(pos, end - pos));
        pos = end;
        skip_line_end(t, pos);
    }
    return lines;
}

std::vector<mon_index_entry> mon_read_index(const std::string& index_path,
                                            std::vector<std::string>& damaged) {
    std::vector<mon_index_entry> out;
    int n = 0;
    for (const std::string& l : mon_index_lines(index_path)) {
        // Counts before the blank test, so that empty and damaged lines keep their number and
        // e.num matches what mon_delete_index_entry expects.
        ++n;
        if (trim_blanks(l).empty()) continue;
        mon_index_entry e;
        e.num = n;
        if (mon_parse_index_line(l, e.fields))
            out.push_back(e);
        else
            damaged.push_back("Line " + std::to_string(n) + " of " + index_path +
                              " cannot be read");
    }
    return out;
}

std::string mon_delete_index_entry(const std::string& index_path, int num) {
    std::vector<std::string> lines = mon_index_lines(index_path);
    // A number outside the index changes nothing and is not reported as an error.
    if (num < 1 || num > static_cast<int>(lines.size())) return "";
    lines.erase(lines.begin() + (num - 1));
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) text += (i ? "\r\n" : "") + lines[i];
    // When the last line goes, the index file is removed instead of being written empty.
    if (lines.empty()) {
        std::error_code ec;
        std::filesystem::remove(index_path, ec);
        return ec ? "Unable to delete " + index_path + "\r\n" + ec.message() : "";
    }
    return write_file(index_path, text, new_file_for::program);
}

std::string mon_delete_all(const std::string& index_path) {
    std::vector<std::string> damaged;
    // A set, so a file named by several entries is deleted once. Files named on damaged lines are
    // not collected and stay on disk.
    std::set<std::string> files;
    for (const auto& e : mon_read_index(index_path, damaged))
        for (size_t i : {3u, 8u, 13u})
            if (!e.fields[i].empty()) files.insert(e.fields[i]);
    std::string errors;
    files.insert(index_path);
    for (const std::string& f : files) {
        std::error_code ec;
        std::filesystem::remove(f, ec);
        // One failure does not stop the rest; the messages are gathered. A file that is already
        // gone sets no error code.
        if (ec) errors += "Unable to delete " + f + "\r\n" + ec.message() + "\r\n";
    }
    return errors;
}

}  // namespace vyx
