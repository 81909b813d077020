// orvane-netprobe: the helper of orvane-wizard that alone holds the file capabilities cap_net_raw and
// cap_net_bind_service, for the two probes that need them (platform/NetprobeProtocol.h). It takes
// nothing from its environment, checks its arguments strictly, sets up its socket, gives up every
// capability, and only then reads from the network.
#include "netprobe/helper/DhcpJob.h"
#include "netprobe/helper/EchoJob.h"
#include "netprobe/helper/HelperArguments.h"
#include "netprobe/helper/HelperOutput.h"

#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

// Standard input, output and error are open (on /dev/null where the caller closed them), so that no
// socket of the job can take one of their numbers and receive what is printed.
bool KeepStandardStreamsOpen() {
    for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor) {
        if (::fcntl(descriptor, F_GETFD) >= 0) {
            continue;
        }
        const int opened = ::open("/dev/null", O_RDWR);
        if (opened != descriptor) {
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    // Nothing the caller's environment holds may steer a program with capabilities.
    if (::clearenv() != 0 || !KeepStandardStreamsOpen()) {
        return static_cast<int>(NetprobeStatus::Failed);
    }
    // Whatever else the caller left open is not the helper's to use.
    static_cast<void>(::close_range(STDERR_FILENO + 1, ~0U, 0));

    if (argc < 1) {
        return RefuseArguments();
    }
    const std::vector<std::string_view> words(argv + 1, argv + argc);
    const std::optional<HelperArguments> arguments = ParseHelperArguments(words);
    if (!arguments) {
        return RefuseArguments();
    }
    if (const auto* dhcp = std::get_if<DhcpProbeArguments>(&*arguments)) {
        return Report(RunDhcpJob(*dhcp));
    }
    return Report(RunEchoJob(std::get<EchoArguments>(*arguments)));
}
