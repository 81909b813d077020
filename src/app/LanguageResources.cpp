#include "app/LanguageResources.h"

#include "LanguageFileSeal.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QResource>
#include <atomic>
#include <optional>

namespace {

std::atomic<unsigned> gGeneration{1};

// Far beyond any language file (the largest is a few megabytes): a bigger file is not read at all.
constexpr qint64 MaxFileSize = qint64{256} * 1024 * 1024;

// The whole file in one read (a language file is a few megabytes); none when it cannot be read whole.
std::optional<QByteArray> ReadWhole(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        return std::nullopt;
    }
    const qint64 size = file.size();
    if (size <= 0 || size > MaxFileSize) {
        return std::nullopt;
    }
    QByteArray content(static_cast<qsizetype>(size), Qt::Uninitialized);
    qint64 done = 0;
    while (done < size) {
        const qint64 count = file.read(content.data() + done, size - done);
        if (count <= 0) {
            return std::nullopt; // cut short while it was read, or a read error
        }
        done += count;
    }
    // Grown while it was read: not the file whose size was asked.
    char more = 0;
    if (file.read(&more, 1) != 0) {
        return std::nullopt;
    }
    return content;
}

} // namespace

unsigned LanguageResources::Generation() {
    return gGeneration.load();
}

std::unique_ptr<LanguageResources> LanguageResources::Load(const QString& fileName,
                                                           const QStringList& folders) {
    for (const QString& folder : folders) {
        const QString path = QDir(folder).filePath(fileName);
        // The name is matched exactly: a file differing only in case is not the one asked for.
        if (!QFileInfo(path).isFile()) {
            continue;
        }
        std::optional<QByteArray> content = ReadWhole(path);
        if (!content) {
            return nullptr;
        }
        const std::optional<QByteArrayView> resources = UnsealedLanguageFile(*content);
        if (!resources) {
            return nullptr;
        }
        auto loaded = std::unique_ptr<LanguageResources>(new LanguageResources(path, std::move(*content)));
        if (!QResource::registerResource(loaded->Data(), ResourceRoot.toString())) {
            return nullptr;
        }
        ++gGeneration;
        return loaded;
    }
    return nullptr;
}

QStringList LanguageResources::DefaultFolders() {
    return {QCoreApplication::applicationDirPath(), QStringLiteral(ORVANE_DATA_DIR)};
}

LanguageResources::~LanguageResources() {
    QResource::unregisterResource(Data(), ResourceRoot.toString());
    ++gGeneration;
}

const uchar* LanguageResources::Data() const {
    return reinterpret_cast<const uchar*>(content_.constData());
}
