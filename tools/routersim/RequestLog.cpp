/*
 * Appends log lines to a file or standard output; with an empty path Open leaves file_ closed, and
 * Write then does nothing, so callers need not check.
 */
#include "RequestLog.h"

#include <cstdio>

using namespace Qt::StringLiterals;

namespace routersim {

bool RequestLog::Open(const QString& path, QString* error) {
    if (path.isEmpty()) {
        return true;
    }
    bool opened = false;
    if (path == u"-"_s) {
        // DontCloseHandle keeps stdout open when file_ is closed.
        opened = file_.open(stdout, QIODevice::WriteOnly | QIODevice::Append, QFile::DontCloseHandle);
    } else {
        file_.setFileName(path);
        opened = file_.open(QIODevice::WriteOnly | QIODevice::Append);
    }
    if (!opened) {
        *error = u"cannot write the log %1: %2"_s.arg(path, file_.errorString());
    }
    return opened;
}

void RequestLog::Write(QByteArrayView line) {
    if (!file_.isOpen()) {
        return;
    }
    file_.write(line.data(), line.size());
    file_.flush();
}

} // namespace routersim
