#pragma once

#include "HomeNetwork.h"
#include "support/WindowDriver.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace homenet {

// The wizard's real window inside pc of a home network that belongs to this test case alone: the
// router simulator in rtr answers the discovery and the web interface on 192.168.0.1 (as "admin",
// with an empty password unless the test sets one), dnsmasq there answers DHCP when the program was
// built with it. The test drives the window with clicks; the router's log tells what it received.
class WizardJourney : public testsupport::WizardTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Next on Install Device steps 1 to 3: the third click runs the detection of step 4, which on
    // success hands over to Internet Setting step 1 within the same click.
    void RunDetection();
    // RunDetection, which must end on Internet Setting step 1.
    void EnterInternetSetting();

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

    HomeNetwork net;
};

} // namespace homenet
