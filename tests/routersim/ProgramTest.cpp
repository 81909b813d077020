// orvane-routersim as a program: started on 127.0.0.1 with free ports, driven with curl, with the
// wizard's own request bytes over a plain socket, and with datagrams.
#include "Clients.h"
#include "Printing.h"
#include "SimulatorProcess.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Gives each test a temporary directory of its own, as GoogleTest builds a new fixture for every
// TEST_F, and the helpers to write scenario files, read the log and ask as the wizard does. The
// tests start their simulators themselves, since each needs other options.
class ProgramTest : public testing::Test {
protected:
    QString File(const QString& name) const { return dir_.filePath(name); }

    // Truncate replaces the old text whole, so a shorter scenario leaves no tail of the longer
    // one. The file is closed on return, which puts the content on disk before the next request. A
    // failed ASSERT leaves this function but not the calling test.
    static void WriteFile(const QString& path, const QByteArray& content) {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(out.write(content), content.size());
    }

    // The log's lines as JSON objects; waits up to two seconds for at least `count` of them.
    static QList<QJsonObject> LogLines(const QString& path, qsizetype count) {
        QElapsedTimer clock;
        clock.start();
        QList<QJsonObject> lines;
        do {
            // Each round reads the file from its start, so the lines of the last round must go or
            // they would count twice.
            lines.clear();
            QFile in(path);
            // The file may not exist yet; that counts as no lines and leads to another round.
            if (in.open(QIODevice::ReadOnly)) {
                for (const QByteArray& line : in.readAll().split('\n')) {
                    // The line break at the end of the log yields an empty last piece, which is no
                    // entry.
                    if (!line.isEmpty()) {
                        lines.append(QJsonDocument::fromJson(line).object());
                    }
                }
            }
            if (lines.size() >= count) {
                break;
            }
            QThread::msleep(20);
        } while (clock.elapsed() < 2000);
        return lines;
    }

