#pragma once

#include <QImage>
#include <QPixmap>
#include <QWidget>

// A picture control: shows one picture at its top-left corner. With auto-size it takes the size of the
// picture; transparent, it leaves out the colour of the picture's bottom-left pixel. A disabled picture
// lets mouse clicks and moves through to what lies beneath it.
class TPictureControl : public QWidget {
    Q_OBJECT
public:
    explicit TPictureControl(QWidget* parent = nullptr);

    void SetAutoSize(bool autoSize) { autoSize_ = autoSize; }
    bool AutoSize() const { return autoSize_; }
    void SetTransparent(bool transparent);
    bool Transparent() const { return transparent_; }
    void SetHandCursor(bool hand);
    // A button face is drawn faded while the button is disabled, so the user sees it cannot be used.
    void SetFadeWhenDisabled(bool fade) { fadeWhenDisabled_ = fade; }

    // The size the window design gives the control; an auto-size control may grow past it.
    QSize DesignSize() const { return designSize_; }
    void SetDesignGeometry(int left, int top, int width, int height);

    void SetPicture(const QImage& picture);
    void ClearPicture();
    // The picture as loaded (before transparency is applied); null when the control is empty.
    const QImage& Picture() const { return picture_; }

Q_SIGNALS:
    void Clicked();
    // Positions: in the control, and on the screen.
    void MouseMoved(QPoint position, QPoint globalPosition);
    void MousePressed(Qt::MouseButton button, QPoint globalPosition);
    void MouseReleased(Qt::MouseButton button);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void RebuildPixmap();

    QImage picture_;
    QPixmap pixmap_;
    QSize designSize_;
    bool autoSize_ = false;
    bool transparent_ = false;
    bool fadeWhenDisabled_ = false;
    bool pressed_ = false;
};
