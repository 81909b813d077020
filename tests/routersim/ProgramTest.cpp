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

class ProgramTest : public testing::Test {
protected:
    QString file(const QString& name) const { return m_dir.filePath(name); }

    static void writeFile(const QString& path, const QByteArray& content) {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(out.write(content), content.size());
    }

    // The log's lines as JSON objects; waits up to two seconds for at least `count` of them.
    static QList<QJsonObject> logLines(const QString& path, qsizetype count) {
        QElapsedTimer clock;
        clock.start();
        QList<QJsonObject> lines;
        do {
            lines.clear();
            QFile in(path);
            if (in.open(QIODevice::ReadOnly)) {
                for (const QByteArray& line : in.readAll().split('\n')) {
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

    static QByteArray readAll(const QString& path) {
        QFile in(path);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

    // The answer to the wizard's request for `pathAndQuery`.
    static QByteArray ask(const SimulatorProcess& sim, const QByteArray& pathAndQuery,
                          const QByteArray& password = {}) {
        return exchange(sim.httpPort(), wizardRequest(pathAndQuery, password)).received;
    }

    QTemporaryDir m_dir;
};

TEST_F(ProgramTest, CurlGetsEachPage) {
    SimulatorProcess sim(
        {u"--password"_s, u"s3cret"_s, u"--wan-mode"_s, u"pppoe"_s, u"--channels"_s, u"0fff"_s});
    ASSERT_TRUE(sim.started()) << sim.startLine().toStdString();
    const struct {
        QString path;
        QByteArray statusLine;
        QByteArray text;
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
        SCOPED_TRACE(c.path.toStdString());
        const CurlResult result =
            runCurl({u"-i"_s, u"--http1.0"_s, u"-u"_s, u"admin:s3cret"_s, localUrl(sim.httpPort(), c.path)});
        ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
        const SplitAnswer answer = splitAnswer(result.output);
        EXPECT_EQ(answer.statusLine, c.statusLine);
        EXPECT_TRUE(answer.head.contains("\r\nContent-Type: text/html\r\n")) << answer.head;
        EXPECT_TRUE(answer.head.contains("\r\nConnection: close\r\n")) << answer.head;
        EXPECT_TRUE(answer.body.contains(c.text)) << answer.body;
    }
}

TEST_F(ProgramTest, OnlyTheAdministratorWithThePasswordGetsIn) {
    SimulatorProcess sim({u"--password"_s, u"s3cret"_s});
    ASSERT_TRUE(sim.started()) << sim.startLine().toStdString();
    const struct {
        const char* name;
        QStringList credentials;
    } cases[] = {
        {"wrong password", {u"-u"_s, u"admin:wrong"_s}},
        {"other user", {u"-u"_s, u"root:s3cret"_s}},
        {"password with a blank added", {u"-u"_s, u"admin:s3cret "_s}},
        {"no credentials", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CurlResult result =
            runCurl(c.credentials + QStringList{u"-i"_s, localUrl(sim.httpPort(), u"/"_s)});
        ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
        const SplitAnswer answer = splitAnswer(result.output);
        EXPECT_EQ(answer.statusLine, "HTTP/1.0 401 Unauthorized");
        EXPECT_TRUE(answer.head.contains("\r\nWWW-Authenticate: Basic realm=\"Orvane Brevant\"\r\n"))
            << answer.head;
        EXPECT_FALSE(answer.body.isEmpty());
    }
    const CurlResult right = runCurl({u"-u"_s, u"admin:s3cret"_s, localUrl(sim.httpPort(), u"/"_s)});
    EXPECT_TRUE(right.output.contains("Orvane Brevant")) << right.output;
}

TEST_F(ProgramTest, WizardRequestsWithTheEmptyDefaultPassword) {
    SimulatorProcess sim({});
    ASSERT_TRUE(sim.started()) << sim.startLine().toStdString();
    const RawExchange accepted = exchange(sim.httpPort(), wizardRequest("/sysinfo.htm", ""));
    EXPECT_TRUE(accepted.closedByServer);
    EXPECT_EQ(splitAnswer(accepted.received).statusLine, "HTTP/1.0 200 OK");
    EXPECT_TRUE(accepted.received.contains("C=1FFF;")) << accepted.received;
    EXPECT_EQ(splitAnswer(ask(sim, "/sysinfo.htm", "x")).statusLine, "HTTP/1.0 401 Unauthorized");
}

TEST_F(ProgramTest, BrokenRequestsGetAnErrorStatus) {
    SimulatorProcess sim({});
    ASSERT_TRUE(sim.started()) << sim.startLine().toStdString();
    const auto credentials = "Authorization: Basic "_ba + "admin:"_ba.toBase64() + "\r\n"_ba;
    const struct {
        const char* name;
        QByteArray request;
        QByteArray statusLine;
    } cases[] = {
        {"not HTTP", "HELLO\r\n\r\n", "HTTP/1.0 400 Bad Request"},
        {"no version", "GET /\r\n" + credentials + "\r\n", "HTTP/1.0 400 Bad Request"},
        {"head over 8 KiB", "GET /" + QByteArray(9000, 'a') + " HTTP/1.0\r\n\r\n",
         "HTTP/1.0 400 Bad Request"},
        {"only line feeds", "GET / HTTP/1.0\n" + credentials.chopped(2) + "\n\n", "HTTP/1.0 200 OK"},
        {"other method", "POST / HTTP/1.0\r\n" + credentials + "\r\n", "HTTP/1.0 405 Method Not Allowed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RawExchange result = exchange(sim.httpPort(), c.request);
        EXPECT_TRUE(result.closedByServer);
        EXPECT_EQ(splitAnswer(result.received).statusLine, c.statusLine);
    }
}

TEST_F(ProgramTest, InternetCommandSetsTheModeAndTheAddresses) {
    SimulatorProcess sim({u"--wan-gateway"_s, u"10.1.1.1"_s, u"--wan-dns"_s, u"10.1.1.53,10.1.1.54"_s});
    ASSERT_TRUE(sim.started()) << sim.startLine().toStdString();
    EXPECT_TRUE(ask(sim, "/brevant.htm?rf=0004").contains("\"1,000\""));
    const QByteArray before = ask(sim, "/brevant.htm?rf=0020");
    EXPECT_TRUE(before.contains("Gateway=0.0.0.0<BR>")) << before;
    EXPECT_TRUE(before.contains("Domain Name Server=0.0.0.0<BR>")) << before;

    const CurlResult command =
        runCurl({u"-u"_s, u"admin:"_s,
                 localUrl(sim.httpPort(), u"/cgi-bin/prim?rc=@&rf=0008&rd=brevant&Wt=0200&lf=0037"_s)});
    ASSERT_EQ(command.exitCode, 0) << command.errorOutput;

    const QByteArray state = ask(sim, "/brevant.htm?rf=0004");
    EXPECT_TRUE(state.contains("wan_state=\"2,000\"")) << state;
    const QByteArray after = ask(sim, "/brevant.htm?rf=0020");
    EXPECT_TRUE(after.contains("Gateway=10.1.1.1<BR>")) << after;
    EXPECT_TRUE(after.contains("Domain Name Server=10.1.1.53, 10.1.1.54<BR>")) << after;

    ask(sim, "/cgi-bin/prim?rc=@&rf=8000&rd=brevant&Wt=0104&lf=0037");
    const QByteArray dynamic = ask(sim, "/brevant.htm?rf=0004");
    EXPECT_TRUE(dynamic.contains("wan_state=\"1,000\"")) << dynamic;
    EXPECT_FALSE(dynamic.contains("2,000")) << dynamic;
}

TEST_F(ProgramTest, LogHoldsDecodedQueriesAndNeverThePassword) {
    const QString log = file(u"requests.log"_s);
    SimulatorProcess sim({u"--password"_s, u"Pw-9f3k"_s, u"--log"_s, log});
    ASSERT_TRUE(sim.started()) << sim.startLine().toStdString();

    const QByteArray command = "/cgi-bin/wlap?RC=%40&KM%23=00FF&ZN=a%26b%3Dc%20d%25&PK=1+2&ZC=%C3%A9t%C3%A9";
    EXPECT_EQ(splitAnswer(ask(sim, command, "Pw-9f3k")).statusLine, "HTTP/1.0 200 OK");
    EXPECT_EQ(splitAnswer(ask(sim, "/", "nope")).statusLine, "HTTP/1.0 401 Unauthorized");
    exchange(sim.httpPort(), "GET /sysinfo.htm HTTP/1.0\r\n\r\n");
    exchange(sim.httpPort(), "HELLO\r\n\r\n");
    // A client that gives up half-way through its request.
    exchange(sim.httpPort(),
             "GET /brevant.htm?rf=0004 HTTP/1.0\r\nAuthorization: Basic " + "admin:Pw"_ba.toBase64(), 200);

    const QList<QJsonObject> lines = logLines(log, 5);
    ASSERT_EQ(lines.size(), 5) << readAll(log);

    const QJsonObject& first = lines[0];
    EXPECT_EQ(first[u"request"_s].toString(),
              u"GET %1 HTTP/1.0\r\nAuthorization: Basic <credentials>\r\nConnection:Close\r\n\r\n"_s.arg(
                  QString::fromLatin1(command)));
    EXPECT_EQ(first[u"method"_s].toString(), u"GET"_s);
    EXPECT_EQ(first[u"path"_s].toString(), u"/cgi-bin/wlap"_s);
    const QJsonArray expectedQuery{QJsonArray{u"RC"_s, u"@"_s}, QJsonArray{u"KM#"_s, u"00FF"_s},
                                   QJsonArray{u"ZN"_s, u"a&b=c d%"_s}, QJsonArray{u"PK"_s, u"1+2"_s},
                                   QJsonArray{u"ZC"_s, u"\u00e9t\u00e9"_s}};
    EXPECT_EQ(first[u"query"_s].toArray(), expectedQuery)
        << QJsonDocument(first[u"query"_s].toArray()).toJson().toStdString();
    EXPECT_EQ(first[u"auth"_s].toString(), u"accepted"_s);
    EXPECT_EQ(first[u"status"_s].toInt(), 200);
    EXPECT_TRUE(
        QRegularExpression(u"^127\\.0\\.0\\.1:[0-9]+$"_s).match(first[u"peer"_s].toString()).hasMatch());
    EXPECT_TRUE(QDateTime::fromString(first[u"time"_s].toString(), Qt::ISODateWithMs).isValid());

    const struct {
        QString auth;
        int status;
        QString path;
    } expected[] = {
        {u"rejected"_s, 401, u"/"_s},
        {u"missing"_s, 401, u"/sysinfo.htm"_s},
        {u"missing"_s, 400, u""_s},
        {u"missing"_s, 0, u"/brevant.htm"_s}, // the Authorization line never ended
    };
    for (qsizetype i = 0; i < 4; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(lines[i + 1][u"auth"_s].toString(), expected[i].auth);
        EXPECT_EQ(lines[i + 1][u"status"_s].toInt(-1), expected[i].status);
        EXPECT_EQ(lines[i + 1][u"path"_s].toString(), expected[i].path);
    }
    EXPECT_EQ(lines[3][u"request"_s].toString(), u"HELLO\r\n\r\n"_s);
    EXPECT_TRUE(lines[4][u"request"_s].toString().endsWith(u"Authorization: Basic <credentials>"_s))
        << lines[4][u"request"_s].toString().toStdString();

    const QByteArray text = readAll(log);
    for (const QByteArray& secret : {"Pw-9f3k"_ba, "admin:Pw-9f3k"_ba.toBase64(), "admin:nope"_ba.toBase64(),
                                     "admin:Pw"_ba.toBase64()}) {
        EXPECT_FALSE(text.contains(secret)) << secret;
    }
}

TEST_F(ProgramTest, RestartRefusesConnectionsThenAnswersAgain) {
    constexpr int kRestartMs = 2500;
    SimulatorProcess sim({u"--restart-ms"_s, QString::number(kRestartMs)});
    ASSERT_TRUE(sim.started()) << sim.startLine().toStdString();
    ASSERT_EQ(sendDatagram(sim.udpPort(), "QD", 2000), std::optional<QByteArray>("QR"));

    // Started before the command: the router cannot be back before this has counted kRestartMs.
    QElapsedTimer sinceRestart;
    sinceRestart.start();
    const CurlResult restart =
        runCurl({u"-i"_s, u"-u"_s, u"admin:"_s, localUrl(sim.httpPort(), u"/cgi-bin/rebo?"_s)});
    ASSERT_EQ(restart.exitCode, 0) << restart.errorOutput;
    EXPECT_EQ(splitAnswer(restart.output).statusLine, "HTTP/1.0 200 OK");

    const CurlResult refused = runCurl({u"-u"_s, u"admin:"_s, localUrl(sim.httpPort(), u"/"_s)});
    EXPECT_EQ(refused.exitCode, 7) << refused.errorOutput; // could not connect
    EXPECT_EQ(sendDatagram(sim.udpPort(), "QD", 300), std::nullopt);

    RawExchange back;
    while (!back.connected && sinceRestart.elapsed() < 15000) {
        QThread::msleep(50);
        back = exchange(sim.httpPort(), wizardRequest("/", ""));
    }
    ASSERT_TRUE(back.connected);
    EXPECT_GE(sinceRestart.elapsed(), kRestartMs);
    EXPECT_EQ(splitAnswer(back.received).statusLine, "HTTP/1.0 200 OK");
    EXPECT_EQ(sendDatagram(sim.udpPort(), "QD", 2000), std::optional<QByteArray>("QR"));
}

TEST_F(ProgramTest, FaultsMisbehaveAsAsked) {
    const struct {
        const char* name;
        QStringList faults;
        QByteArray path;
        QByteArray statusLine; // empty: no answer at all
        int bodySize = -1;     // -1: not checked
        int minElapsedMs = 0;
        int maxElapsedMs = 10000;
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
        SCOPED_TRACE(c.name);
        QStringList arguments;
        for (const QString& fault : c.faults) {
            arguments << u"--fault"_s << fault;
        }
        SimulatorProcess sim(arguments);
        ASSERT_TRUE(sim.started()) << sim.startLine().toStdString();
        const RawExchange result = exchange(sim.httpPort(), wizardRequest(c.path, ""), 1500);
        EXPECT_GE(result.elapsedMs, c.minElapsedMs);
        EXPECT_LT(result.elapsedMs, c.maxElapsedMs);
        if (c.statusLine.isEmpty()) {
            EXPECT_FALSE(result.closedByServer);
            EXPECT_TRUE(result.received.isEmpty()) << result.received;
            continue;
        }
        EXPECT_TRUE(result.closedByServer);
        const SplitAnswer answer = splitAnswer(result.received);
        EXPECT_EQ(answer.statusLine, c.statusLine);
        if (c.bodySize >= 0) {
            EXPECT_EQ(answer.body.size(), c.bodySize);
            EXPECT_TRUE(answer.head.contains("Content-Length: " + QByteArray::number(c.bodySize) + "\r\n"));
        }
    }
}

TEST_F(ProgramTest, HangingRouterKeepsCurlWaitingUntilItGivesUp) {
    const QString log = file(u"requests.log"_s);
    SimulatorProcess sim({u"--fault"_s, u"hang@/brevant.htm"_s, u"--log"_s, log});
    ASSERT_TRUE(sim.started()) << sim.startLine().toStdString();
    const CurlResult result = runCurl({u"--max-time"_s, u"1.5"_s, u"-u"_s, u"admin:"_s,
                                       localUrl(sim.httpPort(), u"/brevant.htm?rf=0004"_s)});
    EXPECT_EQ(result.exitCode, 28) << result.errorOutput; // curl's "operation timed out"
    EXPECT_GE(result.elapsedMs, 1400);
    const QList<QJsonObject> lines = logLines(log, 1);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0][u"status"_s].toInt(-1), 0);
    // Other pages still answer.
    EXPECT_EQ(splitAnswer(ask(sim, "/")).statusLine, "HTTP/1.0 200 OK");
}

TEST_F(ProgramTest, DiscoveryDatagramIsAnswered) {
    const QString log = file(u"requests.log"_s);
    SimulatorProcess sim({u"--log"_s, log});
    ASSERT_TRUE(sim.started()) << sim.startLine().toStdString();
    ASSERT_NE(sim.udpPort(), 0);
    const struct {
        QByteArray payload;
        std::optional<QByteArray> reply;
    } cases[] = {
        {"QD", "QR"},
        {"QX", std::nullopt},
        {"QDQD", std::nullopt},
        {"qd", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.payload.toStdString());
        EXPECT_EQ(sendDatagram(sim.udpPort(), c.payload, c.reply ? 2000 : 300), c.reply);
    }
    const QList<QJsonObject> lines = logLines(log, 4);
    ASSERT_EQ(lines.size(), 4);
    for (qsizetype i = 0; i < 4; ++i) {
        EXPECT_TRUE(lines[i][u"udp"_s].toBool());
        EXPECT_EQ(lines[i][u"payload"_s].toString(), QString::fromLatin1(cases[i].payload));
        EXPECT_EQ(lines[i][u"answered"_s].toBool(), cases[i].reply.has_value());
        EXPECT_TRUE(lines[i][u"peer"_s].toString().startsWith(u"127.0.0.1:"_s));
    }
}

TEST_F(ProgramTest, SilentRouterLeavesDiscoveryUnanswered) {
    SimulatorProcess sim({u"--fault"_s, u"udp-silent"_s});
    ASSERT_TRUE(sim.started()) << sim.startLine().toStdString();
    EXPECT_EQ(sendDatagram(sim.udpPort(), "QD", 500), std::nullopt);
    EXPECT_EQ(splitAnswer(ask(sim, "/")).statusLine, "HTTP/1.0 200 OK");
}

TEST_F(ProgramTest, LateRouterAnswersDiscoveryAfterItsDelay) {
    SimulatorProcess sim({u"--fault"_s, u"udp-delay=1500"_s});
    ASSERT_TRUE(sim.started()) << sim.startLine().toStdString();
    EXPECT_EQ(sendDatagram(sim.udpPort(), "QD", 500), std::nullopt);
    EXPECT_EQ(sendDatagram(sim.udpPort(), "QD", 5000), std::optional<QByteArray>("QR"));
}

TEST_F(ProgramTest, NoUdpReportsUdpPortZero) {
    SimulatorProcess sim({u"--no-udp"_s});
    ASSERT_TRUE(sim.started()) << sim.startLine().toStdString();
    EXPECT_TRUE(QRegularExpression(u"^OK [1-9][0-9]* 0$"_s).match(sim.startLine()).hasMatch())
        << sim.startLine().toStdString();
}

TEST_F(ProgramTest, ScenarioFileChangesTheRouterWhileItRuns) {
    const QString scenario = file(u"scenario.txt"_s);
    writeFile(scenario, "# a router behind a PPPoE modem\nwan-mode pppoe\n");
    SimulatorProcess sim({u"--scenario"_s, scenario, u"--password"_s, u"pw"_s});
    ASSERT_TRUE(sim.started()) << sim.startLine().toStdString();
    EXPECT_TRUE(ask(sim, "/brevant.htm?rf=0004", "pw").contains("\"2,000\""));

    writeFile(scenario, "wan-mode down\nfault unauthorized @/sysinfo.htm\n");
    EXPECT_TRUE(ask(sim, "/brevant.htm?rf=0004", "pw").contains("\",0000\""));
    EXPECT_EQ(splitAnswer(ask(sim, "/sysinfo.htm", "pw")).statusLine, "HTTP/1.0 401 Unauthorized");

    // A bad line keeps the settings as they were.
    writeFile(scenario, "wan-mode dynamic\nwan-mode sideways\n");
    EXPECT_TRUE(ask(sim, "/brevant.htm?rf=0004", "pw").contains("\",0000\""));
    EXPECT_TRUE(sim.errorOutput().contains("line 2")) << sim.errorOutput();

    writeFile(scenario, "--wan-mode=dynamic\npassword other\nfault udp-silent\n");
    EXPECT_TRUE(ask(sim, "/brevant.htm?rf=0004", "other").contains("\"1,000\""));
    EXPECT_EQ(sendDatagram(sim.udpPort(), "QD", 500), std::nullopt);

    // A command sets the mode; a change of the detected line in the file sets it again.
    ask(sim, "/cgi-bin/prim?Wt=0200", "other");
    EXPECT_TRUE(ask(sim, "/brevant.htm?rf=0004", "other").contains("\"2,000\""));
    writeFile(scenario, "wan-mode unknown\npassword other\n");
    EXPECT_TRUE(ask(sim, "/brevant.htm?rf=0004", "other").contains("\"-1,000\""));

    // Without the file, the command line counts again.
    ASSERT_TRUE(QFile::remove(scenario));
    EXPECT_TRUE(ask(sim, "/brevant.htm?rf=0004", "pw").contains("\"1,000\""));
    EXPECT_EQ(sendDatagram(sim.udpPort(), "QD", 2000), std::optional<QByteArray>("QR"));
}

TEST_F(ProgramTest, BadOptionsEndWithStatusTwo) {
    const QString badScenario = file(u"bad.txt"_s);
    writeFile(badScenario, "wan-mode pppoe\nfault explode\n");
    const struct {
        QStringList arguments;
        QByteArray message;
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
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const FinishedRun run = runSimulatorToEnd(
            QStringList{u"--listen"_s, u"127.0.0.1"_s, u"--port"_s, u"0"_s, u"--no-udp"_s} + c.arguments);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.standardError.contains(c.message)) << run.standardError;
        EXPECT_FALSE(run.standardOutput.contains("OK")) << run.standardOutput;
    }
}

TEST_F(ProgramTest, HelpDocumentsEveryOption) {
    const FinishedRun run = runSimulatorToEnd({u"--help"_s});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);
    for (const char* option :
         {"--listen", "--port", "--password", "--log", "--udp-port", "--no-udp", "--wan-mode", "--channels",
          "--wan-address", "--wan-gateway", "--wan-dns", "--restart-ms", "--restart-icmp-sysctl",
          "--unset-clock", "--scenario", "--fault"}) {
        EXPECT_TRUE(run.standardOutput.contains(option)) << option;
    }
}

TEST_F(ProgramTest, SignalsEndTheProgramCleanly) {
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        SimulatorProcess sim({u"--log"_s, file(u"requests.log"_s)});
        ASSERT_TRUE(sim.started()) << sim.startLine().toStdString();
        ask(sim, "/");
        int exitCode = -1;
        QProcess::ExitStatus exitStatus = QProcess::CrashExit;
        ASSERT_TRUE(sim.stop(signal, &exitCode, &exitStatus));
        EXPECT_EQ(exitStatus, QProcess::NormalExit);
        EXPECT_EQ(exitCode, 0) << sim.errorOutput();
    }
}

} // namespace
