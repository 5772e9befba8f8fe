// Serial ports on pseudo-terminals: the test is the module on the master side.
#include "rs232.h"

#include "comtest.h"
#include "test_support.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

using namespace testsupport;

namespace {

// Fixture shared by every test: it runs in a fresh temporary directory and sets
// KELMORA_PORTS_DETECT to "0" and KELMORA_PORTS to null, so names resolve only through what a test
// sets. It also provides two pseudo-terminals; the module opens a slave by name and the test talks
// to it on the master. Members are built in declaration order, so dir must stay declared before
// cwd, which takes its path.
class SerialTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp stops the test before its body runs, so no test works on a
        // missing directory or a pseudo-terminal that failed to open.
        ASSERT_FALSE(dir.path().empty());
        ASSERT_GE(pty.master, 0);
        ASSERT_GE(pty2.master, 0);
    }
    void TearDown() override {
        // Closes every port number the tests use, up to 256, the top of the range. A port that a
        // failing test leaves open would otherwise make the next test's open of the same slave
        // busy. CloseCom on a closed port returns 0, so closing all of them is harmless.
        for (int port : {1, 2, 3, 256}) CloseCom(port);
    }

    // Reads exactly n bytes from the master (generous limit).
    std::vector<unsigned char> readMaster(std::size_t n) {
        std::vector<unsigned char> out;
        // waitFor repeats the lambda until it returns true or its limit passes. Each round polls
        // the master for 10 ms and reads at most the bytes still missing, so no byte beyond n is
        // consumed and n - out.size() never goes below zero. If the limit passes, the vector comes
        // back short and the caller's comparison fails.
        waitFor([&] {
            pollfd pfd{pty.master, POLLIN, 0};
            if (poll(&pfd, 1, 10) > 0) {
                unsigned char buf[256];
                ssize_t r = read(pty.master, buf, std::min(sizeof buf, n - out.size()));
                if (r > 0) out.insert(out.end(), buf, buf + r);
            }
            return out.size() >= n;
        });
        return out;
    }

    TempDir dir;
    // dir must be declared above this line: cwd is built from dir's path during construction.
    ScopedCwd cwd{dir.path()};              // no ports.map of the machine
    ScopedEnv noDetect{"KELMORA_PORTS_DETECT", "0"};
    ScopedEnv noEnv{"KELMORA_PORTS", nullptr};
    // pty is the device most tests open; pty2 is a second, independent device for tests that need
    // two ports or two devices.
    Pty pty;
    Pty pty2;
};

// Five bytes arrive but 57 are asked for. ComRd must end at the 0.2 s time-out and report the 5 it
// got, not an error.
TEST_F(SerialTest, PartialReplyReturnsItsCount) {
    ASSERT_EQ(OpenComConfig(1, pty.slaveName.c_str(), 19200, 0, 8, 1, 512, 512), 0);
    ASSERT_EQ(SetComTime(1, 0.2), 0);
    const unsigned char reply[5] = {1, 0x83, 2, 0xC0, 0xF1};
    ASSERT_EQ(write(pty.master, reply, sizeof reply), 5);
    unsigned char buf[57] = {};
    EXPECT_EQ(ComRd(1, buf, 57), 5);
    EXPECT_EQ(std::memcmp(buf, reply, 5), 0);
}

// Nothing is written on the master, so both reads must end with 0: the first after 0.05 s, the
// second at once.
TEST_F(SerialTest, NoReplyReturnsZero) {
    ASSERT_EQ(OpenComConfig(1, pty.slaveName.c_str(), 9600, 0, 8, 1, 512, 512), 0);
    ASSERT_EQ(SetComTime(1, 0.05), 0);
    unsigned char buf[8];
    EXPECT_EQ(ComRd(1, buf, 8), 0);
    // A time-out of 0 returns what is there at once.
    ASSERT_EQ(SetComTime(1, 0), 0);
    EXPECT_EQ(ComRd(1, buf, 8), 0);
}

