#include "ui/PictureControl.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

TPictureControl::TPictureControl(QWidget* parent) : QWidget(parent) {
    // Mouse moves are reported without a pressed button: the wizard swaps button faces on them.
    setMouseTracking(true);
    setAttribute(Qt::WA_NoSystemBackground);
}

void TPictureControl::SetTransparent(bool transparent) {
    transparent_ = transparent;
    RebuildPixmap();
}

void TPictureControl::SetHandCursor(bool hand) {
    if (hand) {
        setCursor(Qt::PointingHandCursor);
    } else {
        unsetCursor();
    }
}

void TPictureControl::SetDesignGeometry(int left, int top, int width, int height) {
    designSize_ = QSize(width, height);
    setGeometry(left, top, width, height);
}

void TPictureControl::SetPicture(const QImage& picture) {
    picture_ = picture;
    RebuildPixmap();
    if (autoSize_ && !picture_.isNull()) {
        resize(picture_.size());
    }
    update();
}

void TPictureControl::ClearPicture() {
    picture_ = QImage();
    pixmap_ = QPixmap();
    update();
}

void TPictureControl::RebuildPixmap() {
    if (picture_.isNull()) {
        pixmap_ = QPixmap();
        return;
    }
    if (!transparent_) {
        pixmap_ = QPixmap::fromImage(picture_);
        return;
    }
    // The colour of the bottom-left pixel is the colour key.
    QImage keyed = picture_.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = keyed.pixel(0, keyed.height() - 1) | 0xff000000u;
    for (int y = 0; y < keyed.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(keyed.scanLine(y));
        for (int x = 0; x < keyed.width(); ++x) {
            if ((line[x] | 0xff000000u) == key) {
                line[x] = 0;
            }
        }
    }
    pixmap_ = QPixmap::fromImage(keyed);
}

void TPictureControl::paintEvent(QPaintEvent*) {
    if (pixmap_.isNull()) {
        return;
    }
    QPainter painter(this);
    if (fadeWhenDisabled_ && !isEnabled()) {
        painter.setOpacity(0.4);
    }
    painter.drawPixmap(0, 0, pixmap_);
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

void TPictureControl::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) {
        // Disabled, the picture is no longer a target: clicks and moves reach what lies beneath.
        setAttribute(Qt::WA_TransparentForMouseEvents, !isEnabled());
        pressed_ = false;
    }
    QWidget::changeEvent(event);
}
