#pragma once

#include "steps/RouterPlaceNote.h"
#include "wizard/InputErrorMarks.h"

#include <QStringList>
#include <QWidget>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class TClickLabel;
class TErrMsgForm;
class TPictureControl;
class TProxySettingDlg;
class TShapeControl;
struct WanSettingsForm;
struct WirelessSettingsForm;

// The wizard's main window: three stacked pages (Install Device, Internet Setting, Network Status),
// each with its own steps and its Exit, Back and Next picture buttons. Its methods are spread over
// several files: the design (MainFormDesign.cpp), start-up and closing (MainForm.cpp), one file per
// page's navigation, the button faces, and one file per kind of step work.
class TMainForm : public QWidget {
    Q_OBJECT
public:
    static const QString Caption;

    // Sets the session's start values and loads the language resource file, looked up in
    // `resourceFolders`; when it is missing, tells the user so in a message box.
    explicit TMainForm(const QStringList& resourceFolders);
    ~TMainForm() override;

    // The two dialogs, created after the main window; the main window does not own them.
    void SetDialogs(TErrMsgForm* errMsgForm, TProxySettingDlg* proxySettingDlg);

    // Shows the window, which enters Install Device step 1. False, without showing anything, when the
    // language resource file is missing.
    bool ShowWizard();

    // The first page is built with the window; the Internet Setting and Network Status pages, with
    // their text boxes and lists, after the window's first frame, or earlier when something needs
    // them. Builds them now if they are not yet; their controls below are null until then.
    void EnsureAllPagesBuilt();

    // --- Navigation (handlers of the page buttons; code that calls them directly acts as the window).
    void InstallDeviceNextBtnIBClick();
    void InstallDeviceBackBtnIBClick();
    void InstallDeviceExitBtnIBClick();
    void InternetSettingNextBtnIBClick();
    void InternetSettingBackBtnIBClick();
    void InternetSettingExitBtnIBClick();
    void NetworkStatusNextBtnIBClick();
    void NetworkStatusBackBtnIBClick();
    void NetworkStatusExitBtnIBClick();
    void NetworkStatusStep2ImgIBClick();

    // --- Button faces: the mouse-over handlers.
    void InstallDeviceNextBtnIBMouseMove();
    void InstallDeviceBackBtnIBMouseMove();
    void InstallDeviceExitBtnIBMouseMove();
    void InternetSettingNextBtnIBMouseMove();
    void InternetSettingBackBtnIBMouseMove();
    void InternetSettingExitBtnIBMouseMove();
    void NetworkStatusNextBtnIBMouseMove();
    void NetworkStatusBackBtnIBMouseMove();
    void NetworkStatusExitBtnIBMouseMove();
    void NetworkStatusStep2ImgIBMouseMove();
    void InstallDeviceBG0IBMouseMove();
    void InternetSettingBG0IBMouseMove();
    void NetworkStatusBG0IBMouseMove();

    // --- Connection type choices (ConnectionChoices.cpp): a click on a choice's words checks its radio
    // button; the L2TP address mode runs when its radio button becomes checked.
    void ISSelectDynamicLblClick();
    void ISSelectStaticLblClick();
    void ISSelectPPPoELblClick();
    void ISSelectOtherLblClick();
    void ISSelectPPTPLblClick();
    void ISSelectL2TPLblClick();
    void ISSelectBigPondLblClick();
    void ISSelectTeliaLblClick();
    void ISWANL2TPDHCPLblClick();
    void ISWANL2TPStaticIPLblClick();
    void ISWANL2TPDHCPRBClick();
    void ISWANL2TPStaticIPRBClick();

    // --- Wireless step (WirelessStep.cpp, beside ShowWirelessStep): fills the security list with the
    // three entries of the session's language and selects the first; empty for an unknown language.
    void FillSecurityList();
    // The key box, its caption and the key description for the selected security choice.
    void ApplySecurityChoice();
    // The user picked a security choice: marks of an earlier check go, the key controls follow.
    void WLANSecurityCBSelect();

