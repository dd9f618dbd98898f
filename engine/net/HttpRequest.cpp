#include "engine/net/HttpRequest.h"

namespace engine {

HttpRequest::~HttpRequest() {
    releaseTarget();
}

const char* HttpRequest::typeName(Type type) {
    switch (type) {
        case Type::GET:
            return "GET";
        case Type::POST:
            return "POST";
        case Type::PUT:
            return "PUT";
        case Type::DELETE:
            return "DELETE";
    }
    return "GET";
}

void HttpRequest::setRequestData(const char* data, size_t length) {
    if (data == nullptr) length = 0;
    _data.assign(data, data + length);
}

void HttpRequest::setResponseCallback(ResponseCallback callback) {
    _callback = std::move(callback);
}

void HttpRequest::setResponseCallback(Ref* target, ResponseCallback callback) {
    // Retain first: the new target may be the one already held.
    ENGINE_SAFE_RETAIN(target);
    releaseTarget();
    _target = target;
    _callback = std::move(callback);
}

void HttpRequest::releaseTarget() {
    Ref* target = _target;
    _target = nullptr;
    ENGINE_SAFE_RELEASE(target);
}

}  // namespace engine
