// The plain-text forms: delimited (csv, tab, any delimiter; also the text
// for a SQL window) and fixed width with its control file.
#include <algorithm>
#include <string>

#include "core/conn_table.h"
#include "core/files.h"
#include "core/options.h"
#include "core/text_basics.h"
#include "core/utf8.h"
#include "output/export_forms.h"
#include "sqltext/sql_literals.h"
#include "sqltext/sql_types.h"

namespace vyx {

namespace {

// A value of a delimited or fixed export, converted by the source's rules,
// appended to out without its trailing blanks; with quoting, enclosed in
// sdelim with each sdelim inside doubled, so the line reads back whole
// (RFC 4180).
void append_value(export_job& job, size_t j, export_cell& cell, std::string& out) {
    const export_options& o = *job.opts;
    // Earlier columns may already stand in out; the empty-value test and the trimming below must
    // not reach back past this point.
    const size_t start = out.size();
    const char cls = cell_class(job, j, cell);
    std::string& v = cell.text;
    // From a statement, everything but numbers and bytes is plain text; from a grid only class C
    // is, and the other classes go through format_export_value unless the cell holds bytes.
    const bool plain_text = job.from_query ? (cls != 'N' && cls != 'B') : cls == 'C';
    // The null text and a statement's numbers go out as they are, neither quoted nor cut to
    // max_len.
    if (cell.null || (job.from_query && cls == 'N')) {
        out += v;
    } else if (!plain_text) {
        const export_column& c = job.cols[j];
        if (cell.bytes)
            out += v;
        else
            out += format_export_value(v, c.sql_type, static_cast<std::int32_t>(v.size()), false,
                                       job.quoting, job.max_len, job.rtrim, o.sdelim);
        // An empty byte value is quoted, as an empty text is: an empty field
        // reads back as NULL.
        if (cls == 'B' && out.size() == start && job.quoting && !o.sdelim.empty())
            out += o.sdelim + o.sdelim;
    } else {
        // The cut comes before the quoting, so max_len counts the value's own characters and a
        // doubled delimiter is never split.
        if (cut_to_max_len(v, job.max_len)) ++job.values_cut;
        if (!job.quoting || o.sdelim.empty()) {
            out += v;
        } else {
            // With a double quote as sdelim, the value a"b is written as "a""b".
            out += o.sdelim;
            if (v.find(o.sdelim) == std::string::npos)
                out += v;
            else
                out += replace_all(v, o.sdelim, o.sdelim + o.sdelim);
            out += o.sdelim;
        }
    }
    // The search covers all of out, so for an empty or blank value it may stop in an earlier
    // column; then only this value's part is erased. With the delimiter ", " and a blank value
    // after a, out stays "a, " and keeps the delimiter's own blank. Blanks inside quotes stay,
    // since the closing sdelim follows them.
    const size_t end = out.find_last_not_of(' ');
    out.erase(end == std::string::npos || end < start ? start : end + 1);
}

class delimited_form : public export_form {
  public:
    void headings(export_job& job) override {
        const export_options& o = *job.opts;
        if (!o.header || job.to_text) return;
        std::string line;
        for (size_t j = 0; j < job.headings.size(); ++j) {
            std::string h = rtrim_blanks(job.headings[j]);
            // With a comma as delim, the heading a,b is enclosed in sdelim so that it still counts
            // as one field; a heading without the delimiter stays bare.
            if (o.isrtcols && o.quote_strings && h.find(o.delim) != std::string::npos)
                h = o.sdelim + h + o.sdelim;
            if (j > 0) line += o.delim;
            line += h;
        }
        job.out->line(rtrim_blanks(line));
    }

    void row(export_job& job, std::vector<export_cell>& cells) override {
        // The text for a SQL window is always parted by commas, whatever delimiter the options
        // hold. As comma_ is a string member, the reference binds to either side without a copy.
        const std::string& delim = job.to_text ? comma_ : job.opts->delim;
        line_.clear();
        for (size_t j = 0; j < cells.size(); ++j) {
            if (j > 0) line_ += delim;
            append_value(job, j, cells[j], line_);
        }
        job.out->line(line_);
    }

