#pragma once
// A real HTTP server on 127.0.0.1 for the download tests, on a port of its own, stopped and joined with
// the test. Handlers are cpp-httplib's; `slowRelease` lets a handler hold its answer until the test lets go.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace pw::test {

class LoopbackServer {
public:
    LoopbackServer() = default;
    ~LoopbackServer() { stop(); }

    httplib::Server& routes() { return server_; }
    void start() {
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void stop() {
        released_ = true;
        if (thread_.joinable()) {
            server_.stop();
            thread_.join();
        }
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    // For handlers that hold their answer: wait until released (or the server stops), at most `limit`.
    void holdUntilReleased(std::chrono::milliseconds limit) {
        auto until = std::chrono::steady_clock::now() + limit;
        while (!released_ && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    void release() { released_ = true; }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::atomic<bool> released_{false};
};

}  // namespace pw::test
