#pragma once

#include <QImage>
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <future>
#include <optional>

// A picture control: shows one picture at its top-left corner. With auto-size it takes the size of the
// picture; transparent, it leaves out the colour of the picture's bottom-left pixel. A disabled picture
// lets mouse clicks and moves through to what lies beneath it.
//
// A picture named by its resource is decoded only when it is first painted or asked for, so pictures
// of hidden and covered controls cost nothing; on a screen of device pixel ratio above 1 its twin
// drawn at twice the size ("<resource>@2x", Qt's naming) is painted instead, when there is one.
class TPictureControl : public QWidget {
    Q_OBJECT
public:
    // What the picture is to assistive technology and to the keyboard. Its words (for a button, a
    // sign or a picture of words) are the control's accessible name and description.
    enum class Purpose {
        Decoration, // holds no words and means nothing by itself: hidden from assistive technology
        Words,      // a picture of words, read as text
        Sign,       // a picture without words that tells something (a failure cross): read by its name
        Button,     // a picture button: reached by Tab, pressed by Enter or Space as by a click
    };

    explicit TPictureControl(QWidget* parent = nullptr);

    void SetAutoSize(bool autoSize) { autoSize_ = autoSize; }
    bool AutoSize() const { return autoSize_; }
    void SetTransparent(bool transparent);
    bool Transparent() const { return transparent_; }
    void SetHandCursor(bool hand);
    // A button face is drawn faded while the button is disabled, so the user sees it cannot be used.
    void SetFadeWhenDisabled(bool fade);
    void SetPurpose(Purpose purpose);
    Purpose PicturePurpose() const { return purpose_; }

    // The size the window design gives the control; an auto-size control may grow past it.
    QSize DesignSize() const { return designSize_; }
    void SetDesignGeometry(int left, int top, int width, int height);

    // Shows the picture stored under `resource` (":/..."), read only as far as its size until it is
    // needed. False, with the control unchanged, when no picture can be read there.
    bool SetPictureResource(const QString& resource);
    void SetPicture(const QImage& picture);
    void ClearPicture();
    // The picture as loaded, at its own size (before transparency is applied); null when the control
    // is empty.
    const QImage& Picture() const;
    // The resource the picture comes from; empty for a picture given as an image, or none.
    const QString& PictureResource() const { return resource_; }

    // The words of the picture for assistive technology: its accessible name and description.
    void SetSpokenText(const QString& name, const QString& description);

    // What a click does, for the keyboard and assistive technology: reports Clicked when enabled.
    void Press();

    // Makes the screen pictures of these controls now, decoding them two at a time (on this thread
    // and a helper thread), rather than one after another in the paint that first needs them: for a
    // window about to show its first frame. A control whose screen picture is made already is left
    // as it is.
    static void PrepareScreenPictures(const QList<TPictureControl*>& controls);

    // Loads every image reader plugin Qt has, on this thread (the window's), once: for after the
    // window's first frame, which needs only the JPEG reader. With the plugins left to load when
    // first needed, the sanitizers' leak check crashed at exit in some home-network journeys.
    static void LoadImageReaders();

    // Starts making this control's screen picture on a thread of its own now, for the first paint
    // or PrepareScreenPictures to take: for a large picture that the first frame is known to show,
    // while the rest of the window is still being made. Forgotten when the picture changes. The
    // thread reads the picture's resource: it must stay registered meanwhile (as the design's
    // pictures, built into the program, always are).
    void StartScreenPicture();

Q_SIGNALS:
    void Clicked();
    // Positions: in the control, and on the screen.
    void MouseMoved(QPoint position, QPoint globalPosition);
    void MousePressed(Qt::MouseButton button, QPoint globalPosition);
    void MouseReleased(Qt::MouseButton button);
    // The accessible name or description changed with the picture, so that a control the picture names
    // (an edit box beside its caption) can follow.
    void SpokenTextChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The picture to paint at the device pixel ratio of the control's screen, made when first needed.
    const QPixmap& ScreenPixmap();
    // The ratio the screen picture is made for: 2 on a screen of device pixel ratio above 1, else 1.
    qreal ScreenRatio() const;
    // Takes `image`, decoded for `ratio`, as the screen picture.
    void UseScreenImage(QImage image, qreal ratio);
    // The screen picture started by StartScreenPicture for `ratio`, waited for; none when none was
    // started for it (one started for another ratio is dropped).
    std::optional<QImage> TakeStartedScreenImage(qreal ratio);
    void NewPicture(QSize size);
    void ForgetPixmap();
    // An opaque picture that fills the control paints every pixel of it, so that Qt need not paint
    // what lies beneath (a covered page's pictures are then never decoded).
    void UpdateOpaque();

    QString resource_;
    QSize pictureSize_;
    mutable QImage picture_;
    QPixmap pixmap_;
    qreal pixmapRatio_ = 0; // the device pixel ratio pixmap_ was made for; 0: not made
    // The screen picture being made on a pool thread, and the ratio it is made for.
    std::shared_future<QImage> startedImage_;
    qreal startedRatio_ = 0;
    QSize designSize_;
    Purpose purpose_ = Purpose::Decoration;
    bool autoSize_ = false;
    bool transparent_ = false;
    bool fadeWhenDisabled_ = false;
    bool pressed_ = false;
};
