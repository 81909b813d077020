// Runs the tests inside a Qt application on the offscreen platform; message boxes are recorded, not
// shown, so that no test waits for a click.
#include "app/LanguageResources.h"
#include "app/SessionState.h"
#include "ui/MessageBox.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    MessageBox::SetRecording(true);
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // Let go of the language file while the application and its resource system still exist.
    Session() = SessionState();
    return result;
}
