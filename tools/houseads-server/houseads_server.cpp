// A development server for house adverts: answers the game's "/AdsData/GetAdData.php" from a
// scenario file and serves the pictures it names, drawn on the fly. It is how a developer tries
// house adverts by hand, and how the tests put every kind of broken answer in front of the game.
//
//   springshot_houseads_server --scenario tools/houseads-server/example.json [--port 8765]
//
// Scenario: {"adTypes": {"<AdTypeRequest>": ANSWER}, "pictures": {"<path>": PICTURE}}
//   ANSWER:  {"record": {...}} (sent as JSON) or {"body": "raw text"}, with optional "status"
//            (200) and "delayMs" (0). Text values may hold "{server}", replaced by this server's
//            address. A kind with no answer gets an empty body.
//   PICTURE: {"width": W, "height": H, "color": [r, g, b], "stripes": [r, g, b], "cross": [...]}
//            drawn as PNG; or {"body": "raw"}; or {"bytes": N} of filler; with optional
//            "status", "delayMs", "truncateTo" (bytes sent before closing) and "stallAfter"
//            (bytes sent before the connection goes quiet for "stallMs", 20 s by default).
// It prints "listening on http://HOST:PORT" once it takes requests, and one line per request.

#include <httplib.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>

#include "test_picture.hpp"

namespace {

using nlohmann::json;

std::string ReplaceServer(std::string text, const std::string& server) {
    const std::string key = "{server}";
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at)) {
        text.replace(at, key.size(), server);
        at += server.size();
    }
    return text;
}

json ReplaceServer(const json& j, const std::string& server) {
    if (j.is_string()) return ReplaceServer(j.get<std::string>(), server);
    if (!j.is_object() && !j.is_array()) return j;
    json out = j;
    for (auto& v : out)
        v = ReplaceServer(v, server);
    return out;
}

unsigned char Channel(const json& colour, size_t i, unsigned char fallback) {
    return colour.is_array() && colour.size() > i && colour[i].is_number_integer()
               ? static_cast<unsigned char>(std::clamp(colour[i].get<int>(), 0, 255))
               : fallback;
}

// A flat picture with diagonal stripes or a cross, so that each is easy to tell on screen.
std::string DrawPng(const json& p) {
    const int w = std::clamp(p.value("width", 64), 1, 8192);
    const int h = std::clamp(p.value("height", 64), 1, 8192);
    const json colour = p.value("color", json::array({200, 200, 200}));
    const json stripes = p.value("stripes", json());
    const json cross = p.value("cross", json());
    std::vector<unsigned char> px(static_cast<size_t>(w) * h * 4);
    const int thick = std::max(2, std::min(w, h) / 10);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const json* c = &colour;
            if (!stripes.is_null() && ((x + y) / (thick * 2)) % 2 == 0) c = &stripes;
            const int dx = x * h - y * w, dx2 = x * h - (h - 1 - y) * w;
            if (!cross.is_null() && (std::abs(dx) < thick * w || std::abs(dx2) < thick * w))
                c = &cross;
            unsigned char* o = &px[(static_cast<size_t>(y) * w + x) * 4];
            o[0] = Channel(*c, 0, 200);
            o[1] = Channel(*c, 1, 200);
            o[2] = Channel(*c, 2, 200);
            o[3] = 255;
        }
    }
    return test_pictures::EncodePng(w, h, px);
}

