// Transfers on the multi interface against a local server: what is sent, how failures and
// limits end, and a transfer dropped by its caller.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "engine/net/web_client.hpp"
#include "support/local_server.hpp"

namespace {

using engine::net::WebClient;
using engine::net::WebRequest;

// Polls as the frame would, until the transfer is over (or a generous bound passes).
void RunUntilDone(WebClient& client, const WebRequest& r) {
    // The bound keeps a stuck transfer from hanging the run. Passing it raises no failure here, so
    // callers have to check done() or the result themselves.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!r.done() && std::chrono::steady_clock::now() < until) {
        client.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

std::shared_ptr<WebRequest> Get(const std::string& url) {
    auto r = std::make_shared<WebRequest>();
    r->url = url;
    return r;
}

TEST(WebClient, PostSendsTheBodyByteForByteWithItsHeaders) {
    test::LocalServer local;
    // The handler writes these by reference while the request is served, so they are read only
    // after RunUntilDone has seen the answer.
    std::string body, type, method;
    local.server.Post("/echo", [&](const httplib::Request& req, httplib::Response& res) {
        body = req.body;
        type = req.get_header_value("Content-Type");
        method = req.method;
        res.set_content("answer", "text/plain");
    });
    local.Start();
    WebClient client;
    auto r = std::make_shared<WebRequest>();
    r->method = WebRequest::Method::Post;
    r->url = local.Url("/echo");
    // A single zero byte is the hardest short body: code that measured it as a C string would send
    // nothing, so it passes only if the string's own size is used.
    r->body = std::string(1, '\0');
    r->headers.emplace_back("Content-Type", "application/json");
    client.Send(r);
    RunUntilDone(client, *r);
    ASSERT_TRUE(r->done());
    EXPECT_FALSE(r->failed());
    EXPECT_EQ(r->status(), 200);
    EXPECT_EQ(r->responseBody(), "answer");
    EXPECT_EQ(method, "POST");
    EXPECT_EQ(body, std::string(1, '\0'));
    EXPECT_EQ(type, "application/json");
    EXPECT_EQ(client.active(), 0u);
}

TEST(WebClient, FailuresEndTheTransferWithTheirKind) {
    test::LocalServer local;
    local.server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
        res.status = 404;
        res.set_content("not here", "text/plain");
    });
    // The handler sleeps 1.5 s against a 0.3 s timeout, so the limit is reached well before any
    // answer exists.
    local.server.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        res.set_content("late", "text/plain");
    });
    local.server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(100000, 'x'), "text/plain");
    });
    local.Start();
    WebClient client;

    auto missing = Get(local.Url("/missing"));
    auto slow = Get(local.Url("/slow"));
    slow->timeoutSeconds = 0.3f;
    auto big = Get(local.Url("/big"));
    big->maxResponseBytes = 1000;
    // Nothing listens on the port once a server there has gone.
    int freePort = 0;
    {
        test::LocalServer gone;
        gone.Start();
        freePort = gone.port();
    }
    auto down = Get("http://127.0.0.1:" + std::to_string(freePort) + "/");
    auto notWeb = Get("file:///etc/passwd");

    // Everything is sent before the first wait, so the five transfers share one client and no
    // failure may disturb the others. Waiting on one also moves the rest along, since Poll is
    // called on the client and not on a request.
    for (const auto& r : {missing, slow, big, down, notWeb})
        client.Send(r);
    for (const auto& r : {missing, slow, big, down, notWeb})
        RunUntilDone(client, *r);

    EXPECT_TRUE(missing->failed());
    EXPECT_EQ(missing->status(), 404);
    // A 404 is a completed transfer: failed() is true because of the status, while error() stays
    // None. Code that needs the cause has to look at both.
    EXPECT_EQ(missing->error(), WebRequest::Error::None);
    EXPECT_EQ(slow->error(), WebRequest::Error::Timeout);
    EXPECT_EQ(big->error(), WebRequest::Error::TooLarge);
    // What arrived before the limit was hit is not handed out as if it were a whole answer.
    EXPECT_TRUE(big->responseBody().empty());
    EXPECT_EQ(down->error(), WebRequest::Error::Network);
    EXPECT_EQ(notWeb->error(), WebRequest::Error::Network);
    for (const auto& r : {missing, slow, big, down, notWeb})
        EXPECT_TRUE(r->failed());
}

TEST(WebClient, ATransferDroppedByItsCallerIsAbandoned) {
    test::LocalServer local;
    local.server.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        res.set_content("late", "text/plain");
    });
    local.Start();
    WebClient client;
    auto r = Get(local.Url("/slow"));
    client.Send(r);
    // The handler holds its answer for 300 ms, so after one poll the transfer is still in flight
    // and counted.
    client.Poll();
    EXPECT_EQ(client.active(), 1u);
    // This gives up the caller's only reference. The next Poll must drop the transfer at once
    // instead of waiting for the late answer, which means the client cannot be keeping the request
    // alive itself.
    r.reset();
    client.Poll();
    EXPECT_EQ(client.active(), 0u);
}

}  // namespace
