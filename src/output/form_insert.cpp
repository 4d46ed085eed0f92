// The INSERT form: one statement per row in the connection's SQL, lines
// kept under the maximum length, and for values kept in files the
// parameter directives that a later script run uses to send them. The
// directives of a row stand before its statement, so a wrapped statement
// stays one piece of SQL.
#include <string>
#include <vector>

#include "core/conn_table.h"
#include "core/options.h"
#include "core/text_basics.h"
#include "core/text_helpers.h"
#include "core/utf8.h"
#include "odbc/exact_values.h"
#include "odbc/session_zone.h"
#include "output/export_forms.h"
#include "output/markup_text.h"
#include "output/spec_text.h"
#include "sqltext/ident_quote.h"
#include "sqltext/sql_literals.h"
#include "sqltext/sqlite_reals.h"

namespace vyx {

namespace {

class insert_form : public export_form {
  public:
    void head(export_job& job) override {
        const export_options& o = *job.opts;
        terminator_ = o.insert_delim;
        if (iequals(terminator_, "go") || terminator_ == "/") terminator_ = "\r\n" + terminator_;
        // The table as the loader names it: a reserved word or an odd name
        // quoted for the connection, the letter case left to the DBMS.
        std::string head =
            "Insert into " + quote_typed_table(user_naming_rules(), job.dbnum, job.insert_tab);
        // The head is cut only after the commas that part its column names:
        // a comma inside a quoted table or column name is part of the name.
        std::vector<size_t> cuts;
        if (o.isrtcols) {
            // The user's column names are names: each quoted where it
            // needs it, the letter case left to the DBMS.
            std::vector<std::string> names;
            for (const std::string& n : spec_text::name_items(o.colnames))
                names.push_back(quote_name(user_naming_rules(), job.dbnum, n, true));
            if (o.colnames.empty())
                for (const export_column& c : job.cols)
                    names.push_back(quote_name(user_naming_rules(), job.dbnum, c.name));
            head += " (";
            for (size_t k = 0; k < names.size(); ++k) {
                if (k > 0) {
                    cuts.push_back(char_count(head));
                    head += ", ";
                }
                head += names[k];
            }
            head += ")";
        }
        head += " values(";
        cut_head(head, cuts, o.maxlen);
        // MariaDB's TIMESTAMP values were read in this zone: the client that
        // runs the script stores them in it, whatever its own zone is, as a
        // dump of mariadb-dump does.
        if (!job.time_zone.empty()) job.out->line(set_time_zone_sql(job.time_zone) + terminator_);
    }

    void row(export_job& job, std::vector<export_cell>& cells) override {
        const export_options& o = *job.opts;
        values_.resize(cells.size());
        int parmno = 0;
        for (size_t j = 0; j < cells.size(); ++j) {
            export_cell& c = cells[j];
            if (c.null) {
                values_[j] = c.text;
            } else if (c.literal) {
                // SQLite's literal of a REAL it reads from no decimal text is
                // written as a product it reads exactly.
                std::string exact = sqlite_exact_literal(c.text);
                values_[j] = exact.empty() ? c.text : std::move(exact);
            } else if (is_file_marker(c.text)) {
                job.out->line("--vyx parms,parmno=" + std::to_string(++parmno) +
                              ",value=" + spec_text::quote_value(c.text));
                values_[j] = "?";
            } else {
                values_[j] = literal(job, j, c.text);
            }
            rtrim_in_place(values_[j]);
        }
        for (size_t p = 0; p + 1 < parts_.size(); ++p) job.out->line(parts_[p]);
        std::string line = parts_.back();
        for (size_t j = 0; j < values_.size(); ++j) {
            const std::string& v = values_[j];
            if (o.maxlen >= 1 &&
                char_count(line) + char_count(v) + 1 > static_cast<size_t>(o.maxlen)) {
                job.out->line(line);
                line.clear();
            }
            if (j > 0) line += ", ";
            line += v;
        }
        job.out->line(line + ")" + terminator_);
    }

  private:
    // The statement head cut after the commas at cuts (character positions)
    // so that its lines stay within max_len characters where a comma allows.
    void cut_head(const std::string& head, const std::vector<size_t>& cuts, std::int32_t max_len) {
        parts_.clear();
        const std::u32string text = to_u32(head);
        const size_t m = max_len >= 1 ? static_cast<size_t>(max_len) : 0;
        size_t from = 0;
        while (m > 0 && text.size() - from >= m) {
            size_t cut = std::string::npos;
            for (size_t c : cuts)
                if (c >= from && c - from <= m - 1) cut = c;
            if (cut == std::string::npos) break;
            parts_.push_back(from_u32(text.substr(from, cut + 1 - from)));
            from = cut + 1;
        }
        parts_.push_back(from_u32(text.substr(from)));
    }

    // The literal of a value. A statement's values come as the fetch gives
    // them (binary values as hexadecimal digits) and a grid's cells as the
    // user sees them; both take the literals a script for any client takes
    // (script_literal): a word in a date column is that text, never the
    // session's clock. A grid's binary cell is in the display form (the
    // connection's prefix), which the binary literal reads; one that reads
    // like the words for NULL or an empty string is those characters.
    std::string literal(const export_job& job, size_t j, std::string value) const {
        const export_options& o = *job.opts;
        const export_column& c = job.cols[j];
        // A statement's value is written as the database holds it (a text
        // of one blank is not the empty text); the option that removes
        // trailing blanks holds for a grid's cells, which are what it shows.
        if (job.rtrim && !job.from_query) rtrim_in_place(value);
        char cls = job.classes[j];
        // Numbers went out with the machine's decimal comma.
        if (cls == 'N') value = replace_all(value, ",", ".");
        bool oracle = valid_dbnum(job.dbnum) && conns[job.dbnum].dbms_type == "O";
        const bool to_date = oracle && o.todate && c.sql_type == 11;
        if (c.read == exact_read::bits) return bit_string_literal(job.dbnum, value);
        if (!job.from_query && cls == 'B') {
            if (is_null_text(value) || value == "(blank)")
                return fetched_literal(job.dbnum, value, c.sql_type, "", to_date);
            return get_sql_literal(job.dbnum, value, c.sql_type, 0, to_date, false);
        }
        // The script may be run by another DBMS's client.
        return script_literal(job.dbnum, value, c.sql_type, to_date);
    }

    std::string terminator_;
    std::vector<std::string> parts_;
    std::vector<std::string> values_;
};

}  // namespace

std::unique_ptr<export_form> make_insert_form() {
    return std::make_unique<insert_form>();
}

}  // namespace vyx
