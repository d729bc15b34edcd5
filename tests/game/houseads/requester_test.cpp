// Text requests and picture downloads through the real transfer code against a local server.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/net/web_client.hpp"
#include "game/houseads/little_http_network_requester.hpp"
#include "house_ads_fixture.hpp"
#include "support/local_server.hpp"
#include "test_picture.hpp"

namespace {

using LittleRequester::LittleHttpNetworkRequester;
using LittleRequester::LittleRequest;
using LittleRequester::LittleResponse;

// A receiver that keeps what reaches it.
class Inbox : public engine::Behaviour, public LittleRequester::ILittleReceiver {
public:
    // Answers are kept in the order they arrive, which need not be the order the requests were
    // sent, so tests with several requests tell them apart by address.
    std::vector<LittleResponse> received;
    template <class V>
    void Reflect(V&) {}
    void OnMessageReceived(LittleResponse response) override {
        received.push_back(std::move(response));
    }
};

// Joins the two halves of a request. The local server's handlers answer over HTTP, while the test
// thread runs world frames until the answers reach the inbox. Routes are registered before the
// server starts, and the inbox exists before any test builds a request with it as sender.
class RequesterTest : public test::HouseAdsWorld {
protected:
    RequesterTest() {
        world_->AddSystem(std::make_unique<engine::net::WebClient>());
        registry_.Register<Inbox>("Tests.Inbox");
        // Keeps what the server really received, so a test can check the bytes on the wire and not
        // just the request object.
        local_.server.Post("/ads", [this](const httplib::Request& req, httplib::Response& res) {
            body_ = req.body;
            type_ = req.get_header_value("Content-Type");
            res.set_content(R"({"AdName": "a"})", "application/json");
        });
        local_.server.Post("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("gone", "text/plain");
        });
        // The answer comes after 6.5 seconds, 1.5 seconds past the requester's limit, so a slow
        // machine does not blur the difference.
        local_.server.Post("/late", [](const httplib::Request&, httplib::Response& res) {
            std::this_thread::sleep_for(std::chrono::milliseconds(6500));
            res.set_content("{}", "application/json");
        });
        local_.server.Get("/ad.png", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(test_pictures::FlatPng(40, 20), "image/png");
        });
        local_.server.Get("/huge.png", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(test_pictures::FlatPng(300, 300), "image/png");
        });
        // The transfer succeeds with status 200 and the path ends in .png, so a failure here has
        // to come from what was sent back, not from the status.
        local_.server.Get("/text.png", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html>not a picture</html>", "text/html");
        });
        local_.Start();
        inbox_ = world_->CreateGameObject("Inbox")->AddComponent<Inbox>();
        requester_ = LittleHttpNetworkRequester::instance();
    }
    // Frames until `count` answers arrived (the clock is simulated; the transfers are real).
    void WaitFor(size_t count) {
        // The deadline uses the real clock because frames do not advance real time. Twenty seconds
        // leaves room for the slowest case, which gives up after five.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (inbox_->received.size() < count && std::chrono::steady_clock::now() < until) {
            world_->Frame();
            // Gives the real transfer time to progress between frames instead of spinning through
            // them.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // The loop stops at `count` or more, so the exact comparison also catches extra answers
        // that arrive in the same frame.
        ASSERT_EQ(inbox_->received.size(), count);
    }
    // The sender is whatever `inbox_` points to at the time of the call, and the empty second
    // member means a request without data.
    LittleRequest To(const std::string& path) {
        return LittleRequest{
            local_.Url(path), {}, engine::Ref<LittleRequester::ILittleReceiver>(inbox_)};
    }

    test::LocalServer local_;
    std::string body_, type_;
    // Not owned: the object belongs to the world. A test that destroys it must point this at a
    // living inbox before calling WaitFor, which reads through it.
    Inbox* inbox_ = nullptr;
    LittleHttpNetworkRequester* requester_ = nullptr;
};

