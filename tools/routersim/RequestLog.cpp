#include "RequestLog.h"

#include <cstdio>

using namespace Qt::StringLiterals;

namespace routersim {

bool RequestLog::open(const QString& path, QString* error) {
    if (path.isEmpty()) {
        return true;
    }
    bool opened = false;
    if (path == u"-"_s) {
        opened = m_file.open(stdout, QIODevice::WriteOnly | QIODevice::Append, QFile::DontCloseHandle);
    } else {
        m_file.setFileName(path);
        opened = m_file.open(QIODevice::WriteOnly | QIODevice::Append);
    }
    if (!opened) {
        *error = u"cannot write the log %1: %2"_s.arg(path, m_file.errorString());
    }
    return opened;
}

void RequestLog::write(QByteArrayView line) {
    if (!m_file.isOpen()) {
        return;
    }
    m_file.write(line.data(), line.size());
    m_file.flush();
}

} // namespace routersim
