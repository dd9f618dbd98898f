#include "engine/net/Url.h"

#include <curl/curl.h>

#include <cctype>
#include <memory>

namespace engine {

namespace {

using Handle = std::unique_ptr<CURLU, decltype(&curl_url_cleanup)>;

// The part, or "" with `present` false when the URL has none.
std::string part(CURLU* url, CURLUPart which, bool* present = nullptr) {
    char* text = nullptr;
    const CURLUcode code = curl_url_get(url, which, &text, 0);
    if (present) *present = code == CURLUE_OK;
    std::string out = code == CURLUE_OK && text ? text : "";
    curl_free(text);
    return out;
}

std::string lowerCase(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

bool Url::parse(const std::string& text, Url& out) {
    Handle url(curl_url(), curl_url_cleanup);
    // No default scheme and no guessing: "127.0.0.1:8080" or "example.org" is not a URL here.
    if (!url || text.find('\0') != std::string::npos ||
        curl_url_set(url.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK)
        return false;
    Url parsed;
    parsed._scheme = lowerCase(part(url.get(), CURLUPART_SCHEME));
    parsed._host = lowerCase(part(url.get(), CURLUPART_HOST));
    if (parsed._host.size() >= 2 && parsed._host.front() == '[' && parsed._host.back() == ']')
        parsed._host = parsed._host.substr(1, parsed._host.size() - 2);
    if (parsed._scheme.empty() || parsed._host.empty()) return false;
    parsed._port = part(url.get(), CURLUPART_PORT);
    parsed._path = part(url.get(), CURLUPART_PATH);
    if (parsed._path.empty()) parsed._path = "/";
    bool user = false, password = false, options = false;
    part(url.get(), CURLUPART_USER, &user);
    part(url.get(), CURLUPART_PASSWORD, &password);
    part(url.get(), CURLUPART_OPTIONS, &options);
    parsed._userInfo = user || password || options;
    part(url.get(), CURLUPART_QUERY, &parsed._query);
    part(url.get(), CURLUPART_FRAGMENT, &parsed._fragment);
    out = parsed;
    return true;
}

bool Url::isLoopbackHost() const {
    return _host == "127.0.0.1" || _host == "::1" || _host == "localhost";
}

}  // namespace engine