    // --- What the forms hold, as the router commands take it (FormTexts.cpp): the texts of every
    // connection type's boxes, and the wireless form with the security choice that will be sent.
    WanSettingsForm WanFormTexts() const;
    WirelessSettingsForm WirelessFormTexts() const;

    // --- The wireless network the router took in this run (JoinCodeOnClosingPage.cpp): the closing
    // page shows it as a QR code that phones scan to join it. Kept in memory only.
    void KeepSentWireless(const WirelessSettingsForm& form);

    // --- The closing page's note on where the router's WAN address lies (WanNoteOnClosingPage.cpp):
    // behind another router, or on an address the provider shares among its customers. Shown beside
    // the closing page's text with the finish picture beside it; hidden again by None and whenever the
    // page's step changes. The note is the one the passed status check found (steps/RouterPlaceNote.h).
    using WanNote = RouterPlaceNote;
    void ShowWanNote(WanNote note);

    // --- Controls, named as in the window design.
    QWidget* InstallDevicePL = nullptr;
    QWidget* NetworkStatusPL = nullptr;
    QWidget* InternetSettingPL = nullptr;

    TPictureControl* InstallDeviceBG0IB = nullptr;
    TPictureControl* InstallDeviceExitBtnIB = nullptr;
    TPictureControl* InstallDeviceBackBtnIB = nullptr;
    TPictureControl* InstallDeviceNextBtnIB = nullptr;
    TPictureControl* InstallDeviceStepListIB = nullptr;
    TPictureControl* InstallDeviceStepMsgIB = nullptr;
    TPictureControl* InstallDeviceStep1IB = nullptr;
    TPictureControl* InstallDeviceStep2IB = nullptr;
    TPictureControl* InstallDeviceStep3IB = nullptr;
    TPictureControl* InstallDeviceP1DescIB = nullptr;
    TPictureControl* InstallDeviceP2DescIB = nullptr;
    TPictureControl* InstallDeviceP3DescIB = nullptr;
    TPictureControl* InstallDeviceP4MsgIB = nullptr;
    TShapeControl* InstallDevice100SB = nullptr;
    TShapeControl* InstallDevicePercentSB = nullptr;

    TPictureControl* InternetSettingBG0IB = nullptr;
    TPictureControl* InternetSettingExitBtnIB = nullptr;
    TPictureControl* InternetSettingBackBtnIB = nullptr;
    TPictureControl* InternetSettingNextBtnIB = nullptr;
    TPictureControl* InternetSettingStepListIB = nullptr;
    TPictureControl* InternetSettingStepMsgIB = nullptr;
    TPictureControl* InternetSettingP0DescIB = nullptr;
    TPictureControl* InternetSettingP4Desc1IB = nullptr;
    TPictureControl* InternetSettingP4Desc2IB = nullptr;
    TShapeControl* InternetSetting100SB = nullptr;
    TShapeControl* InternetSettingPercentSB = nullptr;

    // Connection type choice.
    QWidget* ISWANAllPL = nullptr;
    TPictureControl* ISWANAllPLBGIB = nullptr;
    QRadioButton* ISWANAllPLDynamicRB = nullptr;
    QRadioButton* ISWANAllPLStaticRB = nullptr;
    QRadioButton* ISWANAllPLPPPoERB = nullptr;
    QRadioButton* ISWANAllPLOtherRB = nullptr;
    TClickLabel* ISSelectDynamicLbl = nullptr;
    TClickLabel* ISSelectStaticLbl = nullptr;
    TClickLabel* ISSelectPPPoELbl = nullptr;
    TClickLabel* ISSelectOtherLbl = nullptr;

