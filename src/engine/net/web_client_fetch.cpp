// The web's transfers: the browser's fetch. Its answers come between frames, on the main thread;
// each frame the client hands over those that are in, so no frame ever waits on one.
#include <emscripten/fetch.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "engine/net/web_client.hpp"

namespace engine::net {

struct WebClient::Transfer {
    std::weak_ptr<WebRequest> request;
    long number = 0;
    emscripten_fetch_t* fetch = nullptr;
    std::vector<std::string> headerText;
    std::vector<const char*> headers;  // name, value, ..., null: what the fetch reads
    std::string body;                  // kept alive for the browser while it sends
    std::string received;
    size_t limit = 0;
    std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
    bool over = false;
    bool failed = false;
    bool tooLarge = false;
    long status = 0;

    ~Transfer() {
        if (!fetch) return;
        // Closing a fetch under way aborts it and calls back at once: nobody listens any more.
        fetch->userData = nullptr;
        emscripten_fetch_close(fetch);
    }

    static Transfer* Of(emscripten_fetch_t* fetch) {
        return static_cast<Transfer*>(fetch->userData);
    }
    static void Succeeded(emscripten_fetch_t* fetch) {
        Transfer* t = Of(fetch);
        if (!t) return;
        t->over = true;
        t->status = fetch->status;
        if (static_cast<size_t>(fetch->numBytes) > t->limit) {
            t->tooLarge = true;
        } else {
            t->received.assign(fetch->data, static_cast<size_t>(fetch->numBytes));
        }
    }
    static void Failed(emscripten_fetch_t* fetch) {
        Transfer* t = Of(fetch);
        if (!t) return;
        t->over = true;
        t->failed = true;
        t->status = fetch->status;
    }
    // A body that says or shows it is larger than the limit is cut off at the next frame.
    static void Progressed(emscripten_fetch_t* fetch) {
        Transfer* t = Of(fetch);
        if (!t) return;
        if (fetch->totalBytes > t->limit || fetch->dataOffset + fetch->numBytes > t->limit)
            t->tooLarge = true;
    }
};

WebClient::WebClient() = default;

WebClient::~WebClient() {
    transfers_.clear();
}

void WebClient::Start(long number, std::shared_ptr<WebRequest> request) {
    // Only the web: a relative address would load the page's own files.
    const std::string& url = request->url;
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
        request->done_ = true;
        request->error_ = WebRequest::Error::Network;
        request->errorText_ = "only http and https addresses are fetched";
        Finished(number, *request);
        return;
    }
    auto t = std::make_unique<Transfer>();
    t->number = number;
    t->request = request;
    t->limit = request->maxResponseBytes;
    for (const auto& [name, value] : request->headers) {
        t->headerText.push_back(name);
        t->headerText.push_back(value);
    }
    for (const std::string& text : t->headerText)
        t->headers.push_back(text.c_str());
    t->headers.push_back(nullptr);
    if (request->timeoutSeconds > 0.0f)
        t->deadline = std::chrono::steady_clock::now() +
                      std::chrono::milliseconds(static_cast<long>(request->timeoutSeconds * 1000));

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, request->method == WebRequest::Method::Post ? "POST" : "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.requestHeaders = t->headers.data();
    if (request->method == WebRequest::Method::Post) {
        t->body = request->body;
        attr.requestData = t->body.data();
        attr.requestDataSize = t->body.size();
    }
    attr.onsuccess = &Transfer::Succeeded;
    attr.onerror = &Transfer::Failed;
    attr.onprogress = &Transfer::Progressed;
    attr.userData = t.get();
    t->fetch = emscripten_fetch(&attr, url.c_str());
    if (!t->fetch) {
        request->done_ = true;
        request->error_ = WebRequest::Error::Network;
        request->errorText_ = "cannot start a transfer";
        Finished(number, *request);
        return;
    }
    transfers_.push_back(std::move(t));
}

void WebClient::Advance() {
    if (transfers_.empty()) return;
    const auto now = std::chrono::steady_clock::now();
    for (auto& t : transfers_) {
        if (t->request.expired()) {
            t.reset();  // nobody waits for it any more: aborted quietly
        } else if (t->over || t->tooLarge || now >= t->deadline) {
            Finish(*t, now >= t->deadline && !t->over ? 1 : 0);
            t.reset();
        }
    }
    std::erase(transfers_, nullptr);
}

// `code` 1: the time ran out first.
void WebClient::Finish(Transfer& t, int code) {
    std::shared_ptr<WebRequest> r = t.request.lock();
    if (!r) return;
    r->done_ = true;
    r->status_ = t.status;
    if (t.tooLarge) {
        r->error_ = WebRequest::Error::TooLarge;
        r->errorText_ = "answer larger than " + std::to_string(t.limit) + " bytes";
    } else if (code == 1) {
        r->error_ = WebRequest::Error::Timeout;
        r->errorText_ = "no answer in time";
    } else if (t.failed && t.status == 0) {
        r->error_ = WebRequest::Error::Network;
        r->errorText_ = "the browser's fetch failed";
    } else {
        // A status of 400 and above comes through onerror too; its body is not kept.
        r->response_ = std::move(t.received);
    }
    Finished(t.number, *r);
}

}  // namespace engine::net
