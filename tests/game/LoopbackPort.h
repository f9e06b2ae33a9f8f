#pragma once
// Loopback ports for tests of what the network does wrong: one on which
// nothing listens, and one that takes connections and never answers.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

namespace tl::testing_net {

struct LoopbackPort {
    int fd = -1, port = 0;
    // Listening: the kernel accepts connections that nobody ever answers.
    // Not listening: the port is closed again at once.
    explicit LoopbackPort(bool listening) {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        port = ntohs(addr.sin_port);
        if (listening)
            ::listen(fd, 16);
        else
            Close();
    }
    LoopbackPort(const LoopbackPort&) = delete;
    LoopbackPort& operator=(const LoopbackPort&) = delete;
    ~LoopbackPort() { Close(); }
    void Close() {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port); }
};

}  // namespace tl::testing_net
