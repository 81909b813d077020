#pragma once

#include "HomeNetwork.h"
#include "support/WindowDriver.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QLineEdit;
class QTimer;
class TClickLabel;
class TMainForm;

namespace homenet {

// What the user picks and types on the Internet Setting page: the connection type's choice on
// step 1 (and for the other types on step 2), the entries of its form, the wireless security
// (0 none, 1 WEP, 2 WPA-PSK), its key and the wireless name (WizardJourney::WirelessName when not
// given).
struct SettingsChoice {
    TClickLabel* TMainForm::*TypeChoice = nullptr;
    TClickLabel* TMainForm::*OtherChoice = nullptr;
    std::vector<std::pair<QLineEdit * TMainForm::*, const char*>> Entries;
    int Security = 0;
    const char* Key = "";
    const char* WirelessName = nullptr;
};

// The wizard's real window inside pc of a home network that belongs to this test case alone: the
// router simulator in rtr answers the discovery and the web interface on 192.168.0.1 (as "admin",
// with an empty password unless the test sets one), dnsmasq there answers DHCP when the program was
// built with it. The test drives the window with clicks; the router's log tells what it received.
class WizardJourney : public testsupport::WizardTest {
protected:
    // Out of line, where the watch's QTimer is a complete type.
    WizardJourney();
    ~WizardJourney() override;

    static inline const QString WirelessName = QStringLiteral("Home & Garden");
    static SettingsChoice DynamicIpWithoutSecurity();
    static SettingsChoice StaticIp(const char* address, const char* gateway, const char* dns1,
                                   const char* dns2);
    static SettingsChoice Pppoe();

    void SetUp() override;
    void TearDown() override;
    // Whether the case itself needs root (as most do, to change the network); the cases that run as
    // a desktop user (homenet.sh run --as-user) do not.
    virtual bool NeedsRoot() const { return true; }

    // Next on Install Device steps 1 to 3: the third click runs the detection of step 4, which on
    // success hands over to Internet Setting step 1 within the same click.
    void RunDetection();
    // RunDetection, which must end on Internet Setting step 1.
    void EnterInternetSetting();

    // From Install Device step 1 through every step as the user goes, to Internet Setting step 5.
    void WalkToStepFive(const SettingsChoice& choice);
    // Next on Internet Setting step 5: the sending, and on success the status check. The time from
    // the click to the moment Network Status step 1 was shown, when it was.
    std::optional<qint64> ClickSend();
    // Runs `action` once, as soon as the status check of Network Status step 1 has begun (inside the
    // check's first wait), so that a test can change the network for the check alone. Lasts until
    // the test ends.
    void WhenStatusCheckBegins(std::function<void()> action);

    // The HTTP requests the router received, in order.
    std::vector<QJsonObject> RouterRequests() const;
    // Their paths ("/", "/cgi-bin/prim", ...), in order.
    QStringList RequestedPaths() const;
    // The discovery datagrams the router received.
    std::vector<QJsonObject> RouterDatagrams() const;
    // The decoded query of a logged request, as name/value pairs in order.
    static std::vector<std::pair<QString, QString>> Query(const QJsonObject& request);

    // The filled width of a progress bar.
    static int BarWidth(const QWidget* filledPart);
    // The message dialog is shown with the picture of `code`'s message.
    testing::AssertionResult MessageShown(const char* picture);
    testing::AssertionResult NoMessageShown();

    // Lets pc's interface take an address from dnsmasq in rtr (a DHCP client of the tests' own that
    // sets only the address, with its lease time); its fixed address goes. False when no lease came.
    bool LeaseAddressFromDhcp();
    // pc's IPv4 addresses ("192.168.0.100/24", ...).
    QStringList PcAddresses() const;

    // The scripts of this folder, for the NetworkManager stand-in's activation.
    static QString ActivationScript();
    static QString DhcpEventScript();

    HomeNetwork net_;

private:
    std::function<void()> statusCheckAction_;
    std::unique_ptr<QTimer> statusCheckWatch_;
};

} // namespace homenet
