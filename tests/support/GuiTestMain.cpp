// Runs the tests inside a Qt application on the offscreen platform; message boxes are recorded, not
// shown, so that no test waits for a click. The system bus is one that does not exist, so no test
// reads or changes this machine's NetworkManager; tests that need one start a stand-in. The internet
// probe address is this host's own until a test in the home network sets its probe host: no test
// ever pings a host outside.
#include "app/LanguageResources.h"
#include "app/ProgramSettings.h"
#include "app/SessionState.h"
#include "ui/MessageBox.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsSet("DBUS_SYSTEM_BUS_ADDRESS")) {
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/orvane-test-system-bus");
    }
    Settings().InternetProbeAddress = "127.0.0.1";
    QApplication application(argc, argv);
    MessageBox::SetRecording(true);
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // Let go of the language file while the application and its resource system still exist.
    Session() = SessionState();
    return result;
}
