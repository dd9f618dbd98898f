#pragma once
// How an HttpRequest goes over the wire. The HttpClient calls perform() on its worker thread, one
// request at a time; tests install a scripted transport, the game uses CurlHttpTransport.

#include <atomic>
#include <string>
#include <vector>

#include "engine/net/HttpRequest.h"

namespace engine {

// Limits of one transfer, fixed when the request was sent.
struct HttpTransferOptions {
    // Time allowed to reach the server (TCP connect).
    long connectTimeoutMs = 30000;
    // Time allowed without receiving anything once connected, so a server that accepts and then
    // never answers is given up on.
    long readTimeoutMs = 60000;
    // Set from another thread when the client shuts down; a transfer should end soon after.
    const std::atomic<bool>* cancelled = nullptr;
};

// The outcome of one transfer.
struct HttpTransferResult {
    // True when an HTTP answer arrived completely, whatever its status.
    bool completed = false;
    // The HTTP status, or -1 when no answer arrived.
    long responseCode = -1;
    std::vector<char> body;
    std::vector<char> header;
    std::string error;
};

class HttpTransport {
public:
    virtual ~HttpTransport() = default;
    // Runs the whole exchange and returns when it is over. Called on the client's worker thread;
    // must not touch the request's reference count or callback.
    virtual HttpTransferResult perform(const HttpRequest& request, const HttpTransferOptions& options) = 0;
};

}  // namespace engine
