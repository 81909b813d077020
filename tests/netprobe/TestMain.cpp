// The probes wait with the window's event processing (PumpDelay, one pass before a socket wait), and
// the home-network tests start helper processes: both want a QCoreApplication.
#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
