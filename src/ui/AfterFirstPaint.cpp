#include "ui/AfterFirstPaint.h"

#include <QEvent>
#include <QWidget>

namespace {

// Watches the widget's paint events; a child of the widget, so it goes with it.
class FirstPaintWatch : public QObject {
public:
    FirstPaintWatch(QWidget* widget, std::function<void()> work)
        : QObject(widget), widget_(widget), work_(std::move(work)) {
        widget->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == widget_ && event->type() == QEvent::Paint) {
            widget_->removeEventFilter(this);
            // The paint pass goes on to the other controls and the screen; the work waits for the
            // loop's next turn.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    const std::function<void()> work = std::move(work_);
                    deleteLater();
                    work();
                },
                Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* widget_;
    std::function<void()> work_;
};

} // namespace

void RunAfterFirstPaint(QWidget* widget, std::function<void()> work) {
    new FirstPaintWatch(widget, std::move(work));
}
