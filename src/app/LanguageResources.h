#pragma once

#include <QString>
#include <QStringList>
#include <memory>

// A language resource file (a Qt binary resource file, sealed by the build) registered under
// ResourceRoot for as long as the object lives. Its pictures are then read as ResourceRoot + "/" + name.
// The file is read into memory and its seal checked there before Qt sees any of it; Qt then reads the
// checked bytes, which the object keeps read-only, never the file again.
class LanguageResources {
public:
    static constexpr QStringView ResourceRoot = u"/lang";

    // Looks for `fileName` in each folder in turn and registers the first one found. Null when no
    // folder holds it, or the file found cannot be read, is damaged (its seal does not match its
    // bytes: a byte changed, cut short) or is not a resource file.
    static std::unique_ptr<LanguageResources> Load(const QString& fileName, const QStringList& folders);

    // Starts the read and the seal check of what Load(fileName, folders) will load on a thread of its
    // own, so that they run while the application and its window are made; that Load then takes their
    // outcome (waiting for it where it is not there yet) and only registers the file. Asks nothing of
    // Qt's objects: it may be called before the application object exists.
    static void ReadAhead(const QString& fileName, const QStringList& folders);

    // Beside the executable, then the install data folder. Known also before the application object
    // exists.
    static QStringList DefaultFolders();

    // Changes whenever a language file is registered or let go: what was read from the registered
    // file is out of date when the number it was read under differs. Never 0.
    static unsigned Generation();

    ~LanguageResources();
    LanguageResources(const LanguageResources&) = delete;
    LanguageResources& operator=(const LanguageResources&) = delete;

    const QString& FilePath() const { return filePath_; }

    // The file's bytes in memory of their own.
    class Bytes;

private:
    // The resource bytes as Qt reads them.
    const uchar* Data() const;

    LanguageResources(QString filePath, std::unique_ptr<Bytes> content);
    QString filePath_;
    // The file's bytes: Qt reads the registered resources from here for as long as they are
    // registered, so they live exactly as long as the registration.
    std::unique_ptr<Bytes> content_;
};
