/*
 * Detects edits to the scenario file by comparing a fresh stat stamp with the one kept at the last
 * Read, and compares the bytes as well while the file is young. Read stores the stamp and the text
 * that Changed later compares against. Changed itself stores nothing, so a caller that sees true
 * has to call Read to settle it.
 */
#include "ScenarioFile.h"

#include <QFile>
#include <ctime>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace routersim {

ScenarioFile::Stamp ScenarioFile::StampNow() const {
    struct stat info {};
    // A failed stat gives the default stamp with Exists false. Two such stamps are equal, so a
    // file that stays missing is reported once.
    if (::stat(QFile::encodeName(path_).constData(), &info) != 0) {
        return {};
    }
    constexpr std::int64_t nsPerSecond = 1000000000;
    return Stamp{
        .Exists = true,
        .Device = static_cast<std::uint64_t>(info.st_dev),
        .Inode = static_cast<std::uint64_t>(info.st_ino),
        .Size = static_cast<std::int64_t>(info.st_size),
        .ModifiedNs = static_cast<std::int64_t>(info.st_mtim.tv_sec) * nsPerSecond + info.st_mtim.tv_nsec,
        .ChangedNs = static_cast<std::int64_t>(info.st_ctim.tv_sec) * nsPerSecond + info.st_ctim.tv_nsec,
    };
}

bool ScenarioFile::Changed() const {
    if (!IsSet()) {
        return false;
    }
    const Stamp now = StampNow();
    if (now != lastRead_) {
        return true;
    }
    constexpr std::int64_t recentNs = 2'000'000'000;
    timespec clock{};
    ::clock_gettime(CLOCK_REALTIME, &clock);
    const std::int64_t nowNs = static_cast<std::int64_t>(clock.tv_sec) * 1'000'000'000 + clock.tv_nsec;
    // A file modified 1.5 s ago goes on to the content check, one modified 3 s ago counts as
    // unchanged. A modification time in the future gives a negative age and is compared too.
    if (!now.Exists || nowNs - now.ModifiedNs > recentNs) {
        return false;
    }
    QFile file(path_);
    return file.open(QIODevice::ReadOnly) && file.readAll() != lastText_;
}

ScenarioFile::Content ScenarioFile::Read() {
    // Taken before reading: a write during the read changes the stamp again and is read next time.
    lastRead_ = StampNow();
    Content content;
    content.Exists = lastRead_.Exists;
    if (!content.Exists) {
        return content;
    }
    QFile file(path_);
    // The stamp is already stored here, so an unreadable file is not reported again until its
    // stamp changes.
    if (!file.open(QIODevice::ReadOnly)) {
        content.Error = u"cannot read %1: %2"_s.arg(path_, file.errorString());
        return content;
    }
    content.Text = file.readAll();
    lastText_ = content.Text;
    return content;
}

} // namespace routersim
