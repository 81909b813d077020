// The answer as the worker judges it: the status test over whatever the router sends.
#include "FuzzInput.h"
#include "router/HttpRequest.h"
#include "router/TextHelpers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view answer = FuzzText(data, size);
    const bool passed = PassesStatusTest(answer, 200);
    // A passing answer always begins with "HTTP", in any case.
    if (passed && FindNoCase(answer.substr(0, 4), "http") != 0) {
        __builtin_trap();
    }
    PassesStatusTest(answer, 401);
    return 0;
}