    // Other connection types.
    QWidget* ISWANOtherPL = nullptr;
    TPictureControl* ISWANOtherPLBGIB = nullptr;
    QRadioButton* ISSelectPPTPRB = nullptr;
    QRadioButton* ISSelectL2TPRB = nullptr;
    QRadioButton* ISSelectBigPondRB = nullptr;
    QRadioButton* ISSelectTeliaRB = nullptr;
    TClickLabel* ISSelectPPTPLbl = nullptr;
    TClickLabel* ISSelectL2TPLbl = nullptr;
    TClickLabel* ISSelectBigPondLbl = nullptr;
    TClickLabel* ISSelectTeliaLbl = nullptr;

    // Static IP.
    QWidget* ISWANStaticPL = nullptr;
    TPictureControl* ISWANStaticPLBGIB = nullptr;
    QLineEdit* StaticIPEB = nullptr;
    QLineEdit* StaticMaskEB = nullptr;
    QLineEdit* StaticGatewayEB = nullptr;
    QLineEdit* StaticDNS1EB = nullptr;
    QLineEdit* StaticDNS2EB = nullptr;

    // PPPoE.
    QWidget* ISWANPPPoEPL = nullptr;
    TPictureControl* WANPPPoEPLBGIB = nullptr;
    QLineEdit* PPPoEUsernameEB = nullptr;
    QLineEdit* PPPoEPasswordEB = nullptr;
    QLineEdit* ISWANPPPoEServiceEB = nullptr;

    // PPTP.
    QWidget* ISWANPPTPPL = nullptr;
    TPictureControl* ISWANPPTPPLBGIB = nullptr;
    QLineEdit* ISWANPPTPIPEB = nullptr;
    QLineEdit* ISWANPPTPMaskEB = nullptr;
    QLineEdit* ISWANPPTPServerIPEB = nullptr;
    QLineEdit* ISWANPPTPAccountEB = nullptr;
    QLineEdit* ISWANPPTPPasswordEB = nullptr;

    // L2TP.
    QWidget* ISWANL2TPPL = nullptr;
    TPictureControl* ISWANL2TPPLBGIB = nullptr;
    QRadioButton* ISWANL2TPDHCPRB = nullptr;
    QRadioButton* ISWANL2TPStaticIPRB = nullptr;
    TClickLabel* ISWANL2TPDHCPLbl = nullptr;
    TClickLabel* ISWANL2TPStaticIPLbl = nullptr;
    QLineEdit* ISWANL2TPIPEB = nullptr;
    QLineEdit* ISWANL2TPMaskEB = nullptr;
    QLineEdit* ISWANL2TPGatewayEB = nullptr;
    QLineEdit* ISWANL2TPServerIPEB = nullptr;
    QLineEdit* ISWANL2TPAccountEB = nullptr;
    QLineEdit* ISWANL2TPPasswordEB = nullptr;

    // BigPond.
    QWidget* ISWANBigPondPL = nullptr;
    TPictureControl* ISWANBigPondPLBGIB = nullptr;
    QLineEdit* ISWANBigPondAccountEB = nullptr;
    QLineEdit* ISWANBigPondPasswordEB = nullptr;
    QLineEdit* ISWANBigPondServerEB = nullptr;

    // Telia.
    QWidget* ISWANTeliaPL = nullptr;
    TPictureControl* ISWANTeliaPLBGIB = nullptr;
    QLineEdit* ISWANTeliaUsernameEB = nullptr;
    QLineEdit* ISWANTeliaPasswordEB = nullptr;

    // Wireless settings.
    QWidget* ISWLANPL = nullptr;
    TPictureControl* ISWLANPLBGIB = nullptr;
    QLineEdit* WLANSSIDEB = nullptr;
    QComboBox* WLANCHCB = nullptr;
    QComboBox* WLANSecurityCB = nullptr;
    QLineEdit* WLANKeyEB = nullptr;
    TPictureControl* ISWLANWEPKeyIB = nullptr;
    TPictureControl* KEYDescIB = nullptr;
    QLabel* SSIDErrLbl = nullptr;
    QLabel* WLANKeyErrLbl = nullptr;

