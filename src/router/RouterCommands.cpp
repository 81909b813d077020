/*
 * Joins the command texts to the session's address, password and connection type and sends them,
 * blocking the caller until the wait is over.
 */
#include "router/RouterCommands.h"

#include "app/PumpDelay.h"
#include "app/SessionState.h"
#include "router/RouterPages.h"

namespace {

bool Send(const RouterCommand& command) {
    return command.Built && SendRouterCommand(command.Text, Session().AdminPassword, command.WaitMs);
}

} // namespace

bool SendWanSettings(const WanSettingsForm& form) {
    return Send(BuildWanCommand(Session().RouterUrl, Session().WanType, form));
}

bool SendWirelessSettings(const WirelessSettingsForm& form) {
    return Send(BuildWirelessCommand(Session().RouterUrl, form));
}

bool SendReboot() {
    if (!Send(BuildRebootCommand(Session().RouterUrl))) {
        return false;
    }
    // Reached only when the restart was accepted; it adds to the command's own 2,000 ms.
    PumpDelay(RebootSettleMs);
    return true;
}
