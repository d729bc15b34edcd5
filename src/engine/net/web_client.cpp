/*
 * Runs the part of a web request that does not depend on the transport: numbering it, starting it
 * live or answering it from a recording, and noting its result. Send numbers each request and
 * hands it to Start, or in a replay keeps it in a map under that number. Poll, called once a
 * frame, then either calls Advance to move live transfers on or matches recorded events to the
 * waiting requests. The transport reports results back through Finished, whose notes are what a
 * later replay reads, so the writing and reading sides must agree on field names.
 */
#include "engine/net/web_client.hpp"

#include <algorithm>

#include "engine/core/base64.hpp"
#include "engine/core/log.hpp"
#include "engine/core/outside_events.hpp"

namespace engine::net {

namespace {

// These names go into recordings and are matched back in FinishFromRecord, so changing one makes
// an older recording's error read as Network.
const char* ErrorName(WebRequest::Error e) {
    switch (e) {
        case WebRequest::Error::None:
            return "none";
        case WebRequest::Error::Network:
            return "network";
        case WebRequest::Error::Timeout:
            return "timeout";
        case WebRequest::Error::TooLarge:
            return "tooLarge";
        case WebRequest::Error::Aborted:
            return "aborted";
    }
    return "network";
}

// The field as text; empty when it is missing or not text.
std::string TextField(const Json& e, const char* name) {
    const auto it = e.find(name);
    return it != e.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

WebClient& WebClient::Of(World& world) {
    WebClient* client = world.GetSystem<WebClient>();
    if (!client) client = &world.Service<WebClient>();
    // Set here as well as in PollInput, because a service the frame does not advance would
    // otherwise have no world to ask about recording or replaying.
    client->world_ = &world;
    return *client;
}

void WebClient::Send(std::shared_ptr<WebRequest> request) {
    if (!request) return;
    // Counted before the replay check, so the third Send gets number 3 live and in a replay; a run
    // that sends in another order would pair requests with the wrong answers.
    const long number = ++sent_;
    if (world_ && OutsideEvents::Of(*world_).replaying()) {
        // The answer comes from the recording, at the frame it came then.
        replayed_[number] = request;
        return;
    }
    Start(number, std::move(request));
}

void WebClient::FinishFromRecord() {
    for (const Json& e : OutsideEvents::Of(*world_).Take(*world_, kEventKind)) {
        const auto number = e.find("request");
        if (number == e.end() || !number->is_number_integer()) continue;
        const auto it = replayed_.find(number->get<long>());
        if (it == replayed_.end()) continue;
        std::shared_ptr<WebRequest> r = it->second.lock();
        // The entry goes even when the caller has dropped the request, and a second event with the
        // same number finds nothing to fill.
        replayed_.erase(it);
        if (!r) continue;
        r->done_ = true;
        const auto status = e.find("status");
        r->status_ = status != e.end() && status->is_number_integer() ? status->get<long>() : 0;
        const std::string error = TextField(e, "error");
        // Network stands unless a known name matches, so a missing or unknown error never passes
        // for success.
        r->error_ = WebRequest::Error::Network;
        for (auto kind :
             {WebRequest::Error::None, WebRequest::Error::Network, WebRequest::Error::Timeout,
              WebRequest::Error::TooLarge, WebRequest::Error::Aborted}) {
            if (error == ErrorName(kind)) r->error_ = kind;
        }
        r->errorText_ = TextField(e, "errorText");
        if (std::optional<std::string> body = base64::Decode(TextField(e, "body")))
            r->response_ = std::move(*body);
    }
}

void WebClient::Poll() {
    if (world_ && OutsideEvents::Of(*world_).replaying()) {
        FinishFromRecord();
        return;
    }
    Advance();
}

void WebClient::Finished(long number, const WebRequest& r) {
    if (world_ && OutsideEvents::Of(*world_).recording()) {
        OutsideEvents::Of(*world_).Note(*world_, kEventKind,
                                        {{"request", number},
                                         {"status", r.status_},
                                         {"error", ErrorName(r.error_)},
                                         {"errorText", r.errorText_},
                                         {"body", base64::Encode(r.response_)}});
    }
}

}  // namespace engine::net
