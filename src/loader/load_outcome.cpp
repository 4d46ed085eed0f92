// The load run: what follows each row (files, stop rules, commits), the
// end of the run and its clean-up.
#include "loader/load_runner.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string_view>

#include "catalog/catalog_state.h"
#include "catalog/colinfo.h"
#include "catalog/primary_key.h"
#include "core/batch_log.h"
#include "core/conn_lookup.h"
#include "core/conn_table.h"
#include "core/errors.h"
#include "core/files.h"
#include "core/host.h"
#include "core/names.h"
#include "core/options.h"
#include "core/phase_timer.h"
#include "core/plural_text.h"
#include "core/state.h"
#include "core/text_basics.h"
#include "core/text_helpers.h"
#include "core/type_text.h"
#include "core/utf8.h"
#include "exec/do_sql.h"
#include "exec/marker_subst.h"
#include "exec/reexec.h"
#include "loader/load_column_spec.h"
#include "loader/load_create.h"
#include "loader/load_files.h"
#include "loader/load_options.h"
#include "loader/load_source.h"
#include "loader/load_spec.h"
#include "loader/load_text.h"
#include "odbc/columns.h"
#include "odbc/fetch.h"
#include "odbc/odbc_state.h"
#include "odbc/parameters.h"
#include "odbc/prepare.h"
#include "odbc/transactions.h"
#include "odbc/wait.h"
#include "sqltext/ident_quote.h"
#include "sqltext/type_list.h"

namespace vyx::load_engine {

// Rounds to two decimals, so 1.239 becomes "1.24".
std::string seconds_text(double secs) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", secs);
    return buf;
}

// Sorts one row's result into success, duplicate or other error. The row is counted and written to
// its file before the stop rules are tested, because stop, fatal and connection_gone leave by
// throwing.
void load_outcome::outcome(const load_row& r, const row_result& res) {
    if (res.ok) {
        if (res.updated) {
            ++pending_updated_;
        } else {
            ++pending_loaded_;
        }
        // The row's text stays in the spool until its commit, so that lose_pending can still move
        // it to the error file after a rollback.
        if (std::string e = spool_row(r, res.updated); !e.empty()) fatal(e);
        return;
    }
    const std::string row_no = "Row=" + std::to_string(r.row) + " ";
    if (res.dup) {
        ++dup_count_;
        if (std::string e = write_row(dups_, r); !e.empty()) fatal(e);
        std::string why = res.error;
        // Cuts bracketed parts out of the server's message: "[A][B]key exists" becomes "[B]key
        // exists", then "key exists". A "[" without a closing "]" ends the loop, which would
        // otherwise find it again forever.
        for (size_t a = why.find('['); a != std::string::npos; a = why.find('[')) {
            const size_t b = why.find(']', a);
            if (b == std::string::npos) break;
            why.erase(a, b - a + 1);
        }
        report(res.word + "error. " + row_no + " duplicate row " + why);
        // The count covers the whole run, not duplicates in a row: with dupcont off and
        // dupstopafter 3, the third duplicate ends the load.
        if (!o_.dupcont && dup_count_ >= o_.dupstopafter)
            stop("duplicate-row ", o_.dupcommit, r.row);
        return;
    }
    // A key that matched no row in update mode is counted as not found and
    // still written, so that no row is lost.
    const bool not_found_only = !t_.insert_phase && res.error.rfind("Row not found", 0) == 0;
    if (!not_found_only) ++other_;
    if (std::string e = write_row(errors_, r); !e.empty()) fatal(e);
    report_row_error(res.word + "error. " + row_no + " error. " + flatten_text(res.error, 200));
    // other_ already includes this row, so the first nine errors are traced and later ones are
    // left out to keep the trace short.
    if (!not_found_only && other_ <= 9 && !o_.imode) trace_error_row(r);
    // By now the row is counted and in the error file, so the early return below loses nothing.
    if (res.lost_connection) {
        if (target_lost_) return;  // the rest of the statement's rows
        target_lost_ = true;
        connection_gone(res.error);
    }
    if (res.severe) {
        // stop settles the open transaction only when user_tran_ is set, so the loader's own
        // transaction has to be rolled back here, with its pending rows sent to the error file.
        if (tran_ && !user_tran_) lose_pending("Rolled back with the row");
        stop("severe ", false, r.row);
    }
    // With errcont at 0 and errstopafter at 20, the twentieth error ends the load. A key that was
    // not found neither counts towards the limit nor triggers it.
    if (!not_found_only && o_.errcont != -1 && other_ >= o_.errstopafter)
        stop("", o_.errcommit, r.row);
}

