/*
 * Copies one text column of an executed statement to a file, a line per row. A run binds the
 * column, opens the file, loops over fetch and write, and then settles the outcome in one closing
 * step, which also follows errors caught on the way. The message, the success flag and the aborted
 * mark carry the result to that step, which commits or discards the file. The caller's sequence,
 * or a private one, receives the file, the rows and any failure text.
 */
#include "output/export_fast.h"

#include <sql.h>
#include <sqlext.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "core/encodings.h"
#include "core/errors.h"
#include "core/host.h"
#include "core/phase_timer.h"
#include "core/plural_text.h"
#include "core/state.h"
#include "odbc/diag.h"
#include "odbc/value_text.h"
#include "odbc/wait.h"
#include "output/export_file.h"
#include "output/export_files.h"
#include "output/export_options.h"
#include "platform/system.h"

namespace vyx {

namespace {

using steady = std::chrono::steady_clock;

// Serves a single export: counters, message and flags are set by the initialisers and not reset by
// run, so a second run needs a new object. The call and the source are referred to, not owned.
class fast_export {
  public:
    fast_export(export_call& call, stmt_source& src)
        : call_(call), src_(src), dbnum_(src.dbnum()), h_(src.stmt().handle()) {}

    std::string run() {
        const export_options& o = call_.options;
        seq_.failure.clear();
        seq_.options = call_.options;
        call_.success = false;
        try {
            if (bind() && open_file()) {
                call_.success = true;
                if (call_.abort_button) call_.abort_button(true);
                if (call_.status) call_.status->set_text("Fetching data");
                loop();
            }
        } catch (const export_write_error& e) {
            msg_ = e.what();
            call_.success = false;
        } catch (const std::exception& e) {
            report_error("get_data_file_fast", e);
            msg_ = "Error exporting data to file " + o.file + " " + e.what();
            seq_.confirmed = false;
            call_.success = false;
        }
        return finish();
    }

  private:
    bool bind() {
        // The statement's own column records are reset to match SQL_UNBIND below, which drops
        // every binding in the driver; otherwise they would describe buffers no longer filled.
        for (column_binding& c : src_.stmt().cols) {
            c.cls.clear();
            c.kind = col_kind::unbound;
        }
        SQLFreeStmt(h_, SQL_UNBIND);
        // The size passed includes the terminating zero: 20000 bytes hold at most 19999 of text.
        // ind_ receives the value's length or the NULL mark at each fetch.
        SQLRETURN rc = src_.stmt().bind_col(1, SQL_C_CHAR, buf_.data(),
                                            static_cast<SQLLEN>(buf_.size()), &ind_);
        if (SQL_SUCCEEDED(rc)) return true;
        msg_ = SqlErrMsg(dbnum_, h_, "SQLBind3", false, nullptr, &src_.stmt().diag);
        if (msg_.empty()) msg_ = "Unable to bind the first column";
        return false;
    }

    bool open_file() {
        const export_options& o = call_.options;
        if (debug_on)
            write_debug("get_data_file_fast", std::to_string(dbnum_), o.delim, o.file,
                        std::to_string(call_.row_count));
        file_name_ = o.file;
        seq_.last_file = file_name_;
        int err = 0;
        const std::string refused = file_.open(file_name_, o.filemode_append, err);
        opened_ = refused.empty();
        if (opened_) return true;
        msg_ = err == 0 ? refused
                        : "Cannot write to file " + file_name_ + "\r\n" + platform::errno_text(err);
        return false;
    }

    // Gets the next row in one of three ways: the row already pending on the statement, the first
    // fetch through run_blocking, or a plain SQLFetch for the rest. Only the last two fill the
    // bound buffer.
    SQLRETURN fetch() {
        SQLRETURN rc;
        statement& st = src_.stmt();
        fetched_ahead_ = false;
        if (st.row_pending) {
            // The first row was fetched before the buffer was bound (the
            // statement typed its columns by it): its value is read whole.
            st.row_pending = false;
            rc = st.pending_rc;
            fetched_ahead_ = SQL_SUCCEEDED(rc) && read_whole(long_value_);
        } else if (!st.first_fetch_done) {
            call_result r = run_blocking(st, src_.ui(), "fetching first row",
                                         st.sqlite_driver ? abort_mode::cancel : abort_mode::note,
                                         [h = h_] { return SQLFetch(h); });
            st.first_fetch_done = true;
            rc = r.rc;
        } else {
            rc = SQLFetch(h_);
        }
        ++st.counts.rows_fetched;
        return rc;
    }

