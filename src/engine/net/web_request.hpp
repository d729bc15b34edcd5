#pragma once
// One HTTP transfer run by the WebClient: what to send, and, once `done()`, what came back. The
// caller keeps it through a shared pointer and may drop it at any time; the client then aborts
// the transfer quietly.

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace engine::net {

class WebRequest {
public:
    enum class Method { Get, Post };
    enum class Error { None, Network, Timeout, TooLarge, Aborted };

    Method method = Method::Get;
    std::string url;
    std::string body;  // sent as it stands for a POST, byte for byte
    std::vector<std::pair<std::string, std::string>> headers;
    // Whole transfer, seconds; 0: none.
    float timeoutSeconds = 0.0f;
    // Bodies above this are cut off and the transfer fails with TooLarge.
    size_t maxResponseBytes = 8u << 20;
    // Where redirects may lead: anywhere on http(s), only to the host asked (on http or https),
    // or nowhere. One not followed fails the transfer; those followed share its time limit.
    enum class Redirects { Any, SameHost, None };
    Redirects redirects = Redirects::Any;

    bool done() const { return done_; }
    Error error() const { return error_; }
    // 0 when no answer came.
    long status() const { return status_; }
    const std::string& responseBody() const { return response_; }
    // Network error or status 400 and above.
    bool failed() const { return done_ && (error_ != Error::None || status_ >= 400); }
    // curl's words for a network error, for logs.
    const std::string& errorText() const { return errorText_; }

private:
    friend class WebClient;
    bool done_ = false;
    Error error_ = Error::None;
    long status_ = 0;
    std::string response_;
    std::string errorText_;
};

}  // namespace engine::net