    TPictureControl* NetworkStatusBG0IB = nullptr;
    TPictureControl* NetworkStatusExitBtnIB = nullptr;
    TPictureControl* NetworkStatusBackBtnIB = nullptr;
    TPictureControl* NetworkStatusNextBtnIB = nullptr;
    TPictureControl* NetworkStatusStepListIB = nullptr;
    TPictureControl* NetworkStatusStepMsgIB = nullptr;
    TPictureControl* NetworkStatusStep1ImgIB = nullptr;
    TPictureControl* NetworkStatusStep1MsgIB = nullptr;
    TPictureControl* NetworkStatusStep2MsgIB = nullptr;
    TPictureControl* NetworkStatusStep2ImgIB = nullptr;
    TPictureControl* NetworkStatusISPErrIB = nullptr;
    TPictureControl* NetworkStatusWANErrIB = nullptr;
    TPictureControl* NetworkStatusLANErrIB = nullptr;
    // The closing page's QR code of the wireless network sent in this run, and its caption.
    QLabel* NetworkStatusJoinCodeIB = nullptr;
    TPictureControl* NetworkStatusJoinCaptionIB = nullptr;
    // The closing page's note on the router's WAN address.
    TPictureControl* NetworkStatusWanNoteIB = nullptr;

Q_SIGNALS:
    // The window was closed: the application ends.
    void Closed();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // The keyboard's focus follows the page in front and the window being enabled again
    // (MainFormKeyboard.cpp).
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    enum class Page { InstallDevice, InternetSetting, NetworkStatus };
    class StepFrame;

    // A picture button with its normal and mouse-over faces and whether it shows the over face.
    struct FaceButton {
        TPictureControl* Control = nullptr;
        const char16_t* NormalFace = nullptr;
        const char16_t* OverFace = nullptr;
        bool Over = false;
    };
    // The Exit, Back and Next buttons of one page.
    struct PageFaces {
        FaceButton Exit, Back, Next;
    };

    // Design (MainFormDesign.cpp).
    void CreateControls();
    void CreateInstallDevicePage();
    void CreateInternetSettingPage();
    void CreateConnectionPanels();
    void CreateWirelessPanel();
    void CreateNetworkStatusPage();
    void CreatePageFrame(QWidget* page, const QString& prefix, TPictureControl*& background,
                         TPictureControl*& exitButton, TPictureControl*& backButton,
                         TPictureControl*& nextButton, TPictureControl*& stepList, TPictureControl*& stepMsg);
    // The handlers of one page's picture controls.
    void ConnectHandlers(Page page);
    // The words that name the forms' controls for assistive technology (MainFormDesignSpeech.cpp).
    void NameFormControls();

    // The keyboard (MainFormKeyboard.cpp): Tab stops on the page in front only, and where the focus
    // goes when the step, the page or the window's state changes.
    void SetUpKeyboard();
    void UpdatePageButtonFocus();
    QWidget* FrontPageWidget() const;
    std::vector<TPictureControl*> PageButtons(const QWidget* page) const;
    bool CanTakeKeyboardFocus(const QWidget* control) const;
    QWidget* DefaultKeyboardFocus() const;
    // Puts the focus back on `before` when it can still take it; otherwise keeps it where it is if
    // that can, else gives it to the step's first input or the page's first enabled button.
    void SettleKeyboardFocus(QWidget* before);

    // Start-up and closing (MainForm.cpp).
    void FormShow();
    void FormClose();
    void LoadFixedPictures(Page page);
    // Makes the screen pictures of the controls the first frame shows, before it is painted.
    void PrepareFirstFramePictures();
    // What the window sets on the later pages when it first shows: their fixed pictures and colours.
    void DressLaterPages();
    void CloseMessageDialog();
    void CloseProxyDialog();
    // Shows the message dialog for the session's ErrorCode, without a modal loop.
    void ShowMessageDialog();
    // Shows the proxy dialog for the session's ProxyAddress, without a modal loop.
    void ShowProxyDialog();

