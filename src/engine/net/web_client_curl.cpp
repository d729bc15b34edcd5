// The desktop's transfers: libcurl's multi interface.
#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <mutex>
#include <string>

#include "engine/net/web_client.hpp"

namespace engine::net {

namespace {

// curl_global_init is not thread-safe and must run once before any handle.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Used both for curl's own following and for FollowRedirect: five redirects are followed, the
// sixth is not.
constexpr long kMaxRedirects = 5;

// The host of a URL, lower case; "" when it has none or is not one.
std::string HostOf(const std::string& url) {
    // The text curl returns is its own allocation, so it is copied before being freed. Both
    // cleanup calls accept null, which lets every failure fall through to them with an empty host.
    // Scheme and port are not part of the result, so http and https on one host compare equal.
    std::string host;
    CURLU* u = curl_url();
    char* part = nullptr;
    if (u && curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
        curl_url_get(u, CURLUPART_HOST, &part, 0) == CURLUE_OK && part) {
        host = part;
        std::transform(host.begin(), host.end(), host.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    }
    curl_free(part);
    curl_url_cleanup(u);
    return host;
}

}  // namespace

// One request on its way, owning its curl handle and header list. curl holds raw pointers to this
// object and to its body, so it lives behind a unique_ptr and must not move while the handle is in
// use. A null easy marks it as finished.
struct WebClient::Transfer {
    std::weak_ptr<WebRequest> request;
    long number = 0;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string body;      // kept alive for curl while it sends
    std::string received;  // the answer so far
    size_t limit = 0;
    bool tooLarge = false;
    // Redirects followed here rather than by curl, which cannot be told to stay on one host.
    WebRequest::Redirects redirects = WebRequest::Redirects::Any;
    std::string host;  // the one asked
    int hops = 0;
    std::chrono::steady_clock::time_point deadline{};
    bool timed = false;

    ~Transfer() {
        if (headers) curl_slist_free_all(headers);
        if (easy) curl_easy_cleanup(easy);
    }

    // Called by curl for each chunk of the answer. A chunk that would pass the limit is refused
    // whole: with a limit of 100 and 90 bytes held, 10 more fit exactly, while 11 set tooLarge and
    // leave received at 90.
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
    // Handles leave the multi handle first, are then freed by the Transfer destructors, and only
    // then is the multi handle itself cleaned up; curl requires this order.
    for (auto& t : transfers_)
        curl_multi_remove_handle(static_cast<CURLM*>(multi_), t->easy);
    transfers_.clear();
    if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

// Sets up a curl handle and adds it to the multi handle; no data moves until Advance runs. The
// Transfer belongs to this function until the final push_back, so an early return frees its handle
// and headers.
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
    t->redirects = request->redirects;
    // With Any, curl follows redirects by itself and Finish sees just the last answer. Otherwise
    // curl stops at the 3xx answer, and Finish decides through FollowRedirect.
    if (t->redirects == WebRequest::Redirects::Any) {
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, kMaxRedirects);
    } else {
        t->host = HostOf(request->url);
    }
    // Keeps curl from using signals for its timeouts, which would affect the whole process.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::Write);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    if (request->timeoutSeconds > 0.0f) {
        const auto ms = static_cast<long>(request->timeoutSeconds * 1000);
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, ms);
        t->timed = true;
        // Kept besides curl's own timeout because that one starts afresh when the handle is added
        // again for a redirect; FollowRedirect works out the remaining time from this.
        t->deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    }
    if (request->method == WebRequest::Method::Post) {
        // curl does not copy POSTFIELDS, so it points into the Transfer's own copy, which the
        // caller cannot change mid-send. The explicit size lets a body contain zero bytes.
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
    // The way back from a curl handle to its Transfer, read in Advance when curl reports the
    // handle done.
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    if (curl_multi_add_handle(static_cast<CURLM*>(multi_), e) != CURLM_OK) {
        request->done_ = true;
        request->error_ = WebRequest::Error::Network;
        request->errorText_ = "cannot start a transfer";
        return;
    }
    transfers_.push_back(std::move(t));
}

