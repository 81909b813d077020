// Runs the tests of a program inside the simulated home network: GoogleTest inside a Qt core
// application, so that waits that process events work.
#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
