#pragma once

// Tests that need root (network namespaces, a raw ICMP socket) say so when they cannot have it: they
// are skipped with the reason, or, when the CI variable is set (CI runs as root), fail with it, so
// that a CI run that lost its privileges cannot pass unseen. The reason is also added to the file
// that ORVANE_NEEDS_ROOT_LOG names, which ctest sums up after the run (support/root-notes.sh). The
// home network's launcher (support/needs-root.sh) does the same for whole test programs.

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace testsupport {

// The CI variable is set (and not empty).
inline bool InCi() {
    const char* ci = std::getenv("CI");
    return ci != nullptr && *ci != '\0';
}

inline bool IsRoot() {
    return ::geteuid() == 0;
}

// The reason a test cannot run, as it is reported; noted in ORVANE_NEEDS_ROOT_LOG's file when set.
inline std::string NeedsRootReason(const std::string& reason) {
    const std::string reported = InCi() ? reason + " (a failure, as CI is set)" : reason;
    if (const char* log = std::getenv("ORVANE_NEEDS_ROOT_LOG"); log != nullptr && *log != '\0') {
        std::ofstream(log, std::ios::app) << reported << '\n';
    }
    return reported;
}

} // namespace testsupport

// Ends the test (or its fixture's SetUp) that cannot have the privilege it needs: skipped with the
// reason, or failed with it when CI is set.
#define ORVANE_NEEDS_ROOT(reason)                                                                            \
    do {                                                                                                     \
        const std::string orvaneReported = ::testsupport::NeedsRootReason(reason);                           \
        if (::testsupport::InCi()) {                                                                         \
            FAIL() << "needs root: " << orvaneReported;                                                      \
        }                                                                                                    \
        GTEST_SKIP() << "needs root: " << orvaneReported;                                                    \
    } while (false)