    // The whole value of a row whose text did not fit the buffer; false
    // when the driver cannot read a bound column again.
    bool read_whole(std::string& out) {
        out.clear();
        std::vector<char> chunk(65536);
        // A chunk of 65536 bytes gives 65535 of text and a zero. A value of 150000 bytes thus
        // arrives as 65535, 65535 and 18930 bytes, the last call ending the loop.
        for (;;) {
            SQLLEN got = 0;
            SQLRETURN rc = SQLGetData(h_, 1, SQL_C_CHAR, chunk.data(),
                                      static_cast<SQLLEN>(chunk.size()), &got);
            if (rc == SQL_NO_DATA) return true;
            if (!SQL_SUCCEEDED(rc)) return false;
            if (got == SQL_NULL_DATA) return true;
            // The info code alone does not prove a cut, as other warnings use it too; the reported
            // length must also be unknown or reach the chunk size, where the zero takes the last
            // byte.
            bool more = rc == SQL_SUCCESS_WITH_INFO &&
                        (got == SQL_NO_TOTAL || got >= static_cast<SQLLEN>(chunk.size()));
            size_t n = more ? chunk.size() - 1 : static_cast<size_t>(got);
            out.append(chunk.data(), n);
            if (!more) return true;
        }
    }

    // SQLite's line column read whole (read_sqlite_reals_whole) gives a
    // text holding a NUL, a text that begins with the byte 1, a blob, an
    // integer and a REAL marked, but for those of its usual class: the file
    // gets the value (a blob as its hexadecimal digits, a REAL as its
    // shortest exact text).
    bool marked_line() const { return src_.stmt().values_marked(1); }

    void write_row() {
        // NULL and an empty text both leave this empty and give a blank line in the file.
        std::string_view value;
        // The row fetched ahead came before the binding, so buf_ and ind_ say nothing about it.
        if (fetched_ahead_) {
            value = long_value_;
        } else if (ind_ > 0 && (ind_ == SQL_NO_TOTAL || ind_ > fast_buffer_chars)) {
            if (read_whole(long_value_)) {
                value = long_value_;
            } else {
                value = {buf_.data(), static_cast<size_t>(fast_buffer_chars)};
                ++cut_rows_;
            }
        } else if (ind_ > 0) {
            value = {buf_.data(), static_cast<size_t>(ind_)};
        }
        const sqlite_marked usual = src_.stmt().unmarked_class(1);
        if (!value.empty() && (value[0] == '\x01' || usual != sqlite_marked::text) &&
            marked_line()) {
            // The mark is taken off in a copy, which is a member because value still views it
            // after this block.
            unmarked_ = value;
            const sqlite_marked what = sqlite_marked_value(unmarked_, nullptr, usual);
            if (what == sqlite_marked::blob) unmarked_ = str_to_hex(unmarked_);
            if (what == sqlite_marked::real) sqlite_exact_real_text(unmarked_);
            value = unmarked_;
        }
        file_.write(value);
        file_.write("\r\n");
        ++rows_;
        if (std::vector<std::string>* last = src_.last_row()) {
            // Element 1 is the first column. NULL is kept here as the null text although the file
            // got a blank line.
            last->resize(2);
            if (ind_ == SQL_NULL_DATA && !fetched_ahead_)
                (*last)[1] = src_.options().null_text;
            else
                (*last)[1].assign(value);
        }
    }

    void progress() {
        if (rows_ % 100 == 0) current_host().pump_events();
        if (rows_ % 1000 != 0 || !call_.status) return;
        // Whole seconds, with 0 taken as 1 for the rate: 1000 rows in 0.4 seconds show as 1000
        // rows/sec, 5000 rows in 2.7 seconds as 2500.
        auto secs = static_cast<std::int64_t>(secs_since(start_));
        std::int32_t limit = call_.options.maxrows;
        call_.status->set_text(
            "Fetching data. " + std::to_string(rows_) + " rows processed so far (" +
            std::to_string(secs) + " secs, " + std::to_string(rows_ / (secs == 0 ? 1 : secs)) +
            " rows/sec). Limit=" + (limit == 0 ? "none" : std::to_string(limit)));
    }

    void loop() {
        const std::int64_t limit = call_.options.maxrows;
        for (;;) {
            SQLRETURN rc = fetch();
            if (src_.stmt().cancelled || rc == SQL_NO_DATA) break;
            diag_answer& diag = src_.stmt().diag;
            if (rc == SQL_SUCCESS_WITH_INFO)
                collect_statement_warnings(dbnum_, h_, "SQLFetch3", diag);
            if (!SQL_SUCCEEDED(rc)) {
                msg_ = SqlErrMsg(dbnum_, h_, "SQLFetch3", false, nullptr, &diag);
                // This state is handled as an abort, keeping the rows written; another fetch error
                // leaves its text in msg_, which is how the code after the loop knows of it.
                if (sqlstate_is(diag.sqlstate, "S1010")) return abort_ending();
                break;
            }
            // The row just fetched is dropped on an abort, so rows_ counts exactly the lines
            // written.
            if (abort_flag) return abort_ending();
            write_row();
            progress();
            // Tested after the write, so a limit of 10 ends without an eleventh fetch; 0 means no
            // limit. The abort is looked at again because progress may have run the message loop.
            if (abort_flag || (limit != 0 && rows_ >= limit)) break;
        }
        if (!msg_.empty()) {
            call_.success = false;
        } else if (abort_flag) {
            return abort_ending();
        } else {
            msg_ = plural_text("row", rows_) + " written to " + file_name_;
        }
        if (call_.status) call_.status->set_text(msg_);
        // Also set after a fetch error, so that file_msg gets as far as showing the failure text.
        seq_.confirmed = true;
    }

