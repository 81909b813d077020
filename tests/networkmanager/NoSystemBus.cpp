/*
 * Saves the system bus address, points it into a fresh temporary directory where no socket is
 * made, and puts the earlier state back on destruction.
 */
#include "NoSystemBus.h"

NoSystemBus::NoSystemBus()
    : hadAddress_(qEnvironmentVariableIsSet("DBUS_SYSTEM_BUS_ADDRESS")),
      previousAddress_(qgetenv("DBUS_SYSTEM_BUS_ADDRESS")) {
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + dir_.filePath(QStringLiteral("no-bus")).toUtf8());
}

NoSystemBus::~NoSystemBus() {
    // qgetenv gives an empty array for both an unset and an empty variable; the flag keeps them
    // apart.
    if (hadAddress_) {
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", previousAddress_);
    } else {
        qunsetenv("DBUS_SYSTEM_BUS_ADDRESS");
    }
}