  private:
    const std::string comma_ = ",";
    std::string line_;
};

// Writes text over line from 0-based position pos; characters past the
// line's end are dropped. A carriage return or line feed is written as a
// blank, as the delimited form's removal does: a row stays one line.
void overwrite(std::u32string& line, size_t pos, const std::string& text) {
    // Positions count characters, not UTF-8 bytes, so an accented letter takes one place and the
    // columns stay aligned.
    std::u32string t = to_u32(text);
    for (size_t i = 0; i < t.size() && pos + i < line.size(); ++i)
        line[pos + i] = t[i] == U'\r' || t[i] == U'\n' ? U' ' : t[i];
}

// The headings method must run before the first row even when no heading line is wanted: it works
// out the widths and positions that row and the control file use. Each line starts as blanks, and
// values are laid over it at their column's start.
class fixed_form : public export_form {
  public:
    void headings(export_job& job) override {
        const export_options& o = *job.opts;
        size_t n = job.cols.size();
        width_.assign(n, 0);
        // Starts are 1-based, and the extra last entry is the position after the last column.
        start_.assign(n + 1, 1);
        for (size_t j = 0; j < n; ++j) {
            std::int64_t w = job.cols[j].col_size;
            if (job.classes[j] == 'N') w += 2;
            w = std::max<std::int64_t>(w, static_cast<std::int64_t>(char_count(o.nulls)));
            // The order of the limits matters: max_len caps the data width, a longer heading may
            // widen the column again, and 10000 caps the result. A number column of size 10 gets
            // 12; with max_len 8 it falls to 8, and a shown heading of 15 characters makes it 15.
            w = std::min<std::int64_t>(w, job.max_len);
            if (o.header)
                w = std::max<std::int64_t>(w,
                                           static_cast<std::int64_t>(char_count(job.headings[j])));
            w = std::min<std::int64_t>(w, 10000);
            // Only a negative max_len can bring w below 0 here; a negative width would move the
            // next column's start backwards.
            w = std::max<std::int64_t>(w, 0);
            width_[j] = w;
            start_[j + 1] = start_[j] + w + (o.incblank ? 1 : 0);
        }
        // The blank after the last column does not count. Widths 5 and 3 with incblank give starts
        // 1 and 7, and the last end is 9.
        last_end_ = n == 0 ? 0 : static_cast<size_t>(start_[n - 1] + width_[n - 1] - 1);
        // Stands before the header test, so the control file is written even when the heading line
        // is not.
        if (o.genctl && !job.to_text) write_control_file(job);
        if (!o.header || job.to_text) return;
        std::u32string line(std::max<size_t>(4096, static_cast<size_t>(start_[n])), U' ');
        for (size_t j = 0; j < n; ++j)
            overwrite(line, static_cast<size_t>(start_[j] - 1), job.headings[j]);
        job.out->line(rtrim_blanks(from_u32(line)));
    }

    void row(export_job& job, std::vector<export_cell>& cells) override {
        std::u32string line(last_end_, U' ');
        for (size_t j = 0; j < cells.size(); ++j) {
            // append_value adds to its target, so the previous column's text has to go first.
            value_.clear();
            append_value(job, j, cells[j], value_);
            overwrite(line, static_cast<size_t>(start_[j] - 1), value_);
        }
        // Not trimmed, unlike the heading line: each row keeps last_end_ characters, so the
        // positions in the control file hold for short values too.
        job.out->line(from_u32(line));
    }

  private:
    // COLUMN, TYPE, START, LENGTH and END of each column, at positions 1,
    // 35, 50, 60 and 70.
    void write_control_file(const export_job& job) {
        const export_options& o = *job.opts;
        std::u32string head(80, U' ');
        overwrite(head, 0, "COLUMN");
        overwrite(head, 34, "TYPE");
        overwrite(head, 49, "START");
        overwrite(head, 59, "LENGTH");
        overwrite(head, 69, "END");
        std::string text = from_u32(head) + "\r\n";
        for (size_t j = 0; j < job.cols.size(); ++j) {
            const export_column& c = job.cols[j];
            std::u32string line(80, U' ');
            overwrite(line, 0, left_chars(job.headings[j], 34));
            // 14 characters from position 34 leave one blank before START at 49.
            overwrite(line, 34, left_chars(get_type_text(c.type_name, c.col_size, c.digits), 14));
            overwrite(line, 49, std::to_string(start_[j]));
            overwrite(line, 59, std::to_string(width_[j]));
            overwrite(line, 69, std::to_string(start_[j] + width_[j] - 1));
            text += trim_blanks(from_u32(line)) + "\r\n";
        }
        std::string err = write_file(o.ctlfile, text, new_file_for::user);
        // A control file that cannot be written ends the export with an exception, before any row
        // is out.
        if (!err.empty()) throw export_write_error(err);
    }

    std::vector<std::int64_t> width_, start_;
    size_t last_end_ = 0;
    std::string value_;
};

}  // namespace

// Returns true only when text was really lost, which is what values_cut counts. The size in bytes
// is a quick first test; two accented letters of two bytes each pass it with max_len 3, yet
// left_chars keeps both and the result is false. A max_len of 0 or less means no limit.
bool cut_to_max_len(std::string& value, std::int32_t max_len) {
    if (max_len <= 0 || value.size() <= static_cast<size_t>(max_len)) return false;
    const size_t bytes = value.size();
    value = left_chars(value, static_cast<size_t>(max_len));
    return value.size() < bytes;
}

void rtrim_in_place(std::string& value) {
    size_t end = value.find_last_not_of(' ');
    // A value of blanks only becomes empty; tabs and line breaks are not trimmed.
    value.erase(end == std::string::npos ? 0 : end + 1);
}

std::vector<std::string> text_lines(const std::string& text, const std::string& brk) {
    // A form with its own line break gets the whole text as one entry; only an empty brk leads to
    // the split below.
    if (!brk.empty()) return {replace_all(text, "<cr>", brk)};
    std::vector<std::string> lines;
    size_t pos = 0;
    // At most 100 lines come back, and text after the hundredth marker is left out. An empty text
    // still gives one empty line.
    while (lines.size() < 100) {
        size_t cut = text.find("<cr>", pos);
        lines.push_back(text.substr(pos, cut == std::string::npos ? cut : cut - pos));
        if (cut == std::string::npos) break;
        pos = cut + 4;
    }
    return lines;
}

std::unique_ptr<export_form> make_delimited_form() {
    return std::make_unique<delimited_form>();
}
std::unique_ptr<export_form> make_fixed_form() {
    return std::make_unique<fixed_form>();
}

}  // namespace vyx
