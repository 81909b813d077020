#include "ScenarioFile.h"

#include <QFile>
#include <ctime>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace routersim {

ScenarioFile::Stamp ScenarioFile::stampNow() const {
    struct stat info {};
    if (::stat(QFile::encodeName(m_path).constData(), &info) != 0) {
        return {};
    }
    constexpr std::int64_t kNsPerSecond = 1000000000;
    return Stamp{
        .exists = true,
        .device = static_cast<std::uint64_t>(info.st_dev),
        .inode = static_cast<std::uint64_t>(info.st_ino),
        .size = static_cast<std::int64_t>(info.st_size),
        .modifiedNs = static_cast<std::int64_t>(info.st_mtim.tv_sec) * kNsPerSecond + info.st_mtim.tv_nsec,
        .changedNs = static_cast<std::int64_t>(info.st_ctim.tv_sec) * kNsPerSecond + info.st_ctim.tv_nsec,
    };
}

bool ScenarioFile::changed() const {
    if (!isSet()) {
        return false;
    }
    const Stamp now = stampNow();
    if (now != m_lastRead) {
        return true;
    }
    constexpr std::int64_t kRecentNs = 2'000'000'000;
    timespec clock{};
    ::clock_gettime(CLOCK_REALTIME, &clock);
    const std::int64_t nowNs = static_cast<std::int64_t>(clock.tv_sec) * 1'000'000'000 + clock.tv_nsec;
    if (!now.exists || nowNs - now.modifiedNs > kRecentNs) {
        return false;
    }
    QFile file(m_path);
    return file.open(QIODevice::ReadOnly) && file.readAll() != m_lastText;
}

ScenarioFile::Content ScenarioFile::read() {
    // Taken before reading: a write during the read changes the stamp again and is read next time.
    m_lastRead = stampNow();
    Content content;
    content.exists = m_lastRead.exists;
    if (!content.exists) {
        return content;
    }
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        content.error = u"cannot read %1: %2"_s.arg(m_path, file.errorString());
        return content;
    }
    content.text = file.readAll();
    m_lastText = content.text;
    return content;
}

} // namespace routersim