// Takes a row known to be inserted without a row_result. Like the success branch of outcome, it
// raises only the pending count; loaded_ follows at the commit.
void load_outcome::spool_loaded(const load_row& r) {
    ++pending_loaded_;
    if (std::string e = spool_row(r, false); !e.empty()) fatal(e);
}

void load_outcome::start_transaction() {
    tran_ = true;
    if (user_tran_) report("Transaction started");
}

// A delete with no row after it still needs this commit, hence the test of delete_pending_. Call
// this before end_transaction, which rolls back whatever is still open.
void load_outcome::commit_at_end() {
    if (!tran_) return;
    if (pending_loaded_ + pending_updated_ > 0 || user_tran_ || delete_pending_)
        commit_pending("Error during commit: ");
    if (user_tran_) report_and_trace("Commit issued at end of processing");
}

// Rolls back before changing the transaction mode, so that uncommitted work is not carried into
// the switch. The mode then set follows script_txn_mode_.
void load_outcome::end_transaction() {
    if (!tran_) return;
    (void)do_rollback(t_.dbnum, false, false);
    (void)set_tran_mode(t_.dbnum, script_txn_mode_ ? "ON" : "OFF", false);
    if (user_tran_) report("Transaction terminated");
}

// Appends the statements that add_script has not yet flushed. A failed write is only reported
// here, while in add_script it ends the load.
void load_outcome::write_script() {
    if (script_text_.empty() || !o_.script || !(o_.imode || o_.umode) || script_file_.empty())
        return;
    write_options w;
    w.append = true;
    w.unicode = t_.fetch.unicode;
    if (std::string e = write_file(script_file_, script_text_, new_file_for::user, w); !e.empty())
        report(e);
}

// Goes on to the next file after a failure, so one bad file does not leave the others unfinished.
std::vector<std::string> load_outcome::finish_files() {
    std::vector<std::string> errors;
    for (load_out_file* f : {&dups_, &errors_, &report_})
        if (std::string e = f->finish(); !e.empty()) errors.push_back(std::move(e));
    return errors;
}

// Settles the pending rows in one of three ways: without a transaction they are final at once, in
// the loader's own transaction they are committed on this call, and in a user transaction they
// wait until commitrows is reached.
void load_outcome::commit_rule(std::int32_t row) {
    if (!tran_) {
        loaded_ += pending_loaded_;
        updated_ += pending_updated_;
        pending_loaded_ = pending_updated_ = 0;
        spool_.clear();
        return;
    }
    ++since_commit_;
    if (!user_tran_) {
        // With nothing pending, the rollback in the other branch closes the transaction that a
        // failed row may have left open.
        if (pending_loaded_ + pending_updated_ > 0 || delete_pending_) {
            commit_pending("Error during commit, load terminated: ", row);
        } else {
            (void)do_rollback(t_.dbnum, false, false);
        }
        since_commit_ = 0;
        return;
    }
    // since_commit_ counts calls, failed rows included: with commitrows at 3, the third call since
    // the last commit issues the next one. A value of 0 leaves the commit to commit_at_end.
    if (o_.commitrows != 0 && since_commit_ >= o_.commitrows) {
        commit_pending("Error during commit, load terminated: ", row);
        report_and_trace("Row=" + std::to_string(row) + " " + " Commit issued.");
        since_commit_ = 0;
    }
}

// Moves pending rows into the totals once the server has accepted them. A negative row means that
// rows_read_ becomes the last committed row. On failure it does not return, since both
// connection_gone and fatal throw.
void load_outcome::commit_pending(const std::string& fatal_prefix, std::int32_t row) {
    // Set before the commit is sent, so that a job ended in the middle leaves a note saying the
    // outcome is unknown. The second call, after success, replaces it.
    note_commit_point(true);
    diag_answer said;
    std::string err = do_commit(t_.dbnum, false, false, &said);
    if (!err.empty() && connection_lost(said.sqlstate, err)) connection_gone(err);
    if (!err.empty()) {
        // Sends the rows to the error file and clears the pending counts before fatal composes its
        // totals.
        lose_pending("The commit failed: " + flatten_text(err, 200));
        fatal(fatal_prefix + err);
    }
    // The counts, delete_pending_ and the spool must change together: a row left in the spool
    // would be reported as lost by a later rollback although it is in the table.
    loaded_ += pending_loaded_;
    updated_ += pending_updated_;
    pending_loaded_ = pending_updated_ = 0;
    last_committed_row_ = row < 0 ? rows_read_ : row;
    delete_pending_ = false;
    spool_.clear();
    committed_counts_ = counts();
    note_commit_point(false);
}

