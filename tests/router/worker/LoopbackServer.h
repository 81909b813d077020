#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A one-job TCP peer on 127.0.0.1 for the HTTP worker's tests: it accepts connections, records each
// request's bytes up to the empty line, sends the scripted answer and then closes or, when asked,
// keeps the connection open until the peer closes it or the server is destroyed.
class LoopbackServer {
public:
    enum class AfterAnswer { Close, KeepOpen };

    explicit LoopbackServer(std::string answer, AfterAnswer after = AfterAnswer::Close, int backlog = 8,
                            bool accept = true);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    std::uint16_t Port() const { return port_; }
    // The requests received so far, each as its bytes.
    std::vector<std::string> Requests() const;
    int Connections() const { return connections_.load(); }
    // Whether the peer closed a connection that the server kept open.
    bool PeerClosed() const { return peerClosed_.load(); }

private:
    void Serve();

    std::string answer_;
    AfterAnswer after_;
    int listener_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> connections_{0};
    std::atomic<bool> peerClosed_{false};
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
    std::thread thread_;
};
