// URLs as libcurl reads them: the host a request really goes to, a user part before it, and the text
// that is no URL at all.

#include <gtest/gtest.h>

#include <string>

#include "engine/net/Url.h"

namespace {

TEST(UrlTest, EachAddressIsTakenApartAsTheTransferReadsIt) {
    struct Case {
        const char* text;
        const char* scheme;  // null: not a URL
        const char* host;
        const char* port;
        const char* path;
        bool userInfo;
        bool loopback;
    };
    const Case cases[] = {
        {"https://games.example.org", "https", "games.example.org", "", "/", false, false},
        {"HTTPS://Games.Example.ORG:8443/api/v1?x=1#top", "https", "games.example.org", "8443", "/api/v1",
         false, false},
        {"http://127.0.0.1:8080", "http", "127.0.0.1", "8080", "/", false, true},
        {"http://localhost", "http", "localhost", "", "/", false, true},
        {"http://[::1]:9000/a", "http", "::1", "9000", "/a", false, true},
        {"http://127.1", "http", "127.0.0.1", "", "/", false, true},
        // A user part: what looks like the host before the "@" is not where the request goes.
        {"http://127.0.0.1:1@10.0.0.5", "http", "10.0.0.5", "", "/", true, false},
        {"http://127.0.0.1@10.0.0.5", "http", "10.0.0.5", "", "/", true, false},
        {"http://[::1]@10.0.0.5", "http", "10.0.0.5", "", "/", true, false},
        {"http://:secret@127.0.0.1", "http", "127.0.0.1", "", "/", true, true},
        {"http://localhost;auth=x@10.0.0.5", "http", "10.0.0.5", "", "/", true, false},
        // Hosts that only begin like this machine's.
        {"http://localhost.example.org", "http", "localhost.example.org", "", "/", false, false},
        {"http://127.0.0.1.example.org:80", "http", "127.0.0.1.example.org", "80", "/", false, false},
        // No URL: no scheme, no host, a space, a scheme libcurl does not know.
        {"127.0.0.1:8080", nullptr, "", "", "", false, false},
        {"https://", nullptr, "", "", "", false, false},
        {"http://a b", nullptr, "", "", "", false, false},
        {"nosuchscheme://host", nullptr, "", "", "", false, false},
        {"", nullptr, "", "", "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        engine::Url url;
        const bool parsed = engine::Url::parse(c.text, url);
        ASSERT_EQ(parsed, c.scheme != nullptr);
        EXPECT_EQ(url.getScheme(), c.scheme ? c.scheme : "");
        EXPECT_EQ(url.getHost(), c.host);
        EXPECT_EQ(url.getPort(), c.port);
        EXPECT_EQ(url.getPath(), c.path);
        EXPECT_EQ(url.hasUserInfo(), c.userInfo);
        EXPECT_EQ(url.isLoopbackHost(), c.loopback);
    }

    // A text that is no URL leaves the previous one as it was; a text with a NUL inside is refused.
    engine::Url kept;
    ASSERT_TRUE(engine::Url::parse("https://games.example.org/x?q#f", kept));
    EXPECT_TRUE(kept.hasQuery());
    EXPECT_TRUE(kept.hasFragment());
    EXPECT_FALSE(engine::Url::parse("not a url", kept));
    EXPECT_FALSE(engine::Url::parse(std::string("http://localhost\0@10.0.0.5", 26), kept));
    EXPECT_EQ(kept.getHost(), "games.example.org");
}

}  // namespace
