#include "HomeNetworkTest.h"

namespace homenet {

void HomeNetworkTest::SetUp() {
    ASSERT_TRUE(net.Available()) << net.Problem().toStdString();
}

void HomeNetworkTest::TearDown() {
    EXPECT_TRUE(net.Restore()) << "the home network could not be put back as it was";
}

} // namespace homenet
