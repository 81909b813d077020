#include "ui/PictureControl.h"

#include "app/LanguageResources.h"
#include "ui/AccessibleControls.h"
#include "ui/FocusMark.h"
#include "ui/PictureMemory.h"

#include <QBuffer>
#include <QEvent>
#include <QImageReader>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QResource>
#include <algorithm>
#include <atomic>
#include <future>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Screens of a device pixel ratio above 1 get the pictures drawn at twice the size.
constexpr qreal TwiceRatio = 2.0;

QString TwinResource(const QString& resource) {
    return resource + QStringLiteral("@2x");
}

// The language pictures' twins lie in a file of their own, read the first time a screen asks for them.
// On the window's thread, before any picture of that ratio is decoded.
void MakeTwinsReadable(qreal ratio) {
    if (ratio > 1.0) {
        LanguageResources::UseTwins();
    }
}

// Qt's list of image reader plugins is an object of the thread that first reads a picture of a format
// a plugin may read. Made by a decoding thread that then ends, it would outlive its thread (and the
// sanitizers' leak check at exit crashes on it): the window's thread makes it before any picture is
// decoded on another, by asking for a reader of a format built into Qt, which loads no plugin (Qt's
// list of the formats it reads would load every plugin, the SVG one with its library among them; the
// window has them loaded after its first frame, LoadImageReaders). A plugin a stored picture needs is
// loaded on the window's thread too: its size is read there when the control takes the picture.
void FindImageReadersOnThisThread() {
    static const bool Found = [] {
        QBuffer nothing;
        QImageReader reader(&nothing, "png");
        reader.setAutoDetectImageFormat(false);
        return reader.canRead();
    }();
    Q_UNUSED(Found);
}

// The bytes of the picture stored under the resource `resource` (":/..."), read in place where the
// resource is stored uncompressed; null when there is none.
QByteArray StoredBytes(const QString& resource) {
    const QResource stored(resource);
    if (!stored.isValid() || stored.data() == nullptr) {
        return {};
    }
    if (stored.compressionAlgorithm() != QResource::NoCompression) {
        return stored.uncompressedData();
    }
    return QByteArray::fromRawData(reinterpret_cast<const char*>(stored.data()), stored.size());
}

// The format of a stored picture, told by its first bytes, so that Qt reads it with that format's
// reader alone: asked to find out itself (the resources have no file extension), Qt loads every image
// plugin it has to ask each, the SVG one with its library among them.
QByteArray FormatOf(const QByteArray& bytes) {
    if (bytes.startsWith("\x89PNG")) {
        return "png";
    }
    if (bytes.startsWith("\xFF\xD8\xFF")) {
        return "jpeg";
    }
    if (bytes.startsWith("BM")) {
        return "bmp";
    }
    return {}; // Qt finds it out
}

// A picture stored under a resource, read where it lies.
class StoredPicture {
public:
    explicit StoredPicture(const QString& resource) : bytes_(StoredBytes(resource)), buffer_(&bytes_) {
        if (bytes_.isNull() || !buffer_.open(QIODevice::ReadOnly)) {
            return;
        }
        const QByteArray format = FormatOf(bytes_);
        reader_.setDevice(&buffer_);
        reader_.setFormat(format);
        reader_.setAutoDetectImageFormat(format.isEmpty());
    }
    // Invalid when there is no picture there.
    QSize Size() { return reader_.device() != nullptr ? reader_.size() : QSize(); }
    // Null when there is none or it cannot be decoded. `largeMemory`: a large picture is decoded into
    // the memory for large pictures, for a picture used as it is decoded.
    QImage Read(bool largeMemory) {
        if (reader_.device() == nullptr) {
            return {};
        }
        QImage image = largeMemory ? BlankLargePicture(reader_.size(), reader_.imageFormat()) : QImage();
        if (image.isNull()) {
            return reader_.read();
        }
        // The format's reader fills an image of the picture's size and format that it is given.
        return reader_.read(&image) ? image : QImage();
    }

private:
    QByteArray bytes_;
    QBuffer buffer_;
    QImageReader reader_;
};

