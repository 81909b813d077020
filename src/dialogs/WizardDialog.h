#pragma once

#include "app/ErrorCodes.h"

#include <QDialog>
#include <QStringView>
#include <functional>

class QPushButton;
class TPictureControl;

// What the two dialogs share: a borderless 498 × 196 window that stays on top, its body, caption bar
// and close cross, the message picture, the OK button and the drag by the caption bar. While a dialog
// is shown the main window is disabled; however the dialog closes, the main window is enabled again.
class TWizardDialog : public QDialog {
    Q_OBJECT
public:
    // The dialog does not take ownership of the main window; it only enables and disables it.
    TWizardDialog(QWidget* mainWindow, const QString& caption);

    TPictureControl* ClientIB = nullptr;
    TPictureControl* CaptionIB = nullptr;
    TPictureControl* CaptionXIB = nullptr;
    TPictureControl* MsgIB = nullptr;
    QPushButton* OKBBtn = nullptr;

    bool Dragging = false;
    int DragX = 0;
    int DragY = 0;

    // The dialog's text box is made when the dialog first shows, or earlier when this is called: a text
    // box loads the fonts, which the wizard's first frame does not need. Made once.
    void EnsureInputBuilt();
    // Runs once the text box is made (at once if it is already).
    void SetInputBuiltFollowUp(std::function<void()> followUp);
    void setVisible(bool visible) override;

    // Loads the message picture of the error code's row and names the dialog by the row's words.
    void LoadMessage(const ErrorCodeRow& row);

    void CaptionXIBClick();
    void CaptionIBMouseDown(QPoint cursor);
    void CaptionIBMouseMove(QPoint cursor);
    void CaptionIBMouseUp();

protected:
    // The controls below the caption bar that each dialog adds; called between the body pictures and
    // the message picture, so the message lies above them.
    virtual void CreateOwnControls() {}
    // Creates every control; the subclasses call it from their constructors.
    void CreateControls();
    // Makes the dialog's text box (see EnsureInputBuilt).
    virtual void CreateInput() {}

    // The part of showing that both dialogs share: no drag, main window disabled.
    void BeginShow();
    void EnableMainWindow();

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    QWidget* mainWindow_;

private:
    bool inputBuilt_ = false;
    std::function<void()> inputBuiltFollowUp_;
};

// The dialogs' fonts: the form font at 11 pixels and the bold button font at 13 pixels.
QFont DialogFont(int pixelSize, bool bold);
