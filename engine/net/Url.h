#pragma once
// A URL taken apart by libcurl's own parser, the one the HTTP client's transfers go through, so that
// what the game checks about an address (its scheme, its host, whether it carries a user) is exactly
// where a request would go. Text that parser refuses is no URL. The game reads URLs only through
// this type and never includes curl.

#include <string>

namespace engine {

class Url {
public:
    // False (and `out` left as it was) when the text is not an absolute URL of a scheme libcurl
    // knows, with a host.
    static bool parse(const std::string& text, Url& out);

    // Lower case ("https").
    const std::string& getScheme() const { return _scheme; }
    // The host a request connects to, lower case; an IPv6 address without its brackets ("::1").
    const std::string& getHost() const { return _host; }
    // The port as written, "" when none is.
    const std::string& getPort() const { return _port; }
    // "/" when none is written.
    const std::string& getPath() const { return _path; }
    // A user, a password or login options before the host ("http://name:secret@host").
    bool hasUserInfo() const { return _userInfo; }
    bool hasQuery() const { return _query; }
    bool hasFragment() const { return _fragment; }

    // True when the host itself is this machine: 127.0.0.1, ::1 or localhost.
    bool isLoopbackHost() const;

private:
    std::string _scheme;
    std::string _host;
    std::string _port;
    std::string _path;
    bool _userInfo = false;
    bool _query = false;
    bool _fragment = false;
};

}  // namespace engine
