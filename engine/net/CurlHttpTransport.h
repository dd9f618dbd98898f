#pragma once
// The HttpTransport of the game: libcurl, HTTP and HTTPS only, TLS certificates and host names
// verified, redirects followed only when the request asks for it. A transfer that gets no byte
// for the read time-out once connected, or that the client cancels, ends with no answer (-1).

#include "engine/net/HttpTransport.h"

namespace engine {

class CurlHttpTransport : public HttpTransport {
public:
    CurlHttpTransport();
    HttpTransferResult perform(const HttpRequest& request, const HttpTransferOptions& options) override;

    // An answer bigger than this is refused: the game only ever expects small replies.
    static constexpr size_t kMaxBodyBytes = 16u * 1024u * 1024u;
};

}  // namespace engine