    // Marks the run as unsuccessful but aborted, the pair by which finish commits the rows instead
    // of discarding them. The flag is cleared so that it does not stop the next export.
    void abort_ending() {
        abort_flag = false;
        aborted_ = true;
        msg_ = "Export aborted after writing " + plural_text("row", rows_) + " to " + file_name_;
        call_.success = false;
        if (call_.status) call_.status->set_text("");
    }

    // Order matters: the file is settled before the time is taken, so the seconds include the
    // commit, and the failure text is copied only after the rate and notes have been added.
    std::string finish() {
        if (debug_on)
            write_debug("Export timing info: Elapsed=" + std::to_string(secs_since(start_)),
                        "Prepare=" + std::to_string(src_.stmt().timing.exec_secs),
                        "Fetch=" + std::to_string(src_.stmt().timing.fetch_call_secs));
        if (call_.abort_button) call_.abort_button(false);
        abort_flag = false;
        // Only a whole export, or the rows before an abort, reach the file;
        // a run stopped by an exit signal leaves the file as it was.
        bool failed = !call_.success && !aborted_;
        if (platform::stop_signal() != 0 && !failed) {
            failed = true;
            call_.success = false;
            msg_ = "Export stopped by " + platform::signal_name(platform::stop_signal()) +
                   " after fetching " + plural_text("row", rows_) + ": " + file_name_ +
                   " was not changed";
        }
        bool written = false;
        try {
            if (failed) {
                file_.discard();
            } else {
                file_.commit();
                // Reached only if commit did not throw, so the sequence does not record rows whose
                // commit failed.
                written = opened_;
            }
        } catch (const export_write_error& e) {
            msg_ = e.what();
            call_.success = false;
            failed = true;
        }
        call_.secs = secs_since(start_);
        // A time of 0 counts as 0.1 seconds: 500 rows then give 5000 rows/sec, and 680 rows in 2
        // seconds give 340.
        if (rows_ > 0) {
            double secs = call_.secs <= 0 ? 0.1 : call_.secs;
            msg_ += " (" + std::to_string(static_cast<std::int64_t>(rows_ / secs)) + " rows/sec)";
        }
        if (cut_rows_ > 0)
            msg_ += "\r\nNote: " + plural_text("row", cut_rows_) + " cut to " +
                    std::to_string(fast_buffer_chars) +
                    " bytes: the driver could not return the rest of the value";
        if (failed && opened_)
            msg_ += "\r\nExport incomplete: " + std::to_string(rows_) +
                    (rows_ == 1 ? " row" : " rows") + " written before the error; " + file_name_ +
                    " was not changed";
        if (!call_.success) seq_.failure = msg_;
        // The fast path starts a sequence of its own.
        seq_.series = 1;
        seq_.files.clear();
        seq_.rows = written ? static_cast<std::int32_t>(rows_) : 0;
        if (written) seq_.add_file_rows(file_name_, rows_);
        return msg_;
    }

    export_call& call_;
    stmt_source& src_;
    int dbnum_;
    SQLHSTMT h_;
    std::vector<char> buf_ = std::vector<char>(fast_buffer_chars + 1, '\0');
    SQLLEN ind_ = 0;
    std::string long_value_;
    std::string unmarked_;  // the last line given without its mark
    // The current row is the one fetched ahead; its value is long_value_.
    bool fetched_ahead_ = false;
    export_file file_;
    steady::time_point start_ = src_.timed_from();
    std::string file_name_;  // the file written: the option's, or the run's own
    std::int64_t rows_ = 0, cut_rows_ = 0;
    bool opened_ = false, aborted_ = false;
    // The export's message: the end, abort or error text.
    std::string msg_;
    // The caller's sequence the export joins, or one of its own.
    export_sequence lone_;
    // Its initialiser reads call_, so it must stay declared after it.
    export_sequence& seq_ = call_.sequence ? *call_.sequence : lone_;
};

}  // namespace

std::string get_data_file_fast(export_call& call, stmt_source& source) {
    fast_export fast(call, source);
    return fast.run();
}

}  // namespace vyx
