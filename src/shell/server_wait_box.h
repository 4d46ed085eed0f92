#pragma once
// A small window that shows while a sign-on started without the sign-on
// window (the automatic connections at start-up) waits for its server,
// with a Cancel button: the sign-on asks cancelled() between its waits
// (do_conn_args::cancelled), as the sign-on window's Cancel is asked, so a
// server that does not answer holds the start-up only until the user
// cancels or the login timeout ends the wait. It shows once the wait has
// gone on for a moment (a server that answers at once shows none), and the
// window that was active before is active again when it goes.
//
// UI thread only.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <string>

class QProgressDialog;

namespace vyx {

class server_wait_box {
  public:
    // text: what is awaited ("Connecting to Sales...").
    server_wait_box(QWidget* parent, const std::string& text);
    ~server_wait_box();
    server_wait_box(const server_wait_box&) = delete;
    server_wait_box& operator=(const server_wait_box&) = delete;

    // Whether Cancel was pressed (or the window closed); for
    // do_conn_args::cancelled while the box lives.
    std::function<bool()> cancelled() const;

  private:
    // The window that had the keys before the box took them: it gets them
    // back when the box goes.
    QPointer<QWidget> before_;
    QProgressDialog* box_;
};

}  // namespace vyx
