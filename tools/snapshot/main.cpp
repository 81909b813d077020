// orvane-snapshot: renders every page and step of the wizard, and both dialogs with each of their
// message pictures, for one language, to PNG files. Used to review the artwork and for the README.
//
//   orvane-snapshot [--lang -FR] [--resources <folder with Res*.rcc>] --out <folder>
//
// The steps whose work talks to the network (the device detection, the connection type detection, the
// sending and the status check) are not run: they are staged here with the pictures and sample entries
// that the steps show, in the order the window shows them, so that each snapshot looks as the user will
// see the step and the tool never reaches the network. Each message dialog is shown for an error code
// of its picture, and the proxy dialog for a proxy of the session, so that each dialog itself sets up
// what it shows.
#include "app/LanguageResources.h"
#include "app/LanguageTable.h"
#include "app/PumpDelay.h"
#include "app/SessionState.h"
#include "dialogs/ErrMsgForm.h"
#include "dialogs/ErrorCodeTable.h"
#include "dialogs/ProxySettingDlg.h"
#include "ui/MessageBox.h"
#include "ui/PictureCatalog.h"
#include "ui/PictureControl.h"
#include "ui/ShapeControl.h"
#include "wizard/MainForm.h"
#include "wizard/WizardRun.h"

#include <QApplication>
#include <QComboBox>
#include <QCommandLineParser>
#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

struct Snapshotter {
    TMainForm& form;
    QDir out;
    int failures = 0;

