// The URL split: any text gives either no parts or parts the request can carry.
#include "FuzzInput.h"
#include "router/HttpRequest.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<UrlParts> parts = SplitUrl(FuzzText(data, size));
    if (parts) {
        if (parts->Path.empty() || parts->Path.front() != '/' || parts->Host.empty() || parts->Port == 0 ||
            (parts->NumericHost && parts->Host.size() > HostTextCapacity)) {
            __builtin_trap();
        }
        BuildRequest(parts->Path, "YWRtaW46");
    }
    return 0;
}
