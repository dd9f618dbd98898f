/*
 * Checks how HTTP requests travel from the game to a transport and back. The client tests give
 * HttpClient a scripted transport: its worker thread performs the transfer, and the callback runs
 * later, when the test steps a frame on its own thread. The transport tests call CurlHttpTransport
 * directly, without client or worker, against a loopback server that sends fixed bytes, and the
 * last test joins both halves. HttpClient is a singleton, so the transport and time-outs set on it
 * last until the fixture destroys it after each test. Tests that create requests release their own
 * reference once the request has been sent or performed.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/base/EngineThread.h"
#include "engine/base/Log.h"
#include "engine/net/CurlHttpTransport.h"
#include "engine/net/HttpClient.h"
#include "support/LoopbackServer.h"

using namespace engine;
using Clock = std::chrono::steady_clock;

namespace {

// Counts its own destruction, to see how long the client keeps a callback's target alive.
class Probe : public Ref {
public:
    // The counter is borrowed, not owned, so it must outlive the probe; the tests keep it as a
    // local declared before the request.
    explicit Probe(int* destroyed) : _destroyed(destroyed) {}
    ~Probe() override { ++*_destroyed; }

private:
    int* _destroyed;
};

// A transport that answers from a script instead of the network and records where it ran.
class ScriptedTransport : public HttpTransport {
public:
    using Script = std::function<HttpTransferResult(const HttpRequest&, const HttpTransferOptions&)>;
    explicit ScriptedTransport(Script script) : _script(std::move(script)) {}

    // Runs on whichever thread the client picks for transfers, so the thread id is noted before
    // the script starts.
    HttpTransferResult perform(const HttpRequest& request, const HttpTransferOptions& options) override {
        {
            // The lock covers just the bookkeeping. The script runs outside it, so a slow or
            // blocking script never holds up a test that calls threads().
            std::lock_guard<std::mutex> lock(_mutex);
            _threads.push_back(std::this_thread::get_id());
        }
        return _script(request, options);
    }
    // Returns a copy made under the lock, so the caller can inspect it while another transfer is
    // being recorded.
    std::vector<std::thread::id> threads() const {
        std::lock_guard<std::mutex> lock(_mutex);
        return _threads;
    }

private:
    Script _script;
    // Mutable so that the const threads() can lock it.
    mutable std::mutex _mutex;
    std::vector<std::thread::id> _threads;
};

// Builds a completed exchange for any status, 404 included: completion means that an answer came
// back, not that the server was pleased. Fields not set here keep their defaults.
HttpTransferResult answer(long code, const std::string& body) {
    HttpTransferResult result;
    result.completed = true;
    result.responseCode = code;
    result.body.assign(body.begin(), body.end());
    return result;
}

// Goes by the vector's length, not by a terminator, so NUL bytes in a body survive the conversion.
std::string text(const std::vector<char>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// Owns a request through its setup; the client keeps its own reference.
HttpRequest* makeRequest(HttpRequest::Type type, const std::string& url, const std::string& tag) {
    // The new object starts with one reference, which belongs to the caller, who has to call
    // release() once the request is handed over.
    auto* request = new HttpRequest();
    request->setRequestType(type);
    request->setUrl(url);
    request->setTag(tag);
    return request;
}

// Gives each test a client of its own and two ways to wait: one that steps frames and so delivers
// callbacks, and one that merely watches.
class HttpTest : public enginetest::EngineTest {
protected:
    void TearDown() override {
        // The client goes before the engine is torn down, because its worker posts answers to the
        // engine thread. It also keeps a scripted transport or changed time-out from reaching the
        // next test.
        HttpClient::destroyInstance();
        EngineTest::TearDown();
    }
    // Steps frames until `done` or the time limit; true when done.
    static bool runFramesUntil(const std::function<bool()>& done, double seconds = 10.0) {
        // The condition is tested before the clock, so one that already holds returns true without
        // stepping a frame. The short sleep gives the worker time to make progress between frames.
        const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (Clock::now() > deadline) return false;
            runFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Waits without stepping frames, so the test can watch the worker's progress while finished
    // answers stay undelivered.
    static bool waitFor(const std::function<bool()>& done, double seconds = 10.0) {
        const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (Clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
};

// Follows one request through its whole life: sent, answered on the worker, held until a frame
// runs, delivered once, and its target freed.
TEST_F(HttpTest, CallbackRunsOnTheEngineThreadInALaterFrameAndTheTargetLivesUntilThen) {
    auto transport = std::make_unique<ScriptedTransport>(
        [](const HttpRequest& request, const HttpTransferOptions& options) {
            // The client's time-outs are in seconds and the transport's in milliseconds, so the
            // defaults of 30 and 60 arrive as 30000 and 60000.
            EXPECT_EQ(options.connectTimeoutMs, 30000);
            EXPECT_EQ(options.readTimeoutMs, 60000);
            // Echoes the request data by pointer and size: the 5 bytes "token" come back as "made
            // token", which proves that the data reached the transport.
            return answer(201, "made " + std::string(request.getRequestData(), request.getRequestDataSize()));
        });
    // Taken before the move, which empties the unique_ptr. The pointer stays usable while the
    // client keeps this transport.
    ScriptedTransport* scripted = transport.get();
    HttpClient* client = HttpClient::getInstance();
    client->setTransport(std::move(transport));

    int destroyed = 0;
    auto* target = new Probe(&destroyed);
    int calls = 0;
    std::thread::id callbackThread;
    // Starts at -1, a value the counter cannot have, so a callback that never ran is not mistaken
    // for one that saw 0 destroyed probes.
    int destroyedDuringCallback = -1;
    long code = 0;
    bool succeed = false;
    std::string body, tag;
    HttpRequest* request =
        makeRequest(HttpRequest::Type::POST, "https://game.invalid/updateRemoteToken", "/updateRemoteToken");
    request->setRequestData("token", 5);
    request->setResponseCallback(target, [&](HttpClient* from, HttpResponse* response) {
        ++calls;
        callbackThread = std::this_thread::get_id();
        destroyedDuringCallback = destroyed;
        EXPECT_EQ(from, client);
        ASSERT_NE(response, nullptr);
        succeed = response->isSucceed();
        code = response->getResponseCode();
        body = text(*response->getResponseData());
        tag = response->getHttpRequest()->getTag();
    });
    target->release();  // from now on only the request holds it
    client->send(request);
    request->release();  // the game lets go right after sending

    // The answer is ready and waits for the engine thread; nothing ran behind the game's back.
    ASSERT_TRUE(waitFor([] { return pendingEngineThreadTasks() > 0; }));
    // No frame has been stepped since send(), so a call counted here would mean that the callback
    // ran on the worker.
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(destroyed, 0);

    Director::getInstance()->pause();  // delivery does not wait for the game to resume
    runFrames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(callbackThread, std::this_thread::get_id());
    // Stops the test here if nothing was recorded, since the next check reads the first element.
    ASSERT_EQ(scripted->threads().size(), 1u);
    EXPECT_NE(scripted->threads()[0], std::this_thread::get_id()) << "the transfer runs on the worker";
    EXPECT_EQ(destroyedDuringCallback, 0) << "the target is alive while its callback runs";
    EXPECT_EQ(destroyed, 1) << "and released right after";
    EXPECT_TRUE(succeed);
    EXPECT_EQ(code, 201);
    EXPECT_EQ(body, "made token");
    EXPECT_EQ(tag, "/updateRemoteToken");
    // Further frames show that the delivered answer is not handed out a second time.
    runFrames(3);
    EXPECT_EQ(calls, 1);
}

TEST_F(HttpTest, AnswersArriveInTheOrderSentEachWithItsOwnOutcome) {
    // Early requests take longest, so a client that ran them side by side would reorder them.
    HttpClient* client = HttpClient::getInstance();
    client->setTransport(
        std::make_unique<ScriptedTransport>([](const HttpRequest& request, const HttpTransferOptions&) {
            // Reads the one digit after the "r", so "r5" gives 5. This holds for up to ten
            // requests; more would need real number parsing.
            int index = request.getTag()[1] - '0';
            // Request 0 sleeps 16 ms and request 7 only 2 ms, so running them in parallel would
            // tend to finish them in reverse.
            std::this_thread::sleep_for(std::chrono::milliseconds(2 * (8 - index)));
            if (index == 3) return answer(404, "not here");
            if (index == 5) {
                // Sets just the error text; completed and the response code keep their defaults,
                // which the checks below expect to surface as a failure with code -1.
                HttpTransferResult none;
                none.error = "could not connect";
                return none;
            }
            return answer(200, request.getTag());
        }));

    struct Seen {
        std::string tag;
        bool succeed;
        long code;
        std::string body;
    };
    // Filled by callbacks that run inside the stepped frames, on this same thread, so it needs no
    // lock.
    std::vector<Seen> seen;
    for (int i = 0; i < 8; ++i) {
        HttpRequest* request =
            makeRequest(HttpRequest::Type::GET, "http://127.0.0.1:9/", "r" + std::to_string(i));
        request->setResponseCallback([&seen](HttpClient*, HttpResponse* response) {
            seen.push_back({response->getHttpRequest()->getTag(), response->isSucceed(),
                            response->getResponseCode(), text(response->responseData())});
        });
        client->send(request);
        request->release();
    }
    LogCapture capture;
    // Must be fatal on failure: the loop below indexes eight entries.
    ASSERT_TRUE(runFramesUntil([&] { return seen.size() == 8; }));
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].tag, "r" + std::to_string(i));
        if (i == 3) {
            EXPECT_TRUE(seen[i].succeed) << "an HTTP error status is still a completed exchange";
            EXPECT_EQ(seen[i].code, 404);
        } else if (i == 5) {
            EXPECT_FALSE(seen[i].succeed);
            EXPECT_EQ(seen[i].code, -1);
        } else {
            EXPECT_TRUE(seen[i].succeed);
            // Each body repeats its request's tag, so a mismatch would show an answer paired with
            // the wrong request.
            EXPECT_EQ(seen[i].body, seen[i].tag);
        }
    }
    EXPECT_EQ(capture.count("got no answer"), 1) << "only the failed exchange is reported";
}

// Covers both states a request can be in at shutdown: one is inside the transport while the others
// still wait their turn.
TEST_F(HttpTest, ShuttingDownCutsTheRunningTransferAndReleasesEverything) {
    // Written by the worker and read by the test thread, hence atomic.
    std::atomic<bool> started{false};
    HttpClient* client = HttpClient::getInstance();
    client->setTransport(std::make_unique<ScriptedTransport>(
        [&started](const HttpRequest&, const HttpTransferOptions& options) {
            started = true;
            // A server that never answers: only the client's cancel ends this.
            while (!options.cancelled->load())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            HttpTransferResult none;
            none.error = "cancelled";
            return none;
        }));
    int destroyed = 0;
    int calls = 0;
    for (int i = 0; i < 3; ++i) {
        auto* target = new Probe(&destroyed);
        HttpRequest* request = makeRequest(HttpRequest::Type::POST, "http://127.0.0.1:9/", "t");
        request->setResponseCallback(target, [&calls](HttpClient*, HttpResponse*) { ++calls; });
        target->release();
        client->send(request);
        request->release();
    }
    // Without this wait the client could be destroyed before the worker picked up a request, and
    // cancelling a running transfer would go untested.
    ASSERT_TRUE(waitFor([&] { return started.load(); }));
    HttpClient::destroyInstance();  // joins; must not hang on the silent transfer
    EXPECT_EQ(destroyed, 3) << "queued and running requests let their targets go";
    // Gives any answer still queued for the engine thread a chance to run, so the zero below means
    // something.
    runFrames(2);
    EXPECT_EQ(calls, 0) << "no callback after the client is gone";
}

// ---- the real transport against a server of our own on the loopback interface ------------------

using testsupport::LoopbackServer;

// Short limits, so that a broken exchange fails in about two seconds instead of the client's
// default 30 or 60.
HttpTransferOptions quickOptions() {
    HttpTransferOptions options;
    options.connectTimeoutMs = 2000;
    options.readTimeoutMs = 2000;
    return options;
}

TEST_F(HttpTest, CurlTransportReportsCompletedExchangesAndBrokenOnes) {
    // The redirect case points at this port. A transport that followed the redirect would fail to
    // connect instead of reporting the 302.
    const int closed = LoopbackServer::closedPort();
    struct Case {
        const char* name;
        std::string reply;
        bool completed;
        long code;
        // Null for exchanges that must fail, where the body is not compared.
        const char* body;
    };
    // The cut-off case promises 100 bytes but sends the 5 of "short" before closing, so a 200
    // status line alone must not count as completed. The last case has no status line at all.
    const Case cases[] = {
        {"200 with a body", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: close\r\n\r\nhello", true,
         200, "hello"},
        {"500 is completed",
         "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 4\r\nConnection: close\r\n\r\noops", true,
         500, "oops"},
        {"redirect not followed",
         "HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:" + std::to_string(closed) +
             "/elsewhere\r\nContent-Length: 0\r\nConnection: close\r\n\r\n",
         true, 302, ""},
        {"cut off mid-body", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\nshort",
         false, -1, nullptr},
        {"not HTTP at all", "hello there\r\n\r\n", false, -1, nullptr},
    };
    // One transport serves every case, so anything left over from a completed or broken exchange
    // would show up in the next.
    CurlHttpTransport transport;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackServer server(c.reply);
        ASSERT_NE(server.port(), 0);
        HttpRequest* request = makeRequest(HttpRequest::Type::GET, server.url("/status"), "");
        HttpTransferResult result = transport.perform(*request, quickOptions());
        request->release();
        EXPECT_EQ(result.completed, c.completed) << result.error;
        EXPECT_EQ(result.responseCode, c.code);
        if (c.completed) {
            EXPECT_EQ(text(result.body), c.body);
            // Position 0 means that the header block begins with the status line; a missing one
            // would give npos.
            EXPECT_EQ(text(result.header).find("HTTP/1.1 "), 0u);
        } else {
            // A failed exchange has to explain itself, since its code is just -1.
            EXPECT_FALSE(result.error.empty());
        }
    }
}

// Two ways to get no answer: the connection is refused outright, or it is accepted and then
// nothing comes back.
TEST_F(HttpTest, CurlTransportGivesUpOnAClosedPortAndOnASilentServer) {
    CurlHttpTransport transport;
    HttpRequest* request = makeRequest(
        HttpRequest::Type::GET, "http://127.0.0.1:" + std::to_string(LoopbackServer::closedPort()) + "/", "");
    HttpTransferResult refused = transport.perform(*request, quickOptions());
    EXPECT_FALSE(refused.completed);
    EXPECT_EQ(refused.responseCode, -1);
    EXPECT_FALSE(refused.error.empty());

    LoopbackServer silent("");
    // The same request object is used again with a new address, so the transport has to read the
    // URL afresh on each call.
    request->setUrl(silent.url("/wait"));
    HttpTransferOptions options = quickOptions();
    // Well under the 2000 ms of quickOptions(), which keeps the test short.
    options.readTimeoutMs = 300;
    const auto start = Clock::now();
    HttpTransferResult timedOut = transport.perform(*request, options);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    request->release();
    EXPECT_FALSE(timedOut.completed);
    EXPECT_EQ(timedOut.responseCode, -1);
    EXPECT_EQ(silent.requests().size(), 1u) << "the server did get the request";
    // A little under the 300 ms limit, to allow for timer rounding while still proving that the
    // transport did wait.
    EXPECT_GE(seconds, 0.25);
    EXPECT_LT(seconds, 3.0) << "the read time-out, not the connect one, ended it";
}

TEST_F(HttpTest, MethodsBodiesAndHeadersArriveIntact) {
    // A binary body longer than libcurl's small-body threshold, with a NUL inside.
    std::string body = "{\"token\":\"";
    for (int i = 0; i < 3000; ++i)
        body += static_cast<char>('a' + i % 26);
    body += "\"}";
    // Index 20 lies ten letters past the 10-byte prefix, so this replaces a 'k' and the length
    // stays 10 + 3000 + 2 = 3012. Code that treated the body as a C string would send just 20
    // bytes.
    body[20] = '\0';
    const std::string ok = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";

    struct Case {
        HttpRequest::Type type;
        const char* requestLine;
        bool withBody;
    };
    const Case cases[] = {
        {HttpRequest::Type::POST, "POST /updateRemoteToken HTTP/1.1\r\n", true},
        {HttpRequest::Type::PUT, "PUT /updateRemoteToken HTTP/1.1\r\n", true},
        {HttpRequest::Type::GET, "GET /updateRemoteToken HTTP/1.1\r\n", false},
        {HttpRequest::Type::DELETE, "DELETE /updateRemoteToken HTTP/1.1\r\n", false},
    };
    CurlHttpTransport transport;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.requestLine);
        // A new server for each method, so that its request list holds this exchange alone.
        LoopbackServer server(ok);
        HttpRequest* request = makeRequest(c.type, server.url("/updateRemoteToken"), "");
        request->setHeaders({"Content-Type: application/json; charset=utf-8", "X-Device: desk top"});
        if (c.withBody) request->setRequestData(body.data(), body.size());
        HttpTransferResult result = transport.perform(*request, quickOptions());
        request->release();
        EXPECT_EQ(result.responseCode, 200) << result.error;
        ASSERT_EQ(server.requests().size(), 1u);
        const std::string received = server.requests()[0];
        EXPECT_EQ(received.find(c.requestLine), 0u) << received.substr(0, 40);
        const size_t headEnd = received.find("\r\n\r\n");
        ASSERT_NE(headEnd, std::string::npos);
        // Keeps the line break that ends the last header. The searches below want a break on both
        // sides, and would otherwise miss a header that came last.
        const std::string head = received.substr(0, headEnd + 2);
        EXPECT_NE(head.find("\r\nContent-Type: application/json; charset=utf-8\r\n"), std::string::npos);
        EXPECT_NE(head.find("\r\nX-Device: desk top\r\n"), std::string::npos);
        // Compares everything after the blank line, so a truncated body fails, and so do stray
        // bytes after a GET or DELETE.
        EXPECT_EQ(received.substr(headEnd + 4), c.withBody ? body : "");
    }
}

// No transport is set here, so the request goes through whatever the client creates for itself.
TEST_F(HttpTest, TheClientUsesLibcurlByDefaultEndToEnd) {
    HttpClient* client = HttpClient::getInstance();
    EXPECT_EQ(client->getTimeoutForConnect(), 30);
    EXPECT_EQ(client->getTimeoutForRead(), 60);
    {
        LogCapture capture;
        // Zero is turned down with a log line, and the earlier 60 seconds stay in force.
        client->setTimeoutForRead(0);
        EXPECT_EQ(client->getTimeoutForRead(), 60);
        EXPECT_TRUE(capture.contains("refused"));
    }

    LoopbackServer server("HTTP/1.1 200 OK\r\nContent-Length: 11\r\nConnection: close\r\n\r\n{\"ok\":true}");
    HttpRequest* request = makeRequest(HttpRequest::Type::POST, server.url("/updateRemoteToken?key=secret"),
                                       "/updateRemoteToken");
    request->setHeaders({"Content-Type: application/json; charset=utf-8"});
    const std::string body = "{\"token\":\"abc\"}";
    request->setRequestData(body.data(), body.size());
    // Hides the helper function of the same name for the rest of this test.
    std::string answer;
    long code = 0;
    request->setResponseCallback([&](HttpClient*, HttpResponse* response) {
        code = response->getResponseCode();
        answer = response->getResponseDataString();
    });
    client->send(request);
    request->release();
    // Zero stands for "not called yet". A failure would set -1 and end the wait too, so the next
    // check reports it at once instead of after the time limit.
    ASSERT_TRUE(runFramesUntil([&] { return code != 0; }));
    EXPECT_EQ(code, 200);
    EXPECT_EQ(answer, "{\"ok\":true}");
    ASSERT_EQ(server.requests().size(), 1u);
    // Searching for the blank line together with the body shows that the body follows the headers
    // directly.
    EXPECT_NE(server.requests()[0].find("\r\n\r\n" + body), std::string::npos);

    // A failure is logged without the query, which may carry secrets.
    LogCapture capture;
    HttpRequest* failing =
        makeRequest(HttpRequest::Type::GET,
                    "http://127.0.0.1:" + std::to_string(LoopbackServer::closedPort()) + "/x?key=secret", "");
    bool called = false;
    failing->setResponseCallback([&](HttpClient*, HttpResponse* response) {
        called = true;
        EXPECT_FALSE(response->isSucceed());
        EXPECT_EQ(response->getResponseCode(), -1);
    });
    client->send(failing);
    failing->release();
    ASSERT_TRUE(runFramesUntil([&] { return called; }));
    // Checked first because the absence of "secret" proves something only if the failure was
    // logged at all.
    EXPECT_TRUE(capture.contains("got no answer"));
    EXPECT_FALSE(capture.contains("secret"));
}

}  // namespace
