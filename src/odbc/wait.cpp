#include "odbc/wait.h"

#include <sqlext.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "core/conn_table.h"
#include "core/errors.h"
#include "core/host.h"
#include "core/state.h"
#include "core/text_helpers.h"
#include "odbc/odbc_hooks.h"
#include "odbc/odbc_state.h"
#include "odbc/odbc_text.h"
#include "odbc/worker.h"

namespace vyx {

namespace {

// Whether run_blocking makes its calls on the calling thread (a
// calls_on_caller lives), and the call there that a stop may cancel.
struct call_on_caller {
    bool on = false;
    std::mutex m;
    std::shared_ptr<cancel_target> target;
    // When the call's last cancel went; none yet while empty.
    std::optional<std::chrono::steady_clock::time_point> cancel_sent;
};

call_on_caller& the_call_on_caller() {
    static call_on_caller call;
    return call;
}

// Names target as the call on the calling thread for the life of a scope
// (nullptr: a call no stop reaches).
class running_on_caller {
  public:
    explicit running_on_caller(std::shared_ptr<cancel_target> target) {
        call_on_caller& call = the_call_on_caller();
        std::lock_guard<std::mutex> lock(call.m);
        call.target = std::move(target);
        call.cancel_sent.reset();
    }
    ~running_on_caller() {
        call_on_caller& call = the_call_on_caller();
        std::lock_guard<std::mutex> lock(call.m);
        call.target.reset();
    }
    running_on_caller(const running_on_caller&) = delete;
    running_on_caller& operator=(const running_on_caller&) = delete;
};

}  // namespace

calls_on_caller::calls_on_caller() : was_on_(the_call_on_caller().on) {
    the_call_on_caller().on = batch_mode;
}

calls_on_caller::~calls_on_caller() {
    the_call_on_caller().on = was_on_;
}

void cancel_call_on_caller() {
    // A cancel that reaches the driver before the call has started there
    // does nothing: it goes again while the call runs, once a second.
    constexpr auto resend_after = std::chrono::seconds(1);
    std::shared_ptr<cancel_target> target;
    {
        call_on_caller& call = the_call_on_caller();
        std::lock_guard<std::mutex> lock(call.m);
        const auto now = std::chrono::steady_clock::now();
        if (!call.target || (call.cancel_sent && now - *call.cancel_sent < resend_after)) return;
        call.cancel_sent = now;
        target = call.target;
    }
    // A target whose statement has detached it sends nothing.
    target->cancel();
}

void wait_step(const wait_ui* ui, cancel_target& target,
               std::chrono::steady_clock::time_point started, const std::string& activity,
               bool watch_abort, const std::function<bool(std::chrono::milliseconds)>& wait_done) {
    (void)activity;
    current_host().pump_events();
    auto elapsed = static_cast<float>(secs_since(started));
    if (elapsed > 2 && ui) {
        if (ui->status)
            current_host().set_status("Processing SQL. Secs=" + format_secs(elapsed) +
                                      (target.requested()
                                           ? " (being cancelled)."
                                           : ". Click on Abort (or hit Esc) to Cancel."));
        if (ui->enable_abort) ui->enable_abort();
    }
    wait_done(std::chrono::milliseconds(elapsed > 5 ? 500 : 100));
    // One cancel request a statement: the target keeps that it was asked.
    if (watch_abort && abort_flag && !target.requested()) (void)target.cancel();
}

namespace {

// One wait step, or the caller's own work (statement::while_running) until
// the call ends, with a wait step (its windows, its abort) at least every
// work_step_every while the work goes on.
void wait_with_work(
    statement& st, odbc_detail::worker_call& worker,
    const std::function<void(const std::function<bool(std::chrono::milliseconds)>&)>& step) {
    constexpr auto work_step_every = std::chrono::milliseconds(50);
    constexpr auto soon_wait = std::chrono::milliseconds(2);
    const auto wait_done = [&worker](std::chrono::milliseconds d) { return worker.wait_for(d); };
    if (!st.while_running) {
        step(wait_done);
        return;
    }
    const auto since = std::chrono::steady_clock::now();
    caller_work w = caller_work::more;
    while (w == caller_work::more && !worker.done() &&
           std::chrono::steady_clock::now() - since < work_step_every)
        w = st.while_running();
    if (worker.done()) return;
    if (w == caller_work::more) {
        step([&worker](std::chrono::milliseconds) { return worker.done(); });
        return;
    }
    step([&](std::chrono::milliseconds d) {
        return worker.wait_for(w == caller_work::soon ? std::min(d, soon_wait) : d);
    });
}

}  // namespace

call_result run_blocking(statement& st, const wait_ui* ui, const std::string& activity,
                         abort_mode on_abort, const std::function<SQLRETURN()>& call) {
    call_result result;
    cancel_target& target = *st.target();
    SQLHSTMT h = st.handle();
    const bool watch_abort = on_abort != abort_mode::ignore;
    if (on_abort == abort_mode::cancel) target.set_cancellable(true);
    auto run_call = [&] {
        // A driver working asynchronously answers "still executing".
        SQLRETURN rc = retry_busy(call, std::chrono::milliseconds(10));
        target.set_cancellable(false);
        result.rc = rc;
        if (rc != SQL_SUCCESS && rc != SQL_NO_DATA && rc != SQL_NEED_DATA)
            result.diags = read_diags(SQL_HANDLE_STMT, h);
    };
    if (the_call_on_caller().on && batch_mode && (!ui || !ui->status)) {
        const running_on_caller running(watch_abort ? st.target() : nullptr);
        run_call();
    } else {
        odbc_detail::worker_call worker(run_call);
        // A quick call ends before the windows need to run; the caller's own
        // work starts at once.
        if (st.while_running || !worker.wait_for(std::chrono::milliseconds(5))) {
            while (!worker.done())
                wait_with_work(
                    st, worker,
                    [&](const std::function<bool(std::chrono::milliseconds)>& wait_done) {
                        wait_step(ui, target, st.timing.step_start, activity, watch_abort,
                                  wait_done);
                    });
            // The progress text is about this call only: it goes when the wait ends.
            if (ui && ui->status && secs_since(st.timing.step_start) > 2)
                current_host().set_status("");
        }
    }
    if (on_abort == abort_mode::ignore) return result;
    bool abort_seen = abort_flag || target.requested() || st.cancelled;
    // An abort asked for while the call ran counts whether or not a wait
    // step saw it (a quick call ends before the first): the caller stops as
    // cancelled, keeping what a call that ran to its end did, and never goes
    // on as if nothing had been asked.
    if (abort_seen || is_cancel_diag(result.diags, abort_seen)) st.cancelled = true;
    return result;
}

SQLRETURN retry_busy(const std::function<SQLRETURN()>& call, std::chrono::milliseconds pause,
                     const char* trace_label) {
    SQLRETURN rc = call();
    while (rc == SQL_STILL_EXECUTING) {
        std::this_thread::sleep_for(pause);
        if (trace_label && debug_on) write_debug(trace_label);
        rc = call();
    }
    return rc;
}

void finish_statement(int dbnum, stmt_ptr& stmt, const std::string& caller, bool trace) {
    if (trace && debug_on) {
        std::string h =
            stmt ? std::to_string(reinterpret_cast<std::uintptr_t>(stmt->handle())) : "0";
        write_debug("SQLCleanup", "Stmt=" + h, "Called from=" + caller,
                    "Fetches=" + std::to_string(stmt ? stmt->counts.rows_fetched : 0),
                    "GetData=" + std::to_string(stmt ? stmt->counts.getdata_calls : 0));
        write_debug("SQLCleanup", std::string(20, '-'));
    }
    if (dbnum == 0) return;
    if (odbc_hooks().cancel_hideform) odbc_hooks().cancel_hideform();
    if (stmt) clear_running(dbnum, stmt->running);
    stmt.reset();
}

std::string stmt_sqlstate(int dbnum, statement& st) {
    (void)dbnum;
    diag_list d = read_diags(SQL_HANDLE_STMT, st.handle(), 1);
    return d.empty() ? std::string() : d.front().state.substr(0, 5);
}

}  // namespace vyx
