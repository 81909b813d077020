#pragma once

#include "HomeNetwork.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace homenet {

// Base fixture of the tests that run inside pc: fails outside a home network (skipped instead when not
// root and CI is not set, see support/NeedsRoot.h), and puts back whatever the test changed through
// `net`.
class HomeNetworkTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    HomeNetwork net_;
};

} // namespace homenet