// The size of the picture stored under `resource`, read from its header only; invalid when there is
// no picture there.
QSize StoredSize(const QString& resource) {
    return StoredPicture(resource).Size();
}

// The picture stored under `resource`; null when there is none or it cannot be decoded.
QImage ReadStored(const QString& resource, bool largeMemory = false) {
    return StoredPicture(resource).Read(largeMemory);
}

// The colour of the bottom-left pixel is the colour key: those pixels are left out. A picture held
// nowhere else is keyed in its own memory.
QImage WithoutKeyColour(QImage picture) {
    QImage keyed = std::move(picture).convertToFormat(QImage::Format_ARGB32);
    const QRgb key = keyed.pixel(0, keyed.height() - 1) | 0xff000000u;
    for (int y = 0; y < keyed.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(keyed.scanLine(y));
        for (int x = 0; x < keyed.width(); ++x) {
            if ((line[x] | 0xff000000u) == key) {
                line[x] = 0;
            }
        }
    }
    return keyed;
}

// The picture as the screen shows it at `ratio`: the stored twin drawn at twice the size where the
// ratio is 2 and there is one, else the stored picture (decoded for the screen only, unless `given`
// holds it already), keyed when transparent; null when there is nothing to show. Touches no control.
QImage ScreenImage(const QString& resource, const QImage& given, bool transparent, qreal ratio) {
    QImage image;
    if (ratio > 1.0 && !resource.isEmpty()) {
        // Qt reads the "@2x" of the name as the picture's device pixel ratio.
        image = ReadStored(TwinResource(resource), !transparent);
        image.setDevicePixelRatio(TwiceRatio);
    }
    if (image.isNull()) {
        image = given.isNull() && !resource.isEmpty() ? ReadStored(resource, !transparent) : given;
    }
    if (image.isNull() || !transparent) {
        return image;
    }
    const qreal pictureRatio = image.devicePixelRatio();
    QImage keyed = WithoutKeyColour(std::move(image));
    keyed.setDevicePixelRatio(pictureRatio);
    return keyed;
}

} // namespace

