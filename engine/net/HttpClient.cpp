#include "engine/net/HttpClient.h"

#include "engine/base/EngineThread.h"
#include "engine/base/Log.h"
#include "engine/net/CurlHttpTransport.h"

namespace engine {

namespace {
HttpClient* s_instance = nullptr;

// Queries can carry tokens and user info can carry passwords, so logs show neither.
std::string urlForLog(const std::string& url) {
    std::string shown = url.substr(0, url.find_first_of("?#"));
    size_t scheme = shown.find("://");
    size_t hostStart = scheme == std::string::npos ? 0 : scheme + 3;
    size_t at = shown.find('@', hostStart);
    size_t slash = shown.find('/', hostStart);
    if (at != std::string::npos && (slash == std::string::npos || at < slash))
        shown.erase(hostStart, at + 1 - hostStart);
    return shown;
}
}  // namespace

HttpClient* HttpClient::getInstance() {
    if (!s_instance) s_instance = new HttpClient();
    return s_instance;
}

void HttpClient::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

HttpClient::HttpClient()
    : _liveness(std::make_shared<Liveness>(Liveness{this})),
      _transport(std::make_shared<CurlHttpTransport>()) {}

HttpClient::~HttpClient() {
    _liveness->client = nullptr;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _stopping = true;
    }
    _cancelled = true;
    _wake.notify_all();
    if (_worker.joinable()) _worker.join();
    // The worker is gone, so what it left behind is ours alone.
    for (const Job& job : _queue)
        job.request->release();
    _queue.clear();
    for (HttpRequest* request : _unanswered)
        request->release();
    _unanswered.clear();
}

void HttpClient::send(HttpRequest* request) {
    if (!request) {
        log("HttpClient: send() without a request; nothing is sent");
        return;
    }
    request->retain();
    Job job{request, HttpTransferOptions()};
    job.options.connectTimeoutMs = _connectTimeoutSeconds * 1000L;
    job.options.readTimeoutMs = _readTimeoutSeconds * 1000L;
    job.options.cancelled = &_cancelled;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _queue.push_back(job);
    }
    // Started on first use, so a run that never talks to the server has no extra thread.
    if (!_worker.joinable()) _worker = std::thread(&HttpClient::workerLoop, this);
    _wake.notify_one();
}

void HttpClient::setTransport(std::unique_ptr<HttpTransport> transport) {
    std::shared_ptr<HttpTransport> next = transport ? std::shared_ptr<HttpTransport>(std::move(transport))
                                                    : std::make_shared<CurlHttpTransport>();
    std::lock_guard<std::mutex> lock(_mutex);
    _transport = std::move(next);
}

void HttpClient::setTimeoutForConnect(int seconds) {
    if (seconds < 1) {
        log("HttpClient: connect time-out of %d s refused; it stays %d s", seconds, _connectTimeoutSeconds);
        return;
    }
    _connectTimeoutSeconds = seconds;
}

void HttpClient::setTimeoutForRead(int seconds) {
    if (seconds < 1) {
        log("HttpClient: read time-out of %d s refused; it stays %d s", seconds, _readTimeoutSeconds);
        return;
    }
    _readTimeoutSeconds = seconds;
}

void HttpClient::workerLoop() {
    for (;;) {
        Job job;
        std::shared_ptr<HttpTransport> transport;
        {
            std::unique_lock<std::mutex> lock(_mutex);
            _wake.wait(lock, [this] { return _stopping || !_queue.empty(); });
            if (_stopping) return;
            job = _queue.front();
            _queue.pop_front();
            transport = _transport;
        }
        // The request is only read here; its reference count belongs to the engine thread.
        auto result = std::make_shared<HttpTransferResult>(transport->perform(*job.request, job.options));
        transport.reset();

        std::lock_guard<std::mutex> lock(_mutex);
        if (_stopping) {
            _unanswered.push_back(job.request);
            return;
        }
        std::shared_ptr<Liveness> liveness = _liveness;
        HttpRequest* request = job.request;
        runOnEngineThread([liveness, request, result] {
            if (liveness->client) {
                liveness->client->deliver(request, *result);
            } else {
                request->release();
            }
        });
    }
}

void HttpClient::deliver(HttpRequest* request, HttpTransferResult& result) {
    auto* response = new HttpResponse(request);
    response->setSucceed(result.completed);
    response->setResponseCode(result.completed ? result.responseCode : -1);
    response->getResponseData()->swap(result.body);
    response->getResponseHeader()->swap(result.header);
    response->setErrorBuffer(result.error);
    if (!result.completed) {
        log("HttpClient: %s %s got no answer: %s", HttpRequest::typeName(request->getRequestType()),
            urlForLog(request->getUrl()).c_str(), result.error.c_str());
    }
    // A copy, because the callback may give the request a new callback while it runs.
    HttpRequest::ResponseCallback callback = request->getResponseCallback();
    if (callback) callback(this, response);
    response->release();
    request->releaseTarget();
    request->release();
}

}  // namespace engine
