/*
 * Runs the helper's DHCP job on one interface and words its outcome for the log.
 */
#include "netprobe/DhcpProbe.h"

#include "platform/NetprobeProtocol.h"

#include <chrono>

namespace {

// How long the helper listens after its discover.
constexpr std::chrono::milliseconds AnswerWait{2000};

} // namespace

HelperResult ProbeDhcpServer(const std::string& interfaceName) {
    return RunNetprobeHelper({std::string(NetprobeDhcpJob), interfaceName}, AnswerWait);
}

std::string DhcpProbeResultText(const HelperResult& result) {
    switch (result.Outcome) {
    case HelperOutcome::Answered:
        return "a DHCP server answered";
    case HelperOutcome::NoAnswer:
        return "no answer";
    // Every remaining outcome keeps the "no answer" prefix and adds the helper's own text as the
    // reason.
    default:
        return "no answer: " + HelperResultText(result);
    }
}