TPictureControl::TPictureControl(QWidget* parent) : QWidget(parent) {
    InstallAccessibleControls();
    // Mouse moves are reported without a pressed button: the wizard swaps button faces on them.
    setMouseTracking(true);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

void TPictureControl::SetTransparent(bool transparent) {
    transparent_ = transparent;
    ForgetPixmap();
    UpdateOpaque();
}

void TPictureControl::SetHandCursor(bool hand) {
    if (hand) {
        setCursor(Qt::PointingHandCursor);
    } else {
        unsetCursor();
    }
}

void TPictureControl::SetFadeWhenDisabled(bool fade) {
    fadeWhenDisabled_ = fade;
    UpdateOpaque();
}

void TPictureControl::SetPurpose(Purpose purpose) {
    purpose_ = purpose;
    // Only a button is a stop of the Tab key; a click does not move the focus to it, so a mouse user's
    // focus stays where it was.
    setFocusPolicy(purpose == Purpose::Button ? Qt::TabFocus : Qt::NoFocus);
}

void TPictureControl::SetDesignGeometry(int left, int top, int width, int height) {
    designSize_ = QSize(width, height);
    setGeometry(left, top, width, height);
}

bool TPictureControl::SetPictureResource(const QString& resource) {
    const QSize size = StoredSize(resource);
    if (!size.isValid() || size.isEmpty()) {
        return false;
    }
    picture_ = QImage();
    resource_ = resource;
    NewPicture(size);
    return true;
}

void TPictureControl::SetPicture(const QImage& picture) {
    resource_.clear();
    picture_ = picture;
    NewPicture(picture.size());
}

void TPictureControl::NewPicture(QSize size) {
    pictureSize_ = size;
    ForgetPixmap();
    if (autoSize_ && size.isValid() && !size.isEmpty()) {
        resize(size);
    }
    UpdateOpaque();
    update();
}

void TPictureControl::ClearPicture() {
    resource_.clear();
    picture_ = QImage();
    pictureSize_ = QSize();
    ForgetPixmap();
    UpdateOpaque();
    SetSpokenText(QString(), QString());
    update();
}

void TPictureControl::SetSpokenText(const QString& name, const QString& description) {
    if (name == accessibleName() && description == accessibleDescription()) {
        return;
    }
    setAccessibleName(name);
    setAccessibleDescription(description);
    Q_EMIT SpokenTextChanged();
}

const QImage& TPictureControl::Picture() const {
    if (picture_.isNull() && !resource_.isEmpty()) {
        picture_ = ReadStored(resource_);
    }
    return picture_;
}

void TPictureControl::ForgetPixmap() {
    pixmap_ = QPixmap();
    pixmapRatio_ = 0;
    startedImage_ = {};
}

qreal TPictureControl::ScreenRatio() const {
    return devicePixelRatioF() > 1.0 ? TwiceRatio : 1.0;
}

const QPixmap& TPictureControl::ScreenPixmap() {
    const qreal ratio = ScreenRatio();
    if (pixmapRatio_ != ratio) {
        MakeTwinsReadable(ratio);
        std::optional<QImage> started = TakeStartedScreenImage(ratio);
        UseScreenImage(started ? std::move(*started) : ScreenImage(resource_, picture_, transparent_, ratio),
                       ratio);
    }
    return pixmap_;
}

void TPictureControl::StartScreenPicture() {
    const qreal ratio = ScreenRatio();
    if (pixmapRatio_ == ratio || (resource_.isEmpty() && picture_.isNull())) {
        return;
    }
    MakeTwinsReadable(ratio);
    FindImageReadersOnThisThread();
    // A thread of its own, which ends with its picture: the thread is joined when the picture is taken
    // or forgotten. It holds copies of what it reads, never the control.
    startedImage_ =
        std::async(std::launch::async, ScreenImage, resource_, picture_, transparent_, ratio).share();
    startedRatio_ = ratio;
}

std::optional<QImage> TPictureControl::TakeStartedScreenImage(qreal ratio) {
    if (!startedImage_.valid()) {
        return std::nullopt;
    }
    const std::shared_future<QImage> started = std::exchange(startedImage_, {});
    if (startedRatio_ != ratio) {
        return std::nullopt;
    }
    return started.get();
}

void TPictureControl::UseScreenImage(QImage image, qreal ratio) {
    pixmapRatio_ = ratio;
    if (image.isNull()) {
        // The stored picture is damaged past its size: nothing is painted, and what lies beneath
        // shows through.
        pixmap_ = QPixmap();
        pictureSize_ = QSize();
        UpdateOpaque();
        update();
        return;
    }
    const qreal imageRatio = image.devicePixelRatio();
    pixmap_ = QPixmap::fromImage(std::move(image));
    pixmap_.setDevicePixelRatio(imageRatio);
}

void TPictureControl::LoadImageReaders() {
    static const bool Loaded = !QImageReader::supportedImageFormats().isEmpty();
    Q_UNUSED(Loaded);
}

void TPictureControl::PrepareScreenPictures(const QList<TPictureControl*>& controls) {
    struct Picture {
        TPictureControl* Control;
        QString Resource;
        QImage Given;
        bool Transparent;
        qreal Ratio;
        QImage Decoded;
    };
    std::vector<Picture> pictures;
    for (TPictureControl* control : controls) {
        const qreal ratio = control->ScreenRatio();
        MakeTwinsReadable(ratio);
        const bool started = control->startedImage_.valid() && control->startedRatio_ == ratio;
        if (control->pixmapRatio_ != ratio && !started &&
            (!control->resource_.isEmpty() || !control->picture_.isNull())) {
            pictures.push_back(
                {control, control->resource_, control->picture_, control->transparent_, ratio, {}});
        }
    }
    // The largest first, so that the two decoders end at about the same time.
    std::sort(pictures.begin(), pictures.end(), [](const Picture& a, const Picture& b) {
        const QSize sizeA = a.Control->pictureSize_;
        const QSize sizeB = b.Control->pictureSize_;
        return qint64{sizeA.width()} * sizeA.height() > qint64{sizeB.width()} * sizeB.height();
    });
    // Each decoder takes the next picture not yet taken; neither touches a control.
    std::atomic<std::size_t> next{0};
    const auto decode = [&pictures, &next] {
        for (std::size_t i = next++; i < pictures.size(); i = next++) {
            Picture& picture = pictures[i];
            picture.Decoded =
                ScreenImage(picture.Resource, picture.Given, picture.Transparent, picture.Ratio);
        }
    };
    // The helper is a thread of its own that ends here, rather than one of Qt's pool, which would stay
    // with the decoders' thread-local state until the program ends; for one picture there is none.
    if (pictures.size() > 1) {
        FindImageReadersOnThisThread();
        std::thread helper(decode);
        decode();
        helper.join();
    } else {
        decode();
    }
    for (Picture& picture : pictures) {
        picture.Control->UseScreenImage(std::move(picture.Decoded), picture.Ratio);
    }
    // The pictures started earlier, once they are made.
    for (TPictureControl* control : controls) {
        const qreal ratio = control->ScreenRatio();
        if (std::optional<QImage> started = control->TakeStartedScreenImage(ratio)) {
            control->UseScreenImage(std::move(*started), ratio);
        }
    }
}

void TPictureControl::UpdateOpaque() {
    const bool opaque = !transparent_ && !(fadeWhenDisabled_ && !isEnabled()) && pictureSize_.isValid() &&
                        pictureSize_.width() >= width() && pictureSize_.height() >= height();
    setAttribute(Qt::WA_OpaquePaintEvent, opaque);
}

void TPictureControl::Press() {
    if (isEnabled()) {
        Q_EMIT Clicked();
    }
}

void TPictureControl::paintEvent(QPaintEvent*) {
    const QPixmap& pixmap = ScreenPixmap();
    QPainter painter(this);
    if (!pixmap.isNull()) {
        if (fadeWhenDisabled_ && !isEnabled()) {
            painter.setOpacity(0.4);
        }
        // A picture of another ratio than the screen's (a 1x picture without a twin, or a screen of
        // 1.5) is scaled smoothly rather than by repeating pixels.
        painter.setRenderHint(QPainter::SmoothPixmapTransform,
                              !qFuzzyCompare(pixmap.devicePixelRatio(), devicePixelRatioF()));
        painter.drawPixmap(0, 0, pixmap);
    }
    PaintFocusMark(*this, painter);
}

void TPictureControl::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
    Q_EMIT MousePressed(event->button(), event->globalPosition().toPoint());
}

