// The desktop's transfers: libcurl's multi interface.
#include <curl/curl.h>

#include <algorithm>
#include <mutex>

#include "engine/net/web_client.hpp"

namespace engine::net {

namespace {

// curl_global_init is not thread-safe and must run once before any handle.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

struct WebClient::Transfer {
    std::weak_ptr<WebRequest> request;
    long number = 0;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string body;      // kept alive for curl while it sends
    std::string received;  // the answer so far
    size_t limit = 0;
    bool tooLarge = false;

    ~Transfer() {
        if (headers) curl_slist_free_all(headers);
        if (easy) curl_easy_cleanup(easy);
    }

    static size_t Write(char* data, size_t size, size_t count, void* self) {
        auto* t = static_cast<Transfer*>(self);
        const size_t n = size * count;
        if (t->received.size() + n > t->limit) {
            t->tooLarge = true;
            return 0;  // makes curl stop with a write error
        }
        t->received.append(data, n);
        return n;
    }
};

WebClient::WebClient() {
    GlobalInit();
    multi_ = curl_multi_init();
}

WebClient::~WebClient() {
    for (auto& t : transfers_)
        curl_multi_remove_handle(static_cast<CURLM*>(multi_), t->easy);
    transfers_.clear();
    if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

void WebClient::Start(long number, std::shared_ptr<WebRequest> request) {
    auto t = std::make_unique<Transfer>();
    t->number = number;
    t->request = request;
    t->limit = request->maxResponseBytes;
    t->easy = curl_easy_init();
    if (!t->easy || !multi_) {
        request->done_ = true;
        request->error_ = WebRequest::Error::Network;
        request->errorText_ = "cannot start a transfer";
        return;
    }
    CURL* e = t->easy;
    curl_easy_setopt(e, CURLOPT_URL, request->url.c_str());
    // Only the web: no file://, no other protocol, and redirects stay on http and https.
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::Write);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    if (request->timeoutSeconds > 0.0f)
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(request->timeoutSeconds * 1000));
    if (request->method == WebRequest::Method::Post) {
        t->body = request->body;
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->body.data());
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->body.size()));
    }
    for (const auto& [name, value] : request->headers)
        t->headers = curl_slist_append(t->headers, (name + ": " + value).c_str());
    // curl would otherwise ask the server to confirm large bodies first and wait for it.
    t->headers = curl_slist_append(t->headers, "Expect:");
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    if (curl_multi_add_handle(static_cast<CURLM*>(multi_), e) != CURLM_OK) {
        request->done_ = true;
        request->error_ = WebRequest::Error::Network;
        request->errorText_ = "cannot start a transfer";
        return;
    }
    transfers_.push_back(std::move(t));
}

void WebClient::Advance() {
    if (transfers_.empty()) return;
    auto* multi = static_cast<CURLM*>(multi_);
    // A transfer nobody waits for any more is dropped.
    for (auto& t : transfers_) {
        if (t->request.expired()) {
            curl_multi_remove_handle(multi, t->easy);
            t.reset();
        }
    }
    std::erase(transfers_, nullptr);
    int running = 0;
    curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        Transfer* t = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
        if (t) Finish(*t, msg->data.result);
    }
    std::erase_if(transfers_, [](const std::unique_ptr<Transfer>& t) { return !t->easy; });
}

void WebClient::Finish(Transfer& t, int curlCode) {
    auto* multi = static_cast<CURLM*>(multi_);
    const auto code = static_cast<CURLcode>(curlCode);
    if (std::shared_ptr<WebRequest> r = t.request.lock()) {
        r->done_ = true;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &r->status_);
        if (t.tooLarge) {
            r->error_ = WebRequest::Error::TooLarge;
            r->errorText_ = "answer larger than " + std::to_string(t.limit) + " bytes";
        } else if (code == CURLE_OPERATION_TIMEDOUT) {
            r->error_ = WebRequest::Error::Timeout;
            r->errorText_ = curl_easy_strerror(code);
        } else if (code != CURLE_OK) {
            r->error_ = WebRequest::Error::Network;
            r->errorText_ = curl_easy_strerror(code);
        } else {
            r->response_ = std::move(t.received);
        }
        Finished(t.number, *r);
    }
    curl_multi_remove_handle(multi, t.easy);
    curl_easy_cleanup(t.easy);
    t.easy = nullptr;
}

}  // namespace engine::net
