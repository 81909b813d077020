#pragma once

#include <chrono>
#include <string>

// The socket steps that both jobs of the helper share.

// A socket the job owns and closes.
class OwnedSocket {
public:
    explicit OwnedSocket(int descriptor) : descriptor_(descriptor) {}
    ~OwnedSocket();
    OwnedSocket(const OwnedSocket&) = delete;
    OwnedSocket& operator=(const OwnedSocket&) = delete;

    bool Valid() const { return descriptor_ >= 0; }
    int Get() const { return descriptor_; }

private:
    int descriptor_;
};

// Sets an int socket option; false (errno set) when the system refuses it.
bool SetIntOption(int socket, int level, int option, int value);
// Pins the socket to the adapter (SO_BINDTODEVICE); false (errno set) when the system refuses it.
bool PinToAdapter(int socket, const std::string& adapter);

// Waits until the socket is readable or reports an error, or the deadline passes, and says which
// (poll's event bits; 0 at the deadline). An interrupted wait resumes for the time left, and the
// wait never ends before the deadline by rounding.
short WaitUntilReadable(int socket, std::chrono::steady_clock::time_point deadline);