    void Save(QWidget* window, const QString& name) {
        PumpDelay(30);
        const QString path = out.filePath(name + QStringLiteral(".png"));
        if (!window->grab().save(path)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            ++failures;
        }
        for (const MessageBox::Shown& box : MessageBox::TakeRecorded()) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(name), qPrintable(box.text));
            ++failures;
        }
    }

    void HideInstallDeviceSteps() {
        for (QWidget* control : std::initializer_list<QWidget*>{
                 form.InstallDeviceStep1IB, form.InstallDeviceStep2IB, form.InstallDeviceStep3IB,
                 form.InstallDeviceP1DescIB, form.InstallDeviceP2DescIB, form.InstallDeviceP3DescIB,
                 form.InstallDeviceP4MsgIB, form.InstallDevice100SB, form.InstallDevicePercentSB}) {
            control->hide();
        }
    }

    void HideInternetSettingSteps() {
        for (QWidget* control : std::initializer_list<QWidget*>{
                 form.InternetSettingP0DescIB, form.InternetSettingP4Desc1IB, form.InternetSettingP4Desc2IB,
                 form.ISWANAllPL, form.ISWANStaticPL, form.ISWANPPPoEPL, form.ISWANOtherPL, form.ISWANPPTPPL,
                 form.ISWANL2TPPL, form.ISWANBigPondPL, form.ISWANTeliaPL, form.ISWLANPL,
                 form.InternetSetting100SB, form.InternetSettingPercentSB}) {
            control->hide();
        }
    }

    void Progress(TShapeControl* frame, TShapeControl* filled, int width) {
        frame->show();
        filled->SetBrushColor(QColor(0, 81, 140));
        filled->resize(width, filled->height());
        filled->show();
    }

    // A panel of the Internet Setting page with its background and step message.
    void Panel(const QString& name, QWidget* panel, TPictureControl* background, const char16_t* picture,
               const char16_t* stepMessage, const std::function<void()>& fill = {}) {
        HideInternetSettingSteps();
        ShowPicture(background, picture, panel);
        LoadPicture(form.InternetSettingStepMsgIB, stepMessage);
        if (fill) {
            fill();
        }
        Save(&form, name);
    }

    void Run() {
        Save(&form, QStringLiteral("install-device-1"));
        form.InstallDeviceNextBtnIBClick();
        Save(&form, QStringLiteral("install-device-2"));
        form.InstallDeviceNextBtnIBClick();
        Save(&form, QStringLiteral("install-device-3"));

        HideInstallDeviceSteps();
        Session().InstallDeviceStep = 4;
        ShowPicture(form.InstallDeviceP4MsgIB, u"IDP4MSG");
        LoadPicture(form.InstallDeviceStepMsgIB, u"IDSTEP4MSG");
        Progress(form.InstallDevice100SB, form.InstallDevicePercentSB, 165);
        Save(&form, QStringLiteral("install-device-4"));

        form.InternetSettingPL->raise();
        Session().InstallDeviceStep = 5;
        Session().InternetSettingStep = 1;
        HideInternetSettingSteps();
        ShowPicture(form.InternetSettingP0DescIB, u"ISP0MSG");
        LoadPicture(form.InternetSettingStepMsgIB, u"ISSTEP0MSG");
        Save(&form, QStringLiteral("internet-setting-0-detecting"));
        // The connection type panel is laid over the detection's description, which stays shown
        // beneath it; the detection found PPPoE.
        Session().WanType = WanTypePppoe;
        form.ISWANAllPLPPPoERB->setChecked(true);
        ShowPicture(form.ISWANAllPLBGIB, u"ISWAN1PL", form.ISWANAllPL);
        LoadPicture(form.InternetSettingStepMsgIB, u"ISSTEP1MSG");
        Save(&form, QStringLiteral("internet-setting-1-type"));

        RunInternetSettingPanels();
        RunNetworkStatus();
        RunDialogs();
    }

    void RunInternetSettingPanels() {
        Panel(QStringLiteral("internet-setting-2-static"), form.ISWANStaticPL, form.ISWANStaticPLBGIB,
              u"ISSTATICPL", u"ISSTEP2MSG", [this] {
                  form.StaticIPEB->setText(QStringLiteral("203.0.113.20"));
                  form.StaticMaskEB->setText(QStringLiteral("255.255.255.0"));
                  form.StaticGatewayEB->setText(QStringLiteral("203.0.113.1"));
              });
        Panel(QStringLiteral("internet-setting-2-pppoe"), form.ISWANPPPoEPL, form.WANPPPoEPLBGIB,
              u"ISPPPOEPL", u"ISSTEP2MSG", [this] {
                  form.PPPoEUsernameEB->setText(QStringLiteral("anna@provider"));
                  form.PPPoEPasswordEB->setText(QStringLiteral("secret"));
              });
        Panel(QStringLiteral("internet-setting-2-other"), form.ISWANOtherPL, form.ISWANOtherPLBGIB,
              u"ISWAN2PL", u"ISSTEP1MSG", [this] { form.ISSelectL2TPRB->setChecked(true); });
        Panel(QStringLiteral("internet-setting-3-pptp"), form.ISWANPPTPPL, form.ISWANPPTPPLBGIB, u"ISPPTPPL",
              u"ISSTEP2MSG");
        Panel(QStringLiteral("internet-setting-3-l2tp"), form.ISWANL2TPPL, form.ISWANL2TPPLBGIB, u"ISL2TPPL",
              u"ISSTEP2MSG", [this] { form.ISWANL2TPServerIPEB->setText(QStringLiteral("vpn.provider")); });
        Panel(QStringLiteral("internet-setting-3-bigpond"), form.ISWANBigPondPL, form.ISWANBigPondPLBGIB,
              u"ISBIGPONDPL", u"ISSTEP2MSG");
        Panel(QStringLiteral("internet-setting-3-telia"), form.ISWANTeliaPL, form.ISWANTeliaPLBGIB,
              u"ISTELIAPL", u"ISSTEP2MSG");

        const auto wireless = [this](bool wrongKey) {
            // The language's own entries, with WPA-PSK chosen.
            form.FillSecurityList();
            form.WLANSecurityCB->setCurrentIndex(2);
            if (form.WLANCHCB->count() == 0) {
                for (int channel = 1; channel <= 13; ++channel) {
                    form.WLANCHCB->addItem(QString::number(channel));
                }
            }
            form.WLANCHCB->setCurrentIndex(5);
            form.WLANKeyEB->setMaxLength(63);
            form.WLANKeyEB->setText(wrongKey ? QStringLiteral("short") : QStringLiteral("a long passphrase"));
            form.WLANKeyEB->show();
            ShowPicture(form.ISWLANWEPKeyIB, u"WPAKEY");
            LoadPicture(form.KEYDescIB, wrongKey ? u"WPAKEYDESCERR" : u"WPAKEYDESC");
        };
        Panel(QStringLiteral("internet-setting-4-wireless"), form.ISWLANPL, form.ISWLANPLBGIB, u"ISWLANPL",
              u"ISSTEP3MSG", [&wireless] { wireless(false); });
        auto* mark = new TPictureControl(form.ISWLANPL);
        Panel(QStringLiteral("internet-setting-4-wireless-wrong-key"), form.ISWLANPL, form.ISWLANPLBGIB,
              u"ISWLANPL", u"ISSTEP3MSG", [&wireless, mark] {
                  wireless(true);
                  mark->SetTransparent(true);
                  mark->SetDesignGeometry(0, 215, 12, 12);
                  LoadDesignPicture(mark, u"INPUTERRMARK");
                  mark->show();
              });
        delete mark;

        HideInternetSettingSteps();
        ShowPicture(form.InternetSettingP4Desc1IB, u"ISP4MSG1");
        LoadPicture(form.InternetSettingStepMsgIB, u"ISSTEP4MSG");
        Save(&form, QStringLiteral("internet-setting-5-ready"));
        HideInternetSettingSteps();
        ShowPicture(form.InternetSettingP4Desc2IB, u"ISP4MSG2");
        Progress(form.InternetSetting100SB, form.InternetSettingPercentSB, 164);
        Save(&form, QStringLiteral("internet-setting-6-sending"));
        HideInternetSettingSteps();
    }

    void RunNetworkStatus() {
        form.NetworkStatusPL->raise();
        Session().NetworkStatusStep = 1;
        ShowPicture(form.NetworkStatusStep1MsgIB, u"NSP1MSG");
        form.NetworkStatusStep1ImgIB->show();
        ShowPicture(form.NetworkStatusStepMsgIB, u"NSSTEP1MSG");
        Save(&form, QStringLiteral("network-status-1-check"));
        form.NetworkStatusWANErrIB->show();
        form.NetworkStatusNextBtnIB->setEnabled(false);
        Save(&form, QStringLiteral("network-status-1-failed"));
        form.NetworkStatusNextBtnIBClick();
        Save(&form, QStringLiteral("network-status-2-finished"));
    }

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
            ++failures;
            return;
        }
        // One code of each message picture; the dialog picks the picture, and the password box and
        // link area of the refused password, by the session's ErrorCode when it shows.
        for (const int code :
             {10000, 10010, 10020, WrongPasswordCode, 10040, ForgottenPasswordCode, 12030, 12031, 12090}) {
            const ErrorCodeRow* row = FindErrorCodeRow(code);
            if (row == nullptr) {
                std::fprintf(stderr, "no message for the error code %d\n", code);
                ++failures;
                continue;
            }
            Session().ErrorCode = code;
            message->show();
            if (row->passwordControls) {
                if (!message->InputEB->isVisible()) {
                    std::fprintf(stderr, "the dialog shows no password box for the error code %d\n", code);
                    ++failures;
                }
                message->InputEB->setText(QStringLiteral("admin1")); // as the user types it
            }
            Save(message, QStringLiteral("message-%1").arg(row->picture));
            message->hide();
        }
        Session().ErrorCode = 0;
        // The proxy dialog loads its message and shows the session's proxy when it shows.
        Session().ProxyAddress = "http://proxy.office:3128";
        proxy->show();
        Save(proxy, QStringLiteral("proxy-ERRNSPROXY"));
        proxy->hide();
        form.setEnabled(true);
    }
};

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Renders every step and message of the wizard to PNG files."));
    parser.addHelpOption();
    const QCommandLineOption language(QStringLiteral("lang"), QStringLiteral("Language switch, e.g. -FR."),
                                      QStringLiteral("switch"));
    const QCommandLineOption resources(
        QStringLiteral("resources"),
        QStringLiteral("Folder holding the language files (default: beside this program)."),
        QStringLiteral("folder"));
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("Folder for the PNG files."),
                                 QStringLiteral("folder"));
    parser.addOptions({language, resources, out});
    parser.process(application);
    if (!parser.isSet(out)) {
        std::fprintf(stderr, "--out is required\n");
        return 2;
    }
    QDir outFolder(parser.value(out));
    if (!outFolder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(parser.value(out)));
        return 2;
    }

    MessageBox::SetRecording(true);
    Session().LanguageId = ChooseLanguageId(parser.value(language).toStdString());
    const QStringList folders =
        parser.isSet(resources) ? QStringList{parser.value(resources)} : LanguageResources::DefaultFolders();
    WizardWindows windows = CreateWizardWindows(folders);
    if (!windows.MainForm->ShowWizard()) {
        std::fprintf(stderr, "the language file %s was not found\n",
                     qPrintable(LanguageFileName(Session().LanguageId)));
        return 1;
    }
    Snapshotter snapshotter{*windows.MainForm, outFolder};
    snapshotter.Run();
    Session().ResourceLibrary.reset();
    return snapshotter.failures == 0 ? 0 : 1;
}
