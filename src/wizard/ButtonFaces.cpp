// Mouse-over faces of the picture buttons. The buttons report no leaving: a face is restored by the
// mouse-move handlers of the neighbouring controls, and each face is loaded once per enter and once
// per leave, not on every movement.
#include "ui/PictureCatalog.h"
#include "ui/PictureControl.h"
#include "wizard/MainForm.h"

// Does nothing while the normal face is up, so the mouse-move handlers can call it on each
// movement.
void TMainForm::RestoreFace(FaceButton& button) {
    if (button.Over) {
        ForceNormalFace(button);
    }
}

// Loads the normal face whatever the flag says. Clearing the flag lets the next movement over the
// button load the over face again; ApplySettings calls this directly to reset Next without waiting
// for the mouse.
void TMainForm::ForceNormalFace(FaceButton& button) {
    button.Over = false;
    button.Control->ClearPicture();
    LoadPicture(button.Control, button.NormalFace);
}

// The flag is what limits loading: further movements over the same button find it set and change
// nothing until a restore clears it.
void TMainForm::ShowOverFace(FaceButton& button) {
    if (!button.Over) {
        button.Over = true;
        button.Control->ClearPicture();
        LoadPicture(button.Control, button.OverFace);
    }
}

// The picture names are the same for each page built here; only the controls differ. The rows
// follow the order Exit, Back, Next.
TMainForm::PageFaces TMainForm::MakePageFaces(TPictureControl* exit, TPictureControl* back,
                                              TPictureControl* next) {
    return {{exit, u"BTNEXIT", u"BTNEXITOVER"},
            {back, u"BTNBACK", u"BTNBACKOVER"},
            {next, u"BTNNEXT", u"BTNNEXTOVER"}};
}

// Exit is not touched here; its normal face comes back through BackButtonMoved or
// PageBackgroundMoved.
void TMainForm::NextButtonMoved(PageFaces& page) {
    RestoreFace(page.Back);
    ShowOverFace(page.Next);
}

// Restores both other buttons, so it does not matter which of them the pointer came from.
void TMainForm::BackButtonMoved(PageFaces& page) {
    RestoreFace(page.Exit);
    RestoreFace(page.Next);
    ShowOverFace(page.Back);
}

void TMainForm::ExitButtonMoved(PageFaces& page) {
    RestoreFace(page.Back);
    ShowOverFace(page.Exit);
}

// Reached when the pointer moves over the page's background. With no over face showing, it costs
// three flag checks and loads nothing.
void TMainForm::PageBackgroundMoved(PageFaces& page) {
    RestoreFace(page.Exit);
    RestoreFace(page.Back);
    RestoreFace(page.Next);
}

void TMainForm::InstallDeviceNextBtnIBMouseMove() {
    NextButtonMoved(installDeviceFaces_);
}

void TMainForm::InstallDeviceBackBtnIBMouseMove() {
    BackButtonMoved(installDeviceFaces_);
}

void TMainForm::InstallDeviceExitBtnIBMouseMove() {
    ExitButtonMoved(installDeviceFaces_);
}

void TMainForm::InternetSettingNextBtnIBMouseMove() {
    NextButtonMoved(internetSettingFaces_);
}

void TMainForm::InternetSettingBackBtnIBMouseMove() {
    BackButtonMoved(internetSettingFaces_);
}

void TMainForm::InternetSettingExitBtnIBMouseMove() {
    ExitButtonMoved(internetSettingFaces_);
}

void TMainForm::NetworkStatusNextBtnIBMouseMove() {
    NextButtonMoved(networkStatusFaces_);
}

void TMainForm::NetworkStatusBackBtnIBMouseMove() {
    BackButtonMoved(networkStatusFaces_);
}

void TMainForm::NetworkStatusExitBtnIBMouseMove() {
    ExitButtonMoved(networkStatusFaces_);
}

// The finish button is kept apart from the page's three faces, so PageBackgroundMoved does not
// reach it; NetworkStatusBG0IBMouseMove restores it separately.
void TMainForm::NetworkStatusStep2ImgIBMouseMove() {
    ShowOverFace(networkStatusFinish_);
}

void TMainForm::InstallDeviceBG0IBMouseMove() {
    PageBackgroundMoved(installDeviceFaces_);
}

void TMainForm::InternetSettingBG0IBMouseMove() {
    PageBackgroundMoved(internetSettingFaces_);
}

void TMainForm::NetworkStatusBG0IBMouseMove() {
    PageBackgroundMoved(networkStatusFaces_);
    RestoreFace(networkStatusFinish_);
}
