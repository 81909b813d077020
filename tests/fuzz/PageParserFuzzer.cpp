// The router's pages as the wizard reads them: state marker, WAN addresses, channel list, and the
// escapes of a value taken from the same bytes.
#include "FuzzInput.h"
#include "router/RouterPageParsing.h"
#include "router/TextHelpers.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view page = FuzzText(data, size);
    HoldsWanDownMarker(page);
    const WanAddresses addresses = ParseWanAddresses(page);
    if (addresses.Gateway.size() > 16 || addresses.Dns.size() > 16) {
        __builtin_trap();
    }
    const std::vector<std::string> channels = ParseChannelList(page);
    if (channels.size() > 16) {
        __builtin_trap();
    }
    std::string value(page.substr(0, 200));
    const std::string before = value;
    if (!UrlEncodeInPlace(value) && value != before) {
        __builtin_trap();
    }
    if (value.size() > UrlValueCapacity && value != before) {
        __builtin_trap();
    }
    return 0;
}