    // Page work of the navigation (one file per page).
    void RunInstallDeviceStep(int step);
    // Reads what the system allows (IsNtFamily, IsVistaOrLater) into the session.
    void ReadPlatformIntoSession();
    void ShowInstallDeviceStep(int step);
    void HideInstallDeviceStepControls();
    void HandOverToInternetSetting();
    void HideInternetSettingStepControls();
    void RunInternetSettingStep(int step, bool forward);
    void BackToInstallDevice();
    void ShowNetworkStatusSummary();
    void HideNetworkStatusCrosses();
    // The QR code of the closing page (JoinCodeOnClosingPage.cpp): shown for the wireless network
    // the router took in this run, if it did; hidden on every other step; forgotten when the
    // settings are sent again.
    void ShowJoinCode();
    void HideJoinCode();
    void ForgetSentWireless();
    void HideWanNote();
    // The finish picture's place in the window design; beside a note of the closing page it stands
    // further right.
    static constexpr QRect FinishPlace{170, 333, 131, 50};
    void SetPageButtonsEnabled(Page page, bool enabled);
    void EnablePageButtonsByRule(Page page);

    // Button faces (ButtonFaces.cpp).
    void RestoreFace(FaceButton& button);
    void ForceNormalFace(FaceButton& button);
    void ShowOverFace(FaceButton& button);
    void NextButtonMoved(PageFaces& page);
    void BackButtonMoved(PageFaces& page);
    void ExitButtonMoved(PageFaces& page);
    void PageBackgroundMoved(PageFaces& page);
    static PageFaces MakePageFaces(TPictureControl* exit, TPictureControl* back, TPictureControl* next);

    // Step work of the pages, one file per kind.
    void RunDeviceDetection();
    void ShowWanTypeStep(bool forward);
    void ShowWanSettingsStep(bool forward);
    void ShowOtherWanSettingsStep(bool forward);
    void ShowWirelessStep(bool forward);
    void ShowReadyToApplyStep();
    void ApplySettings();
    void RunNetworkStatusCheck();
    void ClearInputErrorMarks();
    void AddInputErrorMark(QWidget* panel, int left, int top);
    bool ValidateWanSettings();
    bool ValidateWirelessSettings();

    // Parts of the connection type steps (ConnectionTypeSteps.cpp).
    void DetectWanType();
    void CheckDetectedWanType();
    void ResolveOtherWanTypeDefault();
    void PrefillPppoeForm();
    void PrefillVpnForm();
    // Parts of the wireless step (WirelessStep.cpp).
    void FillChannelList();
    void KeepKeyLengthLimit();
    // Wiring of the handlers of the forms and of the dialogs' follow-ups (FormHandlers.cpp).
    void ConnectFormHandlers();
    void ConnectDialogFollowUps();
    // The dialogs' text boxes, made with the later pages.
    void BuildDialogInputs();

    TErrMsgForm* errMsgForm_ = nullptr;
    TProxySettingDlg* proxySettingDlg_ = nullptr;
    bool shownOnce_ = false;
    bool allPagesBuilt_ = false;

    // The router's answer of the last connection-type detection (at most 8,760 characters).
    std::string ResponseBuffer; // NOLINT(readability-identifier-naming): the name the detection is known by
    TInputErrorMarks inputErrorMarks_;
    // The length limit of the key box for the security choice; a longer key typed under another
    // choice stays in the box as it is, and only further typing is stopped.
    int keyLengthLimit_ = 32767;

    PageFaces installDeviceFaces_, internetSettingFaces_, networkStatusFaces_;
    FaceButton networkStatusFinish_;

    // The text of the QR code of the wireless network the router took in this run (it holds the key),
    // and the network's name; empty when none was taken.
    std::string sentJoinText_;
    QString sentWirelessName_;
    // The closing page's note, as the last passed status check found the router's place.
    WanNote wanNote_ = WanNote::None;
};
