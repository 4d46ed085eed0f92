/*
 * Two small TCP servers on loopback, each driven by a background thread that its constructor
 * starts and its destructor stops and joins. Both look for new connections in waits of at most 50
 * ms, so the stop flag is read again even when no client comes. One server sends its opening bytes
 * and holds the connection silent until a deadline; the other gives each connection its own relay
 * thread, which waits out a delay, connects to the target port and copies bytes both ways.
 */
#include "support/mute_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

namespace vyx::test {
namespace {

// A listening socket on a free loopback port; throws when there is none.
int loopback_listener(int& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    // The port in addr is still 0 here, so bind lets the system choose a free one; getsockname
    // then writes the chosen number back into addr.
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(fd, 16) != 0 || ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        throw std::runtime_error("no loopback socket for a test server");
    port = ntohs(addr.sin_port);
    return fd;
}

// The next connection within 50 ms, or -1.
int accept_for_a_while(int listener) {
    pollfd p{listener, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) return -1;
    return ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
}

}  // namespace

int closed_loopback_port() {
    int port = 0;
    ::close(loopback_listener(port));
    return port;
}

mute_server::mute_server(std::string first_bytes, std::chrono::seconds hold)
    : first_bytes_(std::move(first_bytes)), hold_(hold) {
    // Listening starts before the thread does, so port() is valid and clients can connect as soon
    // as the constructor returns.
    listener_ = loopback_listener(port_);
    thread_ = std::thread([this] { serve(); });
}

mute_server::~mute_server() {
    // The thread polls the listener until it is joined, so the descriptor is closed only after
    // that.
    stop_ = true;
    thread_.join();
    ::close(listener_);
}

void mute_server::serve() {
    struct client {
        int fd;
        std::chrono::steady_clock::time_point until;
    };
    std::vector<client> clients;
    while (!stop_) {
        if (const int fd = accept_for_a_while(listener_); fd >= 0) {
            ++accepted_;
            if (!first_bytes_.empty()) (void)!::write(fd, first_bytes_.data(), first_bytes_.size());
            clients.push_back({fd, std::chrono::steady_clock::now() + hold_});
        }
        const auto now = std::chrono::steady_clock::now();
        // Deadlines are checked once per round, after a wait of up to 50 ms. erase returns the
        // next element, so the iterator is advanced by hand only for a client that stays.
        for (auto it = clients.begin(); it != clients.end();) {
            if (now < it->until) {
                ++it;
                continue;
            }
            ::close(it->fd);
            it = clients.erase(it);
        }
    }
    for (const client& c : clients) ::close(c.fd);
}

late_proxy::late_proxy(int target_port, std::chrono::milliseconds delay)
    : target_port_(target_port), delay_(delay) {
    listener_ = loopback_listener(port_);
    thread_ = std::thread([this] { serve(); });
}

late_proxy::~late_proxy() {
    stop_ = true;
    thread_.join();
    ::close(listener_);
}

void late_proxy::serve() {
    std::vector<std::thread> relays;
    while (!stop_)
        if (const int fd = accept_for_a_while(listener_); fd >= 0)
            relays.emplace_back([this, fd] { relay(fd); });
    // The relays use this object's members, so joining them here lets the destructor's single join
    // cover them too.
    for (std::thread& t : relays) t.join();
}

void late_proxy::relay(int client) {
    const auto start = std::chrono::steady_clock::now();
    // Slept in steps of 10 ms so that stopping cuts a long delay short.
    while (!stop_ && std::chrono::steady_clock::now() - start < delay_)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<std::uint16_t>(target_port_));
    if (!stop_ && server >= 0 &&
        ::connect(server, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
        char buf[16384];
        while (!stop_) {
            pollfd p[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
            if (::poll(p, 2, 50) <= 0) continue;
            bool open = true;
            for (int k = 0; k < 2 && open; ++k) {
                // A hang-up or error is read as well: read then gives 0 or -1, which ends the
                // relay. Bytes from p[0], the client, go to p[1], the server, and the other way
                // round.
                if (!(p[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                const ssize_t n = ::read(p[k].fd, buf, sizeof buf);
                open = n > 0 && ::write(p[1 - k].fd, buf, static_cast<size_t>(n)) == n;
            }
            if (!open) break;
        }
    }
    if (server >= 0) ::close(server);
    ::close(client);
    // Counted after both sockets are closed, and also when the target could not be reached.
    ++finished_;
}

}  // namespace vyx::test