void TPictureControl::mouseMoveEvent(QMouseEvent* event) {
    Q_EMIT MouseMoved(event->position().toPoint(), event->globalPosition().toPoint());
}

void TPictureControl::mouseReleaseEvent(QMouseEvent* event) {
    const bool click =
        pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    Q_EMIT MouseReleased(event->button());
    if (click) {
        Q_EMIT Clicked();
    }
}

void TPictureControl::keyPressEvent(QKeyEvent* event) {
    const bool press =
        event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space;
    const bool plain = (event->modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier)) == Qt::NoModifier;
    if (purpose_ != Purpose::Button || !press || !plain) {
        // Any other key goes on to the window, which does nothing with it.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    if (event->isAutoRepeat()) {
        return;
    }
    // The keyboard is in use: the focus mark shows from now on, as after a Tab.
    window()->setAttribute(Qt::WA_KeyboardFocusChange);
    update();
    Press();
}

void TPictureControl::focusInEvent(QFocusEvent* event) {
    update();
    QWidget::focusInEvent(event);
}

void TPictureControl::focusOutEvent(QFocusEvent* event) {
    update();
    QWidget::focusOutEvent(event);
}

void TPictureControl::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) {
        // Disabled, the picture is no longer a target: clicks and moves reach what lies beneath.
        setAttribute(Qt::WA_TransparentForMouseEvents, !isEnabled());
        pressed_ = false;
        UpdateOpaque();
    }
    QWidget::changeEvent(event);
}

void TPictureControl::resizeEvent(QResizeEvent* event) {
    UpdateOpaque();
    QWidget::resizeEvent(event);
}
