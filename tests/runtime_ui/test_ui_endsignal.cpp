// SIGTERM, SIGINT and SIGHUP end a program in order (endsignal.h). Each case
// runs in a child process of its own (a death test) that the signal must end:
// the idle event loop ends it, and so does the loop of a popup that waits for
// the user; a serial read that the signal interrupts still waits for its
// reply or its time-out, and the program ends only at the next end point; a
// program that would start another one, or has just left its event loop,
// ends there; past its last check, a signal ends it at once. The hooks tell
// on stderr what they see, and the test reads it.
#include <gtest/gtest.h>

#include <QTimer>

#include <pthread.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "endsignal.h"
#include "rs232.h"
#include "uitest.h"
#include "userint.h"
#include "utility.h"

namespace {

// The pseudo-terminal of the serial case; "" in the others.
std::string g_endSignalDevice;

void EndNoteToStderr(const char* signalName) { std::fprintf(stderr, "note %s\n", signalName); }

void EndCloseToStderr() {
    // The ports are closed before this hook: the device is free again.
    if (!g_endSignalDevice.empty())
        std::fprintf(stderr, "reopen %d\n", OpenComConfig(2, g_endSignalDevice.c_str(), 9600, 0, 8, 1, 512, 512));
    std::fprintf(stderr, "closed\n");
}

// Noted at once, the program ends when its event loop has nothing to do.
void EndInTheIdleLoop(int signal) {
    EndOnSignals(EndNoteToStderr, EndCloseToStderr);
    std::raise(signal);
    std::fprintf(stderr, "noted\n");
    RunUserInterface();
    std::fprintf(stderr, "the loop returned\n");
    std::_Exit(0);
}

// A popup that waits for the user runs a loop of its own.
void EndInAPopup(int signal) {
    EndOnSignals(EndNoteToStderr, EndCloseToStderr);
    ProcessSystemEvents();  // the application, for the timer below
    UiTest_SetAutoAnswerPopups(false);
    QTimer::singleShot(100, [signal] {
        std::fprintf(stderr, "popup open %d\n", UiTest_PopupOpen() ? 1 : 0);
        std::raise(signal);
    });
    MessagePopup("", "waits for the user");
    std::fprintf(stderr, "the popup returned\n");
    std::_Exit(0);
}

// Set by the reader right before its read.
std::atomic<bool> g_endSignalReadBegins{false};

// Whether the thread sleeps (state S in /proc): it waits in a call.
bool EndSignalThreadSleeps(pid_t tid) {
    std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/stat");
    std::string stat;
    std::getline(in, stat);
    const std::size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'S';
}

// The signal comes while a read waits for a reply that never comes: the read
// keeps the panels drawn meanwhile, which must not end the program in the
// middle of the exchange.
void EndAfterASerialRead(int signal) {
    int master = -1, slave = -1;
    char name[128] = {};
    termios raw{};
    cfmakeraw(&raw);
    if (openpty(&master, &slave, name, &raw, nullptr) != 0) std::_Exit(3);
    ::close(slave);
    g_endSignalDevice = name;
    EndOnSignals(EndNoteToStderr, EndCloseToStderr);
    ProcessSystemEvents();  // the application, whose loop the read keeps turning
    if (OpenComConfig(1, name, 9600, 0, 8, 1, 512, 512) != 0 || SetComTime(1, 0.5) != 0) std::_Exit(4);
    const pthread_t reader = pthread_self();
    const pid_t readerTid = gettid();
    // The signal comes once the reader has begun its read and waits in it,
    // however late that is on a busy machine (the wait is bounded).
    std::thread([reader, readerTid, signal] {
        for (int i = 0; i < 10000; ++i) {
            if (g_endSignalReadBegins.load() && EndSignalThreadSleeps(readerTid)) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        pthread_kill(reader, signal);
    }).detach();
    unsigned char reply[8];
    const auto start = std::chrono::steady_clock::now();
    g_endSignalReadBegins = true;
    const int got = ComRd(1, reply, 8);
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::fprintf(stderr, "read %d after %s\n", got, waited >= 0.45 ? "the time-out" : "less");
    EndIfSignalled();  // where the next exchange would begin
    std::fprintf(stderr, "not ended\n");
    std::_Exit(0);
}

// A signal noted while a callback works, which then starts another program:
// nothing is started, the start ends the program.
void EndAtAStart(int signal) {
    EndOnSignals(EndNoteToStderr, EndCloseToStderr);
    std::raise(signal);
    std::fprintf(stderr, "noted\n");
    int handle = 0;
    const int started = LaunchExecutableEx(SIGNAL_REPORT_PATH, &handle);
    if (started == 0) WaitForExecutable(handle, 60);
    std::fprintf(stderr, "started %d\n", started);
    std::_Exit(0);
}

// The program has left its event loop (its exit routine asked for it) and a
// signal comes before the loop has returned: the exit is by the signal.
void EndAsTheLoopReturns(int signal) {
    EndOnSignals(EndNoteToStderr, EndCloseToStderr);
    ProcessSystemEvents();  // the application, for the timer below
    QTimer::singleShot(0, [signal] {
        QuitUserInterface(3);
        std::raise(signal);
        std::fprintf(stderr, "noted\n");
    });
    const int code = RunUserInterface();
    std::fprintf(stderr, "the loop returned %d\n", code);
    std::_Exit(0);
}

// While the program's thread holds the signals back (as around the start
// of a program), a signal that comes to another thread of the program is not
// noted there: it goes on to the program's thread, which notes it when it
// lets the signals in again.
void EndAfterAHoldOnTheProgramsThread(int signal) {
    EndOnSignals(EndNoteToStderr, EndCloseToStderr);
    sigset_t held, previous;
    sigemptyset(&held);
    sigaddset(&held, signal);
    pthread_sigmask(SIG_BLOCK, &held, &previous);
    // A thread that lets the signal in and sends it to itself has taken it
    // when the send returns.
    std::thread([signal, held] {
        pthread_sigmask(SIG_UNBLOCK, &held, nullptr);
        pthread_kill(pthread_self(), signal);
    }).join();
    std::fprintf(stderr, "held %d\n", EndSignalPending());
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    std::fprintf(stderr, "let in %s\n", EndSignalName(EndSignalPending()));
    EndIfSignalled();
    std::fprintf(stderr, "not ended\n");
    std::_Exit(0);
}

// Past the last check a stop signal takes its default action at once: no
// note, no hooks. One the program was started to ignore (nohup) stays
// ignored.
void EndAfterTheLastCheck(int signal) {
    std::signal(SIGHUP, SIG_IGN);
    EndOnSignals(EndNoteToStderr, EndCloseToStderr);
    EndSignalsLastCheck();
    std::fprintf(stderr, "checked\n");
    std::raise(SIGHUP);
    std::fprintf(stderr, "SIGHUP ignored\n");
    std::raise(signal);
    std::fprintf(stderr, "not ended\n");
    std::_Exit(0);
}

struct EndCase {
    const char* where;
    void (*run)(int signal);
    int signal;
    // What the hooks and the case print, in order ('.' takes a newline too:
    // the toolkit may put its own lines between).
    const char* stderrPattern;
};

const EndCase kEndCases[] = {
    {"idle event loop", EndInTheIdleLoop, SIGTERM, "noted\n.*note SIGTERM\n.*closed\n"},
    {"popup loop", EndInAPopup, SIGINT, "popup open 1\n.*note SIGINT\n.*closed\n"},
    {"serial read", EndAfterASerialRead, SIGHUP, "read 0 after the time-out\n.*note SIGHUP\n.*reopen 0\n.*closed\n"},
    {"start of a program", EndAtAStart, SIGTERM, "noted\n.*note SIGTERM\n.*closed\n"},
    {"loop left by the program", EndAsTheLoopReturns, SIGINT, "noted\n.*note SIGINT\n.*closed\n"},
    {"another thread", EndAfterAHoldOnTheProgramsThread, SIGHUP, "held 0\n.*let in SIGHUP\n.*note SIGHUP\n.*closed\n"},
    {"after the last check", EndAfterTheLastCheck, SIGTERM, "checked\nSIGHUP ignored\n$"},
};

TEST(EndSignal, EndsInOrderAtTheNextEndPointAndByTheSignal) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const EndCase& c : kEndCases) {
        SCOPED_TRACE(c.where);
        EXPECT_EXIT(c.run(c.signal), ::testing::KilledBySignal(c.signal), c.stderrPattern);
    }
}

