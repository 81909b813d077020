#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <utility>

// The scenario file on disk: tells whether it changed since it was last read (its modification
// time, size and identity) and reads it.

namespace routersim {

class ScenarioFile {
public:
    explicit ScenarioFile(QString path = {}) : path_(std::move(path)) {}

    bool isSet() const { return !path_.isEmpty(); }
    const QString& path() const { return path_; }

    // True when the file was written, replaced, created or removed since the last read(). Looks at
    // its modification time, size and identity; a file modified in the last seconds is also compared
    // by content, since two writes within one tick of the file system's clock share a time.
    bool changed() const;

    struct Content {
        bool exists = false;
        QByteArray text;
        QString error; // set when the file exists but cannot be read
    };
    Content read();

private:
    struct Stamp {
        bool exists = false;
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::int64_t size = 0;
        std::int64_t modifiedNs = 0;
        std::int64_t changedNs = 0;
        bool operator==(const Stamp&) const = default;
    };
    Stamp stampNow() const;

    QString path_;
    Stamp lastRead_;
    QByteArray lastText_;
};

} // namespace routersim
