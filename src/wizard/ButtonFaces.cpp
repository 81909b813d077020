// Mouse-over faces of the picture buttons. The buttons report no leaving: a face is restored by the
// mouse-move handlers of the neighbouring controls, and each face is loaded once per enter and once
// per leave, not on every movement.
#include "ui/PictureCatalog.h"
#include "ui/PictureControl.h"
#include "wizard/MainForm.h"

void TMainForm::RestoreFace(FaceButton& button) {
    if (button.over) {
        ForceNormalFace(button);
    }
}

void TMainForm::ForceNormalFace(FaceButton& button) {
    button.over = false;
    button.control->ClearPicture();
    LoadPicture(button.control, button.normalFace);
}

void TMainForm::ShowOverFace(FaceButton& button) {
    if (!button.over) {
        button.over = true;
        button.control->ClearPicture();
        LoadPicture(button.control, button.overFace);
    }
}

TMainForm::PageFaces TMainForm::MakePageFaces(TPictureControl* exit, TPictureControl* back,
                                              TPictureControl* next) {
    return {{exit, u"BTNEXIT", u"BTNEXITOVER"},
            {back, u"BTNBACK", u"BTNBACKOVER"},
            {next, u"BTNNEXT", u"BTNNEXTOVER"}};
}

void TMainForm::NextButtonMoved(PageFaces& page) {
    RestoreFace(page.back);
    ShowOverFace(page.next);
}

void TMainForm::BackButtonMoved(PageFaces& page) {
    RestoreFace(page.exit);
    RestoreFace(page.next);
    ShowOverFace(page.back);
}

void TMainForm::ExitButtonMoved(PageFaces& page) {
    RestoreFace(page.back);
    ShowOverFace(page.exit);
}

void TMainForm::PageBackgroundMoved(PageFaces& page) {
    RestoreFace(page.exit);
    RestoreFace(page.back);
    RestoreFace(page.next);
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
