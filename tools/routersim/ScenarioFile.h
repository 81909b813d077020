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

    bool IsSet() const { return !path_.isEmpty(); }
    const QString& Path() const { return path_; }

    // True when the file was written, replaced, created or removed since the last read(). Looks at
    // its modification time, size and identity; a file modified in the last seconds is also compared
    // by content, since two writes within one tick of the file system's clock share a time.
    bool Changed() const;

    struct Content {
        bool Exists = false;
        QByteArray Text;
        QString Error; // set when the file exists but cannot be read
    };
    Content Read();

private:
    struct Stamp {
        bool Exists = false;
        std::uint64_t Device = 0;
        std::uint64_t Inode = 0;
        std::int64_t Size = 0;
        std::int64_t ModifiedNs = 0;
        std::int64_t ChangedNs = 0;
        bool operator==(const Stamp&) const = default;
    };
    Stamp StampNow() const;

    QString path_;
    Stamp lastRead_;
    QByteArray lastText_;
};

} // namespace routersim
