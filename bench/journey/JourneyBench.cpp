// journey_bench: the wizard's real window driven through its paths in the simulated home network, each
// path's wall time beside the floor the router's fixed waits and the network's own times set, the
// processor time it used and the longest time the window's event loop stood still; then the start-up
// time and peak memory beside a bare window of the same size. Run inside pc of a home network with the
// router simulator and a DHCP server (see bench/README.md):
//
//   scripts/homenet.sh run --routersim build/bin/orvane-routersim --dhcp -- build/bin/journey_bench
#include "StallProbe.h"
#include "StallSampler.h"
#include "app/LanguageResources.h"
#include "app/LanguageTable.h"
#include "app/ProgramSettings.h"
#include "app/PumpDelay.h"
#include "app/SessionState.h"
#include "app/SingleInstanceLock.h"
#include "dialogs/ErrMsgForm.h"
#include "netprobe/ICMP.h"
#include "netprobe/MyIPConfig.h"
#include "netprobe/RouterDiscovery.h"
#include "platform/ProcessProtection.h"
#include "ui/MessageBox.h"
#include "ui/PictureControl.h"
#include "ui/WizardApplication.h"
#include "wizard/MainForm.h"
#include "wizard/WizardRun.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// --- Clocks ------------------------------------------------------------------------------------------

double Seconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

double WallMs() {
    return Seconds(CLOCK_MONOTONIC) * 1000.0;
}

double ProcessCpuSeconds() {
    return Seconds(CLOCK_PROCESS_CPUTIME_ID);
}

// How long `work` takes, in milliseconds.
double TimeMs(const std::function<void()>& work) {
    const double start = WallMs();
    work();
    return WallMs() - start;
}

// --- One path of the journey ----------------------------------------------------------------------

struct PathFigures {
    const char* Name;
    double WallMs = 0;
    double FloorMs = 0;
    double CpuSeconds = 0;
    qint64 LongestStallMs = 0;
    StallSampler::Stack StallStack{};
    long long LongestWaitMs = 0;
    bool Reached = false;
};

// Marks where a path begins and notices where it ends: the end conditions are looked at whenever the
// window shows, hides, raises or paints something, and when the click that drives the path returns,
// so that the watching itself costs nothing while the wizard waits.
class PathClock : public QObject {
public:
    PathClock(StallProbe& probe, StallSampler& sampler) : probe_(probe), sampler_(sampler) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~PathClock() override { QCoreApplication::instance()->removeEventFilter(this); }

    // The path begins now and ends when `ended` first holds.
    void Begin(PathFigures& figures, std::function<bool()> ended) {
        figures_ = &figures;
        ended_ = std::move(ended);
        startMs_ = WallMs();
        startCpu_ = ProcessCpuSeconds() - sampler_.WatchdogCpuSeconds();
        probe_.Restart();
        sampler_.Restart();
    }

    // The path that ends when `ended` holds begins where the running one ends.
    void Then(PathFigures& figures, std::function<bool()> ended) {
        next_ = &figures;
        nextEnded_ = std::move(ended);
    }

