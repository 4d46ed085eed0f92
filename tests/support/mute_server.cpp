#include "support/mute_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <utility>
#include <vector>

namespace vyx::test {

mute_server::mute_server(std::string first_bytes, std::chrono::seconds hold)
    : first_bytes_(std::move(first_bytes)), hold_(hold) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listener_, 16) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        throw std::runtime_error("mute_server: no loopback socket");
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { serve(); });
}

mute_server::~mute_server() {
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
        pollfd p{listener_, POLLIN, 0};
        if (::poll(&p, 1, 50) > 0) {
            const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) {
                ++accepted_;
                if (!first_bytes_.empty())
                    (void)!::write(fd, first_bytes_.data(), first_bytes_.size());
                clients.push_back({fd, std::chrono::steady_clock::now() + hold_});
            }
        }
        const auto now = std::chrono::steady_clock::now();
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

}  // namespace vyx::test
