#include "connect/driver_connect.h"

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "connect/conn_string.h"
#include "core/host.h"
#include "core/secret_wipe.h"
#include "core/settings.h"
#include "core/text_basics.h"
#include "odbc/wide_text.h"

namespace vyx {
namespace {

constexpr int default_login_timeout = 30;
constexpr int longest_login_timeout = 3600;
constexpr SQLSMALLINT out_conn_len = 500;
// How often the waiting thread lets the windows run and asks for a cancel.
constexpr auto wait_slice = std::chrono::milliseconds(50);

// One SQLDriverConnect, shared by the thread that makes it and the thread
// that waits for it; whichever lets go of it last frees it.
struct pending_connect {
    std::mutex m;
    std::condition_variable ended_cv;
    bool ended = false;  // the driver has returned (under m)
    bool left = false;   // the waiting side has gone (under m)
    odbc_handle h = nullptr;
    void* hwnd = nullptr;
    SQLUSMALLINT completion = SQL_DRIVER_NOPROMPT;
    std::u16string in, out;  // both may hold the password
    SQLSMALLINT out_len = 0;
    SQLRETURN rc = SQL_ERROR;

    ~pending_connect() {
        wipe_secret(in);
        wipe_secret(out);
    }

    // Runs on the connecting thread.
    void run() {
        out.assign(out_conn_len, u'\0');
        const SQLRETURN r = SQLDriverConnectW(
            h, reinterpret_cast<SQLHWND>(hwnd), reinterpret_cast<SQLWCHAR*>(in.data()),
            static_cast<SQLSMALLINT>(in.size()), reinterpret_cast<SQLWCHAR*>(out.data()),
            out_conn_len, &out_len, completion);
        wipe_secret(in);
        bool abandoned = false;
        {
            std::lock_guard<std::mutex> lock(m);
            rc = r;
            ended = true;
            abandoned = left;
        }
        if (!abandoned) {
            ended_cv.notify_all();
            return;
        }
        // Nobody waits any more: a late success is undone at once, so the
        // server keeps no session of it.
        if (SQL_SUCCEEDED(r)) SQLDisconnect(h);
        SQLFreeHandle(SQL_HANDLE_DBC, h);
    }
};

// Marks the calling thread as waiting for a sign-on while it lives.
class waiting_mark {
  public:
    waiting_mark() : taken_(!waiting_) { waiting_ = true; }
    ~waiting_mark() {
        if (taken_) waiting_ = false;
    }
    waiting_mark(const waiting_mark&) = delete;
    waiting_mark& operator=(const waiting_mark&) = delete;
    bool taken() const { return taken_; }

  private:
    static thread_local bool waiting_;
    bool taken_;
};

thread_local bool waiting_mark::waiting_ = false;

std::string completed_string(const pending_connect& p) {
    const auto n =
        std::min<size_t>(p.out.size(), static_cast<size_t>(std::max<SQLSMALLINT>(p.out_len, 0)));
    return odbc_detail::from_utf16(p.out.substr(0, std::min(n, p.out.find(u'\0'))));
}

// The first attribute among keys the connection string gives, else the
// data source gives.
std::string attribute_of(const std::string& conn_str,
                         const std::function<std::string(const std::string&)>& dsn_value,
                         std::initializer_list<const char*> keys) {
    for (const char* key : keys)
        if (std::string v = trim(conn_attr_value(conn_str, key)); !v.empty()) return v;
    if (!dsn_value) return "";
    for (const char* key : keys)
        if (std::string v = trim(dsn_value(key)); !v.empty()) return v;
    return "";
}

}  // namespace

int login_timeout_seconds() {
    const std::string text = trim(Get_Setting(app_name, "Settings", "LoginTimeout",
                                              std::to_string(default_login_timeout), true));
    if (text.empty() || text.size() > 4 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return default_login_timeout;
    const int seconds = std::stoi(text);
    return seconds >= 1 && seconds <= longest_login_timeout ? seconds : default_login_timeout;
}

connect_outcome connect_within(dbc_guard& dbc, const std::string& conn_str,
                               std::uint16_t completion, void* hwnd, const connect_wait& wait) {
    connect_outcome result;
    const waiting_mark mark;
    if (!mark.taken()) {
        result.end = connect_end::busy;
        return result;
    }
    const int timeout_s = std::max(1, wait.timeout_s);
    // The driver's own limit, for the drivers that keep it; its result is
    // not checked (the wait below holds for every driver).
    SQLSetConnectAttrW(dbc.get(), SQL_ATTR_LOGIN_TIMEOUT,
                       reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(timeout_s)), 0);

    auto p = std::make_shared<pending_connect>();
    p->h = dbc.get();
    p->hwnd = hwnd;
    p->completion = completion;
    p->in = odbc_detail::to_utf16(conn_str);
    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + std::chrono::seconds(timeout_s);
    std::thread([p] { p->run(); }).detach();

    std::unique_lock<std::mutex> lock(p->m);
    while (!p->ended) {
        const bool cancelled = wait.cancelled && wait.cancelled();
        if (cancelled || std::chrono::steady_clock::now() >= deadline) {
            p->left = true;
            (void)dbc.release();
            result.handle_kept = false;
            result.end = cancelled ? connect_end::cancelled : connect_end::timed_out;
            return result;
        }
        p->ended_cv.wait_until(lock,
                               std::min(std::chrono::steady_clock::now() + wait_slice, deadline));
        if (p->ended) break;
        lock.unlock();
        current_host().pump_events();
        lock.lock();
    }
    lock.unlock();
    result.rc = p->rc;
    // A cancel asked while the driver was returning (the windows ran in
    // between) still ends the sign-on: a connection made regardless is
    // closed at once, never used.
    if (wait.cancelled && wait.cancelled()) {
        if (SQL_SUCCEEDED(p->rc)) SQLDisconnect(dbc.get());
        result.end = connect_end::cancelled;
        return result;
    }
    if (SQL_SUCCEEDED(p->rc)) {
        dbc.set_connected();
        result.end = connect_end::connected;
        result.out_conn = completed_string(*p);
    } else if (p->rc == SQL_NO_DATA) {
        result.end = connect_end::no_data;
    } else {
        // psqlODBC ends by itself when the login timeout has passed, as
        // libpq counts it: never under 2 seconds, and in whole seconds of
        // the clock (so up to a second early). An error sooner is the
        // server's or the driver's answer.
        const auto earliest_give_up = std::chrono::seconds(std::max(timeout_s, 2) - 1);
        result.end = std::chrono::steady_clock::now() - start > earliest_give_up
                         ? connect_end::timed_out
                         : connect_end::refused;
    }
    return result;
}

std::string server_of(const std::string& conn_str,
                      const std::function<std::string(const std::string&)>& dsn_value) {
    const std::string host =
        attribute_of(conn_str, dsn_value, {"SERVER", "SERVERNAME", "HOST", "HOSTNAME"});
    if (host.empty()) return "";
    const std::string port = attribute_of(conn_str, dsn_value, {"PORT"});
    return port.empty() ? host : host + ":" + port;
}

std::string no_answer_text(const std::string& server, const std::string& source, int seconds) {
    std::string who = "The database server";
    if (!server.empty()) who += " at " + server;
    if (!source.empty())
        who += server.empty() ? " of data source " + source : " (data source " + source + ")";
    return who + " did not answer within " + std::to_string(seconds) + " s.\r\n" +
           "Check that the server is running and answers on that address (or ask its "
           "administrator), then sign on again.";
}

}  // namespace vyx
