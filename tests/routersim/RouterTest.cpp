// The router's answers: pages, authentication, commands and faults, without a network.
#include "Router.h"

#include "Pages.h"
#include "Printing.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace routersim;

namespace {

// Sends the request text through the simulator's own parser, so the tests cover parsing as well.
// The path goes in as it stands, which means a caller writes escapes such as %23 itself. The user
// is "admin" throughout; the empty default password is the one that a default Settings accepts.
HttpRequest Request(const QByteArray& pathAndQuery, const QByteArray& password = {},
                    const QByteArray& method = "GET") {
    return ParseRequest(method + " " + pathAndQuery + " HTTP/1.0\r\nAuthorization: Basic " +
                        ("admin:" + password).toBase64() + "\r\nConnection:Close\r\n\r\n");
}

// The answer must hold a blank line: without one indexOf gives -1 and the slice would begin at
// offset 3, inside the head.
QByteArray BodyOf(const QByteArray& answer) {
    return answer.sliced(answer.indexOf("\r\n\r\n") + 4);
}

// "1,000" is also found inside "-1,000", so a count of one for the first and none for the third
// means a single plain "1,000".
const QByteArray Markers[] = {"1,000", "2,000", "-1,000", ",0000"};

TEST(StatePage, HoldsOnlyItsOwnModesMarker) {
    // The wizard looks for these anywhere in the answer, head included; "1,000" is part of "-1,000".
    const struct {
        WanMode Mode;
        QByteArray Marker;
        // The row for Unknown leaves out "1,000", because its own marker "-1,000" contains it. The
        // rows for Pppoe and Down need not list "-1,000", since the absence of "1,000" already
        // rules it out.
        QList<QByteArray> Absent;
    } cases[] = {
        {WanMode::Dynamic, "wan_state=\"1,000\";", {"2,000", "-1,000", ",0000"}},
        {WanMode::Pppoe, "wan_state=\"2,000\";", {"1,000", ",0000"}},
        {WanMode::Unknown, "wan_state=\"-1,000\";", {"2,000", ",0000"}},
        {WanMode::Down, "wan_state=\",0000\";", {"1,000", "2,000"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(WanModeName(c.Mode).toStdString());
        Settings settings;
        settings.Mode = c.Mode;
        RouterState state;
        const Answer answer = Respond(Request("/brevant.htm?rf=0004"), settings, state);
        EXPECT_EQ(answer.Status, 200);
        EXPECT_TRUE(answer.Bytes.contains(c.Marker)) << answer.Bytes;
        for (const QByteArray& other : c.Absent) {
            EXPECT_FALSE(answer.Bytes.contains(other)) << other;
        }
    }
}

// Among these values only 0200 brings the PPPoE marker; the others, and a command with no Wt at
// all, bring the dynamic one, whatever mode was configured. Down is the exception: its marker
// stays after either kind of command.
TEST(StatePage, ModeFollowsTheInternetCommandUnlessTheLinkIsDown) {
    const struct {
        WanMode Configured;
        // Without a value the parameter is left out of the command altogether, which is a
        // different case from sending it empty.
        std::optional<QByteArray> Wt;
        QByteArray Marker;
    } cases[] = {
        {WanMode::Dynamic, "0100", "\"1,000\""},     {WanMode::Unknown, "0101", "\"1,000\""},
        {WanMode::Pppoe, "0104", "\"1,000\""},       {WanMode::Dynamic, "0200", "\"2,000\""},
        {WanMode::Unknown, "0200", "\"2,000\""},     {WanMode::Pppoe, "0000", "\"1,000\""},
        {WanMode::Unknown, "0300", "\"1,000\""},     {WanMode::Unknown, "0700", "\"1,000\""},
        {WanMode::Pppoe, std::nullopt, "\"1,000\""}, {WanMode::Down, "0100", "\",0000\""},
        {WanMode::Down, "0200", "\",0000\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(WanModeName(c.Configured).toStdString() + " Wt=" + c.Wt.value_or("none").toStdString());
        Settings settings;
        settings.Mode = c.Configured;
        RouterState state;
        // With Wt 0200 this gives "/cgi-bin/prim?rc=@&rf=0008&Wt=0200&lf=0037".
        const QByteArray command =
            "/cgi-bin/prim?rc=@&rf=0008" + (c.Wt ? "&Wt=" + *c.Wt : QByteArray()) + "&lf=0037";
        EXPECT_EQ(Respond(Request(command), settings, state).Status, 200);
        // The page must be asked for with the same state object that took the command, as the
        // command's effect is carried there from one request to the next.
        EXPECT_TRUE(Respond(Request("/brevant.htm?rf=0004"), settings, state).Bytes.contains(c.Marker));
    }
}

// Each mode's name in the options, its words on the state page and its connection type on the network
// page, as a user of the simulator reads them.
TEST(WanModes, EachModeIsNamedAndShownAsItsOwn) {
    const struct {
        QString Name;
        WanMode Mode;
        QByteArray StateWords;
        QByteArray ConnectionType;
    } cases[] = {
        {u"dynamic"_s, WanMode::Dynamic, "Internet: Connected (dynamic address)",
         "Connection Type=Dynamic IP<BR>"},
        {u"pppoe"_s, WanMode::Pppoe, "Internet: Connected (PPPoE)", "Connection Type=PPPoE<BR>"},
        {u"unknown"_s, WanMode::Unknown, "Internet: Connection type not recognised",
         "Connection Type=Unknown<BR>"},
        {u"down"_s, WanMode::Down, "Internet: Cable not connected", "Connection Type=Not connected<BR>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name.toStdString());
        Settings settings;
        // Starts from a mode other than the one to be set, so that an option that did nothing
        // would be noticed: the pppoe case starts from Dynamic, the other three from Pppoe.
        settings.Mode = WanMode::Pppoe == c.Mode ? WanMode::Dynamic : WanMode::Pppoe;
        // ApplyOption returns an error text, so an empty optional means that the option was taken.
        EXPECT_EQ(ApplyOption(settings, u"wan-mode", c.Name), std::nullopt);
        EXPECT_EQ(settings.Mode, c.Mode);
        EXPECT_EQ(WanModeName(c.Mode), c.Name);
        RouterState state;
        EXPECT_TRUE(Respond(Request("/brevant.htm?rf=0004"), settings, state).Bytes.contains(c.StateWords));
        EXPECT_TRUE(
            Respond(Request("/brevant.htm?rf=0020"), settings, state).Bytes.contains(c.ConnectionType));
    }

    // A name that is no mode's leaves the setting as it was and lists the modes.
    Settings settings;
    // Down is not the default mode, so the last check on the setting would also catch a refused
    // name that reset it to the default.
    settings.Mode = WanMode::Down;
    const std::optional<QString> error = ApplyOption(settings, u"wan-mode", u"fast");
    // Ends the test here if there is no error, because the next line dereferences it.
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->contains(u"dynamic, pppoe, unknown or down")) << error->toStdString();
    EXPECT_EQ(settings.Mode, WanMode::Down);
    const OptionInfo* option = FindOption(u"wan-mode");
    ASSERT_NE(option, nullptr);
    EXPECT_TRUE(option->Description.contains(u"dynamic, pppoe, unknown or down (default dynamic)"))
        << option->Description.toStdString();
}

TEST(NetworkPage, ShowsAddressesOnceTheInternetIsSet) {
    Settings settings;
    settings.WanAddress = u"100.64.0.7"_s;
    settings.WanGateway = u"10.2.0.1"_s;
    settings.WanDns = u"10.2.0.53, 10.2.0.54"_s;
    RouterState state;
    const QByteArray before = Respond(Request("/brevant.htm?rf=0020"), settings, state).Bytes;
    EXPECT_TRUE(before.contains("IP Address=0.0.0.0<BR>")) << before;
    EXPECT_TRUE(before.contains("Gateway=0.0.0.0<BR>")) << before;
    EXPECT_TRUE(before.contains("Domain Name Server=0.0.0.0<BR>")) << before;

    // Wireless settings and wrong passwords do not set the Internet.
    Respond(Request("/cgi-bin/wlap?ZN=home"), settings, state);
    // Settings has its default, empty password here, so "wrong" is refused and the command must
    // leave no trace in the state.
    Respond(Request("/cgi-bin/prim?Wt=0100", "wrong"), settings, state);
    EXPECT_TRUE(
        Respond(Request("/brevant.htm?rf=0020"), settings, state).Bytes.contains("Gateway=0.0.0.0<BR>"));

    Respond(Request("/cgi-bin/prim?Wt=0100"), settings, state);
    const QByteArray after = Respond(Request("/brevant.htm?rf=0020"), settings, state).Bytes;
    EXPECT_TRUE(after.contains("IP Address=100.64.0.7<BR>")) << after;
    EXPECT_TRUE(after.contains("Gateway=10.2.0.1<BR>")) << after;
    EXPECT_TRUE(after.contains("Domain Name Server=10.2.0.53, 10.2.0.54<BR>")) << after;
}

TEST(NetworkPage, WithoutAnAddressOfItsOwnHasNoAddressLine) {
    Settings settings;
    // An empty address drops the line from the page entirely, before and after the Internet is
    // set, where a configured one would first read 0.0.0.0. The gateway line is not affected and
    // shows its default.
    settings.WanAddress.clear();
    RouterState state;
    EXPECT_FALSE(Respond(Request("/brevant.htm?rf=0020"), settings, state).Bytes.contains("IP Address="));
    Respond(Request("/cgi-bin/prim?Wt=0100"), settings, state);
    const QByteArray after = Respond(Request("/brevant.htm?rf=0020"), settings, state).Bytes;
    EXPECT_FALSE(after.contains("IP Address=")) << after;
    EXPECT_TRUE(after.contains("Gateway=203.0.113.1<BR>")) << after;
}

// Commands from both paths gather in one list. A name sent again replaces its value in place: ZN
// goes from "old" to "new name" and stays third, ahead of CS. Names and values are kept decoded,
// so KM%23 becomes KM# and %20 a space.
TEST(Commands, KeepTheirParametersAsSettings) {
    Settings settings;
    RouterState state;
    Respond(Request("/cgi-bin/wlap?RC=@&KM%23=00FF&ZN=old&CS=2"), settings, state);
    Respond(Request("/cgi-bin/wlap?ZN=new%20name"), settings, state);
    Respond(Request("/cgi-bin/prim?Wt=0200&IW0=x"), settings, state);
    EXPECT_EQ(state.Settings(), (QueryList{{u"RC"_s, u"@"_s},
                                           {u"KM#"_s, u"00FF"_s},
                                           {u"ZN"_s, u"new name"_s},
                                           {u"CS"_s, u"2"_s},
                                           {u"Wt"_s, u"0200"_s},
                                           {u"IW0"_s, u"x"_s}}));
}

// The rows also fix which check wins. An unknown page with a wrong password gives 401 and not 404,
// so a client that is not logged in can't learn which pages exist. Malformed, oversized and
// unfinished requests get 400 or 408 although they carry no credentials.
TEST(Answers, StatusAndHeadForEachRequest) {
    const struct {
        const char* Name;
        HttpRequest Request;
        int Status;
        QByteArray Text; // in the answer
    } cases[] = {
        {"start page", Request("/"), 200, "Orvane Brevant"},
        {"system page", Request("/sysinfo.htm"), 200, "A-String: V1.2;C=3FFF;"},
        {"reboot", Request("/cgi-bin/rebo?"), 200, "restarting"},
        {"wireless", Request("/cgi-bin/wlap?ZN=x"), 200, "saved"},
        {"unknown page", Request("/setup.cgi"), 404, "Not Found"},
        {"page by another name", Request("/Sysinfo.htm"), 404, "Not Found"},
        {"state page without rf", Request("/brevant.htm"), 404, "Not Found"},
        {"wrong password", Request("/", "x"), 401, "WWW-Authenticate: Basic realm=\"Orvane Brevant\"\r\n"},
        {"unknown page, wrong password", Request("/setup.cgi", "x"), 401, "Unauthorized"},
        {"no credentials", ParseRequest("GET / HTTP/1.0\r\n\r\n"), 401, "WWW-Authenticate: Basic"},
        {"other method", Request("/", {}, "POST"), 405, "Allow: GET\r\n"},
        {"malformed", ParseRequest("GET /\r\n\r\n"), 400, "Bad Request"},
        {"too large", ParseRequest(QByteArray(MaxRequestBytes + 1, 'a')), 400, "Bad Request"},
        {"never finished", ParseRequest("GET / HTTP/1.0\r\n"), 408, "Request Timeout"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Settings settings;
        // Shows up in the "system page" row as "C=3FFF;"; the faults test leaves the setting alone
        // and finds "C=1FFF;".
        settings.Channels = u"3FFF"_s;
        RouterState state;
        const Answer answer = Respond(c.Request, settings, state);
        EXPECT_EQ(answer.Status, c.Status);
        EXPECT_TRUE(answer.Bytes.startsWith("HTTP/1.0 " + QByteArray::number(c.Status) + " "))
            << answer.Bytes;
        EXPECT_TRUE(answer.Bytes.contains("\r\nContent-Type: text/html\r\n"));
        EXPECT_TRUE(answer.Bytes.contains("\r\nConnection: close\r\n"));
        // The length is compared with the bytes that really follow the head, for error pages as
        // well as for normal ones.
        EXPECT_TRUE(answer.Bytes.contains(
            "\r\nContent-Length: " + QByteArray::number(BodyOf(answer.Bytes).size()) + "\r\n"));
        EXPECT_TRUE(answer.Bytes.contains(c.Text)) << answer.Bytes;
        // The view compares the text of the name; == on two plain char pointers would compare
        // their addresses. Only the "reboot" row may ask for a restart.
        EXPECT_EQ(answer.Restart, QByteArrayView(c.Name) == "reboot");
    }
}

TEST(Answers, FaultsChangeTheAnswer) {
    Settings settings;
    settings.Password = u"pw"_s;
    // Each call replaces the whole list of faults and starts with a fresh state, so no case sees
    // the fault or the commands of an earlier one. A fault is written as its kind, a number (the
    // delay in ms or the body size) and a path, where an empty path matches any request.
    auto answer = [&](const QList<Fault>& faults, const QByteArray& path, const QByteArray& password = "pw") {
        settings.Faults = faults;
        RouterState state;
        return Respond(Request(path, password), settings, state);
    };

    // The reboot command is used on purpose: a request that gets no answer must not restart the
    // router either. Status 0 stands for no answer at all.
    const Answer hang = answer({{FaultKind::Hang, 0, {}}}, "/cgi-bin/rebo");
    EXPECT_TRUE(hang.Hang);
    EXPECT_TRUE(hang.Bytes.isEmpty());
    EXPECT_EQ(hang.Status, 0);
    EXPECT_FALSE(hang.Restart);

    const Answer delayed = answer({{FaultKind::Delay, 1500, {}}}, "/");
    EXPECT_EQ(delayed.DelayMs, 1500);
    EXPECT_EQ(delayed.Status, 200);

    // Only the protocol name at the start is spoilt; the status and the page after it are still
    // there.
    const Answer garbage = answer({{FaultKind::GarbageStatus, 0, {}}}, "/sysinfo.htm");
    EXPECT_TRUE(garbage.Bytes.startsWith("XYZZY 200 OK\r\n")) << garbage.Bytes;
    EXPECT_TRUE(garbage.Bytes.contains("C=1FFF;"));

    const Answer unauthorized = answer({{FaultKind::Unauthorized, 0, {}}}, "/");
    EXPECT_EQ(unauthorized.Status, 401);
    // The password was right and is recorded as such, although the fault answers 401. Auth
    // therefore can't be derived from Status.
    EXPECT_EQ(unauthorized.Auth, AuthResult::Accepted);

    // A fault with a path leaves requests for other paths alone.
    EXPECT_EQ(answer({{FaultKind::Unauthorized, 0, u"/sysinfo.htm"_s}}, "/").Status, 200);
    // A refused password comes before the oversized answer, so the fault does not open the page to
    // a wrong login.
    EXPECT_EQ(answer({{FaultKind::Oversized, 100, {}}}, "/", "wrong").Status, 401);

    // The body has exactly the size asked for, even 0 or less than a page would take, and a page
    // that does not exist is answered with 200 instead of 404.
    for (const int size : {0, 7, 8, 100, 20000}) {
        SCOPED_TRACE(size);
        const Answer oversized = answer({{FaultKind::Oversized, size, {}}}, "/nothing.htm");
        EXPECT_EQ(oversized.Status, 200);
        EXPECT_EQ(BodyOf(oversized.Bytes).size(), size);
    }
    // The real state page comes first and filler makes up the rest. The filler must not contain a
    // marker, or the wizard could read a second mode from it: "1,000" is found once, from the page
    // itself.
    const QByteArray big = BodyOf(answer({{FaultKind::Oversized, 20000, {}}}, "/brevant.htm?rf=0004").Bytes);
    EXPECT_TRUE(big.startsWith(StatePage(WanMode::Dynamic)));
    for (const QByteArray& marker : Markers) {
        EXPECT_EQ(big.count(marker), marker == "1,000" ? 1 : 0) << marker;
    }
}

// A router at its first setup, whose clock was never set: a refusal that carries "200" in its date and
// in its body, as the wizard must not take it for success.
TEST(Answers, ARouterWithoutAClockDatesEveryAnswer2000) {
    Settings settings;
    settings.Password = u"pw"_s;
    settings.UnsetClock = true;
    // Both outcomes are run with the unset clock, since the date has to appear in an accepted
    // answer and in a refusal alike.
    for (const auto& [password, status] : {std::pair{"pw", 200}, std::pair{"wrong", 401}}) {
        SCOPED_TRACE(status);
        RouterState state;
        const Answer answer = Respond(Request("/", password), settings, state);
        EXPECT_EQ(answer.Status, status);
        EXPECT_TRUE(answer.Bytes.startsWith("HTTP/1.0 " + QByteArray::number(status) + " "));
        EXPECT_TRUE(answer.Bytes.contains("\r\nDate: Sat, 01 Jan 2000 00:00:00 GMT\r\n")) << answer.Bytes;
        const QByteArray body = BodyOf(answer.Bytes);
        EXPECT_TRUE(body.contains(" 2000-2009")) << body;
        EXPECT_TRUE(answer.Bytes.contains("\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n"));
    }
    // The password is right this time and the refusal comes from the fault, for this path only.
    // The command must still not count as taken.
    settings.Faults = {{FaultKind::Unauthorized, 0, u"/cgi-bin/prim"_s}};
    RouterState state;
    EXPECT_EQ(Respond(Request("/cgi-bin/prim?Wt=0100", "pw"), settings, state).Status, 401);
    EXPECT_FALSE(state.InternetConfigured());
    // With the clock set, the answer has no Date line at all.
    settings.UnsetClock = false;
    EXPECT_FALSE(Respond(Request("/", "pw"), settings, state).Bytes.contains("Date:"));
}

TEST(Answers, CommandsAreNotAppliedWithoutAnswer) {
    Settings settings;
    // One state object takes both commands, so a setting kept by either the hang or the refusal
    // would show in the checks at the end.
    RouterState state;
    settings.Faults = {{FaultKind::Hang, 0, {}}};
    Respond(Request("/cgi-bin/prim?Wt=0200"), settings, state);
    settings.Faults = {{FaultKind::Unauthorized, 0, {}}};
    Respond(Request("/cgi-bin/prim?Wt=0200"), settings, state);
    EXPECT_FALSE(state.InternetConfigured());
    EXPECT_TRUE(state.Settings().isEmpty());
}

} // namespace
