#include "app/LanguageResources.h"

#include "LanguageFileSeal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QResource>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <future>
#include <mutex>
#include <optional>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

// Memory mapped for the file alone, with all its pages made at once (one call, where a read into
// ordinary memory takes a fault per page), and read-only once the seal is checked.
class LanguageResources::Bytes {
public:
    static std::unique_ptr<Bytes> Allocate(qsizetype size) {
        void* data = mmap(nullptr, static_cast<size_t>(size), PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
        if (data == MAP_FAILED) {
            return nullptr;
        }
        return std::unique_ptr<Bytes>(new Bytes(static_cast<char*>(data), size));
    }
    ~Bytes() { munmap(data_, static_cast<size_t>(size_)); }
    Bytes(const Bytes&) = delete;
    Bytes& operator=(const Bytes&) = delete;

    char* Data() { return data_; }
    const char* Data() const { return data_; }
    qsizetype Size() const { return size_; }
    void MakeReadOnly() { mprotect(data_, static_cast<size_t>(size_), PROT_READ); }
    // The resource bytes as Qt reads them.
    const uchar* Resources() const { return reinterpret_cast<const uchar*>(data_); }

private:
    Bytes(char* data, qsizetype size) : data_(data), size_(size) {}
    char* data_;
    qsizetype size_;
};

namespace {

std::atomic<unsigned> gGeneration{1};

// The language file registered last, whose twins UseTwins registers; null when none is.
LanguageResources* gRegistered = nullptr;

// Far beyond any language file (the largest is a few megabytes): a bigger file is not read at all.
constexpr qint64 MaxFileSize = qint64{256} * 1024 * 1024;

// The whole file in one read (a language file is a few megabytes); none when it cannot be read whole.
// Plain system calls: this runs on the read-ahead thread, where no Qt object is made.
std::unique_ptr<LanguageResources::Bytes> ReadWhole(const QByteArray& path) {
    const int fd = open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    std::unique_ptr<LanguageResources::Bytes> content;
    struct stat status {};
    if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0 &&
        status.st_size <= MaxFileSize) {
        content = LanguageResources::Bytes::Allocate(static_cast<qsizetype>(status.st_size));
    }
    qsizetype done = 0;
    while (content && done < content->Size()) {
        const ssize_t count = read(fd, content->Data() + done, static_cast<size_t>(content->Size() - done));
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            content.reset(); // cut short while it was read, or a read error
            break;
        }
        done += count;
    }
    // Grown while it was read: not the file whose size was asked.
    char more = 0;
    if (content && read(fd, &more, 1) != 0) {
        content.reset();
    }
    close(fd);
    return content;
}

// Where the file was found, and its bytes when it could be read whole and its seal matches them.
struct CheckedFile {
    // Empty: no folder holds the file.
    QString Path;
    std::unique_ptr<LanguageResources::Bytes> Content;
};

CheckedFile FindAndCheck(const QString& fileName, const QStringList& folders) {
    for (const QString& folder : folders) {
        const QString path = QDir(folder).filePath(fileName);
        const QByteArray systemPath = QFile::encodeName(path);
        struct stat status {};
        // The name is matched exactly: a file differing only in case is not the one asked for.
        if (stat(systemPath.constData(), &status) != 0 || !S_ISREG(status.st_mode)) {
            continue;
        }
        std::unique_ptr<LanguageResources::Bytes> content = ReadWhole(systemPath);
        if (content && !UnsealedLanguageFile(QByteArrayView(content->Data(), content->Size()))) {
            content.reset();
        }
        if (content) {
            content->MakeReadOnly();
        }
        return {path, std::move(content)};
    }
    return {};
}

struct PendingRead {
    QString FileName;
    QStringList Folders;
    std::future<CheckedFile> Outcome;
};

std::mutex gPendingMutex;
std::optional<PendingRead> gPending;

// The read ahead of this file from these folders, when one was started and not taken yet.
std::optional<CheckedFile> TakeReadAhead(const QString& fileName, const QStringList& folders) {
    std::optional<PendingRead> pending;
    {
        const std::lock_guard<std::mutex> lock(gPendingMutex);
        if (!gPending || gPending->FileName != fileName || gPending->Folders != folders) {
            return std::nullopt;
        }
        pending = std::move(gPending);
        gPending.reset();
    }
    return pending->Outcome.get();
}

// The read ahead of this file from these folders when one was started, else a read of its own.
CheckedFile ReadAheadOrCheck(const QString& fileName, const QStringList& folders) {
    std::optional<CheckedFile> checked = TakeReadAhead(fileName, folders);
    return checked ? std::move(*checked) : FindAndCheck(fileName, folders);
}

} // namespace

unsigned LanguageResources::Generation() {
    return gGeneration.load();
}

void LanguageResources::ReadAhead(const QString& fileName, const QStringList& folders) {
    const std::lock_guard<std::mutex> lock(gPendingMutex);
    gPending =
        PendingRead{fileName, folders, std::async(std::launch::async, FindAndCheck, fileName, folders)};
}

std::unique_ptr<LanguageResources> LanguageResources::Load(const QString& fileName,
                                                           const QStringList& folders) {
    CheckedFile checked = ReadAheadOrCheck(fileName, folders);
    if (!checked.Content) {
        return nullptr;
    }
    if (!QResource::registerResource(checked.Content->Resources(), ResourceRoot.toString())) {
        return nullptr;
    }
    auto loaded =
        std::unique_ptr<LanguageResources>(new LanguageResources(checked.Path, std::move(checked.Content)));
    gRegistered = loaded.get();
    ++gGeneration;
    return loaded;
}

QString LanguageResources::TwinFileName(const QString& fileName) {
    static constexpr QLatin1StringView Suffix(".rcc");
    return fileName.endsWith(Suffix) ? fileName.chopped(Suffix.size()) + QStringLiteral("@2x.rcc")
                                     : fileName + QStringLiteral("@2x");
}

bool LanguageResources::UseTwins() {
    return gRegistered != nullptr && gRegistered->LoadTwins();
}

void LanguageResources::ReadTwinsAhead() const {
    const QFileInfo file(filePath_);
    ReadAhead(TwinFileName(file.fileName()), {file.path()});
}

bool LanguageResources::LoadTwins() {
    if (!twinsTried_) {
        twinsTried_ = true;
        // Beside the language file only: never the twins of another copy of the program.
        const QFileInfo file(filePath_);
        CheckedFile checked = ReadAheadOrCheck(TwinFileName(file.fileName()), {file.path()});
        if (checked.Content &&
            QResource::registerResource(checked.Content->Resources(), ResourceRoot.toString())) {
            twins_ = std::move(checked.Content);
        }
    }
    return twins_ != nullptr;
}

QStringList LanguageResources::DefaultFolders() {
    QStringList folders;
    // The program's own folder as the system names it (as Qt finds it on Linux), which needs no
    // application object. Left out where it cannot be told, rather than looking in the working folder.
    const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    if (!program.isEmpty()) {
        folders.append(QFileInfo(program).path());
    }
    folders.append(QStringLiteral(ORVANE_DATA_DIR));
    return folders;
}

LanguageResources::LanguageResources(QString filePath, std::unique_ptr<Bytes> content)
    : filePath_(std::move(filePath)), content_(std::move(content)) {}

LanguageResources::~LanguageResources() {
    if (twins_) {
        QResource::unregisterResource(twins_->Resources(), ResourceRoot.toString());
    }
    QResource::unregisterResource(content_->Resources(), ResourceRoot.toString());
    if (gRegistered == this) {
        gRegistered = nullptr;
    }
    ++gGeneration;
}
