/*
 * Lets a test start only as root and in an available home network, and undoes its changes through
 * the shared net_ afterwards.
 */
#include "HomeNetworkTest.h"

#include "support/NeedsRoot.h"

namespace homenet {

void HomeNetworkTest::SetUp() {
    if (!testsupport::IsRoot()) {
        ORVANE_NEEDS_ROOT("the simulated home network is made of network namespaces");
    }
    ASSERT_TRUE(net_.Available()) << net_.Problem().toStdString();
}

void HomeNetworkTest::TearDown() {
    EXPECT_TRUE(net_.Restore()) << "the home network could not be put back as it was";
}

} // namespace homenet
