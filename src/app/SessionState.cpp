#include "app/SessionState.h"

#include "app/LanguageResources.h"

SessionState::SessionState() = default;
SessionState::~SessionState() = default;
SessionState::SessionState(SessionState&&) noexcept = default;
SessionState& SessionState::operator=(SessionState&&) noexcept = default;

SessionState& Session() {
    static SessionState session;
    return session;
}
