#pragma once
// Test support: a tiny HTTP server of our own on the loopback interface, for the tests of the HTTP
// client and of the requests the game sends through it. Loopback only, bounded in time.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

// A tiny HTTP server on 127.0.0.1 and an ephemeral port. It reads one request per connection,
// keeps it, and answers with a canned reply, or never answers when the reply is empty. It gives up
// on its own after a few seconds so a broken client cannot hang the test.
class LoopbackServer {
public:
    explicit LoopbackServer(std::string reply) : _reply(std::move(reply)) {
        _listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        socklen_t length = sizeof(address);
        if (_listener < 0 || ::bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            ::listen(_listener, 4) != 0 ||
            ::getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        _port = ntohs(address.sin_port);
        _thread = std::thread(&LoopbackServer::serve, this);
    }
    ~LoopbackServer() {
        _stop = true;
        if (_thread.joinable()) _thread.join();
        if (_listener >= 0) ::close(_listener);
    }
    int port() const { return _port; }
    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(_port); }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(_port) + path;
    }
    std::vector<std::string> requests() const {
        std::lock_guard<std::mutex> lock(_mutex);
        return _requests;
    }

    // A loopback port nothing listens on.
    static int closedPort() {
        int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
        ::close(s);
        return ntohs(address.sin_port);
    }

private:
    bool waitReadable(int fd, const std::chrono::steady_clock::time_point& deadline) const {
        while (!_stop && std::chrono::steady_clock::now() < deadline) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 10) > 0) return true;
        }
        return false;
    }

    void serve() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(8);
        while (waitReadable(_listener, deadline)) {
            int connection = ::accept(_listener, nullptr, nullptr);
            if (connection < 0) continue;
            std::string request = readRequest(connection, deadline);
            {
                std::lock_guard<std::mutex> lock(_mutex);
                _requests.push_back(request);
            }
            if (_reply.empty()) {
                while (!_stop &&
                       std::chrono::steady_clock::now() < deadline)  // hold the line open, say nothing
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
            } else {
                ::send(connection, _reply.data(), _reply.size(), MSG_NOSIGNAL);
            }
            ::close(connection);
        }
    }

    std::string readRequest(int connection, const std::chrono::steady_clock::time_point& deadline) const {
        std::string data;
        size_t wanted = std::string::npos;
        char buffer[4096];
        while (data.size() < wanted && waitReadable(connection, deadline)) {
            ssize_t n = ::recv(connection, buffer, sizeof(buffer), 0);
            if (n <= 0) break;
            data.append(buffer, static_cast<size_t>(n));
            size_t end = data.find("\r\n\r\n");
            if (wanted == std::string::npos && end != std::string::npos) {
                std::string head = data.substr(0, end);
                std::transform(head.begin(), head.end(), head.begin(),
                               [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
                size_t at = head.find("\r\ncontent-length:");
                size_t bodyLength = at == std::string::npos ? 0 : std::stoul(head.substr(at + 17));
                wanted = end + 4 + bodyLength;
            }
        }
        return data;
    }

    std::string _reply;
    int _listener = -1;
    int _port = 0;
    std::atomic<bool> _stop{false};
    std::thread _thread;
    mutable std::mutex _mutex;
    std::vector<std::string> _requests;
};

}  // namespace testsupport
