#include "engine/net/CurlHttpTransport.h"

#include <curl/curl.h>

#include <chrono>
#include <mutex>

namespace engine {

namespace {
using Clock = std::chrono::steady_clock;

// State the libcurl callbacks share with the loop of one transfer.
struct Transfer {
    HttpTransferResult* result = nullptr;
    Clock::time_point lastActivity;
    curl_off_t uploaded = 0;
    bool tooBig = false;
};

size_t append(std::vector<char>& out, Transfer* transfer, const char* data, size_t length) {
    if (out.size() + length > CurlHttpTransport::kMaxBodyBytes) {
        transfer->tooBig = true;
        return 0;  // anything but `length` makes libcurl abort the transfer
    }
    out.insert(out.end(), data, data + length);
    transfer->lastActivity = Clock::now();
    return length;
}

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    return append(transfer->result->body, transfer, data, size * count);
}

size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    return append(transfer->result->header, transfer, data, size * count);
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t uploadedNow) {
    // Sending the body counts as activity too, so a slow upload is not taken for a silent server.
    auto* transfer = static_cast<Transfer*>(user);
    if (uploadedNow != transfer->uploaded) {
        transfer->uploaded = uploadedNow;
        transfer->lastActivity = Clock::now();
    }
    return 0;
}

// The method, and the body for the methods that carry one.
void setMethod(CURL* easy, const HttpRequest& request) {
    const HttpRequest::Type type = request.getRequestType();
    if (type == HttpRequest::Type::GET) {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        return;
    }
    if (type != HttpRequest::Type::POST)
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, HttpRequest::typeName(type));
    if (type == HttpRequest::Type::DELETE && request.getRequestDataSize() == 0) return;
    // libcurl does not copy the body; the request outlives the transfer.
    const char* data = request.getRequestData();
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(request.getRequestDataSize()));
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, data ? data : "");
}

enum class Stop { NONE, TIMED_OUT, CANCELLED, FAILED };
}  // namespace

CurlHttpTransport::CurlHttpTransport() {
    // libcurl's global set-up is not thread-safe; the transport is made on the engine thread
    // before any transfer starts.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpTransferResult CurlHttpTransport::perform(const HttpRequest& request,
                                              const HttpTransferOptions& options) {
    HttpTransferResult result;
    CURL* easy = curl_easy_init();
    CURLM* multi = curl_multi_init();
    if (!easy || !multi) {
        if (easy) curl_easy_cleanup(easy);
        if (multi) curl_multi_cleanup(multi);
        result.error = "libcurl could not start a transfer";
        return result;
    }

    Transfer transfer;
    transfer.result = &result;
    char errorBuffer[CURL_ERROR_SIZE] = {0};
    curl_slist* headers = nullptr;
    for (const std::string& header : request.getHeaders())
        headers = curl_slist_append(headers, header.c_str());
    // Without this libcurl holds a larger body back for a second waiting for "100 Continue".
    headers = curl_slist_append(headers, "Expect:");

    curl_easy_setopt(easy, CURLOPT_URL, request.getUrl().c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, request.getFollowRedirects() ? 1L : 0L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);  // signals would hit the whole game, not this thread
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    setMethod(easy, request);
    curl_multi_add_handle(multi, easy);

    // libcurl has no idle limit finer than a second, so the loop keeps its own clock: until the
    // connection is up libcurl's connect time-out rules (the loop only guards against it never
    // firing); after that, the read time-out counts from the last byte moved.
    const auto start = Clock::now();
    const auto readLimit = std::chrono::milliseconds(options.readTimeoutMs);
    const auto connectLimit = std::chrono::milliseconds(options.connectTimeoutMs) + readLimit;
    bool connected = false;
    Stop stop = Stop::NONE;
    for (;;) {
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            stop = Stop::FAILED;
            break;
        }
        if (running == 0) break;
        if (options.cancelled && options.cancelled->load()) {
            stop = Stop::CANCELLED;
            break;
        }
        const auto now = Clock::now();
        if (!connected) {
            curl_off_t pretransfer = 0;
            curl_easy_getinfo(easy, CURLINFO_PRETRANSFER_TIME_T, &pretransfer);
            if (pretransfer > 0) {
                connected = true;
                if (transfer.lastActivity < now) transfer.lastActivity = now;
            } else if (now - start > connectLimit) {
                stop = Stop::TIMED_OUT;
                break;
            }
        } else if (now - transfer.lastActivity > readLimit) {
            stop = Stop::TIMED_OUT;
            break;
        }
        curl_multi_poll(multi, nullptr, 0, 20, nullptr);
    }

    CURLcode code = CURLE_OK;
    if (stop == Stop::NONE) {
        int left = 0;
        code = CURLE_RECV_ERROR;  // in case libcurl reports no end, which it always does
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == easy) code = message->data.result;
        }
    }

    if (stop == Stop::NONE && code == CURLE_OK) {
        long status = -1;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        result.completed = true;
        result.responseCode = status;
    } else {
        result.completed = false;
        result.responseCode = -1;
        switch (stop) {
            case Stop::TIMED_OUT:
                result.error = connected ? "no answer within the read time-out" : "could not connect in time";
                break;
            case Stop::CANCELLED:
                result.error = "cancelled";
                break;
            case Stop::FAILED:
                result.error = "libcurl failed to run the transfer";
                break;
            case Stop::NONE:
                if (transfer.tooBig) {
                    result.error = "the answer is larger than the client accepts";
                } else {
                    result.error = errorBuffer[0] ? errorBuffer : curl_easy_strerror(code);
                }
                break;
        }
    }

    curl_multi_remove_handle(multi, easy);
    curl_easy_cleanup(easy);
    curl_multi_cleanup(multi);
    curl_slist_free_all(headers);
    return result;
}

}  // namespace engine
