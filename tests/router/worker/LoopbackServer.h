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

    std::uint16_t Port() const { return m_port; }
    // The requests received so far, each as its bytes.
    std::vector<std::string> Requests() const;
    int Connections() const { return m_connections.load(); }
    // Whether the peer closed a connection that the server kept open.
    bool PeerClosed() const { return m_peerClosed.load(); }

private:
    void Serve();

    std::string m_answer;
    AfterAnswer m_after;
    int m_listener = -1;
    std::uint16_t m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::atomic<int> m_connections{0};
    std::atomic<bool> m_peerClosed{false};
    mutable std::mutex m_mutex;
    std::vector<std::string> m_requests;
    std::thread m_thread;
};
