#pragma once

#include <QString>
#include <QStringList>
#include <memory>

// A language resource file (a Qt binary resource file) registered under ResourceRoot for as long as
// the object lives. Its pictures are then read as ResourceRoot + "/" + name.
class LanguageResources {
public:
    static constexpr QStringView ResourceRoot = u"/lang";

    // Looks for `fileName` in each folder in turn and registers the first one found. Null when no
    // folder holds it, or the file found is not a resource file.
    static std::unique_ptr<LanguageResources> Load(const QString& fileName, const QStringList& folders);

    // Beside the executable, then the install data folder.
    static QStringList DefaultFolders();

    // Changes whenever a language file is registered or let go: what was read from the registered
    // file is out of date when the number it was read under differs. Never 0.
    static unsigned Generation();

    ~LanguageResources();
    LanguageResources(const LanguageResources&) = delete;
    LanguageResources& operator=(const LanguageResources&) = delete;

    const QString& FilePath() const { return filePath_; }

private:
    explicit LanguageResources(QString filePath) : filePath_(std::move(filePath)) {}
    QString filePath_;
};
