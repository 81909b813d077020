#pragma once

#include <QByteArrayView>
#include <QFile>
#include <QString>

// The log file: appends whole lines and flushes each at once, so that a reader sees every request
// as soon as it was answered.

namespace routersim {

class RequestLog {
public:
    // `path` empty: no log; "-": standard output. False, with a message, when it cannot be opened.
    bool Open(const QString& path, QString* error);
    void Write(QByteArrayView line);

private:
    QFile file_;
};

} // namespace routersim