// A started program keeps the stop signals this one was started to ignore
// (nohup, the background job of a shell) and gets the default handling of
// the rest, whatever this program set up or was started with: the stop
// signals it catches, SIGQUIT, SIGPIPE and SIGCHLD ignored, a signal it
// blocks. Each case starts the program from a child process of its own that
// has set that up, as a program of the suite does at its start.
struct StartCase {
    const char* name;
    std::vector<int> ignored;  // as the program was started
    const char* report;        // what the started program tells
};

const StartCase kStartCases[] = {
    {"nohup", {SIGHUP},
     "SIGHUP ignored, SIGINT default, SIGTERM default, SIGQUIT default, SIGPIPE default, SIGCHLD default, "
     "blocked 0\n"},
    {"background_job", {SIGINT, SIGQUIT},
     "SIGHUP default, SIGINT ignored, SIGTERM default, SIGQUIT default, SIGPIPE default, SIGCHLD default, "
     "blocked 0\n"},
    {"nothing_ignored", {},
     "SIGHUP default, SIGINT default, SIGTERM default, SIGQUIT default, SIGPIPE default, SIGCHLD default, "
     "blocked 0\n"},
    // Started from a shell, or by a program, that ignores SIGPIPE: a program
    // the suite starts writes to a closed pipe and ends as programs do.
    {"sigpipe_ignored", {SIGPIPE},
     "SIGHUP default, SIGINT default, SIGTERM default, SIGQUIT default, SIGPIPE default, SIGCHLD default, "
     "blocked 0\n"},
    // ... and one that ignores SIGCHLD: the started program can wait for its own.
    {"sigchld_ignored", {SIGCHLD},
     "SIGHUP default, SIGINT default, SIGTERM default, SIGQUIT default, SIGPIPE default, SIGCHLD default, "
     "blocked 0\n"},
};

