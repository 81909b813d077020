/*
 * Walks the wizard's main form and its dialogs through their stages and hands each one, filled
 * with sample data, to a visitor under a fixed name. Some stages are reached through the form's
 * own click handlers, others are composed by hand by hiding, showing and loading controls and
 * setting the session's step. The stages share one form and one session and build on each other,
 * so their order matters. Problems are counted along the way and do not stop the walk, except that
 * a missing dialog skips the dialog stages.
 */
#include "SnapshotStages.h"

#include "app/ErrorCodes.h"
#include "app/PumpDelay.h"
#include "app/SessionState.h"
#include "dialogs/ErrMsgForm.h"
#include "dialogs/ProxySettingDlg.h"
#include "router/RouterCommandText.h"
#include "ui/MessageBox.h"
#include "ui/PictureCatalog.h"
#include "ui/PictureControl.h"
#include "ui/ShapeControl.h"
#include "wizard/MainForm.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <cstdio>
#include <set>
#include <string_view>
#include <vector>

namespace {

// Holds references to the form and the visitor, so both must outlive the walk.
struct StageWalker {
    TMainForm& Form;
    const StageVisitor& Visit;
    int Failures = 0;

    void Save(QWidget* window, const QString& name) {
        PumpDelay(30); // the stage is painted, as the user would see it
        // A message box recorded up to this point is not part of a stage: each is printed with the
        // stage's name and counted as a failure, and the stage is still visited.
        for (const MessageBox::Shown& box : MessageBox::TakeRecorded()) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(name), qPrintable(box.Text));
            ++Failures;
        }
        Visit(*window, name);
    }

    // Clears the page before a stage composed by hand; a control added to these steps belongs in
    // this list, or it stays visible in the later pictures.
    void HideInstallDeviceSteps() {
        for (QWidget* control : std::initializer_list<QWidget*>{
                 Form.InstallDeviceStep1IB, Form.InstallDeviceStep2IB, Form.InstallDeviceStep3IB,
                 Form.InstallDeviceP1DescIB, Form.InstallDeviceP2DescIB, Form.InstallDeviceP3DescIB,
                 Form.InstallDeviceP4MsgIB, Form.InstallDevice100SB, Form.InstallDevicePercentSB}) {
            control->hide();
        }
    }

    // Covers the descriptions, the panels and the progress bar alike, so that a stage shows just
    // what it turns on afterwards.
    void HideInternetSettingSteps() {
        for (QWidget* control : std::initializer_list<QWidget*>{
                 Form.InternetSettingP0DescIB, Form.InternetSettingP4Desc1IB, Form.InternetSettingP4Desc2IB,
                 Form.ISWANAllPL, Form.ISWANStaticPL, Form.ISWANPPPoEPL, Form.ISWANOtherPL, Form.ISWANPPTPPL,
                 Form.ISWANL2TPPL, Form.ISWANBigPondPL, Form.ISWANTeliaPL, Form.ISWLANPL,
                 Form.InternetSetting100SB, Form.InternetSettingPercentSB}) {
            control->hide();
        }
    }

    // The width is that of the filled part in pixels and is chosen by the caller; the height stays
    // as it was.
    void Progress(TShapeControl* frame, TShapeControl* filled, int width) {
        frame->show();
        filled->SetBrushColor(QColor(0, 81, 140));
        filled->resize(width, filled->height());
        filled->show();
    }

    // A panel of the Internet Setting page with its background and step message.
    void Panel(const QString& name, QWidget* panel, TPictureControl* background, const char16_t* picture,
               const char16_t* stepMessage, const std::function<void()>& fill = {}) {
        // Hiding comes first, so the previous panel cannot show through. The fill step runs last
        // before the picture, so it can override what was loaded above it.
        HideInternetSettingSteps();
        ShowPicture(background, picture, panel);
        LoadPicture(Form.InternetSettingStepMsgIB, stepMessage);
        if (fill) {
            fill();
        }
        Save(&Form, name);
    }

    // Goes through the pages in the wizard's order. The first three stages use the real Next
    // handler; from the fourth on, the controls and step numbers are set directly.
    void Run() {
        Save(&Form, QStringLiteral("install-device-1"));
        Form.InstallDeviceNextBtnIBClick();
        Save(&Form, QStringLiteral("install-device-2"));
        Form.InstallDeviceNextBtnIBClick();
        Save(&Form, QStringLiteral("install-device-3"));

        HideInstallDeviceSteps();
        // The session's step is kept in line with the page shown, because no click handler has
        // advanced it here.
        Session().InstallDeviceStep = 4;
        ShowPicture(Form.InstallDeviceP4MsgIB, u"IDP4MSG");
        LoadPicture(Form.InstallDeviceStepMsgIB, u"IDSTEP4MSG");
        Progress(Form.InstallDevice100SB, Form.InstallDevicePercentSB, 165);
        Save(&Form, QStringLiteral("install-device-4"));

        // The pages lie on top of each other, so the next one is raised and the earlier one does
        // not have to be hidden.
        Form.InternetSettingPL->raise();
        Session().InstallDeviceStep = 5;
        Session().InternetSettingStep = 1;
        HideInternetSettingSteps();
        ShowPicture(Form.InternetSettingP0DescIB, u"ISP0MSG");
        LoadPicture(Form.InternetSettingStepMsgIB, u"ISSTEP0MSG");
        Save(&Form, QStringLiteral("internet-setting-0-detecting"));
        // The connection type panel is laid over the detection's description, which stays shown
        // beneath it; the detection found PPPoE.
        Session().WanType = WanTypePppoe;
        Form.ISWANAllPLPPPoERB->setChecked(true);
        ShowPicture(Form.ISWANAllPLBGIB, u"ISWAN1PL", Form.ISWANAllPL);
        LoadPicture(Form.InternetSettingStepMsgIB, u"ISSTEP1MSG");
        Save(&Form, QStringLiteral("internet-setting-1-type"));

        RunInternetSettingPanels();
        RunNetworkStatus();
        RunDialogs();
    }

    void RunInternetSettingPanels() {
        Panel(QStringLiteral("internet-setting-2-static"), Form.ISWANStaticPL, Form.ISWANStaticPLBGIB,
              u"ISSTATICPL", u"ISSTEP2MSG", [this] {
                  Form.StaticIPEB->setText(QStringLiteral("203.0.113.20"));
                  Form.StaticMaskEB->setText(QStringLiteral("255.255.255.0"));
                  Form.StaticGatewayEB->setText(QStringLiteral("203.0.113.1"));
              });
        Panel(QStringLiteral("internet-setting-2-pppoe"), Form.ISWANPPPoEPL, Form.WANPPPoEPLBGIB,
              u"ISPPPOEPL", u"ISSTEP2MSG", [this] {
                  Form.PPPoEUsernameEB->setText(QStringLiteral("anna@provider"));
                  Form.PPPoEPasswordEB->setText(QStringLiteral("secret"));
              });
        // Keeps the step 1 message, unlike the other panels of this group, since the user is still
        // choosing a connection type here.
        Panel(QStringLiteral("internet-setting-2-other"), Form.ISWANOtherPL, Form.ISWANOtherPLBGIB,
              u"ISWAN2PL", u"ISSTEP1MSG", [this] { Form.ISSelectL2TPRB->setChecked(true); });
        Panel(QStringLiteral("internet-setting-3-pptp"), Form.ISWANPPTPPL, Form.ISWANPPTPPLBGIB, u"ISPPTPPL",
              u"ISSTEP2MSG");
        Panel(QStringLiteral("internet-setting-3-l2tp"), Form.ISWANL2TPPL, Form.ISWANL2TPPLBGIB, u"ISL2TPPL",
              u"ISSTEP2MSG", [this] { Form.ISWANL2TPServerIPEB->setText(QStringLiteral("vpn.provider")); });
        Panel(QStringLiteral("internet-setting-3-bigpond"), Form.ISWANBigPondPL, Form.ISWANBigPondPLBGIB,
              u"ISBIGPONDPL", u"ISSTEP2MSG");
        Panel(QStringLiteral("internet-setting-3-telia"), Form.ISWANTeliaPL, Form.ISWANTeliaPLBGIB,
              u"ISTELIAPL", u"ISSTEP2MSG");

        // Fills the wireless panel for both of its stages. The flag switches the key and its
        // description together: "short" has 5 characters, below the 8 a WPA passphrase needs.
        const auto wireless = [this](bool wrongKey) {
            // The language's own entries, with WPA-PSK chosen.
            Form.FillSecurityList();
            Form.WLANSecurityCB->setCurrentIndex(2);
            // This runs twice, and without the check the second run would append the 13 channels
            // again.
            if (Form.WLANCHCB->count() == 0) {
                for (int channel = 1; channel <= 13; ++channel) {
                    Form.WLANCHCB->addItem(QString::number(channel));
                }
            }
            // Indexes count from 0, so in the list filled above this selects channel 6.
            Form.WLANCHCB->setCurrentIndex(5);
            // Set before the text, because QLineEdit cuts text to its maximum length; 63 is the
            // longest WPA passphrase.
            Form.WLANKeyEB->setMaxLength(63);
            Form.WLANKeyEB->setText(wrongKey ? QStringLiteral("short") : QStringLiteral("a long passphrase"));
            Form.WLANKeyEB->show();
            ShowPicture(Form.ISWLANWEPKeyIB, u"WPAKEY");
            LoadPicture(Form.KEYDescIB, wrongKey ? u"WPAKEYDESCERR" : u"WPAKEYDESC");
        };
        // Capturing the local lambda by reference is fine because Panel calls the fill step before
        // it returns and does not keep it.
        Panel(QStringLiteral("internet-setting-4-wireless"), Form.ISWLANPL, Form.ISWLANPLBGIB, u"ISWLANPL",
              u"ISSTEP3MSG", [&wireless] { wireless(false); });
        // An extra control that exists just for the wrong-key stage. It is created outside the
        // fill step so that it can be deleted after the picture.
        auto* mark = new TPictureControl(Form.ISWLANPL);
        Panel(QStringLiteral("internet-setting-4-wireless-wrong-key"), Form.ISWLANPL, Form.ISWLANPLBGIB,
              u"ISWLANPL", u"ISSTEP3MSG", [&wireless, mark] {
                  wireless(true);
                  mark->SetTransparent(true);
                  mark->SetDesignGeometry(0, 215, 12, 12);
                  LoadDesignPicture(mark, u"INPUTERRMARK");
                  mark->show();
              });
        // Removes the mark from its parent panel too, so Qt does not delete it a second time with
        // the panel.
        delete mark;

        HideInternetSettingSteps();
        ShowPicture(Form.InternetSettingP4Desc1IB, u"ISP4MSG1");
        LoadPicture(Form.InternetSettingStepMsgIB, u"ISSTEP4MSG");
        Save(&Form, QStringLiteral("internet-setting-5-ready"));
        // Hides the "ready" description again before the sending stage shows its own text and bar.
        HideInternetSettingSteps();
        ShowPicture(Form.InternetSettingP4Desc2IB, u"ISP4MSG2");
        Progress(Form.InternetSetting100SB, Form.InternetSettingPercentSB, 164);
        Save(&Form, QStringLiteral("internet-setting-6-sending"));
        HideInternetSettingSteps();
    }

    void RunNetworkStatus() {
        Form.NetworkStatusPL->raise();
        Session().NetworkStatusStep = 1;
        ShowPicture(Form.NetworkStatusStep1MsgIB, u"NSP1MSG");
        Form.NetworkStatusStep1ImgIB->show();
        ShowPicture(Form.NetworkStatusStepMsgIB, u"NSSTEP1MSG");
        Save(&Form, QStringLiteral("network-status-1-check"));
        // The failed check is the same page with the error shown on top and Next disabled; nothing
        // is reset in between.
        Form.NetworkStatusWANErrIB->show();
        Form.NetworkStatusNextBtnIB->setEnabled(false);
        Save(&Form, QStringLiteral("network-status-1-failed"));
        // A sample wireless network as the router would have taken it, for the closing page's QR code.
        WirelessSettingsForm sample;
        sample.WLANSSIDEB = "Home Network";
        sample.SecurityIndex = 2; // WPA-PSK
        sample.WLANKeyEB = "sample passphrase";
        Form.KeepSentWireless(sample);
        // Calls the handler directly, so the button disabled for the previous stage does not block
        // the step. The sample network has to be kept before this, as the closing page follows
        // from it.
        Form.NetworkStatusNextBtnIBClick();
        Save(&Form, QStringLiteral("network-status-2-finished"));
        // The closing page with each note on the router's WAN address beside the QR code.
        Form.ShowWanNote(TMainForm::WanNote::DoubleNat);
        Save(&Form, QStringLiteral("network-status-2-note-double-nat"));
        Form.ShowWanNote(TMainForm::WanNote::SharedAddress);
        Save(&Form, QStringLiteral("network-status-2-note-shared-address"));
        // Takes the last note away again, so the form is not left with it after this page.
        Form.ShowWanNote(TMainForm::WanNote::None);
    }

    // Finds the two dialogs by type among the application's top-level windows, so they must exist
    // before the walk. If either is missing, that counts as one failure and no dialog stage is
    // visited.
    void RunDialogs() {
        TErrMsgForm* message = nullptr;
        TProxySettingDlg* proxy = nullptr;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* m = qobject_cast<TErrMsgForm*>(window)) {
                message = m;
            } else if (auto* p = qobject_cast<TProxySettingDlg*>(window)) {
                proxy = p;
            }
        }
        if (message == nullptr || proxy == nullptr) {
            ++Failures;
            return;
        }
        // One code of each message picture of the catalogue; the dialog picks the picture, and the
        // password box and link area of the refused password, by the session's ErrorCode when it shows
        // (10010 also by whether the wizard can switch the adapter itself).
        struct Message {
            ErrorId Code;
            bool AdapterSwitchable;
        };
        std::vector<Message> messages;
        std::set<std::string_view> pictures;
        for (const ErrorCodeRow& row : ErrorCodeRows()) {
            // The insert succeeds only for a picture not seen before, so of several codes sharing
            // one picture the first row stands for all. The dialog test comes first, so a row
            // shown elsewhere cannot use up a picture.
            if (row.ShownIn == ErrorShownIn::MessageDialog && pictures.insert(row.Picture).second) {
                messages.push_back({row.Code, true});
            }
        }
        // Added by hand because the loop gives every code a switchable adapter, and this code is
        // also wanted with the other case.
        messages.push_back({ErrorId::DhcpServerFound, false});
        for (const auto& [code, adapterSwitchable] : messages) {
            const ErrorCodeRow* row = FindMessageRow(code, adapterSwitchable);
            Session().ErrorCode = code;
            // The session expresses the case the other way round: a switchable adapter means
            // IsVistaOrLater is false. It has to be set before show, when the dialog reads it.
            Session().IsVistaOrLater = !adapterSwitchable;
            message->show();
            if (row->PasswordControls) {
                // Checked after show, since a child of a hidden window is never visible. A missing
                // box is counted, and the stage is still saved.
                if (!message->InputEB->isVisible()) {
                    std::fprintf(stderr, "the dialog shows no password box for the error code %d\n",
                                 CodeNumber(code));
                    ++Failures;
                }
                message->InputEB->setText(QStringLiteral("admin1")); // as the user types it
            }
            // The picture name is passed with its length because a string view need not end in a
            // null character.
            Save(message, QStringLiteral("message-%1")
                              .arg(QLatin1StringView(row->Picture.data(),
                                                     static_cast<qsizetype>(row->Picture.size()))));
            // Hidden after each message, because show does nothing on a window that is already
            // visible and the next code would not be picked up.
            message->hide();
        }
        // Clears the last message's values, so that the proxy dialog and later users of the
        // session do not see them.
        Session().ErrorCode = ErrorId::None;
        Session().IsVistaOrLater = false;
        // The proxy dialog loads its message and shows the session's proxy when it shows.
        Session().ProxyAddress = "http://proxy.office:3128";
        proxy->show();
        Save(proxy, QStringLiteral("proxy-ERRNSPROXY"));
        proxy->hide();
        // Leaves the main form enabled, whatever state the dialogs left it in.
        Form.setEnabled(true);
    }
};

} // namespace

// Returns the number of failures, 0 when no unexpected message box came up and both dialogs and
// the password boxes were found. The session keeps some sample values afterwards, such as the
// proxy address and the step numbers.
int VisitEveryStage(TMainForm& form, const StageVisitor& visit) {
    // The stages set the later pages' controls by hand, before any of them comes to the front.
    form.EnsureAllPagesBuilt();
    StageWalker walker{form, visit};
    walker.Run();
    return walker.Failures;
}
