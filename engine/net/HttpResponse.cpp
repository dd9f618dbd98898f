#include "engine/net/HttpResponse.h"

namespace engine {

HttpResponse::HttpResponse(HttpRequest* request) : _request(request) {
    ENGINE_SAFE_RETAIN(_request);
}

HttpResponse::~HttpResponse() {
    ENGINE_SAFE_RELEASE(_request);
}

}  // namespace engine
