#pragma once
// A web server on a free loopback port, run on its own thread for the length of a test.

#include <httplib.h>

#include <chrono>
#include <thread>

namespace test {

class LocalServer {
public:
    httplib::Server server;

    // Call after adding the handlers.
    void Start() {
        // One request per connection, so that stopping never waits out an idle keep-alive.
        server.set_keep_alive_max_count(1);
        port_ = server.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server.listen_after_bind(); });
        // Until the loop runs, stop() would find nothing to stop and the loop would run on.
        while (!server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LocalServer() {
        server.stop();
        if (thread_.joinable()) thread_.join();
    }
    int port() const { return port_; }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    int port_ = 0;
    std::thread thread_;
};

}  // namespace test
