#pragma once

#include <QString>
#include <QStringList>
#include <memory>

// A language resource file (a Qt binary resource file, sealed by the build) registered under
// ResourceRoot for as long as the object lives. Its pictures are then read as ResourceRoot + "/" + name.
// The file is read into memory and its seal checked there before Qt sees any of it; Qt then reads the
// checked bytes, which the object keeps read-only, never the file again.
//
// The pictures drawn at twice the size ("<name>@2x") lie in a twin file beside it, "<file>@2x.rcc"
// ("ResEN@2x.rcc"), sealed the same way: only a screen of a device pixel ratio above 1 shows them, so
// the twin file is read only when such a screen asks for them, and registered under the same root.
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

    // The name of the twin file of `fileName`: "ResEN@2x.rcc" for "ResEN.rcc".
    static QString TwinFileName(const QString& fileName);

    // Registers the twin file that lies beside the language file registered last, the first time it is
    // asked (taking its read ahead when one was started); true while it is registered. False when no
    // language file is registered, or the twin file is missing or damaged: the pictures then stay at
    // their 1x size, which the picture control enlarges. For the window's thread.
    static bool UseTwins();

    // Starts the read and the seal check of the twin file beside this one, for a window that knows
    // before its first frame that its screen shows twins.
    void ReadTwinsAhead() const;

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
    bool LoadTwins();

    LanguageResources(QString filePath, std::unique_ptr<Bytes> content);
    QString filePath_;
    // The file's bytes: Qt reads the registered resources from here for as long as they are
    // registered, so they live exactly as long as the registration. The same for the twin file's,
    // null until it is registered.
    std::unique_ptr<Bytes> content_;
    std::unique_ptr<Bytes> twins_;
    bool twinsTried_ = false;
};
