#pragma once

#include "router/HttpRequest.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

// One HTTP/1.0 GET with Basic authentication, carried out by a short-lived worker thread.
//
// The caller (the user-interface thread) creates the object, resumes it, posts one request, waits its
// own fixed time, reads Succeeded() once, copies the answer if it wants it, and stops the object. The
// worker never calls back. The object is owned jointly by the caller and the worker: each holds a
// share, so it is freed only when the caller has let go of it and the worker's body has ended, and a
// late answer after Stop() lands in memory that is still alive and is simply never read.
//
// Hand-over without locks on the request itself: PostRequest() writes the request before it releases
// the command, and the worker writes the answer before it releases the success flag. The one mutex
// guards only the socket descriptor, so that Stop() can shut down a connect or receive in progress
// while only the worker ever closes the descriptor.
class THTTPCThread : public std::enable_shared_from_this<THTTPCThread> {
public:
    static constexpr std::size_t ResponseCapacity = 8760;

    // A new object whose worker does not run until Resume().
    static std::shared_ptr<THTTPCThread> Create();
    ~THTTPCThread();
    THTTPCThread(const THTTPCThread&) = delete;
    THTTPCThread& operator=(const THTTPCThread&) = delete;

    // Starts the worker; it holds its own share of the object until its body ends.
    void Resume();

    // Hands one GET of the URL to the worker, as the user with the password.
    void PostRequest(std::string_view url, std::string_view user, std::string_view password);

    // Whether the last request has finished with an answer that passed the status test.
    bool Succeeded() const;

    // The bytes of the last answer (status line, headers and body as they came, at most
    // ResponseCapacity bytes). Read it only after Succeeded() returned true.
    std::string CopyResponse() const;

    // Ends the worker: a connect or receive under way fails at once, an idle worker ends at once.
    // The caller does not use the object after this, only lets go of its share.
    void Stop();

private:
    enum Command : int { Idle = 0, Perform = 100, End = -1 };

    THTTPCThread() = default;
    void Execute();
    // Opens a connection to the parts' host and port; the connected descriptor, or -1.
    int OpenConnection(const UrlParts& parts);
    bool Fetch(int socket, const std::string& path);
    // Swaps the open descriptor for `socket` (-1 for none) and closes the old one; false, with
    // `socket` closed, when Stop() has already been called.
    bool ReplaceSocket(int socket);

    std::atomic<bool> stopRequested_{false};
    std::atomic<bool> succeeded_{false};
    std::atomic<int> command_{Idle};

    // Written by PostRequest() before the command is released; read by the worker after it.
    std::string url_;
    std::string credentials_;
    bool credentialsFit_ = false;

    // Written by the worker before the success flag is released; read by the caller after it.
    std::array<char, ResponseCapacity> response_{};
    std::uint16_t receivedLength_ = 0;

    mutable std::mutex socketMutex_;
    int socket_ = -1;
};
