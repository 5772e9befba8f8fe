// kelmora_sim as a process beside the suite: the device path on the first
// line, the port map entry, the control commands on stdin and on a FIFO,
// faults given at start, the dump at exit, and refused options.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "sim.h"
#include "sim_client.h"

extern char** environ;

namespace {

const std::string kProgram = std::string(SUITE_DIR) + "/kelmora_sim";
constexpr int kWaitMs = 20000;

class SimProcess {
public:
    // Kills and reaps the child only when wait() has not already reaped it and reset pid_; then
    // closes whichever pipe ends are still open.
    ~SimProcess() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        for (int fd : {in_, out_, err_})
            if (fd >= 0) ::close(fd);
    }

    bool start(const std::vector<std::string>& args) {
        int pin[2], pout[2], perr[2];
        // O_CLOEXEC keeps the child from inheriting the pipe ends; only the dup2 copies on 0, 1
        // and 2 survive exec. Otherwise the child would hold the write end of its own stdout, and
        // readAll would never see end of file.
        if (::pipe2(pin, O_CLOEXEC) || ::pipe2(pout, O_CLOEXEC) || ::pipe2(perr, O_CLOEXEC)) return false;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, pin[0], 0);
        posix_spawn_file_actions_adddup2(&fa, pout[1], 1);
        posix_spawn_file_actions_adddup2(&fa, perr[1], 2);
        std::vector<std::string> all = {kProgram};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        // The char pointers point into the strings in all, which lives until posix_spawn has
        // returned.
        for (std::string& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        // The child inherits the test's environment, so a setting such as KELMORA_PORTS reaches
        // it.
        int rc = posix_spawn(&pid_, kProgram.c_str(), &fa, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&fa);
        ::close(pin[0]);
        ::close(pout[1]);
        ::close(perr[1]);
        in_ = pin[1];
        out_ = pout[0];
        err_ = perr[0];
        return rc == 0;
    }

    void send(const std::string& text) {
        ssize_t n = ::write(in_, text.data(), text.size());
        (void)n;
    }
    void closeInput() {
        ::close(in_);
        in_ = -1;
    }

    // Reads stdout until a line equal to marker came (true) or time ran out.
    bool readUntil(const std::string& marker, std::string* text, int timeoutMs = kWaitMs) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (true) {
            size_t at = buf_.find(marker + "\n");
            // The marker counts only as a whole line, at the start of the buffer or right after a
            // newline. Anything after it stays in buf_ for the next read.
            if (at != std::string::npos && (at == 0 || buf_[at - 1] == '\n')) {
                *text = buf_.substr(0, at + marker.size() + 1);
                buf_.erase(0, at + marker.size() + 1);
                return true;
            }
            long left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
            // On time-out or end of file, text receives everything buffered so far, so a failed
            // assertion can print it.
            if (left <= 0 || !pump(out_, &buf_, static_cast<int>(left))) {
                *text = buf_;
                return false;
            }
        }
    }
    bool readLine(std::string* line, int timeoutMs = kWaitMs) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (buf_.find('\n') == std::string::npos) {
            long left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
            if (left <= 0 || !pump(out_, &buf_, static_cast<int>(left))) return false;
        }
        size_t nl = buf_.find('\n');
        *line = buf_.substr(0, nl);
        buf_.erase(0, nl + 1);
        return true;
    }
    // Everything until the program closes stdout.
    std::string readAll(int timeoutMs = kWaitMs) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (true) {
            long left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
            // Stops at end of file or when the time runs out. What readLine or readUntil left in
            // buf_ is returned as well.
            if (left <= 0 || !pump(out_, &buf_, static_cast<int>(left))) break;
        }
        std::string s = buf_;
        buf_.clear();
        return s;
    }
    std::string readErr(int timeoutMs = kWaitMs) {
        std::string s;
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (true) {
            long left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
            // stderr is not buffered between calls. Each call collects into its own string until
            // the child closes stderr or the time runs out.
            if (left <= 0 || !pump(err_, &s, static_cast<int>(left))) break;
        }
        return s;
    }
    // The exit status, or -1 when it did not end in time.
    int wait(int timeoutMs = kWaitMs) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < end) {
            int status = 0;
            pid_t r = ::waitpid(pid_, &status, WNOHANG);
            if (r == pid_) {
                pid_ = -1;
                // A process killed by a signal reports 128 plus the signal number, the usual shell
                // form. For example, SIGKILL (9) gives 137.
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            ::usleep(10000);
        }
        return -1;
    }
    void signal(int sig) { ::kill(pid_, sig); }

