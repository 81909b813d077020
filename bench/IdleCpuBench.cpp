// Measures the processor time the wizard uses while nothing happens and during a PumpDelay, as a
// share of one core. With --check it fails when either passes 5 %: waiting must cost nothing.
#include "app/LanguageResources.h"
#include "app/PumpDelay.h"
#include "app/SessionState.h"
#include "ui/MessageBox.h"
#include "wizard/MainForm.h"
#include "wizard/WizardRun.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

double ProcessSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

template <typename Wait> double CoreShare(Wait wait) {
    QElapsedTimer wall;
    wall.start();
    const double before = ProcessSeconds();
    wait();
    const double used = ProcessSeconds() - before;
    return used / (static_cast<double>(wall.elapsed()) / 1000.0);
}

} // namespace

int main(int argc, char** argv) {
    const bool check = argc > 1 && std::strcmp(argv[1], "--check") == 0;
    QApplication application(argc, argv);
    MessageBox::SetRecording(true);

    WizardWindows windows = CreateWizardWindows({QStringLiteral(ORVANE_BENCH_BIN_DIR)});
    if (!windows.MainForm->ShowWizard()) {
        std::fprintf(stderr, "the language file was not found in %s\n", ORVANE_BENCH_BIN_DIR);
        return 1;
    }
    // Let start-up settle before measuring.
    PumpDelay(500);

    const double idle = CoreShare([] {
        QEventLoop loop;
        QTimer::singleShot(3000, &loop, &QEventLoop::quit);
        loop.exec();
    });
    const double pumping = CoreShare([] { PumpDelay(3000); });

    Session().ResourceLibrary.reset();
    std::printf("idle window: %.2f %% of a core\n", idle * 100.0);
    std::printf("PumpDelay(3000): %.2f %% of a core\n", pumping * 100.0);
    if (check && (idle > 0.05 || pumping > 0.05)) {
        std::fprintf(stderr, "waiting used more than 5 %% of a core\n");
        return 1;
    }
    return 0;
}
