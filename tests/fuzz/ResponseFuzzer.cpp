// The answer as the worker judges it: the status test over whatever the router sends.
#include "FuzzInput.h"
#include "router/HttpRequest.h"
#include "router/TextHelpers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view answer = FuzzText(data, size);
    const std::optional<int> code = StatusCode(answer);
    if (code && (*code < 0 || *code > 999 || !PassesStatusTest(answer, *code))) {
        __builtin_trap();
    }
    if (PassesStatusTest(answer, 200)) {
        // A passing answer begins with "HTTP" in any case, and the code follows the first blanks.
        const std::size_t blank = answer.find(' ');
        const std::size_t codeAt =
            blank == std::string_view::npos ? blank : answer.find_first_not_of(' ', blank);
        if (FindNoCase(answer.substr(0, 4), "http") != 0 || codeAt == std::string_view::npos ||
            answer.substr(codeAt, 3) != "200") {
            __builtin_trap();
        }
    }
    return 0;
}
