#pragma once
// The one HTTP client of the process. send() queues a request; a single worker thread runs the
// transfers in order through the installed HttpTransport (libcurl by default), and each answer is
// handed to the request's callback on the engine thread during a later Director::mainLoop, in the
// order the requests were sent. Leaving a scene cancels nothing; only destroyInstance() does.
// All public calls are for the engine thread.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"
#include "engine/net/HttpTransport.h"

namespace engine {

class HttpClient {
public:
    static HttpClient* getInstance();
    // Stops the worker (a running transfer is cut short) and joins it. Requests not answered yet
    // are released without their callbacks. The next getInstance() starts afresh.
    static void destroyInstance();

    // Retains `request` until its callback has run. The caller may release its own reference
    // right after.
    void send(HttpRequest* request);

    // Replaces the transport for requests that have not started (null reinstalls libcurl).
    void setTransport(std::unique_ptr<HttpTransport> transport);

    // Whole seconds; values below 1 are refused. They apply to requests sent afterwards.
    void setTimeoutForConnect(int seconds);
    int getTimeoutForConnect() const { return _connectTimeoutSeconds; }
    void setTimeoutForRead(int seconds);
    int getTimeoutForRead() const { return _readTimeoutSeconds; }

private:
    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    struct Job {
        HttpRequest* request = nullptr;  // retained by the client
        HttpTransferOptions options;
    };
    // Lets answers already posted to the engine thread find out that the client is gone.
    struct Liveness {
        HttpClient* client;
    };

    void workerLoop();
    void deliver(HttpRequest* request, HttpTransferResult& result);

    int _connectTimeoutSeconds = 30;
    int _readTimeoutSeconds = 60;
    std::shared_ptr<Liveness> _liveness;

    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<Job> _queue;                     // guarded by _mutex
    std::shared_ptr<HttpTransport> _transport;  // guarded by _mutex
    std::vector<HttpRequest*> _unanswered;      // finished after the stop began; guarded by _mutex
    bool _stopping = false;                     // guarded by _mutex
    std::atomic<bool> _cancelled{false};
    std::thread _worker;
};

}  // namespace engine
