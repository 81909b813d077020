#pragma once

#include <QByteArray>
#include <QTemporaryDir>

// Points DBUS_SYSTEM_BUS_ADDRESS at a socket that does not exist for the object's lifetime: the
// program then finds no system bus at all.
class NoSystemBus {
public:
    NoSystemBus();
    ~NoSystemBus();
    NoSystemBus(const NoSystemBus&) = delete;
    NoSystemBus& operator=(const NoSystemBus&) = delete;

private:
    QTemporaryDir dir_;
    bool hadAddress_ = false;
    QByteArray previousAddress_;
};