void PrintTo(const StartCase& c, std::ostream* out) { *out << c.name; }

void StartTheReport(const std::vector<int>& ignored) {
    for (int s : ignored) std::signal(s, SIG_IGN);
    EndOnSignals(EndNoteToStderr, EndCloseToStderr);
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &blocked, nullptr);
    int handle = 0;
    const int started = LaunchExecutableEx(SIGNAL_REPORT_PATH, &handle);
    std::fprintf(stderr, "started %d ended %d\n", started, started == 0 && WaitForExecutable(handle, 60) ? 1 : 0);
    std::_Exit(0);
}

class StartedProgramSignals : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartedProgramSignals, KeepWhatWasIgnoredAndTheDefaultOfTheRest) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const StartCase& c = GetParam();
    EXPECT_EXIT(StartTheReport(c.ignored), ::testing::ExitedWithCode(0),
                std::string(c.report) + "started 0 ended 1\n");
}

INSTANTIATE_TEST_SUITE_P(Starts, StartedProgramSignals, ::testing::ValuesIn(kStartCases),
                         [](const ::testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

TEST(EndSignal, NamesTheSignals) {
    EXPECT_STREQ(EndSignalName(SIGTERM), "SIGTERM");
    EXPECT_STREQ(EndSignalName(SIGINT), "SIGINT");
    EXPECT_STREQ(EndSignalName(SIGHUP), "SIGHUP");
    EXPECT_EQ(EndSignalPending(), 0);
}

}  // namespace
