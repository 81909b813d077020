#include "ScenarioFile.h"

#include <QFile>
#include <ctime>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace routersim {

ScenarioFile::Stamp ScenarioFile::stampNow() const {
    struct stat info {};
    if (::stat(QFile::encodeName(path_).constData(), &info) != 0) {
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
    if (now != lastRead_) {
        return true;
    }
    constexpr std::int64_t kRecentNs = 2'000'000'000;
    timespec clock{};
    ::clock_gettime(CLOCK_REALTIME, &clock);
    const std::int64_t nowNs = static_cast<std::int64_t>(clock.tv_sec) * 1'000'000'000 + clock.tv_nsec;
    if (!now.exists || nowNs - now.modifiedNs > kRecentNs) {
        return false;
    }
    QFile file(path_);
    return file.open(QIODevice::ReadOnly) && file.readAll() != lastText_;
}

ScenarioFile::Content ScenarioFile::read() {
    // Taken before reading: a write during the read changes the stamp again and is read next time.
    lastRead_ = stampNow();
    Content content;
    content.exists = lastRead_.exists;
    if (!content.exists) {
        return content;
    }
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly)) {
        content.error = u"cannot read %1: %2"_s.arg(path_, file.errorString());
        return content;
    }
    content.text = file.readAll();
    lastText_ = content.text;
    return content;
}

} // namespace routersim
