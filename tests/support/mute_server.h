#pragma once
// A server on loopback that takes every connection and never finishes the
// database's greeting: it writes the bytes it was given (none, or the first
// part of a greeting) and then says nothing more. Each connection is closed
// after the time given, or when the object goes, so a client that waits for
// ever gets its answer in the end and a test fails rather than hangs.
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace vyx::test {

class mute_server {
  public:
    explicit mute_server(std::string first_bytes = "",
                         std::chrono::seconds hold = std::chrono::seconds(60));
    ~mute_server();
    mute_server(const mute_server&) = delete;
    mute_server& operator=(const mute_server&) = delete;

    int port() const { return port_; }
    // The connections taken so far.
    int accepted() const { return accepted_; }

  private:
    void serve();

    std::string first_bytes_;
    std::chrono::seconds hold_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<int> accepted_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// A server on loopback that answers late: each connection it takes is
// joined to the real server on target_port only after the delay, and then
// carries the bytes both ways until either side closes.
class late_proxy {
  public:
    late_proxy(int target_port, std::chrono::milliseconds delay);
    ~late_proxy();
    late_proxy(const late_proxy&) = delete;
    late_proxy& operator=(const late_proxy&) = delete;

    int port() const { return port_; }
    // The connections whose relay has ended (either side closed).
    int finished() const { return finished_; }

  private:
    void serve();
    void relay(int client);

    int target_port_;
    std::chrono::milliseconds delay_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<int> finished_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// A loopback port on which nothing listens (a connection to it is refused).
int closed_loopback_port();

// The first bytes of a MariaDB server's greeting (the packet header and the
// start of the protocol version and server version).
inline const std::string mariadb_half_greeting = std::string(
    "\x4a\x00\x00\x00\x0a"
    "10.",
    8);
// The first bytes of a PostgreSQL server's answer to the startup message
// (an authentication request cut after its type).
inline const std::string pg_half_answer = std::string("R\x00\x00", 3);

}  // namespace vyx::test
