#pragma once
// Connection-level ODBC calls of the sign-on: the connection handle, the
// driver's answers to SQLGetInfo and SQLGetFunctions. Statements go through
// the ODBC statement layer (src/odbc).
//
// UI thread only.
#include <cstdint>
#include <string>

#include "core/conn_table.h"

namespace vyx {

// Owns a connection handle until it is released into a connection slot:
// disconnects (when connected) and frees it otherwise.
class dbc_guard {
  public:
    dbc_guard() = default;
    explicit dbc_guard(odbc_handle h) : h_(h) {}
    ~dbc_guard();
    dbc_guard(const dbc_guard&) = delete;
    dbc_guard& operator=(const dbc_guard&) = delete;

    odbc_handle get() const { return h_; }
    void set_connected() { connected_ = true; }
    odbc_handle release();

  private:
    odbc_handle h_ = nullptr;
    bool connected_ = false;
};

// A text answer of SQLGetInfo; "" when the call fails.
std::string get_info_text(odbc_handle hdbc, std::uint16_t info);
// A 16-bit or 32-bit answer; 0 when the call fails.
std::uint16_t get_info_u16(odbc_handle hdbc, std::uint16_t info);
std::uint32_t get_info_u32(odbc_handle hdbc, std::uint16_t info);
// SQLGetFunctions answered 1 for the function.
bool has_function(odbc_handle hdbc, std::uint16_t function);

// Disconnects and frees a connection handle; the error text of a failed
// disconnect (the handle is then kept, as the caller may retry), else "".
std::string disconnect_handle(odbc_handle hdbc);

// Switches the driver manager's trace off for its lifetime when asked and
// the trace is on (the trace is process-wide), and back on at its end.
class trace_pause {
  public:
    explicit trace_pause(bool wanted);
    ~trace_pause();
    trace_pause(const trace_pause&) = delete;
    trace_pause& operator=(const trace_pause&) = delete;

  private:
    bool paused_ = false;
};

}  // namespace vyx
