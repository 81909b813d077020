#include "StallSampler.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <map>
#include <memory>

namespace {

long long MonotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// The slot the signal handler fills, and whether it has.
StallSampler::Sample* gSlot = nullptr;
std::atomic<bool> gSampled{false};

void TakeBacktrace(int /*signal*/) {
    if (gSlot != nullptr) {
        gSlot->Count = backtrace(gSlot->Frames.data(), StallSampler::MaxFrames);
    }
    gSampled.store(true, std::memory_order_release);
}

// "function (library)" for a return address; the address within the library where it has no name.
std::string FrameName(void* address) {
    Dl_info info{};
    if (dladdr(address, &info) == 0) {
        return "?";
    }
    std::string library = info.dli_fname != nullptr ? info.dli_fname : "?";
    library = library.substr(library.rfind('/') + 1);
    if (info.dli_sname == nullptr) {
        const auto offset =
            reinterpret_cast<std::uintptr_t>(address) - reinterpret_cast<std::uintptr_t>(info.dli_fbase);
        char text[32];
        std::snprintf(text, sizeof text, "+0x%zx", static_cast<std::size_t>(offset));
        return library + text;
    }
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status), &std::free);
    return std::string(status == 0 && demangled ? demangled.get() : info.dli_sname) + " (" + library + ")";
}

// Frames 0 and 1 of a sample are the handler and the signal trampoline.
constexpr int Skip = 2;

// The name of the function holding a return address, as the dynamic symbols tell it; empty if none.
std::string SymbolName(void* address) {
    Dl_info info{};
    return dladdr(address, &info) != 0 && info.dli_sname != nullptr ? info.dli_sname : std::string();
}

// The thread was in the event loop's own wait: poll, called by the event dispatcher.
bool InEventWait(const StallSampler::Sample& sample) {
    if (sample.Count <= Skip) {
        return false;
    }
    const std::string innermost = SymbolName(sample.Frames[Skip]);
    if (innermost != "poll" && innermost != "ppoll" && innermost != "__poll") {
        return false;
    }
    for (int i = Skip + 1; i < sample.Count && i < Skip + 6; ++i) {
        const std::string caller = SymbolName(sample.Frames[i]);
        if (caller.find("g_main_context") != std::string::npos ||
            caller.find("QEventDispatcher") != std::string::npos) {
            return true;
        }
    }
    return false;
}

} // namespace

StallSampler::StallSampler() : watched_(pthread_self()), lastBeatNs_(MonotonicNs()) {
    // backtrace() loads its unwinder on first use: not in a signal handler.
    void* warm[2];
    backtrace(warm, 2);
    struct sigaction action {};
    action.sa_handler = TakeBacktrace;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGPROF, &action, nullptr);

    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(BeatMs);
    connect(&timer_, &QTimer::timeout, this, &StallSampler::Beat);
    timer_.start();
    current_.reserve(MaxSamples);
    watchdog_ = std::thread([this] { Watch(); });
}

StallSampler::~StallSampler() {
    quit_.store(true);
    watchdog_.join();
    signal(SIGPROF, SIG_IGN);
}

void StallSampler::Beat() {
    lastBeatNs_.store(MonotonicNs(), std::memory_order_release);
}

void StallSampler::Restart() {
    const std::lock_guard lock(mutex_);
    longest_.clear();
    longestStallMs_ = 0;
    waits_.clear();
}

bool StallSampler::Waited(long long startNs, long long endNs) const {
    const std::lock_guard lock(mutex_);
    for (const auto& [waitStart, waitEnd] : waits_) {
        const long long overlap = std::min(endNs, waitEnd) - std::max(startNs, waitStart);
        if (overlap * 5 >= (endNs - startNs) * 4) {
            return true;
        }
    }
    return false;
}

long long StallSampler::LongestWaitMs() const {
    const std::lock_guard lock(mutex_);
    long long longest = 0;
    for (const auto& [waitStart, waitEnd] : waits_) {
        longest = std::max(longest, (waitEnd - waitStart) / 1000000);
    }
    return longest;
}

double StallSampler::WatchdogCpuSeconds() {
    clockid_t clock{};
    timespec used{};
    if (pthread_getcpuclockid(watchdog_.native_handle(), &clock) != 0 || clock_gettime(clock, &used) != 0) {
        return 0;
    }
    return static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) / 1e9;
}

void StallSampler::EndStall(long long beganNs) {
    int taken = 0;
    int waiting = 0;
    for (const Sample& sample : current_) {
        if (sample.Count > Skip) {
            ++taken;
            waiting += InEventWait(sample) ? 1 : 0;
        }
    }
    const std::lock_guard lock(mutex_);
    if (taken > 0 && waiting == taken) {
        waits_.emplace_back(beganNs, MonotonicNs());
    } else if (currentStallMs_ > longestStallMs_) {
        longestStallMs_ = currentStallMs_;
        longest_ = current_;
    }
}

void StallSampler::TakeSample() {
    // While a sample is still pending (its thread has not run since), no other is asked for.
    if (current_.size() >= MaxSamples || (gSlot != nullptr && !gSampled.load(std::memory_order_acquire))) {
        return;
    }
    current_.emplace_back();
    gSlot = &current_.back();
    gSampled.store(false);
    pthread_kill(watched_, SIGPROF);
    // The handler runs as soon as the thread is scheduled; a thread that does not run for a long time
    // is not held up by it, its sample is just dropped.
    const long long giveUp = MonotonicNs() + 200'000'000;
    while (!gSampled.load(std::memory_order_acquire) && MonotonicNs() < giveUp) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    if (!gSampled.load(std::memory_order_acquire)) {
        // Keep the slot alive (the handler may still write it), but count nothing from it.
        current_.back().Count = 0;
    }
}

void StallSampler::Watch() {
    long long stallOf = 0; // the beat the current stall follows, 0 when the loop runs
    while (!quit_.load()) {
        const long long asleep = MonotonicNs();
        std::this_thread::sleep_for(std::chrono::milliseconds(BeatMs));
        const long long awake = MonotonicNs();
        if (awake - asleep > ThresholdMs * 1000000LL) {
            // This thread, which only sleeps, was not run either: the system paused the process.
            const std::lock_guard lock(mutex_);
            waits_.emplace_back(asleep, awake);
        }
        const long long beat = lastBeatNs_.load(std::memory_order_acquire);
        const long long quietMs = (MonotonicNs() - beat) / 1000000;
        if (stallOf != 0 && beat != stallOf) {
            // The loop runs again.
            EndStall(stallOf);
            stallOf = 0;
        }
        if (quietMs > ThresholdMs) {
            if (stallOf != beat) {
                stallOf = beat;
                current_.clear();
            }
            currentStallMs_ = quietMs;
            TakeSample();
        }
    }
}

StallSampler::Stack StallSampler::LongestStallStack() const {
    const std::lock_guard lock(mutex_);
    Stack stack;
    stack.StallMs = longestStallMs_;
    // The most frequent innermost frame names the stack; the first sample that has it is printed.
    std::map<void*, int> innermost;
    const Sample* chosen = nullptr;
    int best = 0;
    for (const Sample& sample : longest_) {
        if (sample.Count > Skip) {
            const int seen = ++innermost[sample.Frames[Skip]];
            if (seen > best) {
                best = seen;
                chosen = &sample;
            }
            ++stack.Samples;
        }
    }
    if (chosen != nullptr) {
        for (int i = Skip; i < chosen->Count; ++i) {
            stack.Frames.push_back(FrameName(chosen->Frames[i]));
        }
    }
    return stack;
}
