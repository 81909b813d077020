#pragma once

#include "HttpRequest.h"
#include "Options.h"
#include "RouterState.h"

#include <QByteArray>

// The router's answer to one request: authentication, the pages, the commands and the faults.
// No I/O here: the server sends what this decides.

namespace routersim {

struct Answer {
    int Status = 0;   // the status code sent; 0 when nothing is sent (hang)
    QByteArray Bytes; // the whole answer
    bool Hang = false;
    int DelayMs = 0;      // wait this long before sending
    bool Restart = false; // restart once the answer is on its way
    AuthResult Auth = AuthResult::Missing;
};

// Answers `request` (Complete, Malformed or TooLarge; Incomplete means the client took too long to
// send it) and applies the commands it carries to `state`.
Answer Respond(const HttpRequest& request, const Settings& settings, RouterState& state);

} // namespace routersim