// Builds the restart advice for a batch job that is cut short, from the last commit rather than
// the last row read.
void load_outcome::note_commit_point(bool committing) {
    if (!batch_mode || x_.preview()) return;
    const std::string done = std::to_string(last_committed_row_);
    std::string line = "Load into " + o_.tab + ": ";
    if (last_committed_row_ > 0)
        line += "the rows up to Row=" + done + " were committed (" + committed_counts_ + ")";
    else
        line += "no row was committed";
    const std::string sent =
        last_committed_row_ > 0 ? "the rows sent after Row=" + done : std::string("the rows sent");
    const std::string upto = std::to_string(rows_read_);
    if (committing)
        line += "; the commit of " + sent + " up to Row=" + upto +
                " was under way, and whether it took effect is not known";
    else
        line += "; " + sent + " were not committed, and the database rolls them back";
    // After a commit up to row 200 this gives startrow=201. With nothing committed and a startrow
    // of 50, the larger of 1 and 50 keeps it at 50.
    std::string again = "To go on from there, run the LOAD again with startrow=" +
                        std::to_string(std::max(last_committed_row_ + 1, o_.startrow));
    if (committing) again += ": the rows up to Row=" + upto + " may be in the table already";
    set_stop_note({line, again});
}

// Joins the files that were kept into one sentence and gives the others with a message a line of
// their own.
std::vector<std::string> load_outcome::keep_files_on_stop() {
    std::vector<std::string> kept, lines;
    for (load_out_file* f : {&errors_, &dups_, &report_}) {
        load_out_file::kept_file k = f->keep_as_it_stands();
        if (k.kept) {
            kept.push_back(k.text);
        } else if (!k.text.empty()) {
            k.text[0] = 'T';  // "the ..." starts the line
            lines.push_back(k.text);
        }
    }
    if (kept.empty()) return lines;
    // Only the number itself is needed, so a relaxed read is enough; it does not order any other
    // data.
    const std::int32_t ended = rows_ended_.load(std::memory_order_relaxed);
    std::string line =
        "Kept as they stood, with the lines of the rows up to Row=" + std::to_string(ended) + ": ";
    // Three names are joined as "a, b and c", two as "a and b".
    for (size_t k = 0; k < kept.size(); ++k)
        line += (k == 0 ? "" : k + 1 == kept.size() ? " and " : ", ") + kept[k];
    line += "; a LOAD run again replaces them, so keep a copy first";
    lines.insert(lines.begin(), line);
    return lines;
}

// Rolls back first, then drains the spool: each row in it becomes an other error, with a line in
// the error file and one in the report. A write failure is only reported, because fatal calls this
// function and calling it back could recurse.
void load_outcome::lose_pending(const std::string& reason) {
    (void)do_rollback(t_.dbnum, false, false);
    delete_pending_ = false;
    std::string err = spool_.drain([&](std::int32_t row, bool updated, const std::string& text) {
        ++other_;
        std::string e = errors_.write_line(text);
        report_row_error(std::string(updated ? "Update " : "Insert ") +
                         "error. Row=" + std::to_string(row) + "  error. " + reason);
        return e;
    });
    pending_loaded_ = pending_updated_ = 0;
    if (!err.empty()) report(err);
}

// Ends the run by throwing run_end. The transaction is settled before the message is built, so
// that counts() includes what was just committed or lost. A kind of "severe " at row 12 gives
// "Load terminated at row 12 due to severe error."
void load_outcome::stop(const std::string& kind, bool commit, std::int32_t row) {
    std::string note;
    if (tran_ && user_tran_) {
        if (commit) {
            commit_pending("Error during commit, load terminated: ");
            note = "Commit issued.";
        } else {
            lose_pending("Rolled back when the load stopped");
            note = "Rollback issued.";
        }
    }
    // Changed only after the commit above, which takes its last committed row from the earlier
    // value.
    rows_read_ = row;
    const std::string msg = "Load terminated at row " + std::to_string(row) + " due to " + kind +
                            "error. " + note + " " + counts();
    report(msg);
    if (batch_mode) write_batch_log(msg, "");
    throw run_end{msg, msg_icon::error};
}

// The target's connection is gone: the rows sent since the last commit
// were lost with it and go to the error file; the run ends at once, saying
// how far rows were committed.
void load_outcome::connection_gone(const std::string& error) {
    // Keeps fatal from trying a commit on the dead connection.
    target_lost_ = true;
    if (tran_) lose_pending("Transaction lost with the connection");
    since_commit_ = 0;
    const std::string message = "Connection lost: rows up to " +
                                std::to_string(last_committed_row_) + " were committed. " +
                                counts() + ". " + flatten_text(error, 200);
    report("Last committed row: Row=" + std::to_string(last_committed_row_));
    report(message);
    if (batch_mode) write_batch_log(message, "");
    throw run_end{message, msg_icon::error};
}