TEST_F(RequesterTest, ARequestWithoutDataPostsOneZeroByteAsJson) {
    requester_->SendRequest(To("/ads"));
    WaitFor(1);
    // Built by count because the literal "\0" would convert to an empty string and lose the one
    // byte being checked.
    EXPECT_EQ(body_, std::string(1, '\0'));
    EXPECT_EQ(type_, "application/json");
    const LittleResponse& r = inbox_->received[0];
    EXPECT_TRUE(r.result);
    // Comparing with an optional checks both that data is present and that the body arrived
    // unchanged.
    EXPECT_EQ(r.data, std::optional<std::string>(R"({"AdName": "a"})"));
    EXPECT_EQ(r.address, local_.Url("/ads"));
    EXPECT_EQ(r.requestType, LittleRequester::LittleRequestType::HttpRequest);
    EXPECT_EQ(requester_->gameObject().name(),
              "(singleton) LittleRequester.LittleHttpNetworkRequester");
}

TEST_F(RequesterTest, NotFoundAndTooLateGiveNoResultAndNoData) {
    // The capture starts before the requests so that it sees every line they log.
    engine::log::Capture log;
    requester_->SendRequest(To("/missing"));
    requester_->SendRequest(To("/late"));  // the 5-second limit
    WaitFor(2);
    for (const LittleResponse& r : inbox_->received) {
        EXPECT_FALSE(r.result) << r.address;
        EXPECT_FALSE(r.data) << r.address;
    }
    // Web transfers fail silently: at debug level only, which play does not show.
    EXPECT_EQ(log.Count(engine::log::Level::Debug, "request"), 2u);
    EXPECT_EQ(log.Count(engine::log::Level::Info) + log.Count(engine::log::Level::Warning) +
                  log.Count(engine::log::Level::Error),
              0u);
}

TEST_F(RequesterTest, PicturesBecomeCentredSpritesOrFail) {
    // With a limit of 10,000 pixels, the 40 by 20 picture has 800 and passes, while the 300 by 300
    // one has 90,000 and is refused.
    requester_->maxPicturePixels = 10000;
    requester_->DownloadSprite(To("/ad.png"));
    requester_->DownloadSprite(To("/huge.png"));  // 90,000 pixels
    requester_->DownloadSprite(To("/text.png"));
    requester_->DownloadSprite(To("/nothing.png"));  // 404
    WaitFor(4);
    for (const LittleResponse& r : inbox_->received) {
        EXPECT_EQ(r.requestType, LittleRequester::LittleRequestType::SpriteDownloadRequest);
        if (r.address == local_.Url("/ad.png")) {
            // These two stop the test before the lines below read through a sprite that is not
            // there.
            ASSERT_TRUE(r.result);
            ASSERT_TRUE(r.sprite);
            EXPECT_EQ(r.sprite->rectSize, engine::Vector2(40, 20));
            // The pivot is a fraction of the size, so 0.5 on both axes is the centre, here the
            // point (20, 10).
            EXPECT_EQ(r.sprite->pivot, engine::Vector2(0.5f, 0.5f));
        } else {
            EXPECT_FALSE(r.result) << r.address;
            EXPECT_FALSE(r.sprite) << r.address;
        }
    }
}

TEST_F(RequesterTest, NoOneIsCalledWithoutASenderOrAfterItIsDestroyed) {
    LittleRequest anonymous = To("/ads");
    // The request still goes out, but its answer has nobody to go to.
    anonymous.sender = nullptr;
    requester_->SendRequest(anonymous);
    // This one has a sender, which is destroyed just below while the answer may still be on its
    // way.
    requester_->SendRequest(To("/ads"));
    world_->Destroy(inbox_->gameObject());
    world_->Frame();
    Inbox* other = world_->CreateGameObject("Other")->AddComponent<Inbox>();
    // Written out in full because To() would take `inbox_`, which still points to the destroyed
    // receiver.
    requester_->SendRequest(LittleRequest{
        local_.Url("/ads"), {}, engine::Ref<LittleRequester::ILittleReceiver>(other)});
    // WaitFor counts through `inbox_`, so it has to be switched before the wait.
    inbox_ = other;
    WaitFor(1);  // only the living receiver's own answer
    // Thirty more frames give a stray answer from the first two requests a chance to show up
    // before the count is checked again.
    Frames(30);
    EXPECT_EQ(other->received.size(), 1u);
}

}  // namespace
