// The server request: links, checksums against MD5 values computed outside our code, the token
// registration on the wire, and what each kind of answer leads to, through the engine's HTTP client
// and a server of the test's own on the loopback interface.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ServicesTestSupport.h"
#include "engine/base/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpResponse.h"
#include "frame/GameUtils.h"
#include "frame/GlobalConstant.h"
#include "support/LoopbackServer.h"

namespace {

using Clock = std::chrono::steady_clock;

using testsupport::LoopbackServer;

std::string httpReply(const std::string& status, const std::string& body) {
    return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

// Loads a settings file written for the test, with `url` as the build's base URL.
bool loadBaseUrl(const std::string& url) {
    const std::string dir = std::string(QUORRIDOR_FIXTURES_DIR) + "/progress";
    Json::Value root;
    if (!CJsonSerializer::parse(
            engine::FileUtils::getInstance()->getStringFromFile(dir + "/config/build_settings.json"), root))
        return false;
    root["serverBaseUrl"] = url;
    // One file per process: tests run in parallel, and a shared file would hand one test another's server.
    const std::string path =
        ::testing::TempDir() + "server_request_settings_" + std::to_string(::getpid()) + ".json";
    return engine::FileUtils::writeFileAtomically(path, CJsonSerializer::styled(root)) &&
           BuildSettings::load(path);
}

// Points the build's base URL at `url`.
void useBaseUrl(const std::string& url) {
    ASSERT_TRUE(loadBaseUrl(url)) << url;
}

class ServerRequestTest : public servicestest::ServicesTest {
protected:
    void TearDown() override {
        engine::HttpClient::destroyInstance();
        ServicesTest::TearDown();
    }
    static bool runFramesUntil(const std::function<bool()>& done, double seconds = 8.0) {
        const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (Clock::now() > deadline) return false;
            runFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
};

TEST_F(ServerRequestTest, LinksChecksumsAndMutedPaths) {
    EXPECT_EQ(GameUtils::getApiLink("/updateRemoteToken"), "https://server.test/updateRemoteToken");
    std::map<std::string, std::string> none;
    EXPECT_EQ(GameUtils::getApiLink("/updateRemoteToken", &none), "https://server.test/updateRemoteToken");
    std::map<std::string, std::string> params{{"level", "3"}, {"board", "0"}, {"app", "q"}};
    EXPECT_EQ(GameUtils::getApiLink("/getFbFriendScoresForLevel", &params),
              "https://server.test/getFbFriendScoresForLevel?app=q&board=0&level=3");

    // MD5 of the salt and the text, computed with another MD5 implementation.
    EXPECT_EQ(GameUtils::getCheckSum(""), "112b17fc15eabeafbd7ede9027c584dd");
    EXPECT_EQ(GameUtils::getCheckSum("abc"), "c1b534a012f58220bacf7f6a5c3252ef");
    EXPECT_EQ(GameUtils::getCheckSum(std::string("device-42") + "push-token-abc"),
              "5d5614e57a852cc391b78e6c92ab45fe");
    // And the digest itself against RFC 1321's own examples.
    EXPECT_EQ(ServerRequest::md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(ServerRequest::md5Hex("message digest"), "f96b697d7cb7938d525a2f31aaf161d0");

    for (const char* path :
         {"/checkDailyBonus", "/updateRemoteToken", "/getFbFriendScores", "/getFbFriendScoresForLevel"})
        EXPECT_TRUE(GlobalConstant::checkIsMuteApi(path)) << path;
    for (const char* path : {"/updateremotetoken", "/updateRemoteToken/", "", "/submitScore"})
        EXPECT_FALSE(GlobalConstant::checkIsMuteApi(path)) << path;
    EXPECT_FALSE(GlobalConstant::checkIsMuteApi(nullptr));
}

TEST_F(ServerRequestTest, ValidatingAnswersOfMutedAndUnmutedPaths) {
    struct Case {
        bool succeed;
        long code;
        bool valid;
        const char* log;
        const char* unmutedMessage;  // the muted path shows nothing
        bool logWhenMuted;
    };
    const Case cases[] = {
        {true, 200, true, nullptr, nullptr, false},
        {true, 404, false, "4xx: Client Error – yêu cầu sai cú pháp hoặc không thỏa đáng",
         "Information|System Error", true},
        {true, 503, false, "5xx: Server Error – máy chủ gặp lỗi", "Information|System Error", true},
        {true, 302, false, "unknown error", "Information|Unknown Error", false},
        {false, -1, false, "request timeout + turn off wi-fi + wrong server ip address, server turn off",
         "Network Error|Lost Connection, please check your network and try again later.", true},
        {false, 0, false, "unknown error", "Information|Unknown Error", false},
    };
    for (const Case& c : cases) {
        for (const char* path : {"/updateRemoteToken", "/submitScore"}) {
            const bool muted = std::string(path) == "/updateRemoteToken";
            SCOPED_TRACE(testing::Message() << c.code << " " << path);
            auto* request = new engine::HttpRequest();
            request->setTag(path);
            auto* response = new engine::HttpResponse(request);
            request->release();
            response->setSucceed(c.succeed);
            response->setResponseCode(c.code);
            servicestest::RecordingLayer layer;
            engine::LogCapture capture;
            EXPECT_EQ(ServerRequest::validateHttpResponse(layer, response), c.valid);
            response->release();
            if (c.unmutedMessage == nullptr || muted) {
                EXPECT_TRUE(layer.shown.empty());
            } else {
                EXPECT_EQ(layer.shown, std::vector<std::string>{c.unmutedMessage});
            }
            if (c.log != nullptr) {
                EXPECT_EQ(capture.contains(c.log), !muted || c.logWhenMuted) << capture.text();
            }
        }
    }
    servicestest::RecordingLayer layer;
    EXPECT_FALSE(ServerRequest::validateHttpResponse(layer, nullptr));
    EXPECT_EQ(layer.shown, std::vector<std::string>{"Information|Unknown Error"});
}

TEST_F(ServerRequestTest, TheTokenRegistrationOnTheWireAndEachOutcome) {
    host.setDeviceId("device-42");
    struct Case {
        const char* name;
        std::string reply;  // empty: the server never answers; "refused": nothing listens
        int tokenSaves;
        std::vector<std::string> unmutedShown;  // what an unmuted path shows for the same answer
    };
    const std::vector<Case> cases = {
        {"200 status 0", httpReply("200 OK", R"({"status": 0, "message": "", "data": {}})"), 1, {}},
        {"200 status 1",
         httpReply("200 OK", R"({"status": 1, "message": "Banned"})"),
         0,
         {"back:Information|Banned"}},
        {"200 status 2",
         httpReply("200 OK", R"({"status": 2, "message": "Later"})"),
         0,
         {"Information|Later"}},
        {"200 status 9", httpReply("200 OK", R"({"status": 9})"), 0, {"system:Unknown Error"}},
        // Only an object whose status reads as 0 registers the token.
        {"200 status \"0\"", httpReply("200 OK", R"({"status": "0"})"), 1, {}},
        {"200 status 0.0", httpReply("200 OK", R"({"status": 0.0})"), 1, {}},
        {"200 no status", httpReply("200 OK", R"({"message": ""})"), 1, {}},
        {"200 status \"1\"",
         httpReply("200 OK", R"({"status":"1","message":"Banned"})"),
         0,
         {"back:Information|Banned"}},
        {"200 []", httpReply("200 OK", "[]"), 0, {"system:Unknown Error"}},
        {"200 null", httpReply("200 OK", "null"), 0, {"system:Unknown Error"}},
        {"200 7", httpReply("200 OK", "7"), 0, {"system:Unknown Error"}},
        {"200 status false", httpReply("200 OK", R"({"status": false})"), 0, {"system:Unknown Error"}},
        {"200 status \"ok\"", httpReply("200 OK", R"({"status": "ok"})"), 0, {"system:Unknown Error"}},
        {"200 status 0.5", httpReply("200 OK", R"({"status": 0.5})"), 0, {"system:Unknown Error"}},
        {"200 status []", httpReply("200 OK", R"({"status": []})"), 0, {"system:Unknown Error"}},
        {"200 not JSON", httpReply("200 OK", "<html>oops</html>"), 0, {"Information|System Error"}},
        {"404", httpReply("404 Not Found", "{}"), 0, {"Information|System Error"}},
        {"503", httpReply("503 Service Unavailable", ""), 0, {"Information|System Error"}},
        {"time-out",
         "",
         0,
         {"Network Error|Lost Connection, please check your network and try again later."}},
        {"refused",
         "refused",
         0,
         {"Network Error|Lost Connection, please check your network and try again later."}},
    };
    engine::HttpClient::getInstance()->setTimeoutForRead(1);
    for (const Case& c : cases) {
        for (const char* path : {"/updateRemoteToken", "/checkScores"}) {
            SCOPED_TRACE(testing::Message() << c.name << " " << path);
            const bool muted = std::string(path) == "/updateRemoteToken";
            host.remoteTokenSaves = 0;
            LoopbackServer server(c.reply == "refused" ? "x" : c.reply);
            useBaseUrl(c.reply == "refused"
                           ? "http://127.0.0.1:" + std::to_string(LoopbackServer::closedPort())
                           : server.baseUrl());
            servicestest::RecordingLayer layer(&host);
            bool done = false;
            auto callback = [&](engine::HttpClient* client, engine::HttpResponse* response) {
                ServerRequest::onHttpRequestCompleted(layer, client, response);
                done = true;
            };
            if (muted) {
                ServerRequest::requestUpdateToken(nullptr, callback, "push-token-abc");
            } else {
                // The same answer to a path whose failures are shown.
                auto* request = new engine::HttpRequest();
                request->setRequestType(engine::HttpRequest::Type::POST);
                request->setUrl(ServerRequest::getApiLink(path));
                request->setTag(path);
                request->setResponseCallback(callback);
                engine::HttpClient::getInstance()->send(request);
                request->release();
            }
            ASSERT_TRUE(runFramesUntil([&] { return done; }));
            EXPECT_EQ(layer.indicatorCloses, 1);
            if (muted) {
                EXPECT_EQ(host.remoteTokenSaves, c.tokenSaves);
                EXPECT_TRUE(layer.shown.empty()) << "a token registration never shows its failures";
            } else {
                EXPECT_EQ(host.remoteTokenSaves, 0);
                EXPECT_EQ(layer.shown, c.unmutedShown);
            }
            if (muted && c.reply != "refused") {
                // What went over the wire: one POST with the JSON body and its checksum.
                const std::vector<std::string> requests = server.requests();
                ASSERT_EQ(requests.size(), 1u);
                const std::string& received = requests[0];
                EXPECT_EQ(received.rfind("POST /updateRemoteToken HTTP/1.1\r\n", 0), 0u);
                EXPECT_NE(received.find("\r\nContent-Type: application/json; charset=utf-8\r\n"),
                          std::string::npos);
                Json::Value body;
                ASSERT_TRUE(CJsonSerializer::parse(received.substr(received.find("\r\n\r\n") + 4), body));
                EXPECT_EQ(body["uuid"].asString(), "device-42");
                EXPECT_EQ(body["token"].asString(), "push-token-abc");
                EXPECT_EQ(body["checksum"].asString(), "5d5614e57a852cc391b78e6c92ab45fe");
                EXPECT_EQ(body.size(), 3u);
            }
        }
    }
}

TEST_F(ServerRequestTest, PlainHttpGoesOnlyToThisMachineItself) {
    const struct {
        const char* url;
        bool accepted;
    } cases[] = {
        {"https://games.example.org", true},
        {"https://games.example.org:8443/api", true},
        {"http://127.0.0.1:8080", true},
        {"http://localhost", true},
        {"HTTP://LOCALHOST:80", true},
        {"http://[::1]:9000", true},
        // The host is the part after the user: these go to 10.0.0.5 in plain text.
        {"http://127.0.0.1:1@10.0.0.5", false},
        {"http://127.0.0.1@10.0.0.5", false},
        {"http://localhost:80@10.0.0.5/api", false},
        {"http://[::1]@10.0.0.5", false},
        // This machine, but with a user part: refused all the same.
        {"http://user:secret@127.0.0.1", false},
        {"http://localhost.example.org", false},
        {"http://127.0.0.1.example.org", false},
        {"http://10.0.0.5", false},
        {"ftp://127.0.0.1", false},
        {"https://", false},
        {"127.0.0.1:8080", false},
        {"https://games.example.org/", false},
    };
    const std::string shipped = "https://shipped.example.org";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        useBaseUrl(shipped);
        engine::LogCapture log;
        EXPECT_EQ(loadBaseUrl(c.url), c.accepted);
        EXPECT_EQ(BuildSettings::getServerBaseUrl(), c.accepted ? c.url : shipped);
        EXPECT_EQ(log.contains("\"serverBaseUrl\""), !c.accepted);
    }
}

TEST_F(ServerRequestTest, NoRequestBeforeTheDeviceIsKnown) {
    LoopbackServer server(httpReply("200 OK", R"({"status": 0})"));
    useBaseUrl(server.baseUrl());
    bool called = false;
    auto callback = [&](engine::HttpClient*, engine::HttpResponse*) { called = true; };
    ServerRequest::requestUpdateToken(nullptr, callback, "push-token-abc");  // no description yet
    host.setDeviceId("");
    ServerRequest::requestUpdateToken(nullptr, callback, "push-token-abc");  // one without an identifier
    runFrames(30);
    EXPECT_FALSE(called);
    EXPECT_TRUE(server.requests().empty());
}

}  // namespace
