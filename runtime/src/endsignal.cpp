// The orderly end on SIGTERM, SIGINT and SIGHUP (see endsignal.h).
#include "endsignal.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include "endsignal_hold.h"
#include "rs232.h"
#include "ui_internal.h"

namespace {

constexpr int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr int kLastPort = 256;

// Written by the handler, which may run on any thread: lock-free, so safe there.
std::atomic<int> g_endSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);
int g_endPipe[2] = {-1, -1};  // the handler writes a byte; the event loop watches the read end

void (*g_endNote)(const char*) = nullptr;
void (*g_endClose)() = nullptr;
bool g_endHandlers = false;
QSocketNotifier* g_endWatcher = nullptr;
// The program's thread: the one that installed the handlers.
pthread_t g_endThread{};

void NoteEndSignal(int signal) {
    const int saved = errno;
    // Only the program's thread notes a signal: one that came to another
    // thread (a reaper of a started program, a thread of the toolkit) goes
    // on to it. So while that thread holds the three back, none is noted,
    // and a start of a program cannot slip in after a note it did not see.
    if (!pthread_equal(pthread_self(), g_endThread)) {
        ::pthread_kill(g_endThread, signal);
        errno = saved;
        return;
    }
    int none = 0;
    g_endSignal.compare_exchange_strong(none, signal);  // the first signal is the one named
    if (g_endPipe[1] >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t n = ::write(g_endPipe[1], &byte, 1);
    }
    errno = saved;
}

// The pipe is left readable: the watcher fires again at every turn of a loop
// until the program has ended.
void OnEndWatcher() {
    // A serial wait or a Delay of a callback (or of the start-up) keeps the
    // panels drawn: it may be in the middle of an exchange. The callback ends
    // the program at its next exchange, or when it returns.
    if (kui::S().pumping) return;
    EndIfSignalled();
}

}  // namespace

namespace kui {

void HoldEndSignals(sigset_t* previous) {
    sigset_t ends;
    sigemptyset(&ends);
    for (int s : kEndSignals) sigaddset(&ends, s);
    ::pthread_sigmask(SIG_BLOCK, &ends, previous);
}

void ReleaseEndSignals(const sigset_t* previous) { ::pthread_sigmask(SIG_SETMASK, previous, nullptr); }

void WatchEndSignals() {
    if (g_endWatcher != nullptr || g_endPipe[0] < 0 || QCoreApplication::instance() == nullptr) return;
    g_endWatcher = new QSocketNotifier(g_endPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(g_endWatcher, &QSocketNotifier::activated, g_endWatcher, [] { OnEndWatcher(); });
}

}  // namespace kui

void EndOnSignals(void (*note)(const char* signalName), void (*close)()) {
    g_endNote = note;
    g_endClose = close;
    if (g_endPipe[0] < 0 && ::pipe2(g_endPipe, O_CLOEXEC | O_NONBLOCK) != 0) g_endPipe[0] = g_endPipe[1] = -1;
    if (!g_endHandlers) {
        g_endThread = pthread_self();
        struct sigaction sa {};
        sa.sa_handler = NoteEndSignal;
        sigemptyset(&sa.sa_mask);
        for (int s : kEndSignals) sigaddset(&sa.sa_mask, s);
        // Interrupted waits go on: a serial read keeps its own time-out.
        sa.sa_flags = SA_RESTART;
        for (int s : kEndSignals) {
            struct sigaction old {};
            // A signal the program was started to ignore (nohup) stays ignored.
            if (::sigaction(s, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
            ::sigaction(s, &sa, nullptr);
        }
        g_endHandlers = true;
    }
    kui::WatchEndSignals();
}

int EndSignalPending() { return g_endSignal.load(); }

namespace {

// KELMORA_SIGNAL_AFTER_LAST_CHECK: the signal the program sends itself from
// exit's teardown (endsignal.h); 0 when none is asked for.
int g_signalAtExit = 0;

void SignalAtExit() { ::kill(::getpid(), g_signalAtExit); }

void ArmSignalAtExit() {
    const char* name = std::getenv("KELMORA_SIGNAL_AFTER_LAST_CHECK");
    if (name == nullptr || g_signalAtExit != 0) return;
    for (int s : kEndSignals) {
        if (std::strcmp(name, EndSignalName(s)) != 0) continue;
        g_signalAtExit = s;
        std::atexit(SignalAtExit);
        return;
    }
}

}  // namespace

void EndSignalsLastCheck() {
    sigset_t held;
    kui::HoldEndSignals(&held);
    EndIfSignalled();
    if (g_endHandlers) {
        struct sigaction dfl {};
        dfl.sa_handler = SIG_DFL;
        sigemptyset(&dfl.sa_mask);
        for (int s : kEndSignals) {
            struct sigaction now {};
            // Only the handlers installed here: an ignored signal stays ignored.
            if (::sigaction(s, nullptr, &now) == 0 && now.sa_handler == NoteEndSignal) ::sigaction(s, &dfl, nullptr);
        }
        g_endHandlers = false;
    }
    ArmSignalAtExit();
    // One that came meanwhile takes its default action now.
    kui::ReleaseEndSignals(&held);
}

void EndIfSignalled() {
    const int signal = g_endSignal.load();
    if (signal == 0) return;
    static bool ending = false;  // a hook that comes back here goes on with the end
    if (ending) return;
    ending = true;
    if (g_endNote) g_endNote(EndSignalName(signal));
    for (int port = 1; port <= kLastPort; ++port) CloseCom(port);
    if (g_endClose) g_endClose();
    std::fflush(nullptr);
    // The process ends by the signal itself, with its default action.
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    ::sigaction(signal, &dfl, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(signal);
    ::_exit(128 + signal);
}

const char* EndSignalName(int signal) {
    switch (signal) {
        case SIGTERM: return "SIGTERM";
        case SIGINT: return "SIGINT";
        case SIGHUP: return "SIGHUP";
        default: {
            static char other[32];
            std::snprintf(other, sizeof other, "signal %d", signal);
            return other;
        }
    }
}
