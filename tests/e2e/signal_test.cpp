// SIGTERM, SIGINT and SIGHUP end the programs in order, as real processes
// against the simulator program: the log is on disk line by line while the
// program runs, and when a signal comes it ends with a line that names the
// signal, after the exchange in progress; no new exchange starts. A write cut
// short by the signal leaves in the log exactly the register writes that
// reached the module.
#include <fcntl.h>
#include <sys/file.h>

#include <algorithm>
#include <csignal>
#include <set>
#include <sstream>

#include "alone_fixture.h"

using namespace e2e;

namespace {

// The log line of the end, "Signal SIGTERM received: ...".
std::string SignalLine(const char* name) {
    return std::string("Signal ") + name + " received: the program ends (close COM, close log)\n\n";
}

// The request lines of a log, "\tS 01 05 00 1d ... \n", as their bytes
// ("01 05 00 1d ...").
std::vector<std::string> LoggedRequests(const std::string& log) {
    std::vector<std::string> out;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("\tS ", 0) != 0) continue;
        std::string bytes = line.substr(3);
        while (!bytes.empty() && bytes.back() == ' ') bytes.pop_back();
        out.push_back(bytes);
    }
    return out;
}

// The frames the module received, each as its bytes ("01 05 00 1d ...").
std::vector<std::string> ReceivedFrames(SimProcess& sim) {
    std::vector<std::string> out;
    std::istringstream in(sim.Command("frames"));
    for (std::string line; std::getline(in, line);) {
        const std::size_t at = line.find(" bytes=");
        if (line.rfind("FRAME ", 0) != 0 || at == std::string::npos) continue;
        std::string bytes = line.substr(at + 7);
        for (const char* next : {" reply=", " note="}) {
            const std::size_t end = bytes.find(next);
            if (end != std::string::npos) bytes.resize(end);
        }
        out.push_back(bytes);
    }
    return out;
}

// A single-register write: function 5 or 6 in an 8-byte request.
bool IsWrite(const std::string& bytes) {
    return bytes.size() == 23 && (bytes.compare(3, 2, "05") == 0 || bytes.compare(3, 2, "06") == 0);
}
std::vector<std::string> Writes(const std::vector<std::string>& frames) {
    std::vector<std::string> out;
    for (const std::string& f : frames)
        if (IsWrite(f)) out.push_back(f);
    return out;
}

// A configuration program started alone in the suite folder, on its module:
// COM.txt, HW.txt and the language database as the scanner and the launcher
// leave them.
struct Program {
    const char* name;
    std::vector<std::string> simArgs;
    const char* comTxt;
    const char* hwTxt;
    std::string startLogLine;  // what its start writes to the log
};

const Program kCalvo = {"Calvo", {"--family", "calvo", "--serial", "40123"}, "COM3\n2",
                        "12803\n0\n0\n40123\n", "mG32.c main () :: Calvo activate"};
const Program kDorvik = {"Dorvik", {"--family", "dorvik", "--serial", "40123"}, "COM3\n2",
                         "12547\n0\n0\n40123\n", "mG31.c main () :: Dorvik activate"};
const Program kFelskR = {"Felsk_R", {"--family", "felsk_r", "--serial", "40123"}, "COM3\n0",
                         "1285\n0\n0\n40123\n", "mG03.c main () :: Felsk-R activate"};
// The scanner waits for the user's Start; the module is there all the same.
const Program kSondrel = {"Sondrel", {"--family", "calvo"}, "COM3\n2", "12803\n0\n0\n0\n",
                          std::string(75, '#') + "\n"};
// The launcher starts the scanner and ends.
const Program kWenlo = {"Wenlo", {"--family", "calvo"}, "COM3\n2", "12803\n0\n0\n0\n", "Log of Wenlo 4.00\n"};

class SignalEnd : public ProgramAlone {
protected:
    void SetUp() override {
        ProgramAlone::SetUp();
        if (HasFatalFailure()) return;
        // The programs get the three signals as the user's session sends them,
        // whatever this test process was started to ignore.
        for (int s : {SIGTERM, SIGINT, SIGHUP}) std::signal(s, SIG_DFL);
    }

    // The simulator with the program's module, then the program alone. The
    // script's steps run once the program's start-up is over and its event
    // loop runs.
    pid_t StartProgram(const Program& p, const std::string& steps) {
        StartSim(p.simArgs);
        return RunAlone(p.name, p.comTxt, p.hwTxt, std::string("[") + p.name + "]\nlog started\n" + steps);
    }

