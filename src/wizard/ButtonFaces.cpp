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

void TMainForm::InstallDeviceNextBtnIBMouseMove() {
    RestoreFace(installDeviceBack_);
    ShowOverFace(installDeviceNext_);
}

void TMainForm::InstallDeviceBackBtnIBMouseMove() {
    RestoreFace(installDeviceExit_);
    RestoreFace(installDeviceNext_);
    ShowOverFace(installDeviceBack_);
}

void TMainForm::InstallDeviceExitBtnIBMouseMove() {
    RestoreFace(installDeviceBack_);
    ShowOverFace(installDeviceExit_);
}

void TMainForm::InternetSettingNextBtnIBMouseMove() {
    RestoreFace(internetSettingBack_);
    ShowOverFace(internetSettingNext_);
}

void TMainForm::InternetSettingBackBtnIBMouseMove() {
    RestoreFace(internetSettingExit_);
    RestoreFace(internetSettingNext_);
    ShowOverFace(internetSettingBack_);
}

void TMainForm::InternetSettingExitBtnIBMouseMove() {
    RestoreFace(internetSettingBack_);
    ShowOverFace(internetSettingExit_);
}

void TMainForm::NetworkStatusNextBtnIBMouseMove() {
    RestoreFace(networkStatusBack_);
    ShowOverFace(networkStatusNext_);
}

void TMainForm::NetworkStatusBackBtnIBMouseMove() {
    RestoreFace(networkStatusExit_);
    RestoreFace(networkStatusNext_);
    ShowOverFace(networkStatusBack_);
}

void TMainForm::NetworkStatusExitBtnIBMouseMove() {
    RestoreFace(networkStatusBack_);
    ShowOverFace(networkStatusExit_);
}

void TMainForm::NetworkStatusStep2ImgIBMouseMove() {
    ShowOverFace(networkStatusFinish_);
}

void TMainForm::InstallDeviceBG0IBMouseMove() {
    RestoreFace(installDeviceExit_);
    RestoreFace(installDeviceBack_);
    RestoreFace(installDeviceNext_);
}

void TMainForm::InternetSettingBG0IBMouseMove() {
    RestoreFace(internetSettingExit_);
    RestoreFace(internetSettingBack_);
    RestoreFace(internetSettingNext_);
}

void TMainForm::NetworkStatusBG0IBMouseMove() {
    RestoreFace(networkStatusExit_);
    RestoreFace(networkStatusBack_);
    RestoreFace(networkStatusNext_);
    RestoreFace(networkStatusFinish_);
}
