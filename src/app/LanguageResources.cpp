#include "app/LanguageResources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QResource>
#include <atomic>

namespace {

std::atomic<unsigned> gGeneration{1};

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
        if (!QResource::registerResource(path, ResourceRoot.toString())) {
            return nullptr;
        }
        ++gGeneration;
        return std::unique_ptr<LanguageResources>(new LanguageResources(path));
    }
    return nullptr;
}

QStringList LanguageResources::DefaultFolders() {
    return {QCoreApplication::applicationDirPath(), QStringLiteral(ORVANE_DATA_DIR)};
}

LanguageResources::~LanguageResources() {
    QResource::unregisterResource(filePath_, ResourceRoot.toString());
    ++gGeneration;
}