    // The log ends with the line that names the signal.
    static ::testing::AssertionResult EndsWithSignalLine(const std::string& log, const char* name) {
        const std::string last = SignalLine(name);
        if (log.size() >= last.size() && log.compare(log.size() - last.size(), last.size(), last) == 0)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the log does not end with \"" << last << "\":\n" << log;
    }

    // Waits for the program's exit; nullptr when it did not end in time.
    const ProgramExit* WaitExit(const std::string& name) {
        WaitUntil(
            [&] {
                chain_.Running();
                return ExitOf(name) != nullptr;
            },
            kWait);
        return ExitOf(name);
    }

    // True when the program left the module's line: the device can be held
    // exclusively again.
    bool PortFree() const {
        const int fd = ::open(sim_.device().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return false;
        const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        ::close(fd);
        return free;
    }
};

// SIGTERM in the middle of Calvo's Write To Device: once the module has been
// read, it answers each request 60 ms late, so the write of its registers
// takes more than a second.
TEST_F(SignalEnd, TermInTheMiddleOfAWriteLeavesEveryWriteThatReachedTheModuleInTheLog) {
    const std::string goWrite = dir_ + "/go_write";
    const pid_t calvo = StartProgram(kCalvo, "wait_text G32:1/2:0 144 \"Read Success\" 120\n"
                                             "log read-done\n"
                                             "wait_file \"" + goWrite + "\" 600\n"
                                             "commit G32:1/2:0 139\n"
                                             "wait_text G32:1/2:0 144 \"Write Success\" 120\n"
                                             "log write-done\n");
    ASSERT_GT(calvo, 0);
    ASSERT_TRUE(WaitStep("Calvo", "log\tread-done")) << ReadFile(transcript_);
    // What the start-up wrote (the saved address and speed) is not the write.
    const std::size_t writesBefore = Writes(ReceivedFrames(sim_)).size();
    bool ok = false;
    sim_.Command("fault delay:1000:60", &ok);
    ASSERT_TRUE(ok);
    WriteFile(goWrite, "");

    // Some registers have reached the module.
    std::vector<std::string> frames;
    ASSERT_TRUE(WaitUntil(
        [&] {
            frames = ReceivedFrames(sim_);
            return Writes(frames).size() >= writesBefore + 3;
        },
        kWait));
    // Each of them is in the log already, while the program runs on.
    const std::vector<std::string> loggedBefore = LoggedRequests(ReadFile(Path("log.txt")));
    for (const std::string& w : Writes(frames))
        EXPECT_NE(std::find(loggedBefore.begin(), loggedBefore.end(), w), loggedBefore.end())
            << "a write the module received is not in log.txt yet: " << w;

    ASSERT_EQ(::kill(calvo, SIGTERM), 0);
    const ProgramExit* exit = WaitExit("Calvo");
    ASSERT_NE(exit, nullptr) << "Calvo did not end after SIGTERM";
    EXPECT_TRUE(WIFSIGNALED(exit->status) && WTERMSIG(exit->status) == SIGTERM) << chain_.Describe();
    EXPECT_FALSE(Transcript(transcript_).Has("Calvo", "log\twrite-done")) << "the write was not cut short";

    // The log holds the start-up, the read, every write the module received
    // and nothing it did not receive, and it ends with the signal.
    const std::string log = ReadFile(Path("log.txt"));
    EXPECT_NE(log.find(kCalvo.startLogLine), std::string::npos) << log;
    const std::vector<std::string> logged = LoggedRequests(log);
    EXPECT_TRUE(std::any_of(logged.begin(), logged.end(),
                            [](const std::string& r) { return r.rfind("01 03 00 00 00 20 ", 0) == 0; }))
        << "no read of the block in the log:\n" << log;
    frames = ReceivedFrames(sim_);
    const std::vector<std::string> written = Writes(frames);
    EXPECT_EQ(Writes(logged), written) << log;
    ASSERT_GE(written.size(), writesBefore + 3);
    // Fewer registers than the write has lines reached the module (a try
    // sent again goes out as the same frame).
    const std::set<std::string> registers(written.begin() + static_cast<std::ptrdiff_t>(writesBefore), written.end());
    const std::string para = ReadFile(Path("Para_W_tmp.txt"));
    EXPECT_LT(registers.size(), static_cast<std::size_t>(std::count(para.begin(), para.end(), '\n')))
        << "every register was written before the signal:\n" << para;
    EXPECT_TRUE(EndsWithSignalLine(log, "SIGTERM"));
    EXPECT_TRUE(PortFree());
}

// SIGTERM while the scanner reads the identity of the module it found, the
// last exchange before it hands the module over: the module (a Calvo at
// address 1, 19200 bit/s) answers that request 120 ms late, within the
// scan's port time-out, and the signal comes while the scanner waits for the
// answer. The scanner ends by the signal, the line that names it last in its
// log; no configuration program starts, and nothing more reaches the module.
TEST_F(SignalEnd, TermDuringTheIdentityReadEndsTheScannerAndStartsNothing) {
    Program p = kSondrel;
    // The Start scan's first answered request is its read at 19200 bit/s; the
    // next is the identity request.
    p.simArgs.insert(p.simArgs.end(), {"--fault", "delay:1:120@1"});
    const pid_t sondrel = StartProgram(p, "wait_panel G1:1 60\ncommit G1:1 5\n");
    ASSERT_GT(sondrel, 0);
    // The module has taken its fault: it holds the answer to the identity request.
    ASSERT_TRUE(WaitUntil([&] { return sim_.Command("faults") == "pending 0\n"; }, kWait))
        << ReadFile(transcript_);
    ASSERT_EQ(::kill(sondrel, SIGTERM), 0);

    const ProgramExit* exit = WaitExit("Sondrel");
    ASSERT_NE(exit, nullptr) << "Sondrel did not end after SIGTERM";
    EXPECT_TRUE(WIFSIGNALED(exit->status) && WTERMSIG(exit->status) == SIGTERM) << chain_.Describe();
    // A program started before the scanner ended would be ours by now.
    EXPECT_TRUE(chain_.Running().empty()) << chain_.Describe();
    EXPECT_EQ(chain_.exits().size(), 1u) << chain_.Describe();
    EXPECT_EQ(Transcript(transcript_).Count("Calvo", ""), 0) << ReadFile(transcript_);

    const std::string identity = "01 04 1f 00 00 04 ";
    const std::string log = ReadFile(Path("log.txt"));
    const std::vector<std::string> logged = LoggedRequests(log);
    ASSERT_FALSE(logged.empty()) << log;
    EXPECT_EQ(logged.back().rfind(identity, 0), 0u) << "the last request of the log is not the identity read:\n" << log;
    EXPECT_TRUE(EndsWithSignalLine(log, "SIGTERM"));
    // The identity request, late as the fault made it, is the last frame the module received.
    const std::string frames = sim_.Command("frames");
    const std::vector<std::string> received = ReceivedFrames(sim_);
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(received.back().rfind(identity, 0), 0u) << frames;
    const std::size_t last = frames.rfind("FRAME ");
    EXPECT_NE(frames.find("fault delay", last), std::string::npos) << frames;
    EXPECT_TRUE(PortFree());
}

// Each signal ends an idle program: the line that names it, the exit by the
// signal, the port free for the next program. The configuration programs
// wait after their start-up (the first read), the scanner for its Start
// button.
struct IdleCase {
    int signal;
    const char* name;
    const Program* program;
};

const IdleCase kIdleCases[] = {
    {SIGTERM, "SIGTERM", &kDorvik},
    {SIGINT, "SIGINT", &kFelskR},
    {SIGHUP, "SIGHUP", &kCalvo},
    {SIGTERM, "SIGTERM", &kSondrel},
};

void PrintTo(const IdleCase& c, std::ostream* out) { *out << c.name << " to " << c.program->name; }

class IdleSignalEnd : public SignalEnd, public ::testing::WithParamInterface<IdleCase> {};

TEST_P(IdleSignalEnd, EndsTheIdleProgramInOrder) {
    const IdleCase& c = GetParam();
    const Program& p = *c.program;
    const pid_t pid = StartProgram(p, "");
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(WaitStep(p.name, "done")) << ReadFile(transcript_);
    ASSERT_EQ(::kill(pid, c.signal), 0);
    const ProgramExit* exit = WaitExit(p.name);
    ASSERT_NE(exit, nullptr) << p.name << " did not end after " << c.name;
    EXPECT_TRUE(WIFSIGNALED(exit->status) && WTERMSIG(exit->status) == c.signal) << chain_.Describe();
    const std::string log = ReadFile(Path("log.txt"));
    EXPECT_NE(log.find(p.startLogLine), std::string::npos) << log;
    EXPECT_TRUE(EndsWithSignalLine(log, c.name));
    EXPECT_TRUE(PortFree());
}

INSTANTIATE_TEST_SUITE_P(Signals, IdleSignalEnd, ::testing::ValuesIn(kIdleCases),
                         [](const ::testing::TestParamInfo<IdleCase>& info) {
                             return std::string(info.param.name) + "_" + info.param.program->name;
                         });

// A stop signal that comes after the last check of a way out (during the
// end of the exit: exit's teardown of static objects and of the toolkit)
// ends the program by that signal, not with an exit code that hides it. The
// program sends itself the signal from exit's teardown
// (KELMORA_SIGNAL_AFTER_LAST_CHECK). A way out that starts the next program
// has started it; the log, closed by then, gets no line of the signal.
struct LastCheckRoad {
    const char* name;
    const Program* program;
    const char* steps;  // the program's way out
    int signal;
    const char* signalName;
    const char* next;  // the program the way out starts; nullptr when none
};

const LastCheckRoad kLastCheckRoads[] = {
    {"Calvo_file_exit", &kCalvo, "wait_text G32:1/2:0 144 \"Read Success\" 120\nmenu G32:1 5\n", SIGTERM, "SIGTERM", nullptr},
    {"Calvo_scan_start", &kCalvo, "wait_text G32:1/2:0 144 \"Read Success\" 120\nmenu G32:1 11\n", SIGHUP, "SIGHUP",
     "Sondrel"},
    {"Calvo_esc_esc", &kCalvo, "wait_text G32:1/2:0 144 \"Read Success\" 120\nkey G32:1 0 0x300\nkey G32:1 0 0x300\n",
     SIGINT, "SIGINT", nullptr},
    {"Sondrel_hand_over", &kSondrel, "wait_panel G1:1 60\ncommit G1:1 5\n", SIGINT, "SIGINT", "Calvo"},
    {"Sondrel_file_exit", &kSondrel, "wait_panel G1:1 60\nmenu G1:1 3\n", SIGTERM, "SIGTERM", nullptr},
    {"Wenlo_end", &kWenlo, "", SIGHUP, "SIGHUP", "Sondrel"},
};

void PrintTo(const LastCheckRoad& c, std::ostream* out) { *out << c.name; }

class SignalAfterTheLastCheck : public SignalEnd, public ::testing::WithParamInterface<LastCheckRoad> {};

TEST_P(SignalAfterTheLastCheck, EndsTheProgramByThatSignal) {
    const LastCheckRoad& c = GetParam();
    const Program& p = *c.program;
    extraEnv_.push_back(std::string("KELMORA_SIGNAL_AFTER_LAST_CHECK=") + c.signalName);
    const pid_t pid = StartProgram(p, c.steps);
    ASSERT_GT(pid, 0);
    const ProgramExit* exit = WaitExit(p.name);
    ASSERT_NE(exit, nullptr) << p.name << " did not end\n" << ReadFile(transcript_);
    EXPECT_TRUE(WIFSIGNALED(exit->status) && WTERMSIG(exit->status) == c.signal)
        << p.name << " did not end by " << c.signalName << "\n" << chain_.Describe()
        << ReadFile(transcript_);
    EXPECT_FALSE(Transcript(transcript_).Failed()) << ReadFile(transcript_);
    if (c.next != nullptr) {
        EXPECT_TRUE(WaitStep(c.next, "start")) << c.next << " was not started\n" << ReadFile(transcript_);
    } else {
        const std::string log = ReadFile(Path("log.txt"));
        EXPECT_NE(log.find(p.startLogLine), std::string::npos) << log;
        EXPECT_EQ(log.find(" received: the program ends"), std::string::npos) << log;
        EXPECT_TRUE(PortFree());
    }
}

INSTANTIATE_TEST_SUITE_P(WaysOut, SignalAfterTheLastCheck, ::testing::ValuesIn(kLastCheckRoads),
                         [](const ::testing::TestParamInfo<LastCheckRoad>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