void Delay(const json& spec) {
    const int ms = std::clamp(spec.value("delayMs", 0), 0, 60000);
    if (ms) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void ServePicture(const json& spec, httplib::Response& res) {
    Delay(spec);
    res.status = spec.value("status", 200);
    if (spec.contains("bytes")) {
        // Filler streamed in chunks; a client that stops reading ends it.
        const size_t total = std::min<size_t>(spec.value("bytes", size_t{0}), size_t{1} << 31);
        res.set_content_provider(
            total, "image/png", [](size_t offset, size_t length, httplib::DataSink& sink) {
                (void)offset;
                static const std::string chunk(64 * 1024, '\x7f');
                return sink.write(chunk.data(), std::min(length, chunk.size()));
            });
        return;
    }
    std::string body = spec.contains("body") ? spec.value("body", std::string()) : DrawPng(spec);
    const size_t full = body.size();
    if (spec.contains("truncateTo")) {
        // Claims the whole length, sends the start, then closes the connection.
        const size_t keep = std::min(full, spec.value("truncateTo", size_t{0}));
        res.set_content_provider(full, "image/png",
                                 [body, keep](size_t offset, size_t, httplib::DataSink& sink) {
                                     if (offset >= keep) return false;
                                     return sink.write(body.data() + offset, keep - offset);
                                 });
        return;
    }
    if (spec.contains("stallAfter")) {
        const size_t keep = std::min(full, spec.value("stallAfter", size_t{0}));
        const int stallMs = std::clamp(spec.value("stallMs", 20000), 0, 120000);
        res.set_content_provider(
            full, "image/png",
            [body, keep, stallMs](size_t offset, size_t, httplib::DataSink& sink) {
                if (offset < keep) return sink.write(body.data() + offset, keep - offset);
                std::this_thread::sleep_for(std::chrono::milliseconds(stallMs));
                return false;
            });
        return;
    }
    res.set_content(body, "image/png");
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Development server for Springshot's house adverts"};
    std::string scenarioFile;
    std::string host = "127.0.0.1";
    int port = 8765;
    cli.add_option("--scenario", scenarioFile, "Scenario file (JSON)")
        ->required()
        ->check(CLI::ExistingFile);
    cli.add_option("--host", host, "Address to listen on");
    cli.add_option("--port", port, "Port; 0 takes a free one")->check(CLI::Range(0, 65535));
    CLI11_PARSE(cli, argc, argv);

    json scenario;
    try {
        std::ifstream in(scenarioFile);
        scenario = json::parse(in);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "houseads-server: %s: %s\n", scenarioFile.c_str(), e.what());
        return 2;
    }
    if (!scenario.is_object()) {
        std::fprintf(stderr, "houseads-server: %s: not a JSON object\n", scenarioFile.c_str());
        return 2;
    }

    httplib::Server server;
    server.set_keep_alive_max_count(1);
    const int bound = port == 0 ? server.bind_to_any_port(host) : port;
    if (port != 0 && !server.bind_to_port(host, port)) {
        std::fprintf(stderr, "houseads-server: cannot listen on %s:%d\n", host.c_str(), port);
        return 1;
    }
    if (bound <= 0) {
        std::fprintf(stderr, "houseads-server: cannot listen on %s\n", host.c_str());
        return 1;
    }
    const std::string address = "http://" + host + ":" + std::to_string(bound);
    const json adTypes = scenario.value("adTypes", json::object());
    const json pictures = scenario.value("pictures", json::object());

    server.set_logger([](const httplib::Request& req, const httplib::Response& res) {
        std::fprintf(stderr, "%s %s body %zu bytes -> %d\n", req.method.c_str(), req.target.c_str(),
                     req.body.size(), res.status);
    });
    server.Post("/AdsData/GetAdData.php", [&](const httplib::Request& req, httplib::Response& res) {
        const std::string kind = req.get_param_value("AdTypeRequest");
        const json answer = adTypes.contains(kind) ? adTypes[kind] : json::object();
        Delay(answer);
        res.status = answer.value("status", 200);
        if (answer.contains("record")) {
            res.set_content(ReplaceServer(answer["record"], address).dump(), "application/json");
        } else {
            res.set_content(ReplaceServer(answer.value("body", std::string()), address),
                            "application/json");
        }
    });
    server.Get(R"(/.*)", [&](const httplib::Request& req, httplib::Response& res) {
        if (!pictures.contains(req.path)) {
            res.status = 404;
            return;
        }
        ServePicture(pictures[req.path], res);
    });

    std::printf("listening on %s\n", address.c_str());
    std::fflush(stdout);
    return server.listen_after_bind() ? 0 : 1;
}