    void Check() {
        while (figures_ != nullptr && ended_()) {
            figures_->WallMs = WallMs() - startMs_;
            figures_->CpuSeconds = ProcessCpuSeconds() - sampler_.WatchdogCpuSeconds() - startCpu_;
            figures_->LongestStallMs = probe_.LongestStallMs();
            figures_->StallStack = sampler_.LongestStallStack();
            figures_->LongestWaitMs = sampler_.LongestWaitMs();
            figures_->Reached = true;
            figures_ = nullptr;
            if (next_ != nullptr) {
                PathFigures* following = std::exchange(next_, nullptr);
                Begin(*following, std::move(nextEnded_));
            }
        }
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ZOrderChange:
        case QEvent::Paint:
            Check();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    StallProbe& probe_;
    StallSampler& sampler_;
    PathFigures* figures_ = nullptr;
    std::function<bool()> ended_;
    PathFigures* next_ = nullptr;
    std::function<bool()> nextEnded_;
    double startMs_ = 0;
    double startCpu_ = 0;
};

void Click(QWidget* control) {
    QWindow* window = control->window()->windowHandle();
    const QPoint point = control->mapTo(control->window(), control->rect().center());
    QTest::mouseMove(window, point);
    QTest::mouseClick(window, Qt::LeftButton, {}, point);
}

void Type(QLineEdit* box, const QString& text) {
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

bool Front(const TMainForm& form, const QWidget* page) {
    QWidget* front = nullptr;
    for (QObject* child : form.children()) {
        if (child == form.InstallDevicePL || child == form.InternetSettingPL ||
            child == form.NetworkStatusPL) {
            front = static_cast<QWidget*>(child);
        }
    }
    return front == page;
}

// --- The network's own times, measured on the same run ----------------------------------------------

struct NetworkTimes {
    double AdapterReadMs = 0;
    double DiscoveryMs = 0;
    double RouterEchoMs = 0;
    double ProbeEchoMs = 0;
    double GatewayEchoMs = 0;
};

double EchoMs(const std::string& address) {
    CICMP icmp;
    icmp.Open();
    icmp.SetAddress(address);
    double taken = 0;
    const bool answered = [&] {
        bool reply = false;
        taken = TimeMs([&] { reply = icmp.Echo(); });
        return reply;
    }();
    icmp.Close();
    return answered ? taken : -1;
}

NetworkTimes MeasureNetwork(const std::string& probeAddress, const std::string& gateway) {
    NetworkTimes times;
    CMyIPConfig adapter;
    Ipv4Bytes pc{};
    times.AdapterReadMs = TimeMs([&] { adapter.WaitForAddress(1, &pc); });
    Ipv4Bytes router{};
    times.DiscoveryMs = TimeMs([&] {
        DiscoverRouter(adapter.GetAdapterName(), {pc, adapter.GetPrefixLength(), adapter.GetGateway()},
                       router);
    });
    times.RouterEchoMs = EchoMs(DottedQuadText(router));
    times.ProbeEchoMs = EchoMs(probeAddress);
    times.GatewayEchoMs = EchoMs(gateway);
    return times;
}

// --- The router simulator's scenario ---------------------------------------------------------------

bool SetRouterScenario(const QString& line) {
    QFile file(qEnvironmentVariable("HOMENET_ROUTERSIM_SCENARIO"));
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(line.toUtf8() + '\n') > 0;
}

// --- Start-up beside a bare window ----------------------------------------------------------------

// The process's own peak resident memory (VmHWM: unlike the resource usage's maximum, it starts anew
// at exec and so does not include the parent's).
long PeakResidentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) {
            return line.mid(6).trimmed().split(' ').value(0).toLong();
        }
    }
    return 0;
}

