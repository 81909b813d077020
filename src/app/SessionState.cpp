/*
 * Keeps the run's one session in a function-local static, built at the first Session() call, and
 * writes addresses as text.
 */
#include "app/SessionState.h"

#include "app/LanguageResources.h"

// Defaulted here, where LanguageResources is complete, because unique_ptr's deleter needs that.
SessionState::SessionState() = default;
SessionState::~SessionState() = default;
SessionState::SessionState(SessionState&&) noexcept = default;
SessionState& SessionState::operator=(SessionState&&) noexcept = default;

SessionState& Session() {
    static SessionState session;
    return session;
}

std::string DottedQuadText(const Ipv4Bytes& address) {
    std::string text;
    for (std::size_t i = 0; i < address.size(); ++i) {
        if (i != 0) {
            text += '.';
        }
        text += std::to_string(address[i]);
    }
    return text;
}