void load_outcome::fatal(const std::string& message, bool with_counts) {
    // The open transaction is never left to the switch back to automatic
    // commit: it is committed when errcommit asks for it and still can be,
    // else rolled back, and its rows go to the error file.
    // errcommit keeps the rows sent before the failure; a delete (del) with
    // no row after it is rolled back: the load did not start.
    const bool rows_pending = pending_loaded_ + pending_updated_ > 0 || since_commit_ > 0;
    if (tran_ && (rows_pending || delete_pending_)) {
        std::string note = "Rollback issued.";
        bool committed = false;
        // Calls do_commit directly, since commit_pending would come back to fatal on failure. If
        // this commit fails, committed stays false and the rows are handled as lost below.
        if (o_.errcommit && rows_pending && !target_lost_ &&
            do_commit(t_.dbnum, false, false).empty()) {
            delete_pending_ = false;
            loaded_ += pending_loaded_;
            updated_ += pending_updated_;
            pending_loaded_ = pending_updated_ = 0;
            last_committed_row_ = rows_read_;
            spool_.clear();
            note = "Commit issued.";
            committed = true;
        }
        if (!committed) lose_pending("Transaction lost: " + flatten_text(message, 200));
        report(note);
    }
    report("Last committed row: Row=" + std::to_string(last_committed_row_));
    const std::string text =
        with_counts ? message + ". Rows read=" + std::to_string(data_rows_read()) + ". " + counts()
                    : message;
    report(text);
    if (batch_mode) write_batch_log(text, "");
    throw run_end{text, msg_icon::error};
}

// The result is dropped on purpose: fatal reports through here, so a failing report file must not
// raise another fatal error.
void load_outcome::report(const std::string& line) {
    (void)report_.write_line(line);
}

// A row the server refused: the report's line, and in a batch job the
// log's too, so that the server's reason for each row is kept whether or
// not a report file was asked for.
void load_outcome::report_row_error(const std::string& line) {
    report(line);
    if (batch_mode) write_batch_log(line, "");
}

// Accounts for a row that was read but not sent when the load stopped, as an other error with its
// data in the error file.
void load_outcome::leave_unsent(const load_row& r) {
    ++other_;
    if (std::string e = write_row(errors_, r); !e.empty()) fatal(e);
    report_row_error(std::string(t_.insert_phase ? "Insert " : "Update ") +
                     "error. Row=" + std::to_string(r.row) +
                     "  error. Not loaded: the load was stopped before the row went in");
}

void load_outcome::report_and_trace(const std::string& line) {
    report(line);
    write_debug("load_data", line);
}

// The values of a row that failed, with the type and length of each target
// column, for the trace.
void load_outcome::trace_error_row(const load_row& r) {
    if (!debug_on) return;
    std::string text = "Error inserting data. Data is: ";
    for (int i = 1; i <= t_.col_count; ++i) {
        const auto k = static_cast<size_t>(i);
        // A row may hold fewer values than the table has columns; the missing ones are traced as
        // empty text.
        const std::string value = k < r.values.size() ? r.values[k].text : std::string();
        text += std::to_string(i) + ",val=" + flatten_text(value, 50) + ",type=" + t_.types[k] +
                ",len=" + std::to_string(t_.lens[k]) + ";";
    }
    write_debug("load_data", text);
}

// Collects statements, each closed with ";", and appends them to the script file once the text
// passes 1000 characters. Without a script file the whole text stays in memory.
void load_outcome::add_script(const std::string& stmt) {
    script_text_ += (script_text_.empty() ? "" : "\r\n") + stmt + ";";
    if (script_text_.size() <= 1000 || script_file_.empty()) return;
    write_options w;
    w.append = true;
    w.unicode = t_.fetch.unicode;
    if (std::string e = write_file(script_file_, script_text_, new_file_for::user, w); !e.empty())
        fatal(e);
    script_text_.clear();
    script_started_ = true;
}

// Leaves out the heading line of a file or worksheet: 11 rows read with a heading are 10 data
// rows. The test for more than 0 prevents a result of -1 before the first read.
std::int32_t load_outcome::data_rows_read() const {
    const bool heading = (o_.source == "F" || o_.source == "X") && o_.fileheader && rows_read_ > 0;
    return heading ? rows_read_ - 1 : rows_read_;
}

// Pending rows are absent from these totals, so commit or lose them before using the text in a
// final message.
std::string load_outcome::counts() const {
    return load_counts_text(t_.insert_phase, t_.update_phase, loaded_, updated_, dup_count_, other_,
                            not_found_, blanks_);
}

}  // namespace vyx::load_engine