// Ends the process once the first frame of any window was painted: prints the monotonic time then
// (nanoseconds) and the peak resident memory so far (kilobytes).
class FirstFrame : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!seen_ && event->type() == QEvent::Paint) {
            seen_ = true;
            // After the whole paint pass, when the frame has gone to the screen.
            QTimer::singleShot(0, this, [] {
                timespec now{};
                clock_gettime(CLOCK_MONOTONIC, &now);
                std::printf("%lld %ld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec,
                            PeakResidentKb());
                std::fflush(stdout);
                std::_Exit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool seen_ = false;
};

// The program's own start (its settings, the single-instance lock, the language, the windows and the
// language file, as main() does them) or a bare frameless window of the wizard's size, up to the first
// painted frame.
int RunFirstFrame(int argc, char** argv, bool wizard) {
    FirstFrame firstFrame;
    if (!wizard) {
        QApplication application(argc, argv);
        application.installEventFilter(&firstFrame);
        QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
        window.setFixedSize(720, 480);
        window.show();
        return application.exec();
    }
    Session().LanguageId = ChooseLanguageId(CommandLineText(argc, argv));
    const QStringList languageFolders = LanguageResources::DefaultFolders().mid(0, 1);
    LanguageResources::ReadAhead(LanguageFileName(Session().LanguageId), languageFolders);
    Settings() = ResolveProgramSettings(ParseCommandLineOptions(argc, argv), ReadSettingsFile()).Settings;
    SingleInstanceLock lock;
    lock.Acquire(SingleInstanceLock::DefaultPath());
    WizardApplication application(argc, argv);
    application.installEventFilter(&firstFrame);
    WizardWindows windows = CreateWizardWindows(languageFolders);
    if (!windows.MainForm->ShowWizard()) {
        std::fprintf(stderr, "the language file was not found beside the program\n");
        return 1;
    }
    return application.exec();
}

struct StartFigures {
    double FirstFrameMs = 0;
    double PeakKb = 0;
};

std::optional<StartFigures> StartOnce(const QString& program, const char* which) {
    QProcess child;
    const double started = WallMs();
    child.start(program, {QStringLiteral("--first-frame"), QString::fromLatin1(which)});
    if (!child.waitForFinished(60000) || child.exitCode() != 0) {
        return std::nullopt;
    }
    long long frameNs = 0;
    long peakKb = 0;
    if (std::sscanf(child.readAllStandardOutput().constData(), "%lld %ld", &frameNs, &peakKb) != 2) {
        return std::nullopt;
    }
    return StartFigures{static_cast<double>(frameNs) / 1e6 - started, static_cast<double>(peakKb)};
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// --- The journey ----------------------------------------------------------------------------------

constexpr double DetectionWaitsMs = 6 * 200 + 1000 + 1300 + 1500;
constexpr double ApplyWaitsMs = 13000;
constexpr double ApplyWpaWaitsMs = 36000;
constexpr double CheckBeforeReadsMs = 1000 + 1200;
constexpr double AddressReadMs = 1000;
constexpr double AllAddressReadsMs = 15 * AddressReadMs;

// `probeCpuPerSecond`: the stall probe's own processor time per second of wall time, taken off.
void PrintPath(const PathFigures& path, bool cpuGoal, double probeCpuPerSecond) {
    if (!path.Reached) {
        std::printf("%-34s  not reached\n", path.Name);
        return;
    }
    const double ratio = path.WallMs / path.FloorMs;
    const double wizardCpuSeconds = std::max(0.0, path.CpuSeconds - probeCpuPerSecond * path.WallMs / 1000.0);
    const double cpu = wizardCpuSeconds * 1000.0 / path.WallMs * 100.0;
    std::printf("%-34s %9.0f %9.0f %7.3f %-6s %7.2f %-6s %6lld %-6s %6lld\n", path.Name, path.WallMs,
                path.FloorMs, ratio, ratio <= 1.02 ? "ok" : "OVER", cpu,
                !cpuGoal ? "" : (cpu <= 0.5 ? "ok" : "OVER"), static_cast<long long>(path.LongestStallMs),
                path.LongestStallMs <= 50 ? "ok" : "OVER", path.LongestWaitMs);
}

// Where the loop stood during a path's longest stall, for the paths over the goal.
void PrintStallStack(const PathFigures& path) {
    const StallSampler::Stack& stack = path.StallStack;
    if (!path.Reached || path.LongestStallMs <= 50 || stack.Frames.empty()) {
        return;
    }
    std::printf("%s: the longest stall (%lld ms of no beat, %d samples) stood in\n", path.Name, stack.StallMs,
                stack.Samples);
    constexpr std::size_t maxShown = 24;
    for (std::size_t i = 0; i < stack.Frames.size() && i < maxShown; ++i) {
        std::printf("  %s\n", stack.Frames[i].c_str());
    }
    std::printf("\n");
}

// Start-up and memory, each program started afresh several times, alternating; false when no start of
// either was measured.
bool PrintStartUp() {
    const QString self = QCoreApplication::applicationFilePath();
    std::vector<double> wizardFrame, bareFrame, wizardPeak, barePeak;
    for (int round = 0; round < 5; ++round) {
        for (const bool wizard : {false, true}) {
            const std::optional<StartFigures> figures = StartOnce(self, wizard ? "wizard" : "bare");
            if (!figures) {
                continue;
            }
            (wizard ? wizardFrame : bareFrame).push_back(figures->FirstFrameMs);
            (wizard ? wizardPeak : barePeak).push_back(figures->PeakKb);
        }
    }
    const double frameRatio = Median(wizardFrame) / Median(bareFrame);
    const double peakRatio = Median(wizardPeak) / Median(barePeak);
    std::printf("start-up to the first painted frame: wizard %.0f ms, bare window %.0f ms, ratio %.2f %s "
                "(goal <= 1.3)\n",
                Median(wizardFrame), Median(bareFrame), frameRatio, frameRatio <= 1.3 ? "ok" : "OVER");
    std::printf("peak resident memory:                wizard %.0f KiB, bare window %.0f KiB, ratio %.2f %s "
                "(goal <= 1.4)\n",
                Median(wizardPeak), Median(barePeak), peakRatio, peakRatio <= 1.4 ? "ok" : "OVER");

    return !wizardFrame.empty() && !bareFrame.empty();
}

int RunJourney(int argc, char** argv) {
    for (const char* name : {"HOMENET_PROBE_ADDR", "HOMENET_ROUTERSIM_SCENARIO", "HOMENET_ISP_ADDR"}) {
        if (qEnvironmentVariableIsEmpty(name)) {
            std::fprintf(stderr,
                         "journey_bench runs inside the simulated home network (%s is not set):\n"
                         "  scripts/homenet.sh run --routersim build/bin/orvane-routersim --dhcp -- "
                         "build/bin/journey_bench\n",
                         name);
            return 2;
        }
    }
    const std::string probeAddress = qEnvironmentVariable("HOMENET_PROBE_ADDR").toStdString();
    const std::string gateway = qEnvironmentVariable("HOMENET_ISP_ADDR").toStdString();
    QApplication application(argc, argv);
    MessageBox::SetRecording(true);
    Settings().InternetProbeAddress = probeAddress;

    const NetworkTimes network = MeasureNetwork(probeAddress, gateway);
    WizardWindows windows = CreateWizardWindows({QCoreApplication::applicationDirPath()});
    if (!windows.MainForm->ShowWizard() || !QTest::qWaitForWindowExposed(windows.MainForm.get())) {
        std::fprintf(stderr, "the wizard's window did not show\n");
        return 1;
    }
    TMainForm& form = *windows.MainForm;
    StallProbe probe;
    StallSampler sampler;
    probe.SetExcuse([&sampler](qint64 startNs, qint64 endNs) { return sampler.Waited(startNs, endNs); });
    PathClock clock(probe, sampler);

    const auto networkStatusStep = [&form](int step) {
        return [&form, step] {
            return Front(form, form.NetworkStatusPL) && Session().NetworkStatusStep == step;
        };
    };
    const auto messageShown = [&windows] {
        return windows.ErrMsgForm->isVisible();
    };
    // From Internet Setting step 1 to step 5, with the security choice (0 none, 2 WPA-PSK).
    const auto walkToStepFive = [&](int security) {
        Click(form.InternetSettingNextBtnIB); // Dynamic IP, as the router detected: to step 4
        if (security != 0) {
            // Picked with the keyboard, as a user does: each Down is one entry further.
            form.WLANSecurityCB->setFocus();
            for (int entry = form.WLANSecurityCB->currentIndex(); entry < security; ++entry) {
                QTest::keyClick(form.WLANSecurityCB, Qt::Key_Down);
            }
            Type(form.WLANKeyEB, QStringLiteral("a long passphrase"));
        }
        Click(form.InternetSettingNextBtnIB);
        return Session().InternetSettingStep == 5;
    };

    PathFigures detection{"detection"};
    PathFigures apply{"applying without WPA-PSK"};
    PathFigures check{"status check, success"};
    PathFigures applyWpa{"applying with WPA-PSK"};
    PathFigures noGateway{"status check, gateway 0.0.0.0"};
    PathFigures applyAgain{"(applying before the 0.0.0.0 check)"};

    detection.FloorMs = DetectionWaitsMs + network.AdapterReadMs + network.DiscoveryMs;
    apply.FloorMs = ApplyWaitsMs + network.RouterEchoMs;
    check.FloorMs = CheckBeforeReadsMs + network.ProbeEchoMs + AddressReadMs + network.GatewayEchoMs;
    applyWpa.FloorMs = ApplyWpaWaitsMs + network.RouterEchoMs;
    noGateway.FloorMs = CheckBeforeReadsMs + network.ProbeEchoMs + AllAddressReadsMs + network.RouterEchoMs;

    bool walked = true;
    Click(form.InstallDeviceNextBtnIB);
    Click(form.InstallDeviceNextBtnIB);
    // Internet Setting step 1 is shown once its choices are, after the connection type was read.
    clock.Begin(detection,
                [&form] { return Front(form, form.InternetSettingPL) && form.ISWANAllPL->isVisible(); });
    Click(form.InstallDeviceNextBtnIB);
    clock.Check();

    walked = walked && detection.Reached && walkToStepFive(0);
    if (walked) {
        clock.Begin(apply, networkStatusStep(1));
        clock.Then(check, networkStatusStep(2));
        Click(form.InternetSettingNextBtnIB);
        clock.Check();
    }

    walked = walked && check.Reached;
    if (walked) {
        Click(form.NetworkStatusBackBtnIB);
        walked = Session().InternetSettingStep == 1 && walkToStepFive(2);
    }
    if (walked) {
        clock.Begin(applyWpa, networkStatusStep(1));
        Click(form.InternetSettingNextBtnIB);
        clock.Check();
    }

    walked = walked && applyWpa.Reached && networkStatusStep(2)();
    if (walked) {
        Click(form.NetworkStatusBackBtnIB);
        walked = SetRouterScenario(QStringLiteral("wan-gateway 0.0.0.0")) &&
                 Session().InternetSettingStep == 1 && walkToStepFive(0);
    }
    if (walked) {
        clock.Begin(applyAgain, networkStatusStep(1));
        clock.Then(noGateway, messageShown);
        Click(form.InternetSettingNextBtnIB);
        clock.Check();
    }

    // The stall probe's and the sampler's ticks on the window's thread cost processor time too: measured
    // on the idle window, then taken off each path's figure (the sampler's watchdog thread is left out
    // of every figure).
    constexpr double idleMs = 3000;
    probe.Restart();
    const double idleStartCpu = ProcessCpuSeconds() - sampler.WatchdogCpuSeconds();
    QTest::qWait(static_cast<int>(idleMs));
    const double probeCpuPerSecond =
        (ProcessCpuSeconds() - sampler.WatchdogCpuSeconds() - idleStartCpu) / (idleMs / 1000.0);

    std::printf(
        "The wizard's paths in the simulated home network (milliseconds; floor: the fixed waits and the\n"
        "network's own times of this run: adapter read %.1f, discovery %.1f, echoes router %.2f,\n"
        "probe %.2f, gateway %.2f)\n\n",
        network.AdapterReadMs, network.DiscoveryMs, network.RouterEchoMs, network.ProbeEchoMs,
        network.GatewayEchoMs);
    std::printf("%-34s %9s %9s %7s %-6s %7s %-6s %6s %-6s %6s\n", "path", "wall", "floor", "ratio", "<=1.02",
                "cpu %", "<=0.5", "stall", "<=50", "paused");
    PrintPath(detection, false, probeCpuPerSecond);
    PrintPath(apply, true, probeCpuPerSecond);
    PrintPath(check, false, probeCpuPerSecond);
    PrintPath(applyWpa, true, probeCpuPerSecond);
    PrintPath(noGateway, false, probeCpuPerSecond);
    std::printf(
        "(cpu %%: processor time over wall time, of one core, less the stall probe's and sampler's own\n"
        "%.2f %% measured on the idle window; stall: the longest time the window's event loop did not\n"
        "run, goal <= 50 ms; paused: the longest time the system did not run the program, which the\n"
        "stall leaves out: the loop stood in its own wait for events while its timers were due, or a\n"
        "thread that only sleeps 5 ms at a time was not run either)\n\n",
        probeCpuPerSecond * 100.0);
    for (const PathFigures* path : {&detection, &apply, &check, &applyWpa, &noGateway}) {
        PrintStallStack(*path);
    }

    const bool startUpMeasured = PrintStartUp();

    Session().ResourceLibrary.reset();
    const bool allReached = detection.Reached && apply.Reached && check.Reached && applyWpa.Reached &&
                            noGateway.Reached && startUpMeasured;
    if (!allReached) {
        std::fprintf(stderr, "not every path was reached (error code %d)\n", CodeNumber(Session().ErrorCode));
    }
    return allReached ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    // As the wizard's own main() does: the figures are those of an undumpable process, and the bench
    // still reads its own /proc files.
    ProtectProcessMemory();
    if (argc == 3 && std::strcmp(argv[1], "--first-frame") == 0) {
        return RunFirstFrame(argc, argv, std::strcmp(argv[2], "wizard") == 0);
    }
    if (argc == 2 && std::strcmp(argv[1], "--start-up-only") == 0) {
        // Only the start-up figures: no paths, and no simulated home network needed.
        const QCoreApplication application(argc, argv);
        return PrintStartUp() ? 0 : 1;
    }
    return RunJourney(argc, argv);
}