TEST_F(SerialTest, FullReplyIsReadAcrossSeveralChunks) {
    ASSERT_EQ(OpenComConfig(1, pty.slaveName.c_str(), 38400, 0, 8, 1, 512, 512), 0);
    ASSERT_EQ(SetComTime(1, 30), 0);  // ends as soon as all bytes are there
    // The peer sends bytes 0 to 19, one every 2 ms, so the slave sees them in many small pieces
    // over about 40 ms. ComRd must gather them into one result of 20.
    std::thread peer([&] {
        for (unsigned char b = 0; b < 20; ++b) {
            (void)write(pty.master, &b, 1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    unsigned char buf[20] = {};
    EXPECT_EQ(ComRd(1, buf, 20), 20);
    peer.join();
    // buf holds the bytes in the order they were sent, so byte i must equal i.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(buf[i], i);
}

// The time-out covers the whole read: a peer that keeps sending a byte every
// 50 ms does not keep the read going until n bytes came.
TEST_F(SerialTest, TimeOutIsTotalNotBetweenBytes) {
    ASSERT_EQ(OpenComConfig(1, pty.slaveName.c_str(), 9600, 0, 8, 1, 512, 512), 0);
    ASSERT_EQ(SetComTime(1, 0.3), 0);
    constexpr int kDribbled = 80;  // 4 s of bytes, far beyond the time-out
    std::atomic<bool> stop{false};
    std::thread peer([&] {
        unsigned char b = 0x55;
        // stop is checked on each pass, so the peer quits within one 50 ms sleep after the read
        // returns. Without it, join would wait out all 80 bytes, about 4 s.
        for (int i = 0; i < kDribbled && !stop; ++i) {
            (void)write(pty.master, &b, 1);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    unsigned char buf[200];
    int got = ComRd(1, buf, 200);
    stop = true;
    peer.join();
    // With a 0.3 s time-out and a byte every 50 ms, about 0.3 / 0.05 = 6 bytes arrive. Any count
    // above 0 and below 80 shows that the read ended on total time and not on the gaps between
    // bytes.
    EXPECT_GT(got, 0);
    EXPECT_LT(got, kDribbled);
}

TEST_F(SerialTest, RawModePassesEveryByteBothWays) {
    ASSERT_EQ(OpenComConfig(1, pty.slaveName.c_str(), 19200, 0, 8, 1, 512, 512), 0);
    ASSERT_EQ(SetComTime(1, 5), 0);
    // The bytes include line endings and control characters that a terminal not in raw mode could
    // translate, act on or drop. They must arrive unchanged and with the same count in both
    // directions.
    const unsigned char bytes[] = {0x00, 0x0A, 0x0D, 0x11, 0x13, 0xFF, 0x03, 0x04, 0x1C, 0x7F, 0x0A};
    const int n = sizeof bytes;

    ASSERT_EQ(ComWrt(1, bytes, n), n);
    // readMaster waits for exactly n bytes, so an extra byte added on output, such as a carriage
    // return, would stay unread and a lost byte would show as a short vector.
    std::vector<unsigned char> seen = readMaster(n);
    EXPECT_EQ(seen, std::vector<unsigned char>(bytes, bytes + n));

    ASSERT_EQ(write(pty.master, bytes, n), n);
    unsigned char buf[sizeof bytes] = {};
    EXPECT_EQ(ComRd(1, buf, n), n);
    EXPECT_EQ(std::memcmp(buf, bytes, n), 0);
}

// baud is the number passed to OpenComConfig and code is the termios speed constant expected on
// the master. parity is 0, 1 or 2 and also indexes "NOE" in LineName.
struct LineCase {
    long baud;
    speed_t code;
    int parity;
    int dataBits;
    int stopBits;
};

// A case named by its line settings: Baud9600_8N1, Baud115200_7E2 ...
std::string LineName(const ::testing::TestParamInfo<LineCase>& info) {
    const LineCase& c = info.param;
    // kParity[c.parity] maps 0, 1, 2 to 'N', 'O', 'E'. For example, {115200, B115200, 2, 7, 2} is
    // named Baud115200_7E2. Only parity 0 to 2 is valid here, and every instantiated case keeps to
    // it.
    static const char kParity[] = "NOE";
    return "Baud" + std::to_string(c.baud) + "_" + std::to_string(c.dataBits) + kParity[c.parity] +
           std::to_string(c.stopBits);
}

// Each LineCase gets the whole SerialTest fixture, so it runs on fresh pseudo-terminals.
class SerialLineTest : public SerialTest, public ::testing::WithParamInterface<LineCase> {};

// The peer sees the speed and framing the program set (the simulator relies
// on the master side reporting the slave's settings). A pseudo-terminal
// keeps CS8 without parity whatever is asked, so only the speed and the stop
// bits can be seen here.
TEST_P(SerialLineTest, SettingsAreVisibleOnThePeer) {
    const LineCase& c = GetParam();
    ASSERT_EQ(OpenComConfig(1, pty.slaveName.c_str(), c.baud, c.parity, c.dataBits, c.stopBits, 512, 512), 0);
    termios tio{};
    // The slave's settings are read from the master side, the same way the simulator sees them.
    ASSERT_EQ(tcgetattr(pty.master, &tio), 0);
    EXPECT_EQ(cfgetospeed(&tio), c.code);
    EXPECT_EQ(cfgetispeed(&tio), c.code);
    // CSTOPB must be set exactly when two stop bits were asked for.
    EXPECT_EQ((tio.c_cflag & CSTOPB) != 0, c.stopBits == 2);
    // The remaining checks require raw mode: no hardware or software flow control, no canonical
    // input, echo or signals, no CR translation and no output processing.
    EXPECT_EQ(tio.c_cflag & CRTSCTS, 0u);
    EXPECT_EQ(tio.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(tio.c_iflag & (IXON | IXOFF | ICRNL), 0u);
    EXPECT_EQ(tio.c_oflag & OPOST, 0u);
}

// The cases reach both ends of the speed range, B50 and B4000000, which
// UnsupportedSettingsAreRefused brackets with 49 and 4000001. They also cover every parity and
// data bit count, even though a pseudo-terminal does not show them.
INSTANTIATE_TEST_SUITE_P(Rates, SerialLineTest,
                         ::testing::Values(LineCase{50, B50, 0, 8, 1}, LineCase{4000000, B4000000, 0, 8, 2},
                                           LineCase{4800, B4800, 0, 8, 1}, LineCase{9600, B9600, 0, 8, 1},
                                           LineCase{19200, B19200, 0, 8, 1}, LineCase{38400, B38400, 0, 8, 1},
                                           LineCase{115200, B115200, 2, 7, 2}, LineCase{1200, B1200, 1, 5, 1},
                                           LineCase{57600, B57600, 1, 6, 2}),
                         LineName);

TEST_F(SerialTest, ReopeningAPortNumberAtAnotherSpeed) {
    ASSERT_EQ(OpenComConfig(1, pty.slaveName.c_str(), 4800, 0, 8, 1, 512, 512), 0);
    // A second open of the same port number on the same device is not busy; it reconfigures the
    // port, so the master then shows 19200.
    ASSERT_EQ(OpenComConfig(1, pty.slaveName.c_str(), 19200, 0, 8, 1, 512, 512), 0);
    termios tio{};
    ASSERT_EQ(tcgetattr(pty.master, &tio), 0);
    EXPECT_EQ(cfgetospeed(&tio), static_cast<speed_t>(B19200));
    // Opening port 1 on another device released the first one.
    ASSERT_EQ(OpenComConfig(1, pty2.slaveName.c_str(), 9600, 0, 8, 1, 512, 512), 0);
    EXPECT_EQ(OpenComConfig(2, pty.slaveName.c_str(), 9600, 0, 8, 1, 512, 512), 0);
    EXPECT_STREQ(ComDevicePath(1), pty2.slaveName.c_str());
}

TEST_F(SerialTest, SecondHolderOfADeviceIsBusy) {
    ASSERT_EQ(OpenComConfig(1, pty.slaveName.c_str(), 9600, 0, 8, 1, 512, 512), 0);
    // A second port number on a device already held is refused, and the detail text for port 2
    // names the device.
    EXPECT_EQ(OpenComConfig(2, pty.slaveName.c_str(), 9600, 0, 8, 1, 512, 512), kComErrBusy);
    EXPECT_NE(std::string(ComLastErrorDetail(2)).find(pty.slaveName), std::string::npos);

    // Another program is refused as well.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child opens the device on a port number of its own in a separate process. Its exit
    // status is 0 only if that open is refused as busy. _exit avoids running the test framework's
    // exit handlers in the child.
    if (child == 0) _exit(OpenComConfig(5, pty.slaveName.c_str(), 9600, 0, 8, 1, 512, 512) == kComErrBusy ? 0 : 1);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // After CloseCom the device is free again.
    EXPECT_EQ(CloseCom(1), 0);
    // Once CloseCom(1) releases the device, port 2 can open it.
    EXPECT_EQ(OpenComConfig(2, pty.slaveName.c_str(), 9600, 0, 8, 1, 512, 512), 0);
}

TEST_F(SerialTest, PortsAreNotInheritedByStartedPrograms) {
    ASSERT_EQ(OpenComConfig(3, pty.slaveName.c_str(), 9600, 0, 8, 1, 512, 512), 0);
    int found = 0;
    // Walks this process's descriptors. Every descriptor whose link points at the slave name is
    // counted, except the fixture's own slave descriptors. Exactly one must remain, the module's,
    // and it must carry FD_CLOEXEC so programs started with exec do not inherit it.
    DIR* d = opendir("/proc/self/fd");
    ASSERT_NE(d, nullptr);
    while (dirent* e = readdir(d)) {
        int fd = atoi(e->d_name);
        // The "." and ".." entries are skipped, since atoi turns them into descriptor 0.
        if (e->d_name[0] == '.' || fd == pty.slave || fd == pty2.slave) continue;
        char target[256] = {};
        std::string link = std::string("/proc/self/fd/") + e->d_name;
        // readlink does not add a terminating NUL, so the buffer starts zeroed and one byte is
        // kept free.
        if (readlink(link.c_str(), target, sizeof target - 1) <= 0) continue;
        if (pty.slaveName == target) {
            ++found;
            EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
        }
    }
    closedir(d);
    EXPECT_EQ(found, 1);
}

TEST_F(SerialTest, HangUpOfThePeerIsAPortError) {
    ASSERT_EQ(OpenComConfig(1, pty.slaveName.c_str(), 9600, 0, 8, 1, 512, 512), 0);
    ASSERT_EQ(SetComTime(1, 5), 0);
    // Closing the master hangs up the slave, so the 5 s read must end with an error instead of
    // waiting.
    pty.closeMaster();
    unsigned char buf[8];
    int r = ComRd(1, buf, 8);
    // Either error is accepted, and the value must also fall inside the -1 to -999 range that
    // ErrorNumbersAndTexts checks.
    EXPECT_TRUE(r == kComErrHangUp || r == kComErrRead) << r;
    EXPECT_GE(r, -999);
}

TEST_F(SerialTest, MissingDeviceAndUnknownNameFail) {
    // A path that does not exist gives kComErrNoDevice, and the detail names the path.
    EXPECT_EQ(OpenComConfig(1, "/dev/kelmora-no-such-device", 9600, 0, 8, 1, 512, 512), kComErrNoDevice);
    EXPECT_NE(std::string(ComLastErrorDetail(1)).find("/dev/kelmora-no-such-device"), std::string::npos);
    // No port map exists here, so a COM name that is not mapped, a bare device name, an empty name
    // and a null name all give kComErrUnknownName.
    EXPECT_EQ(OpenCom(1, "COM77"), kComErrUnknownName);
    EXPECT_EQ(OpenCom(1, "ttyUSB0"), kComErrUnknownName);
    EXPECT_EQ(OpenCom(1, ""), kComErrUnknownName);
    EXPECT_EQ(OpenCom(1, nullptr), kComErrUnknownName);
    // A file that is not a serial device.
    writeFile(dir / "plain", "x");
    // A regular file, a directory and /dev/null can be named but are not terminals, so each gives
    // kComErrOpenFailed.
    EXPECT_EQ(OpenCom(1, (dir / "plain").c_str()), kComErrOpenFailed);
    EXPECT_EQ(OpenCom(1, dir.path().c_str()), kComErrOpenFailed);
    EXPECT_EQ(OpenCom(1, "/dev/null"), kComErrOpenFailed);  // a device, but no terminal
    EXPECT_NE(std::string(ComLastErrorDetail(1)).find("not a serial device"), std::string::npos);
    unsigned char b = 0;
    // None of the failed opens leaves port 1 open.
    EXPECT_EQ(ComRd(1, &b, 1), kComErrNotOpen);
}

// Only serial ports: the user's terminal, the pseudo-terminal multiplexer,
// the console and virtual terminals are refused, whether named as a path or
// through the port map, and nothing reaches them.
TEST_F(SerialTest, TerminalsThatAreNoSerialPortsAreRefused) {
    int tried = 0;
    // Only the paths that exist on this machine are tried; tried > 0 makes sure at least one was
    // checked.
    for (const char* path : {"/dev/tty", "/dev/ptmx", "/dev/console", "/dev/tty0", "/dev/tty1"}) {
        struct stat st {};
        if (stat(path, &st) != 0) continue;
        ++tried;
        EXPECT_EQ(OpenComConfig(1, path, 19200, 0, 8, 1, 512, 512), kComErrNotSerial) << path;
        EXPECT_NE(std::string(ComLastErrorDetail(1)).find(path), std::string::npos) << ComLastErrorDetail(1);
    }
    EXPECT_GT(tried, 0);
    // The same refusal applies when the terminal is reached through a port map name.
    ScopedEnv ports("KELMORA_PORTS", "COM3=/dev/tty;COM4=/dev/ptmx");
    EXPECT_EQ(OpenCom(1, "COM3"), kComErrNotSerial);
    EXPECT_EQ(OpenCom(1, "COM4"), kComErrNotSerial);
    unsigned char b = 0;
    // After all those refusals, port 1 is still not open, so nothing could reach the terminals.
    EXPECT_EQ(ComWrt(1, &b, 1), kComErrNotOpen);
    // The error has its own text, different from the text ComErrorText gives for -998.
    EXPECT_STRNE(ComErrorText(kComErrNotSerial), ComErrorText(-998));
}

// The terminal the program runs in is refused even when it is a
// pseudo-terminal slave like the simulator's.
TEST_F(SerialTest, TheProgramsOwnTerminalIsRefused) {
    // Stdin is replaced with the slave so that the module sees the device as the program's own
    // terminal. Fd 0 is restored before the result is checked, so a failed expectation cannot
    // leave stdin redirected.
    const int saved = dup(0);
    ASSERT_GE(saved, 0);
    ASSERT_EQ(dup2(pty.slave, 0), 0);
    const int r = OpenComConfig(1, pty.slaveName.c_str(), 19200, 0, 8, 1, 512, 512);
    ASSERT_EQ(dup2(saved, 0), 0);
    close(saved);
    EXPECT_EQ(r, kComErrNotSerial);
    EXPECT_NE(std::string(ComLastErrorDetail(1)).find("own terminal"), std::string::npos);
    // Once the program does not run in it, it is a port like any other.
    EXPECT_EQ(OpenComConfig(1, pty.slaveName.c_str(), 19200, 0, 8, 1, 512, 512), 0);
}

// CloseCom gives the device back the settings it had when the port was
// opened: a terminal is not left raw and without echo at another speed.
TEST_F(SerialTest, CloseGivesTheDeviceItsSettingsBack) {
    // The slave is first put into a cooked state at 2400 baud, so it can be seen whether the open
    // changed it and the close put it back.
    termios cooked{};
    ASSERT_EQ(tcgetattr(pty.slave, &cooked), 0);
    cooked.c_lflag |= ECHO | ICANON;
    cooked.c_oflag |= OPOST;
    cfsetispeed(&cooked, B2400);
    cfsetospeed(&cooked, B2400);
    ASSERT_EQ(tcsetattr(pty.slave, TCSANOW, &cooked), 0);

    ASSERT_EQ(OpenComConfig(1, pty.slaveName.c_str(), 19200, 0, 8, 1, 512, 512), 0);
    termios open{};
    ASSERT_EQ(tcgetattr(pty.slave, &open), 0);
    EXPECT_EQ(cfgetospeed(&open), static_cast<speed_t>(B19200));
    EXPECT_EQ(open.c_lflag & (ECHO | ICANON), 0u);
    ASSERT_EQ(CloseCom(1), 0);

    termios after{};
    ASSERT_EQ(tcgetattr(pty.slave, &after), 0);
    EXPECT_EQ(cfgetospeed(&after), static_cast<speed_t>(B2400));
    EXPECT_EQ(after.c_lflag & (ECHO | ICANON), static_cast<tcflag_t>(ECHO | ICANON));
    EXPECT_NE(after.c_oflag & OPOST, 0u);
    // Closing again changes nothing.
    ASSERT_EQ(tcsetattr(pty.slave, TCSANOW, &open), 0);
    EXPECT_EQ(CloseCom(1), 0);
    ASSERT_EQ(tcgetattr(pty.slave, &after), 0);
    EXPECT_EQ(cfgetospeed(&after), static_cast<speed_t>(B19200));
}

TEST_F(SerialTest, NameIsResolvedThroughThePortMap) {
    // The map entry COM12=<slave> is given through KELMORA_PORTS.
    ScopedEnv ports("KELMORA_PORTS", ("COM12=" + pty.slaveName).c_str());
    ASSERT_EQ(OpenCom(1, "COM12"), 0);
    EXPECT_STREQ(ComDevicePath(1), pty.slaveName.c_str());
    termios tio{};
    ASSERT_EQ(tcgetattr(pty.master, &tio), 0);
    EXPECT_EQ(cfgetospeed(&tio), static_cast<speed_t>(B9600));  // OpenCom: 9600 8N1
    // The scanner's test-open handle 222 is an ordinary port number.
    EXPECT_EQ(OpenCom(222, "com12"), kComErrBusy);
    EXPECT_EQ(CloseCom(1), 0);
    EXPECT_EQ(OpenCom(222, "com12"), 0);
    EXPECT_EQ(CloseCom(222), 0);
}

TEST_F(SerialTest, PortNumbersOutsideTheRange) {
    unsigned char b = 0;
    // The valid port numbers are 1 to 256. Each of these out-of-range numbers is refused by every
    // call, before any check on whether the port is open.
    for (int port : {0, -1, 257, 1000}) {
        EXPECT_EQ(OpenComConfig(port, pty.slaveName.c_str(), 9600, 0, 8, 1, 512, 512), kComErrPortNumber);
        EXPECT_EQ(CloseCom(port), kComErrPortNumber);
        EXPECT_EQ(ComRd(port, &b, 1), kComErrPortNumber);
        EXPECT_EQ(ComWrt(port, &b, 1), kComErrPortNumber);
        EXPECT_EQ(SetComTime(port, 1), kComErrPortNumber);
    }
    // 256, the top of the range, is accepted.
    EXPECT_EQ(OpenComConfig(256, pty.slaveName.c_str(), 9600, 0, 8, 1, 512, 512), 0);
}

TEST_F(SerialTest, CloseAndOperationsOnAClosedPort) {
    unsigned char b = 0;
    // CloseCom on a port that was never opened returns 0, even twice. Every other call on a closed
    // port gives kComErrNotOpen.
    EXPECT_EQ(CloseCom(1), 0);
    EXPECT_EQ(CloseCom(1), 0);
    EXPECT_EQ(ComWrt(1, &b, 1), kComErrNotOpen);
    EXPECT_EQ(ComRd(1, &b, 1), kComErrNotOpen);
    EXPECT_EQ(FlushInQ(1), kComErrNotOpen);
    EXPECT_EQ(FlushOutQ(1), kComErrNotOpen);
    EXPECT_EQ(SetComTime(1, 0.2), kComErrNotOpen);
    ASSERT_EQ(OpenCom(1, pty.slaveName.c_str()), 0);
    EXPECT_EQ(CloseCom(1), 0);
    EXPECT_EQ(CloseCom(1), 0);
    EXPECT_EQ(ComRd(1, &b, 1), kComErrNotOpen);
}

TEST_F(SerialTest, UnsupportedSettingsAreRefused) {
    struct Bad {
        long baud;
        int parity, data, stop;
    };
    // Each case breaks exactly one limit. The baud rates are not standard, zero, negative, or just
    // outside 50 to 4000000. Parity is outside 0 to 2, data bits outside 5 to 8, and stop bits
    // outside 1 to 2.
    const Bad cases[] = {{12345, 0, 8, 1}, {0, 0, 8, 1}, {-9600, 0, 8, 1}, {49, 0, 8, 1}, {4000001, 0, 8, 1}, {9600, 3, 8, 1}, {9600, -1, 8, 1},
                         {9600, 0, 4, 1}, {9600, 0, 9, 1}, {9600, 0, 8, 0}, {9600, 0, 8, 3}};
    for (const Bad& c : cases) {
        EXPECT_EQ(OpenComConfig(1, pty.slaveName.c_str(), c.baud, c.parity, c.data, c.stop, 512, 512),
                  kComErrBadParameter)
            << c.baud << " " << c.parity << " " << c.data << " " << c.stop;
    }
    ASSERT_EQ(OpenCom(1, pty.slaveName.c_str()), 0);
    // On an open port, a negative time-out, a negative count and a null buffer are refused as
    // well.
    EXPECT_EQ(SetComTime(1, -1), kComErrBadParameter);
    unsigned char b = 0;
    EXPECT_EQ(ComRd(1, &b, -1), kComErrBadParameter);
    EXPECT_EQ(ComWrt(1, nullptr, 4), kComErrBadParameter);
}

TEST_F(SerialTest, FlushInQDropsWaitingBytes) {
    ASSERT_EQ(OpenCom(1, pty.slaveName.c_str()), 0);
    ASSERT_EQ(SetComTime(1, 0.1), 0);
    const unsigned char stale[3] = {9, 9, 9};
    ASSERT_EQ(write(pty.master, stale, 3), 3);
    // Let the bytes reach the slave's queue before flushing it.
    ASSERT_TRUE(waitFor([&] {
        int n = 0;
        // FIONREAD reports how many bytes wait in the slave's input queue. Only once all 3 are
        // there can the flush be shown to drop them.
        return ioctl(pty.slave, FIONREAD, &n) == 0 && n == 3;
    }));
    EXPECT_EQ(FlushInQ(1), 0);
    EXPECT_EQ(FlushOutQ(1), 0);
    unsigned char buf[3];
    // After the flush, the 0.1 s read finds nothing and returns 0.
    EXPECT_EQ(ComRd(1, buf, 3), 0);
}

TEST_F(SerialTest, ErrorNumbersAndTexts) {
    const int errors[] = {kComErrPortNumber, kComErrNotOpen,   kComErrUnknownName, kComErrNoDevice,
                          kComErrPermission, kComErrBusy,      kComErrOpenFailed,  kComErrBadParameter,
                          kComErrConfigFailed, kComErrWrite,   kComErrRead,        kComErrHangUp};
    for (int e : errors) {
        // Every error number lies in -1 to -999, and each has a text of its own, different from
        // the text for -998.
        EXPECT_LE(e, -1);
        EXPECT_GE(e, -999);
        EXPECT_STRNE(ComErrorText(e), ComErrorText(-998));
    }
    EXPECT_NE(std::string(ComErrorText(kComErrPermission)).find("dialout"), std::string::npos);
}

// A device the user may not open names the cure. Run as another user in a
// child process (the pty slave belongs to root, mode 0620).
TEST_F(SerialTest, NoPermissionNamesTheDialoutGroup) {
    // Without root, the pty slave may be open to this user. A file with mode 0 then stands in for
    // the device. If the user can still read that file, the test is skipped.
    if (geteuid() != 0) {
        // Not root: a root-only file stands in for the device.
        writeFile(dir / "locked", "");
        chmod((dir / "locked").c_str(), 0);
        if (access((dir / "locked").c_str(), R_OK) == 0) GTEST_SKIP() << "cannot make an unreadable file";
    }
    int err[2];
    // The child's stderr goes into this pipe, so the parent can check what the module printed.
    ASSERT_EQ(pipe(err), 0);
    std::string device = geteuid() == 0 ? pty.slaveName : dir / "locked";
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        dup2(err[1], 2);
        // As root, the child gives up root before the open. Exit code 3 means that failed, 1 means
        // the open gave the wrong error, and 2 means the error text lacks the device or the
        // dialout advice.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
        int rc = OpenComConfig(1, device.c_str(), 9600, 0, 8, 1, 512, 512);
        if (rc != kComErrPermission) _exit(1);
        std::string text = ComErrorText(kComErrPermission);
        bool ok = text.find(device) != std::string::npos && text.find("'dialout' group") != std::string::npos &&
                  text.find("usermod -aG dialout") != std::string::npos;
        _exit(ok ? 0 : 2);
    }
    // The parent closes its write end so that read sees end of file when the child exits. It reads
    // everything before waitpid, so a child blocked on a full pipe cannot stall the wait.
    close(err[1]);
    std::string stderrText;
    char buf[512];
    ssize_t n;
    while ((n = read(err[0], buf, sizeof buf)) > 0) stderrText.append(buf, n);
    close(err[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 3) GTEST_SKIP() << "cannot change user";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // Besides the error code, the module must have printed "no permission on <device>" to stderr.
    EXPECT_NE(stderrText.find("no permission on " + device), std::string::npos) << stderrText;
}

// The test hook: a port served by an object.
struct FakeBackend : ComBackend {
    std::vector<unsigned char> written;
    std::vector<unsigned char> reply;
    double lastTimeout = -1;
    int flushes = 0;
    int write(const unsigned char* data, int count) override {
        written.insert(written.end(), data, data + count);
        return count;
    }
    int read(unsigned char* data, int count, double timeoutSeconds) override {
        lastTimeout = timeoutSeconds;
        // The fake returns the smaller of the count asked for and the reply's size; for example, 8
        // asked with a 3-byte reply gives 3.
        int n = std::min<int>(count, static_cast<int>(reply.size()));
        std::copy(reply.begin(), reply.begin() + n, data);
        return n;
    }
    void flushIn() override { ++flushes; }
    void flushOut() override { ++flushes; }
};

TEST_F(SerialTest, InstalledBackendServesThePort) {
    FakeBackend fake;
    fake.reply = {1, 2, 3};
    // The backend is installed before the open, so "COM42" opens with no device and no map entry,
    // and the time-out set on the port reaches the backend's read.
    ComInstallBackend(3, &fake);
    EXPECT_EQ(OpenComConfig(3, "COM42", 19200, 0, 8, 1, 512, 512), 0);  // no device needed
    EXPECT_EQ(SetComTime(3, 0.2), 0);
    const unsigned char req[2] = {0xAA, 0xBB};
    EXPECT_EQ(ComWrt(3, req, 2), 2);
    unsigned char buf[8];
    EXPECT_EQ(ComRd(3, buf, 8), 3);
    EXPECT_DOUBLE_EQ(fake.lastTimeout, 0.2);
    EXPECT_EQ(FlushInQ(3), 0);
    EXPECT_EQ(FlushOutQ(3), 0);
    EXPECT_EQ(fake.flushes, 2);
    EXPECT_EQ(CloseCom(3), 0);
    // CloseCom does not remove the backend, so writes still reach it; only installing nullptr
    // removes it. The fake is a local object, so it must be removed before the test ends, and the
    // port is then not open.
    EXPECT_EQ(ComWrt(3, req, 2), 2);  // still installed
    EXPECT_EQ(fake.written, (std::vector<unsigned char>{0xAA, 0xBB, 0xAA, 0xBB}));
    ComInstallBackend(3, nullptr);
    EXPECT_EQ(ComRd(3, buf, 8), kComErrNotOpen);
}

// The test interface's history: each open and time-out of a port as it was
// asked for, in order, failures with their error; another port's calls
// apart; nothing while recording is off; turning it on starts afresh.
TEST_F(SerialTest, HistoryRecordsEachOpenAndTimeOutInOrder) {
    ScopedEnv ports("KELMORA_PORTS", ("COM12=" + pty.slaveName).c_str());
    ASSERT_EQ(OpenComConfig(1, "COM12", 9600, 0, 8, 1, 512, 512), 0);  // before recording
    // Turning recording on starts with an empty history, so the open made before it does not
    // appear.
    ComTest_Record(true);
    EXPECT_TRUE(ComTest_Calls(1).empty());
    ASSERT_EQ(SetComTime(1, 0.2), 0);
    ASSERT_EQ(OpenComConfig(1, "COM12", 38400, 2, 7, 2, 256, 128), 0);
    ASSERT_EQ(SetComTime(1, 1.5), 0);
    // Port 2's calls are kept apart from port 1's. With a path instead of a map name, the recorded
    // name is the path.
    ASSERT_EQ(OpenComConfig(2, pty2.slaveName.c_str(), 4800, 1, 8, 1, 0, 0), 0);
    EXPECT_EQ(OpenComConfig(1, "COM13", 19200, 0, 8, 1, 512, 512), kComErrUnknownName);
    // The failed open of COM13 left port 1 closed, so this time-out fails. It is recorded with
    // kComErrNotOpen.
    EXPECT_EQ(SetComTime(1, 0.4), kComErrNotOpen);

    const std::vector<ComCall> one = ComTest_Calls(1);
    ASSERT_EQ(one.size(), 5u);
    EXPECT_EQ(one[0].kind, ComCall::TimeOut);
    EXPECT_DOUBLE_EQ(one[0].seconds, 0.2);
    EXPECT_EQ(one[0].result, 0);
    EXPECT_EQ(one[1].kind, ComCall::Open);
    EXPECT_EQ(one[1].name, "COM12");
    EXPECT_EQ(one[1].device, pty.slaveName);
    EXPECT_EQ(one[1].baud, 38400);
    EXPECT_EQ(one[1].parity, 2);
    EXPECT_EQ(one[1].dataBits, 7);
    EXPECT_EQ(one[1].stopBits, 2);
    EXPECT_EQ(one[1].inputQueue, 256);
    EXPECT_EQ(one[1].outputQueue, 128);
    EXPECT_EQ(one[1].result, 0);
    EXPECT_EQ(one[2].kind, ComCall::TimeOut);
    EXPECT_DOUBLE_EQ(one[2].seconds, 1.5);
    EXPECT_EQ(one[3].kind, ComCall::Open);
    EXPECT_EQ(one[3].name, "COM13");
    EXPECT_EQ(one[3].baud, 19200);
    EXPECT_EQ(one[3].result, kComErrUnknownName);
    EXPECT_EQ(one[4].kind, ComCall::TimeOut);
    EXPECT_DOUBLE_EQ(one[4].seconds, 0.4);
    EXPECT_EQ(one[4].result, kComErrNotOpen);

    const std::vector<ComCall> two = ComTest_Calls(2);
    ASSERT_EQ(two.size(), 1u);
    EXPECT_EQ(two[0].name, pty2.slaveName);
    EXPECT_EQ(two[0].baud, 4800);
    EXPECT_EQ(two[0].parity, 1);
    EXPECT_EQ(two[0].inputQueue, 0);
    EXPECT_EQ(two[0].outputQueue, 0);
    // Ports with no calls, including the out-of-range 0, give an empty history.
    EXPECT_TRUE(ComTest_Calls(3).empty());
    EXPECT_TRUE(ComTest_Calls(0).empty());

    ComTest_ClearCalls();
    EXPECT_TRUE(ComTest_Calls(1).empty());
    // OpenCom is recorded with its defaults: 9600 baud and 512-byte queues.
    EXPECT_EQ(OpenCom(1, "COM12"), 0);  // OpenCom is an open like any other
    ASSERT_EQ(ComTest_Calls(1).size(), 1u);
    EXPECT_EQ(ComTest_Calls(1)[0].baud, 9600);
    EXPECT_EQ(ComTest_Calls(1)[0].inputQueue, 512);

    // Turning recording off empties the history, and calls made while it is off are not recorded.
    // Turning it on again starts empty. Recording is left off for the tests that follow.
    ComTest_Record(false);
    EXPECT_TRUE(ComTest_Calls(1).empty());
    ASSERT_EQ(SetComTime(1, 0.3), 0);
    EXPECT_TRUE(ComTest_Calls(1).empty());
    ComTest_Record(true);
    EXPECT_TRUE(ComTest_Calls(1).empty());
    ComTest_Record(false);
}

}  // namespace