    static QByteArray ReadAll(const QString& path) {
        QFile in(path);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

    // The answer to the wizard's request for `pathAndQuery`.
    static QByteArray Ask(const SimulatorProcess& sim, const QByteArray& pathAndQuery,
                          const QByteArray& password = {}) {
        return Exchange(sim.HttpPort(), WizardRequest(pathAndQuery, password)).Received;
    }

    // Removed with its files when the fixture goes, which is after the simulators local to a test
    // body.
    QTemporaryDir dir_;
};

TEST_F(ProgramTest, CurlGetsEachPage) {
    SimulatorProcess sim(
        {u"--password"_s, u"s3cret"_s, u"--wan-mode"_s, u"pppoe"_s, u"--channels"_s, u"0fff"_s});
    ASSERT_TRUE(sim.Started()) << sim.StartLine().toStdString();
    const struct {
        QString Path;
        QByteArray StatusLine;
        // A fragment that the body must contain. The page brevant.htm exists, yet with rf=0400 it
        // is a 404: the query decides as well as the path.
        QByteArray Text;
    } cases[] = {
        {u"/"_s, "HTTP/1.0 200 OK", "Orvane Brevant"},
        {u"/brevant.htm?rf=0004"_s, "HTTP/1.0 200 OK", "wan_state=\"2,000\";"},
        {u"/brevant.htm?rf=0020"_s, "HTTP/1.0 200 OK", "Gateway=0.0.0.0<BR>"},
        {u"/brevant.htm?rf=0020"_s, "HTTP/1.0 200 OK", "Domain Name Server=0.0.0.0<BR>"},
        {u"/sysinfo.htm"_s, "HTTP/1.0 200 OK", "A-String: V1.2;C=0FFF;"},
        {u"/brevant.htm?rf=0400"_s, "HTTP/1.0 404 Not Found", "404"},
        {u"/index.html"_s, "HTTP/1.0 404 Not Found", "404"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Path.toStdString());
        // The option -i puts the head into curl's output, which SplitOf needs to find the status
        // line.
        const CurlResult result =
            RunCurl({u"-i"_s, u"--http1.0"_s, u"-u"_s, u"admin:s3cret"_s, LocalUrl(sim.HttpPort(), c.Path)});
        ASSERT_EQ(result.ExitCode, 0) << result.ErrorOutput;
        const SplitAnswer answer = SplitOf(result.Output);
        EXPECT_EQ(answer.StatusLine, c.StatusLine);
        // The line breaks on both sides pin the match to a whole header line, so a longer value or
        // name does not pass.
        EXPECT_TRUE(answer.Head.contains("\r\nContent-Type: text/html\r\n")) << answer.Head;
        EXPECT_TRUE(answer.Head.contains("\r\nConnection: close\r\n")) << answer.Head;
        EXPECT_TRUE(answer.Body.contains(c.Text)) << answer.Body;
    }
}

// Both the name and the password must match exactly: a blank added to the password is not trimmed
// away, and the right password under another name does not help.
TEST_F(ProgramTest, OnlyTheAdministratorWithThePasswordGetsIn) {
    SimulatorProcess sim({u"--password"_s, u"s3cret"_s});
    ASSERT_TRUE(sim.Started()) << sim.StartLine().toStdString();
    const struct {
        const char* Name;
        QStringList Credentials;
    } cases[] = {
        {"wrong password", {u"-u"_s, u"admin:wrong"_s}},
        {"other user", {u"-u"_s, u"root:s3cret"_s}},
        {"password with a blank added", {u"-u"_s, u"admin:s3cret "_s}},
        {"no credentials", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const CurlResult result =
            RunCurl(c.Credentials + QStringList{u"-i"_s, LocalUrl(sim.HttpPort(), u"/"_s)});
        // Without --fail curl ends with 0 on a 401 too, so this checks the transfer and not the
        // login.
        ASSERT_EQ(result.ExitCode, 0) << result.ErrorOutput;
        const SplitAnswer answer = SplitOf(result.Output);
        EXPECT_EQ(answer.StatusLine, "HTTP/1.0 401 Unauthorized");
        EXPECT_TRUE(answer.Head.contains("\r\nWWW-Authenticate: Basic realm=\"Orvane Brevant\"\r\n"))
            << answer.Head;
        EXPECT_FALSE(answer.Body.isEmpty());
    }
    // The same page with the right credentials, to show that the refusals above came from the
    // credentials and not from the page.
    const CurlResult right = RunCurl({u"-u"_s, u"admin:s3cret"_s, LocalUrl(sim.HttpPort(), u"/"_s)});
    EXPECT_TRUE(right.Output.contains("Orvane Brevant")) << right.Output;
}

TEST_F(ProgramTest, WizardRequestsWithTheEmptyDefaultPassword) {
    SimulatorProcess sim({});
    ASSERT_TRUE(sim.Started()) << sim.StartLine().toStdString();
    // The wizard sends an Authorization header even when the password is empty. The router has to
    // accept it and not take the empty password for missing credentials.
    const RawExchange accepted = Exchange(sim.HttpPort(), WizardRequest("/sysinfo.htm", ""));
    // The server's close marks the end of the answer, so a connection left open would keep the
    // client waiting.
    EXPECT_TRUE(accepted.ClosedByServer);
    EXPECT_EQ(SplitOf(accepted.Received).StatusLine, "HTTP/1.0 200 OK");
    EXPECT_TRUE(accepted.Received.contains("C=1FFF;")) << accepted.Received;
    // An empty password is still a password: any other one is refused and does not pass as if none
    // were set.
    EXPECT_EQ(SplitOf(Ask(sim, "/sysinfo.htm", "x")).StatusLine, "HTTP/1.0 401 Unauthorized");
}

TEST_F(ProgramTest, BrokenRequestsGetAnErrorStatus) {
    SimulatorProcess sim({});
    ASSERT_TRUE(sim.Started()) << sim.StartLine().toStdString();
    // The right credentials for the default empty password, so that the rows using them reach the
    // check they are about and do not end in a 401.
    const auto credentials = "Authorization: Basic "_ba + "admin:"_ba.toBase64() + "\r\n"_ba;
    // A malformed request is refused before the login is looked at: the first and third rows carry
    // no credentials and still get 400, not 401. The third has a head of more than 9000 bytes,
    // above the limit of 8192. In the row with line feeds, chopped(2) takes off the CRLF, and the
    // two line feeds then end the header and the head.
    const struct {
        const char* Name;
        QByteArray Request;
        QByteArray StatusLine;
    } cases[] = {
        {"not HTTP", "HELLO\r\n\r\n", "HTTP/1.0 400 Bad Request"},
        {"no version", "GET /\r\n" + credentials + "\r\n", "HTTP/1.0 400 Bad Request"},
        {"head over 8 KiB", "GET /" + QByteArray(9000, 'a') + " HTTP/1.0\r\n\r\n",
         "HTTP/1.0 400 Bad Request"},
        {"only line feeds", "GET / HTTP/1.0\n" + credentials.chopped(2) + "\n\n", "HTTP/1.0 200 OK"},
        {"other method", "POST / HTTP/1.0\r\n" + credentials + "\r\n", "HTTP/1.0 405 Method Not Allowed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const RawExchange result = Exchange(sim.HttpPort(), c.Request);
        // The connection is closed after an error as well, so a client with a broken request is
        // not left hanging.
        EXPECT_TRUE(result.ClosedByServer);
        EXPECT_EQ(SplitOf(result.Received).StatusLine, c.StatusLine);
    }
}

TEST_F(ProgramTest, InternetCommandSetsTheModeAndTheAddresses) {
    // The addresses are listed without a blank after the comma; the page below shows them with
    // one, in the form the option parser gives them.
    SimulatorProcess sim({u"--wan-gateway"_s, u"10.1.1.1"_s, u"--wan-dns"_s, u"10.1.1.53,10.1.1.54"_s});
    ASSERT_TRUE(sim.Started()) << sim.StartLine().toStdString();
    EXPECT_TRUE(Ask(sim, "/brevant.htm?rf=0004").contains("\"1,000\""));
    // The configured addresses are not shown yet. Without this look beforehand, the check after
    // the command could not tell a change from a fixed page.
    const QByteArray before = Ask(sim, "/brevant.htm?rf=0020");
    EXPECT_TRUE(before.contains("Gateway=0.0.0.0<BR>")) << before;
    EXPECT_TRUE(before.contains("Domain Name Server=0.0.0.0<BR>")) << before;

    // The URL goes to curl as one argument, so its & and @ reach the router as they stand.
    const CurlResult command =
        RunCurl({u"-u"_s, u"admin:"_s,
                 LocalUrl(sim.HttpPort(), u"/cgi-bin/prim?rc=@&rf=0008&rd=brevant&Wt=0200&lf=0037"_s)});
    ASSERT_EQ(command.ExitCode, 0) << command.ErrorOutput;

    // Wt=0200 has switched the mode from dynamic to PPPoE, that is wan_state from 1,000 to 2,000.
    const QByteArray state = Ask(sim, "/brevant.htm?rf=0004");
    EXPECT_TRUE(state.contains("wan_state=\"2,000\"")) << state;
    // The same command brings the configured gateway and name servers onto the page.
    const QByteArray after = Ask(sim, "/brevant.htm?rf=0020");
    EXPECT_TRUE(after.contains("Gateway=10.1.1.1<BR>")) << after;
    EXPECT_TRUE(after.contains("Domain Name Server=10.1.1.53, 10.1.1.54<BR>")) << after;

    Ask(sim, "/cgi-bin/prim?rc=@&rf=8000&rd=brevant&Wt=0104&lf=0037");
    // Wt=0104 has switched back. The old value must also be gone, so that the page reports one
    // mode and not both.
    const QByteArray dynamic = Ask(sim, "/brevant.htm?rf=0004");
    EXPECT_TRUE(dynamic.contains("wan_state=\"1,000\"")) << dynamic;
    EXPECT_FALSE(dynamic.contains("2,000")) << dynamic;
}

TEST_F(ProgramTest, LogHoldsDecodedQueriesAndNeverThePassword) {
    const QString log = File(u"requests.log"_s);
    SimulatorProcess sim({u"--password"_s, u"Pw-9f3k"_s, u"--log"_s, log});
    ASSERT_TRUE(sim.Started()) << sim.StartLine().toStdString();

    // The query holds an encoded @, #, &, =, blank and percent sign, a bare plus, and an é as two
    // UTF-8 bytes. It must be split at & and = before it is decoded, or the value a&b=c d% would
    // fall apart into two pairs.
    const QByteArray command = "/cgi-bin/wlap?RC=%40&KM%23=00FF&ZN=a%26b%3Dc%20d%25&PK=1+2&ZC=%C3%A9t%C3%A9";
    EXPECT_EQ(SplitOf(Ask(sim, command, "Pw-9f3k")).StatusLine, "HTTP/1.0 200 OK");
    EXPECT_EQ(SplitOf(Ask(sim, "/", "nope")).StatusLine, "HTTP/1.0 401 Unauthorized");
    Exchange(sim.HttpPort(), "GET /sysinfo.htm HTTP/1.0\r\n\r\n");
    Exchange(sim.HttpPort(), "HELLO\r\n\r\n");
    // A client that gives up half-way through its request.
    Exchange(sim.HttpPort(),
             "GET /brevant.htm?rf=0004 HTTP/1.0\r\nAuthorization: Basic " + "admin:Pw"_ba.toBase64(), 200);

    // The requests above were sent one after another, so the log order is known. The last one ends
    // with the client giving up, which is why the lines are waited for.
    const QList<QJsonObject> lines = LogLines(log, 5);
    ASSERT_EQ(lines.size(), 5) << ReadAll(log);

    const QJsonObject& first = lines[0];
    // The request is logged with its path still encoded, and just the credentials are replaced.
    // Because arg() does not search the inserted text for markers, the percent signs of the
    // command survive.
    EXPECT_EQ(first[u"request"_s].toString(),
              u"GET %1 HTTP/1.0\r\nAuthorization: Basic <credentials>\r\nConnection:Close\r\n\r\n"_s.arg(
                  QString::fromLatin1(command)));
    EXPECT_EQ(first[u"method"_s].toString(), u"GET"_s);
    EXPECT_EQ(first[u"path"_s].toString(), u"/cgi-bin/wlap"_s);
    // Pairs in an array show the order of the query, which a QJsonObject would lose by sorting its
    // keys. The plus stays a plus and does not become a blank.
    const QJsonArray expectedQuery{QJsonArray{u"RC"_s, u"@"_s}, QJsonArray{u"KM#"_s, u"00FF"_s},
                                   QJsonArray{u"ZN"_s, u"a&b=c d%"_s}, QJsonArray{u"PK"_s, u"1+2"_s},
                                   QJsonArray{u"ZC"_s, u"\u00e9t\u00e9"_s}};
    EXPECT_EQ(first[u"query"_s].toArray(), expectedQuery)
        << QJsonDocument(first[u"query"_s].toArray()).toJson().toStdString();
    EXPECT_EQ(first[u"auth"_s].toString(), u"accepted"_s);
    EXPECT_EQ(first[u"status"_s].toInt(), 200);
    // The client's port is picked by the system, so only its form can be checked.
    EXPECT_TRUE(
        QRegularExpression(u"^127\\.0\\.0\\.1:[0-9]+$"_s).match(first[u"peer"_s].toString()).hasMatch());
    EXPECT_TRUE(QDateTime::fromString(first[u"time"_s].toString(), Qt::ISODateWithMs).isValid());

    // What is expected of the second to the fifth line; the loop below adds one to the index,
    // because the first line has been checked above. A refused login counts as rejected, an absent
    // or unfinished header as missing.
    const struct {
        QString Auth;
        // 0 means that no answer was sent.
        int Status;
        QString Path;
    } expected[] = {
        {u"rejected"_s, 401, u"/"_s},
        {u"missing"_s, 401, u"/sysinfo.htm"_s},
        {u"missing"_s, 400, u""_s},
        {u"missing"_s, 0, u"/brevant.htm"_s}, // the Authorization line never ended
    };
    for (qsizetype i = 0; i < 4; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(lines[i + 1][u"auth"_s].toString(), expected[i].Auth);
        // The default of -1 keeps a line without a status from passing for the expected 0.
        EXPECT_EQ(lines[i + 1][u"status"_s].toInt(-1), expected[i].Status);
        EXPECT_EQ(lines[i + 1][u"path"_s].toString(), expected[i].Path);
    }
    EXPECT_EQ(lines[3][u"request"_s].toString(), u"HELLO\r\n\r\n"_s);
    // Credentials cut off in the middle of the header are masked too, although their line never
    // ended.
    EXPECT_TRUE(lines[4][u"request"_s].toString().endsWith(u"Authorization: Basic <credentials>"_s))
        << lines[4][u"request"_s].toString().toStdString();

    // Searches the raw text and not the parsed fields, so a password in any field is found. It
    // looks for the plain password and for the encoded credentials, including those that were
    // refused or incomplete.
    const QByteArray text = ReadAll(log);
    for (const QByteArray& secret : {"Pw-9f3k"_ba, "admin:Pw-9f3k"_ba.toBase64(), "admin:nope"_ba.toBase64(),
                                     "admin:Pw"_ba.toBase64()}) {
        EXPECT_FALSE(text.contains(secret)) << secret;
    }
}

TEST_F(ProgramTest, RestartRefusesConnectionsThenAnswersAgain) {
    // Long enough for the refused connection and the 300 ms datagram check to happen before the
    // router is back.
    constexpr int kRestartMs = 2500;
    SimulatorProcess sim({u"--restart-ms"_s, QString::number(kRestartMs)});
    ASSERT_TRUE(sim.Started()) << sim.StartLine().toStdString();
    // Discovery works before the restart, so the silence below is due to the restart.
    ASSERT_EQ(SendDatagram(sim.UdpPort(), "QD", 2000), std::optional<QByteArray>("QR"));

    // Started before the command: the router cannot be back before this has counted kRestartMs.
    QElapsedTimer sinceRestart;
    sinceRestart.start();
    const CurlResult restart =
        RunCurl({u"-i"_s, u"-u"_s, u"admin:"_s, LocalUrl(sim.HttpPort(), u"/cgi-bin/rebo?"_s)});
    // The command gets its full answer first; the router stops listening after that.
    ASSERT_EQ(restart.ExitCode, 0) << restart.ErrorOutput;
    EXPECT_EQ(SplitOf(restart.Output).StatusLine, "HTTP/1.0 200 OK");

    const CurlResult refused = RunCurl({u"-u"_s, u"admin:"_s, LocalUrl(sim.HttpPort(), u"/"_s)});
    EXPECT_EQ(refused.ExitCode, 7) << refused.ErrorOutput; // could not connect
    // UDP goes down together with HTTP.
    EXPECT_EQ(SendDatagram(sim.UdpPort(), "QD", 300), std::nullopt);

    RawExchange back;
    // Tries again every 50 ms until a connection is accepted. The 15 seconds end the test if the
    // router stays away.
    while (!back.Connected && sinceRestart.elapsed() < 15000) {
        QThread::msleep(50);
        back = Exchange(sim.HttpPort(), WizardRequest("/", ""));
    }
    ASSERT_TRUE(back.Connected);
    // The clock started before the command was sent, so a router that waited the full 2500 ms
    // cannot be seen earlier than this.
    EXPECT_GE(sinceRestart.elapsed(), kRestartMs);
    EXPECT_EQ(SplitOf(back.Received).StatusLine, "HTTP/1.0 200 OK");
    EXPECT_EQ(SendDatagram(sim.UdpPort(), "QD", 2000), std::optional<QByteArray>("QR"));
}

// Each row runs a new simulator with its faults and sends it one request. Rows that name another
// page check that a fault leaves the rest of the router alone.
TEST_F(ProgramTest, FaultsMisbehaveAsAsked) {
    const struct {
        const char* Name;
        QStringList Faults;
        QByteArray Path;
        QByteArray StatusLine; // empty: no answer at all
        // The default members let a row stop after the columns it needs.
        int BodySize = -1;     // -1: not checked
        // The lower limit proves that a delay took place, the upper one that it did not: a delay
        // of 5000 ms for another page must leave this answer below 3000 ms.
        int MinElapsedMs = 0;
        int MaxElapsedMs = 10000;
    } cases[] = {
        {"delay", {u"delay=800"_s}, "/", "HTTP/1.0 200 OK", -1, 800},
        {"delay of another page", {u"delay=5000@/sysinfo.htm"_s}, "/", "HTTP/1.0 200 OK", -1, 0, 3000},
        {"hang", {u"hang"_s}, "/sysinfo.htm", "", -1, 1500},
        {"garbage status", {u"garbage-status"_s}, "/sysinfo.htm", "XYZZY 200 OK"},
        {"oversized", {u"oversized=30000"_s}, "/sysinfo.htm", "HTTP/1.0 200 OK", 30000},
        {"oversized, default size", {u"oversized"_s}, "/brevant.htm?rf=0004", "HTTP/1.0 200 OK", 20000},
        {"unauthorized", {u"unauthorized"_s}, "/", "HTTP/1.0 401 Unauthorized"},
        {"unauthorized for its page",
         {u"unauthorized@/sysinfo.htm"_s},
         "/sysinfo.htm",
         "HTTP/1.0 401 Unauthorized"},
        {"unauthorized for another page", {u"unauthorized@/sysinfo.htm"_s}, "/", "HTTP/1.0 200 OK"},
        {"dropped with none", {u"unauthorized"_s, u"none"_s}, "/", "HTTP/1.0 200 OK"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QStringList arguments;
        for (const QString& fault : c.Faults) {
            arguments << u"--fault"_s << fault;
        }
        SimulatorProcess sim(arguments);
        ASSERT_TRUE(sim.Started()) << sim.StartLine().toStdString();
        // The client waits 1500 ms. That is longer than the delay of 800 ms, whose answer must
        // still arrive, and it is also how long the hang row lasts.
        const RawExchange result = Exchange(sim.HttpPort(), WizardRequest(c.Path, ""), 1500);
        EXPECT_GE(result.ElapsedMs, c.MinElapsedMs);
        EXPECT_LT(result.ElapsedMs, c.MaxElapsedMs);
        // A hang accepts the request but sends nothing and keeps the connection open. There is no
        // answer to take apart, so the row ends here.
        if (c.StatusLine.isEmpty()) {
            EXPECT_FALSE(result.ClosedByServer);
            EXPECT_TRUE(result.Received.isEmpty()) << result.Received;
            continue;
        }
        EXPECT_TRUE(result.ClosedByServer);
        const SplitAnswer answer = SplitOf(result.Received);
        EXPECT_EQ(answer.StatusLine, c.StatusLine);
        if (c.BodySize >= 0) {
            // The value is the size of the whole body and not of something added to the page;
            // without one it is 20000. The header must name the same size, so the answer is long
            // but consistent.
            EXPECT_EQ(answer.Body.size(), c.BodySize);
            EXPECT_TRUE(answer.Head.contains("Content-Length: " + QByteArray::number(c.BodySize) + "\r\n"));
        }
    }
}

TEST_F(ProgramTest, HangingRouterKeepsCurlWaitingUntilItGivesUp) {
    const QString log = File(u"requests.log"_s);
    SimulatorProcess sim({u"--fault"_s, u"hang@/brevant.htm"_s, u"--log"_s, log});
    ASSERT_TRUE(sim.Started()) << sim.StartLine().toStdString();
    // The fault names the page without a query and still applies to rf=0004, since the query is
    // cut off before the paths are compared.
    const CurlResult result = RunCurl({u"--max-time"_s, u"1.5"_s, u"-u"_s, u"admin:"_s,
                                       LocalUrl(sim.HttpPort(), u"/brevant.htm?rf=0004"_s)});
    EXPECT_EQ(result.ExitCode, 28) << result.ErrorOutput; // curl's "operation timed out"
    // Leaves 100 ms below curl's limit of 1500 ms for differences in timing.
    EXPECT_GE(result.ElapsedMs, 1400);
    // A request that never got its answer is logged as well, with status 0.
    const QList<QJsonObject> lines = LogLines(log, 1);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0][u"status"_s].toInt(-1), 0);
    // Other pages still answer.
    EXPECT_EQ(SplitOf(Ask(sim, "/")).StatusLine, "HTTP/1.0 200 OK");
}

// The payload must be exactly the two bytes QD: lower case, another second letter or the same text
// twice gets no reply.
TEST_F(ProgramTest, DiscoveryDatagramIsAnswered) {
    const QString log = File(u"requests.log"_s);
    SimulatorProcess sim({u"--log"_s, log});
    ASSERT_TRUE(sim.Started()) << sim.StartLine().toStdString();
    // Port 0 would mean that UDP is off, and nothing below could be answered.
    ASSERT_NE(sim.UdpPort(), 0);
    const struct {
        QByteArray Payload;
        std::optional<QByteArray> Reply;
    } cases[] = {
        {"QD", "QR"},
        {"QX", std::nullopt},
        {"QDQD", std::nullopt},
        {"qd", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Payload.toStdString());
        // An expected reply may take two seconds. Silence can only be shown by waiting out the
        // whole time, so those rows wait just 300 ms.
        EXPECT_EQ(SendDatagram(sim.UdpPort(), c.Payload, c.Reply ? 2000 : 300), c.Reply);
    }
    const QList<QJsonObject> lines = LogLines(log, 4);
    ASSERT_EQ(lines.size(), 4);
    // Ignored datagrams are logged too, which is why there are four lines for one reply;
    // "answered" tells them apart.
    for (qsizetype i = 0; i < 4; ++i) {
        EXPECT_TRUE(lines[i][u"udp"_s].toBool());
        EXPECT_EQ(lines[i][u"payload"_s].toString(), QString::fromLatin1(cases[i].Payload));
        EXPECT_EQ(lines[i][u"answered"_s].toBool(), cases[i].Reply.has_value());
        EXPECT_TRUE(lines[i][u"peer"_s].toString().startsWith(u"127.0.0.1:"_s));
    }
}

// The fault touches discovery alone, and the pages are served as usual.
TEST_F(ProgramTest, SilentRouterLeavesDiscoveryUnanswered) {
    SimulatorProcess sim({u"--fault"_s, u"udp-silent"_s});
    ASSERT_TRUE(sim.Started()) << sim.StartLine().toStdString();
    EXPECT_EQ(SendDatagram(sim.UdpPort(), "QD", 500), std::nullopt);
    EXPECT_EQ(SplitOf(Ask(sim, "/")).StatusLine, "HTTP/1.0 200 OK");
}

TEST_F(ProgramTest, LateRouterAnswersDiscoveryAfterItsDelay) {
    SimulatorProcess sim({u"--fault"_s, u"udp-delay=1500"_s});
    ASSERT_TRUE(sim.Started()) << sim.StartLine().toStdString();
    // 500 ms is less than the delay of 1500 ms, so nothing may arrive yet. The next call waits
    // 5000 ms and gets the reply, which tells a late router from a silent one.
    EXPECT_EQ(SendDatagram(sim.UdpPort(), "QD", 500), std::nullopt);
    EXPECT_EQ(SendDatagram(sim.UdpPort(), "QD", 5000), std::optional<QByteArray>("QR"));
}

TEST_F(ProgramTest, NoUdpReportsUdpPortZero) {
    SimulatorProcess sim({u"--no-udp"_s});
    ASSERT_TRUE(sim.Started()) << sim.StartLine().toStdString();
    // The start line gives the HTTP port and then the UDP port. The first may not be 0, as the
    // real port must be reported; the second is 0 when there is no UDP.
    EXPECT_TRUE(QRegularExpression(u"^OK [1-9][0-9]* 0$"_s).match(sim.StartLine()).hasMatch())
        << sim.StartLine().toStdString();
}

// The test rewrites the file and asks again at once, without a pause, so a change must take effect
// with the very next request.
TEST_F(ProgramTest, ScenarioFileChangesTheRouterWhileItRuns) {
    const QString scenario = File(u"scenario.txt"_s);
    WriteFile(scenario, "# a router behind a PPPoE modem\nwan-mode pppoe\n");
    // The file sets the mode and the command line the password; both hold together.
    SimulatorProcess sim({u"--scenario"_s, scenario, u"--password"_s, u"pw"_s});
    ASSERT_TRUE(sim.Started()) << sim.StartLine().toStdString();
    EXPECT_TRUE(Ask(sim, "/brevant.htm?rf=0004", "pw").contains("\"2,000\""));

    WriteFile(scenario, "wan-mode down\nfault unauthorized @/sysinfo.htm\n");
    EXPECT_TRUE(Ask(sim, "/brevant.htm?rf=0004", "pw").contains("\",0000\""));
    // The password is right, so this 401 comes from the fault in the file.
    EXPECT_EQ(SplitOf(Ask(sim, "/sysinfo.htm", "pw")).StatusLine, "HTTP/1.0 401 Unauthorized");

    // A bad line keeps the settings as they were.
    WriteFile(scenario, "wan-mode dynamic\nwan-mode sideways\n");
    // The first line is valid and asks for dynamic, but the second is not, so the mode stays down
    // and the router goes on running.
    EXPECT_TRUE(Ask(sim, "/brevant.htm?rf=0004", "pw").contains("\",0000\""));
    EXPECT_TRUE(sim.ErrorOutput().contains("line 2")) << sim.ErrorOutput();

    WriteFile(scenario, "--wan-mode=dynamic\npassword other\nfault udp-silent\n");
    // The new password is needed for the very request that brings the changed file into effect.
    EXPECT_TRUE(Ask(sim, "/brevant.htm?rf=0004", "other").contains("\"1,000\""));
    EXPECT_EQ(SendDatagram(sim.UdpPort(), "QD", 500), std::nullopt);

    // A command sets the mode; a change of the detected line in the file sets it again.
    Ask(sim, "/cgi-bin/prim?Wt=0200", "other");
    // The file still says dynamic but has not changed since, so it does not undo the command.
    EXPECT_TRUE(Ask(sim, "/brevant.htm?rf=0004", "other").contains("\"2,000\""));
    WriteFile(scenario, "wan-mode unknown\npassword other\n");
    EXPECT_TRUE(Ask(sim, "/brevant.htm?rf=0004", "other").contains("\"-1,000\""));

    // Without the file, the command line counts again.
    ASSERT_TRUE(QFile::remove(scenario));
    // Mode and password fall back to the command line: no mode was given there, which makes it
    // dynamic, and the password is the one from the start.
    EXPECT_TRUE(Ask(sim, "/brevant.htm?rf=0004", "pw").contains("\"1,000\""));
    EXPECT_EQ(SendDatagram(sim.UdpPort(), "QD", 2000), std::optional<QByteArray>("QR"));
}

// A missing or bad scenario file ends the program when it starts. That differs from the running
// router, which keeps its settings on a bad line and returns to the command line when the file is
// gone.
TEST_F(ProgramTest, BadOptionsEndWithStatusTwo) {
    const QString badScenario = File(u"bad.txt"_s);
    WriteFile(badScenario, "wan-mode pppoe\nfault explode\n");
    const struct {
        QStringList Arguments;
        QByteArray Message;
    } cases[] = {
        {{u"--port"_s, u"70000"_s}, "--port"},
        {{u"--udp-port"_s, u"x"_s}, "--udp-port"},
        {{u"--listen"_s, u"localhost"_s}, "--listen"},
        {{u"--wan-mode"_s, u"fast"_s}, "--wan-mode"},
        {{u"--channels"_s, u"12G4"_s}, "--channels"},
        {{u"--wan-gateway"_s, u"10.0.0"_s}, "--wan-gateway"},
        {{u"--wan-dns"_s, u"10.0.0.1;10.0.0.2"_s}, "--wan-dns"},
        {{u"--restart-ms"_s, u"-5"_s}, "--restart-ms"},
        {{u"--fault"_s, u"explode"_s}, "explode"},
        {{u"--fault"_s, u"delay"_s}, "delay=MS"},
        {{u"--fault"_s, u"hang=3"_s}, "hang"},
        {{u"--fault"_s, u"udp-silent@/"_s}, "udp-silent"},
        {{u"--fault"_s, u"hang@sysinfo.htm"_s}, "\"/\""},
        {{u"--bogus"_s}, "bogus"},
        {{u"stray"_s}, "stray"},
        {{u"--scenario"_s, u"/nonexistent/scenario.txt"_s}, "does not exist"},
        {{u"--scenario"_s, badScenario}, "line 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Arguments.join(u' ').toStdString());
        // The leading options are valid and come first, so the ones under test stand last. Should
        // a bad option be accepted by mistake, the program would listen on a free local port and
        // disturb nothing.
        const FinishedRun run = RunSimulatorToEnd(
            QStringList{u"--listen"_s, u"127.0.0.1"_s, u"--port"_s, u"0"_s, u"--no-udp"_s} + c.Arguments);
        ASSERT_TRUE(run.Finished);
        EXPECT_EQ(run.ExitCode, 2);
        EXPECT_TRUE(run.StandardError.contains(c.Message)) << run.StandardError;
        // OK opens the line that reports the ports, so its absence shows that the router did not
        // announce itself.
        EXPECT_FALSE(run.StandardOutput.contains("OK")) << run.StandardOutput;
    }
}

TEST_F(ProgramTest, HelpDocumentsEveryOption) {
    const FinishedRun run = RunSimulatorToEnd({u"--help"_s});
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.ExitCode, 0);
    // This list is kept by hand; a new option has to be added here for its help text to be
    // checked.
    for (const char* option :
         {"--listen", "--port", "--password", "--log", "--udp-port", "--no-udp", "--wan-mode", "--channels",
          "--wan-address", "--wan-gateway", "--wan-dns", "--restart-ms", "--restart-icmp-sysctl",
          "--unset-clock", "--scenario", "--fault"}) {
        EXPECT_TRUE(run.StandardOutput.contains(option)) << option;
    }
}

TEST_F(ProgramTest, SignalsEndTheProgramCleanly) {
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        SimulatorProcess sim({u"--log"_s, File(u"requests.log"_s)});
        ASSERT_TRUE(sim.Started()) << sim.StartLine().toStdString();
        // One request goes through first, so the signal meets a program that has already served
        // and logged something.
        Ask(sim, "/");
        // Both start with failing values, so a Stop that did not fill them in could not pass the
        // checks.
        int exitCode = -1;
        QProcess::ExitStatus exitStatus = QProcess::CrashExit;
        ASSERT_TRUE(sim.Stop(signal, &exitCode, &exitStatus));
        // QProcess reports a process killed by a signal as CrashExit. NormalExit thus shows that
        // the program caught the signal and ended by itself.
        EXPECT_EQ(exitStatus, QProcess::NormalExit);
        EXPECT_EQ(exitCode, 0) << sim.ErrorOutput();
    }
}

} // namespace