// Drops abandoned transfers, lets curl do what it can without waiting, then finishes those it
// reports as done. Entries are only erased after each loop, so transfers_ does not change while it
// is being walked or while Finish runs.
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
        // The result is passed by value because Finish takes the handle out of the multi handle,
        // after which msg may no longer be read.
        if (t) Finish(*t, msg->data.result);
    }
    // A transfer sent on by a redirect still has its handle and stays for the next frame.
    std::erase_if(transfers_, [](const std::unique_ptr<Transfer>& t) { return !t->easy; });
}

// Sends the transfer on to where its answer redirects it, when it may go there.
bool WebClient::FollowRedirect(Transfer& t) {
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    if (status < 300 || status >= 400) return false;
    const char* location = nullptr;
    // curl gives the target as a full URL even when the answer named just a path, so HostOf can
    // read its host.
    curl_easy_getinfo(t.easy, CURLINFO_REDIRECT_URL, &location);
    if (t.redirects != WebRequest::Redirects::SameHost || !location || t.hops >= kMaxRedirects ||
        t.host.empty() || HostOf(location) != t.host) {
        return false;
    }
    long left = 0;
    if (t.timed) {
        // With a 10 second limit and 4 seconds spent, the next hop gets about 6000 ms; with
        // nothing left, the redirect is not followed.
        left = static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     t.deadline - std::chrono::steady_clock::now())
                                     .count());
        if (left <= 0) return false;
    }
    auto* multi = static_cast<CURLM*>(multi_);
    // A finished handle must be removed and added again before curl will run it a second time.
    curl_multi_remove_handle(multi, t.easy);
    ++t.hops;
    // The byte limit counts every answer on the way, not each one afresh.
    t.limit -= std::min(t.limit, t.received.size());
    t.received.clear();
    const std::string next = location;  // curl owns `location` until the URL changes
    curl_easy_setopt(t.easy, CURLOPT_URL, next.c_str());
    if (t.timed) curl_easy_setopt(t.easy, CURLOPT_TIMEOUT_MS, left);
    return curl_multi_add_handle(multi, t.easy) == CURLM_OK;
}

// Either sends the transfer on to its redirect, leaving the request not done, or fills in the
// request and releases the handle.
void WebClient::Finish(Transfer& t, int curlCode) {
    auto* multi = static_cast<CURLM*>(multi_);
    const auto code = static_cast<CURLcode>(curlCode);
    if (code == CURLE_OK && !t.tooLarge && t.redirects != WebRequest::Redirects::Any &&
        !t.request.expired() && FollowRedirect(t)) {
        return;
    }
    if (std::shared_ptr<WebRequest> r = t.request.lock()) {
        r->done_ = true;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &r->status_);
        if (t.redirects != WebRequest::Redirects::Any && code == CURLE_OK && r->status_ >= 300 &&
            r->status_ < 400) {
            r->error_ = WebRequest::Error::Network;
            r->errorText_ = "redirect not followed: only the host asked may answer";
        } else if (t.tooLarge) {
            r->error_ = WebRequest::Error::TooLarge;
            r->errorText_ = "answer larger than " + std::to_string(t.limit) + " bytes";
        } else if (code == CURLE_OPERATION_TIMEDOUT) {
            r->error_ = WebRequest::Error::Timeout;
            r->errorText_ = curl_easy_strerror(code);
        } else if (code != CURLE_OK) {
            r->error_ = WebRequest::Error::Network;
            r->errorText_ = curl_easy_strerror(code);
        } else {
            // Reached for a 404 or 500 too: the error stays None, the body is kept, and the
            // request's failed() goes by the status.
            r->response_ = std::move(t.received);
        }
        Finished(t.number, *r);
    }
    curl_multi_remove_handle(multi, t.easy);
    curl_easy_cleanup(t.easy);
    // Tells Advance to erase this transfer and keeps its destructor from cleaning up the handle
    // twice.
    t.easy = nullptr;
}

}  // namespace engine::net