private:
    // Reads what is there within timeoutMs; false at end of file or time-out.
    static bool pump(int fd, std::string* to, int timeoutMs) {
        pollfd p{fd, POLLIN, 0};
        // A time-out or poll error ends the pump. A hang-up with no data left makes read return 0,
        // which ends it too.
        if (::poll(&p, 1, timeoutMs) <= 0) return false;
        char b[4096];
        ssize_t n = ::read(fd, b, sizeof b);
        if (n <= 0) return false;
        to->append(b, static_cast<size_t>(n));
        return true;
    }

    pid_t pid_ = -1;
    int in_ = -1, out_ = -1, err_ = -1;
    std::string buf_;
};

class SimCli : public ::testing::Test {
protected:
    std::string dir;

    void SetUp() override {
        char tmpl[] = "/tmp/sim_cli_XXXXXX";
        ASSERT_NE(nullptr, ::mkdtemp(tmpl));
        dir = tmpl;
    }
    void TearDown() override {
        for (const char* f : {"ports.map", "control"}) ::unlink((dir + "/" + f).c_str());
        ::rmdir(dir.c_str());
    }
    std::string ReadFile(const std::string& name) {
        std::ifstream in(dir + "/" + name);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(SimCli, RegistersThePortAnswersAndDumpsAtExit) {
    {
        // The map starts with a comment line, an entry that must survive, and a stale COM7 entry
        // that the program has to replace.
        std::ofstream map(dir + "/ports.map");
        map << "# bench\nCOM3 /dev/ttyUSB0\nCOM7 /dev/old-adapter\n";
    }
    SimProcess p;
    ASSERT_TRUE(p.start({"--family", "calvo", "--register-as", "COM7", "--map-dir", dir, "--print-env", "--serial", "70000"}));
    std::string device, env;
    ASSERT_TRUE(p.readLine(&device));
    // find returning 0 means the device path starts with /dev/pts/.
    ASSERT_EQ(0u, device.find("/dev/pts/")) << device;
    ASSERT_TRUE(p.readLine(&env));
    // --print-env adds a second line to stdout, the port map entry in environment form.
    EXPECT_EQ("KELMORA_PORTS=COM7=" + device, env);
    std::string map = ReadFile("ports.map");
    EXPECT_NE(std::string::npos, map.find("COM3 /dev/ttyUSB0\n"));
    EXPECT_NE(std::string::npos, map.find("COM7 " + device + "\n"));
    EXPECT_EQ(std::string::npos, map.find("/dev/old-adapter"));

    RawLine line;
    ASSERT_TRUE(line.open(device, 19200));
    // A 4-word reply is 13 bytes: 3 header bytes, 8 data bytes and 2 trailing bytes.
    std::vector<uint8_t> r = line.exchange(SimRequest(1, 4, 0x1F00, 4), 13);
    ASSERT_EQ(13u, r.size());
    EXPECT_EQ(0x32, r[3]);                                      // Calvo
    // 70000 does not fit in 16 bits, so it spans two words. High word 1 and low word 4464 give
    // 65536 + 4464.
    EXPECT_EQ(70000u, (ReplyWords(r)[2] << 16u) | ReplyWords(r)[3]);
    // The test expects the reply to this request to repeat the request byte for byte.
    EXPECT_EQ(SimRequest(1, 6, 8, 1), line.exchange(SimRequest(1, 6, 8, 1), 8));

    std::string text;
    p.send("frames\n");
    ASSERT_TRUE(p.readUntil("end", &text)) << text;
    // The record of the first frame carries the line speed, the module's speed and the request
    // bytes in hex.
    EXPECT_NE(std::string::npos, text.find("FRAME 1 answered line=19200 module=19200 bytes=01 04 1f 00 00 04 f6 1d")) << text;
    EXPECT_NE(std::string::npos, text.find("FRAME 2 answered")) << text;
    // Each command gets its own block ending in an end line. The valid command comes first, so its
    // block is read before the error block for bogus.
    p.send("hr 8\nbogus\n");
    ASSERT_TRUE(p.readUntil("end", &text));
    EXPECT_EQ("HR 8 1 1\nend\n", text);
    ASSERT_TRUE(p.readUntil("end", &text));
    EXPECT_NE(std::string::npos, text.find("error:")) << text;

    // SIGTERM must still end with status 0, after a dump of registers and frames closed by a final
    // end marker.
    p.signal(SIGTERM);
    std::string rest = p.readAll();
    EXPECT_EQ(0, p.wait());
    EXPECT_NE(std::string::npos, rest.find("=== registers\n")) << rest;
    EXPECT_NE(std::string::npos, rest.find("HR 8 1 1\n")) << rest;
    EXPECT_NE(std::string::npos, rest.find("=== frames\nFRAME 1 answered")) << rest;
    // "=== end\n" is 8 characters long, so this position means the marker is the very last thing
    // written.
    EXPECT_EQ(rest.size() - 8, rest.rfind("=== end\n"));
    // The entry goes with the module; the rest of the map stays.
    map = ReadFile("ports.map");
    EXPECT_NE(std::string::npos, map.find("COM3 /dev/ttyUSB0\n"));
    EXPECT_EQ(std::string::npos, map.find("COM7"));
}

TEST_F(SimCli, FaultsAndSettingsAtStart) {
    SimProcess p;
    // The program is given the firmware, a fault swallowing one frame, two register settings, an
    // open sensor and zero turnaround, all at start.
    ASSERT_TRUE(p.start({"--family", "felsk_r", "--firmware", "4", "--fault", "silent:1", "--set", "HR:5=1", "--set",
                         "IR:0x1006=3", "--open", "1", "--turnaround", "0"}));
    std::string device;
    ASSERT_TRUE(p.readLine(&device));
    RawLine line;
    ASSERT_TRUE(line.open(device, 4800));
    // The first frame is swallowed; the probe after it is the first answer.
    line.send(SimRequest(1, 3, 5, 1));
    // One word read back makes a 7-byte reply: 3 header bytes, 2 data bytes and 2 trailing bytes.
    std::vector<uint8_t> r = line.exchange(SimRequest(1, 4, 0x1000, 1), 7);
    ASSERT_EQ(7u, r.size());
    EXPECT_EQ(0x7FFF, ReplyWords(r)[0]);   // open sensor, firmware 4
    // The value from --set HR:5=1 must already be in place, without any command on stdin.
    r = line.exchange(SimRequest(1, 3, 5, 1), 7);
    ASSERT_EQ(7u, r.size());
    EXPECT_EQ(1, ReplyWords(r)[0]);
    r = line.exchange(SimRequest(1, 4, 0x1006, 1), 7);
    ASSERT_EQ(7u, r.size());
    EXPECT_EQ(3, ReplyWords(r)[0]);
    std::string text;
    p.send("frames\n");
    ASSERT_TRUE(p.readUntil("end", &text));
    EXPECT_NE(std::string::npos, text.find("FRAME 1 silenced line=4800")) << text;
    // quit ends the program after the state block, so readAll then returns the exit dump up to end
    // of file.
    p.send("state\nquit\n");
    ASSERT_TRUE(p.readUntil("end", &text));
    EXPECT_NE(std::string::npos, text.find("family felsk_r\n")) << text;
    EXPECT_NE(std::string::npos, text.find("firmware 4\n")) << text;
    std::string rest = p.readAll();
    EXPECT_EQ(0, p.wait());
    EXPECT_NE(std::string::npos, rest.find("=== end\n"));
}

TEST_F(SimCli, ControlFifoAndEndOfInput) {
    std::string fifo = dir + "/control";
    SimProcess p;
    // No family is given; the module is chosen by --model. Baud and address differ from the values
    // used in the other tests, so the state check below shows they were taken.
    ASSERT_TRUE(p.start({"--model", "0x3F", "--control-fifo", fifo, "--baud", "9600", "--address", "5"}));
    std::string device;
    ASSERT_TRUE(p.readLine(&device));
    // Started in the background of a demo, stdin ends at once: the module goes on.
    p.closeInput();
    struct stat st {};
    ASSERT_EQ(0, ::stat(fifo.c_str(), &st));
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    {
        // Opening a FIFO for writing blocks until a reader has it open, so getting past this line
        // shows the program is listening.
        int fd = ::open(fifo.c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        const char cmd[] = "set HR:8=1\nstate\n";
        ASSERT_EQ(static_cast<ssize_t>(sizeof cmd - 1), ::write(fd, cmd, sizeof cmd - 1));
        ::close(fd);
    }
    std::string text;
    // The set command and the state command each answer with a block ending in end. The second
    // block is the state.
    ASSERT_TRUE(p.readUntil("end", &text));
    ASSERT_TRUE(p.readUntil("end", &text));
    EXPECT_NE(std::string::npos, text.find("model 0x3f\n")) << text;
    EXPECT_NE(std::string::npos, text.find("address 5\n")) << text;
    EXPECT_NE(std::string::npos, text.find("baud 9600\n")) << text;
    RawLine line;
    ASSERT_TRUE(line.open(device, 9600));
    // The request goes to address 5, the address given at start. It reads back the register set
    // through the FIFO.
    std::vector<uint8_t> r = line.exchange(SimRequest(5, 3, 8, 1), 7);
    ASSERT_EQ(7u, r.size());
    EXPECT_EQ(1, ReplyWords(r)[0]);
    // SIGINT must also give status 0, and the program removes the FIFO it created.
    p.signal(SIGINT);
    p.readAll();
    EXPECT_EQ(0, p.wait());
    EXPECT_NE(0, ::stat(fifo.c_str(), &st));   // the FIFO it made goes with it
}

TEST_F(SimCli, RefusesBadOptions) {
    // Some values pass alone but are refused for a given family: felsk_m with address 5, felsk_r
    // with baud 2, brenta with model 0x32. Also refused are a missing option value and --print-env
    // without --register-as.
    const std::vector<std::vector<std::string>> cases = {
        {"--family", "torvx"},
        {"--baud", "7"},
        {"--baud", "57600"},
        {"--address", "0"},
        {"--set", "HR:99=1"},
        {"--set", "HR:19=300"},
        {"--fault", "flood"},
        {"--register-as", "LPT1"},
        {"--print-env"},
        {"--family", "felsk_m", "--address", "5"},
        {"--family", "felsk_r", "--baud", "2"},
        {"--family", "brenta", "--model", "0x32"},
        {"--model", "300"},
        {"--frobnicate"},
        {"--serial"},
    };
    for (const std::vector<std::string>& args : cases) {
        SimProcess p;
        ASSERT_TRUE(p.start(args));
        // stderr is read before waiting, so the child's error text is drained and its end of file
        // marks the exit.
        std::string err = p.readErr();
        EXPECT_EQ(2, p.wait()) << args[0];
        EXPECT_NE(std::string::npos, err.find("kelmora_sim: ")) << args[0] << ": " << err;
        // A refused start writes nothing to stdout. The short time-out keeps the loop quick once
        // stdout has closed.
        EXPECT_EQ("", p.readAll(2000)) << args[0];   // no device line
    }
    SimProcess help;
    ASSERT_TRUE(help.start({"--help"}));
    EXPECT_NE(std::string::npos, help.readAll().find("usage: kelmora_sim"));
    EXPECT_EQ(0, help.wait());
}

// --help names the form of a fault with the frames it waits for, and every
// fault kind: the lines below "KIND:" up to the next option, each beginning
// with the kind's names (", " between two names of one kind).
TEST_F(SimCli, HelpListsTheFaultKinds) {
    SimProcess p;
    ASSERT_TRUE(p.start({"--help"}));
    const std::string help = p.readAll();
    EXPECT_EQ(0, p.wait());
    // The help must show the fault syntax and an example with a count and an after-frame value.
    EXPECT_NE(std::string::npos, help.find("--fault SPEC         KIND[:COUNT[:ARG]][@AFTER]")) << help;
    EXPECT_NE(std::string::npos, help.find("silent:1000@2")) << help;
    std::vector<std::string> kinds;
    // 6 is the length of "KIND:\n". If the heading is missing, the parse starts at the end of the
    // text, so kinds stays empty and the comparison fails with the help printed.
    std::istringstream lines(help.substr(help.find("KIND:\n") == std::string::npos ? help.size() : help.find("KIND:\n") + 6));
    // The list ends at the first line that starts a new option with two spaces and two dashes.
    for (std::string line; std::getline(lines, line) && line.rfind("  --", 0) != 0;) {
        // The names end at the first double space after the indentation. For example, "  a, b
        // text" yields "a," and "b", and the comma is then dropped.
        std::string names = line.substr(0, line.find("  ", line.find_first_not_of(' ')));
        std::istringstream each(names);
        for (std::string n; each >> n;) kinds.push_back(n.back() == ',' ? n.substr(0, n.size() - 1) : n);
    }
    const std::vector<std::string> expected = {"silent", "badcrc", "badcrc-low", "badcrc-high", "short",
                                               "exception", "delay", "garbage", "hangup"};
    EXPECT_EQ(expected, kinds) << help;
}

}  // namespace
