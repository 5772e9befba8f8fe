// Serial ports by number on termios.
//
// Each port number 1..256 holds at most one open device. A device is opened
// with O_NOCTTY | O_NONBLOCK | O_CLOEXEC (started programs never inherit it),
// locked with flock so that no second port number and no other program of the
// suite can hold it at the same time, and on real serial devices also marked
// TIOCEXCL against other programs. Reads and writes wait with poll(), so the
// descriptor stays non-blocking.
//
// The port functions are called from the program's one thread.
#include "rs232.h"

#include "busy.h"
#include "comtest.h"

#include "portmap.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <set>
#include <string>
#include <vector>

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr int kMaxPort = 256;
constexpr double kDefaultTimeout = 10.0;  // until SetComTime is called

struct Port {
    int fd = -1;
    bool exclusive = false;      // TIOCEXCL set, to be cleared on close
    bool pty = false;            // a pseudo-terminal slave
    bool restore = false;        // saved holds the settings to give back on close
    termios saved{};             // the device's settings before the open
    double timeout = kDefaultTimeout;
    std::string device;          // path used by the last open
    std::string detail;          // last error, with the device and the cause
    ComBackend* backend = nullptr;
};

Port g_ports[kMaxPort + 1];

// The text ComErrorText gives for kComErrPermission after a refused open.
std::string g_permissionText;

// The test interface's history (comtest.h): off unless a test turns it on.
bool g_recording = false;
std::vector<ComCall> g_calls[kMaxPort + 1];

bool validPort(int port) { return port >= 1 && port <= kMaxPort; }

// Milliseconds for poll(), rounded up and kept within an int.
int pollMillis(double seconds) {
    double ms = std::ceil(seconds * 1000.0);
    if (ms < 0) return 0;
    if (ms > 86400000.0) return 86400000;  // a day per round; the loop goes on
    return static_cast<int>(ms);
}

// poll() in short slices: while the line is quiet the panels stay drawn.
int pollSlice(pollfd* pfd, double left) {
    int pr = poll(pfd, 1, pollMillis(left < kBusySliceSeconds ? left : kBusySliceSeconds));
    if (pr == 0) KeepPanelsDrawn();
    return pr;
}

double monotonicSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

struct BaudEntry {
    long rate;
    speed_t code;
};

const BaudEntry kBaudTable[] = {
    {50, B50},         {75, B75},           {110, B110},         {134, B134},
    {150, B150},       {200, B200},         {300, B300},         {600, B600},
    {1200, B1200},     {1800, B1800},       {2400, B2400},       {4800, B4800},
    {9600, B9600},     {19200, B19200},     {38400, B38400},     {57600, B57600},
    {115200, B115200}, {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000}, {921600, B921600},   {1000000, B1000000}, {1152000, B1152000},
    {1500000, B1500000}, {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000},
    {3500000, B3500000}, {4000000, B4000000},
};

bool baudCode(long rate, speed_t* code) {
    for (const BaudEntry& e : kBaudTable) {
        if (e.rate == rate) {
            *code = e.code;
            return true;
        }
    }
    return false;
}

int setError(int port, int error, const std::string& text) {
    if (validPort(port)) g_ports[port].detail = text;
    return error;
}

// Unix98 pseudo-terminal slaves (majors 136..143). They get no TIOCEXCL: the
// peer usually keeps the slave open too, so the flag would outlive a program
// that ended without closing its port.
bool isPtySlave(int fd) {
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) return false;
    unsigned int maj = major(st.st_rdev);
    return maj >= 136 && maj <= 143;
}

// The character device numbers of the terminals the program itself runs in:
// its controlling terminal (from /proc/self/stat) and those of its standard
// streams.
std::set<dev_t> ownTerminals() {
    std::set<dev_t> own;
    char stat[1024] = {};
    if (FILE* f = std::fopen("/proc/self/stat", "r")) {
        const std::size_t n = std::fread(stat, 1, sizeof stat - 1, f);
        stat[n] = '\0';
        std::fclose(f);
        // pid (comm) state ppid pgrp session tty_nr ...; comm may hold blanks.
        if (const char* close = std::strrchr(stat, ')')) {
            char state = 0;
            int ppid = 0, pgrp = 0, session = 0, tty = 0;
            if (std::sscanf(close + 1, " %c %d %d %d %d", &state, &ppid, &pgrp, &session, &tty) == 5 && tty != 0) {
                const unsigned int t = static_cast<unsigned int>(tty);
                own.insert(makedev((t >> 8) & 0xFFF, (t & 0xFF) | ((t >> 12) & 0xFFF00)));
            }
        }
    }
    for (int fd = 0; fd <= 2; ++fd) {
        struct stat st {};
        if (fstat(fd, &st) == 0 && S_ISCHR(st.st_mode) && isatty(fd)) own.insert(st.st_rdev);
    }
    return own;
}

// The tty names the kernel uses as its consoles now ("tty0 ttyS0").
bool isActiveConsole(const std::string& ttyName) {
    char buffer[256] = {};
    FILE* f = std::fopen("/sys/class/tty/console/active", "r");
    if (f == nullptr) return false;
    const std::size_t n = std::fread(buffer, 1, sizeof buffer - 1, f);
    std::fclose(f);
    buffer[n] = '\0';
    for (char* word = std::strtok(buffer, " \t\n"); word != nullptr; word = std::strtok(nullptr, " \t\n"))
        if (ttyName == word) return true;
    return false;
}

enum class Kind { Serial, NotTerminal, NotSerial };

// Only serial ports are opened: a path from a file or the environment must
// not make us open (and so trigger) some other device, e.g. a watchdog, nor
// send frames to the user's own terminal. why tells a refusal in words.
Kind portKind(const struct stat& st, std::string* why) {
    if (!S_ISCHR(st.st_mode)) {
        *why = "is not a serial device";
        return Kind::NotTerminal;
    }
    const unsigned int maj = major(st.st_rdev);
    const unsigned int min = minor(st.st_rdev);
    if (ownTerminals().count(st.st_rdev) != 0) {
        *why = "is the program's own terminal, not a serial port";
        return Kind::NotSerial;
    }
    // Unix98 pseudo-terminal slaves: the simulator's line.
    if (maj >= 136 && maj <= 143) return Kind::Serial;
    // /dev/tty, /dev/console, /dev/ptmx; virtual terminals; old-style pty masters.
    if (maj == 5 || (maj == 4 && min < 64) || maj == 2) {
        *why = "is a terminal, console or pseudo-terminal master, not a serial port";
        return Kind::NotSerial;
    }
    char link[128];
    std::snprintf(link, sizeof link, "/sys/dev/char/%u:%u", maj, min);
    char target[PATH_MAX];
    ssize_t n = readlink(link, target, sizeof target - 1);
    if (n <= 0) return Kind::Serial;  // no sysfs to ask: the open and isatty decide
    target[n] = '\0';
    std::string subsystemLink = std::string(link) + "/subsystem";
    char subsystem[PATH_MAX];
    ssize_t m = readlink(subsystemLink.c_str(), subsystem, sizeof subsystem - 1);
    if (m > 0) {
        subsystem[m] = '\0';
        const char* slash = std::strrchr(subsystem, '/');
        if (std::strcmp(slash != nullptr ? slash + 1 : subsystem, "tty") != 0) {
            *why = "is not a serial device";
            return Kind::NotTerminal;
        }
    }
    // A terminal without hardware behind it (virtual consoles and the like).
    if (std::strstr(target, "/devices/virtual/") != nullptr) {
        *why = "is a virtual terminal, not a serial port";
        return Kind::NotSerial;
    }
    const char* name = std::strrchr(target, '/');
    if (isActiveConsole(name != nullptr ? name + 1 : target)) {
        *why = "is the system console, not a serial port for the module";
        return Kind::NotSerial;
    }
    return Kind::Serial;
}

void closeDevice(Port& p) {
    if (p.fd < 0) return;
    // The settings the device had before: a real line first sends what is
    // still queued at the port's own speed.
    if (p.restore) tcsetattr(p.fd, p.pty ? TCSANOW : TCSADRAIN, &p.saved);
    p.restore = false;
    if (p.exclusive) ioctl(p.fd, TIOCNXCL);
    flock(p.fd, LOCK_UN);
    close(p.fd);
    p.fd = -1;
    p.exclusive = false;
}

// Applies raw mode with the asked framing. Returns 0 or a port error.
int configure(int fd, speed_t speed, int parity, int dataBits, int stopBits) {
    termios tio{};
    if (tcgetattr(fd, &tio) != 0) return kComErrConfigFailed;
    cfmakeraw(&tio);
    tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | INPCK | ISTRIP);
    tio.c_iflag |= IGNBRK;
    tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    tio.c_cflag |= CLOCAL | CREAD;
    switch (dataBits) {
        case 5: tio.c_cflag |= CS5; break;
        case 6: tio.c_cflag |= CS6; break;
        case 7: tio.c_cflag |= CS7; break;
        default: tio.c_cflag |= CS8; break;
    }
    if (parity == 1) tio.c_cflag |= PARENB | PARODD;
    if (parity == 2) tio.c_cflag |= PARENB;
    if (stopBits == 2) tio.c_cflag |= CSTOPB;
    // VMIN 1 on a non-blocking descriptor: "no data yet" is EAGAIN, and a
    // read of 0 bytes means the line hung up.
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    if (cfsetispeed(&tio, speed) != 0 || cfsetospeed(&tio, speed) != 0) return kComErrConfigFailed;
    if (tcsetattr(fd, TCSANOW, &tio) != 0) return kComErrConfigFailed;
    // Read back: a driver may silently refuse a speed.
    termios check{};
    if (tcgetattr(fd, &check) != 0 || cfgetospeed(&check) != speed) return kComErrConfigFailed;
    return 0;
}

// Device path for a port name: an absolute path as it stands, "COMn" through
// the port map.
int resolveDevice(int port, const char* name, std::string* path) {
    if (name == nullptr || name[0] == '\0')
        return setError(port, kComErrUnknownName, "no port name given");
    if (name[0] == '/') {
        *path = name;
        return 0;
    }
    if (PortNumberFromName(name) == 0)
        return setError(port, kComErrUnknownName,
                        std::string("\"") + name + "\" is not a port name (COM1..COM256) or device path");
    *path = PortMapLookup(name);
    if (path->empty())
        return setError(port, kComErrUnknownName,
                        std::string(name) + " has no device in the port map (see ports.map)");
    return 0;
}

void reportPermission(int port, const std::string& device) {
    static std::set<std::string> reported;  // one stderr line per device and run
    char text[512];
    std::snprintf(text, sizeof text,
                  "no permission on %s: add the user to the 'dialout' group "
                  "(sudo usermod -aG dialout $USER) and log in again",
                  device.c_str());
    g_permissionText = text;
    setError(port, kComErrPermission, text);
    if (reported.insert(device).second) std::fprintf(stderr, "%s\n", text);
}

// OpenComConfig without the test interface's record.
int openConfigured(int port, const char* deviceName, long baudRate, int parity, int dataBits, int stopBits) {
    if (!validPort(port)) return kComErrPortNumber;
    Port& p = g_ports[port];
    speed_t speed = 0;
    if (!baudCode(baudRate, &speed) || parity < 0 || parity > 2 || dataBits < 5 ||
        dataBits > 8 || stopBits < 1 || stopBits > 2) {
        return setError(port, kComErrBadParameter, "unsupported baud rate, parity, data or stop bits");
    }
    if (p.backend != nullptr) {
        p.device = deviceName != nullptr ? deviceName : "";
        p.timeout = kDefaultTimeout;
        p.detail.clear();
        return 0;
    }
    closeDevice(p);  // reopening a port number closes it first
    p.device.clear();

    std::string path;
    int rc = resolveDevice(port, deviceName, &path);
    if (rc != 0) return rc;
    p.device = path;

    struct stat before {};
    std::string why;
    if (stat(path.c_str(), &before) == 0) {
        Kind kind = portKind(before, &why);
        if (kind != Kind::Serial)
            return setError(port, kind == Kind::NotSerial ? kComErrNotSerial : kComErrOpenFailed, path + " " + why);
    }
    int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        int err = errno;
        if (err == EACCES || err == EPERM) {
            reportPermission(port, path);
            return kComErrPermission;
        }
        if (err == ENOENT || err == ENXIO || err == ENODEV || err == ENOTDIR)
            return setError(port, kComErrNoDevice, path + ": " + std::strerror(err));
        if (err == EBUSY)
            return setError(port, kComErrBusy, path + " is in use by another program");
        return setError(port, kComErrOpenFailed, path + ": " + std::strerror(err));
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int err = errno;
        close(fd);
        if (err == EWOULDBLOCK)
            return setError(port, kComErrBusy, path + " is in use by another program or port");
        return setError(port, kComErrOpenFailed, path + ": lock failed: " + std::strerror(err));
    }
    struct stat after {};
    if (!isatty(fd) || fstat(fd, &after) != 0) {
        close(fd);
        return setError(port, kComErrOpenFailed, path + " is not a serial device");
    }
    Kind kind = portKind(after, &why);
    if (kind != Kind::Serial) {
        close(fd);
        return setError(port, kind == Kind::NotSerial ? kComErrNotSerial : kComErrOpenFailed, path + " " + why);
    }
    const bool pty = isPtySlave(fd);
    termios saved{};
    const bool restore = tcgetattr(fd, &saved) == 0;
    bool exclusive = false;
    if (!pty && ioctl(fd, TIOCEXCL) == 0) exclusive = true;
    rc = configure(fd, speed, parity, dataBits, stopBits);
    if (rc != 0) {
        if (restore) tcsetattr(fd, TCSANOW, &saved);
        if (exclusive) ioctl(fd, TIOCNXCL);
        close(fd);
        return setError(port, rc, path + ": the device refused the line settings");
    }
    tcflush(fd, TCIOFLUSH);
    p.fd = fd;
    p.pty = pty;
    p.restore = restore;
    p.saved = saved;
    p.exclusive = exclusive;
    p.timeout = kDefaultTimeout;
    p.detail.clear();
    return 0;
}
}  // namespace

int OpenComConfig(int port, const char* deviceName, long baudRate, int parity, int dataBits,
                  int stopBits, int inputQueueSize, int outputQueueSize) {
    const int r = openConfigured(port, deviceName, baudRate, parity, dataBits, stopBits);
    if (g_recording && validPort(port)) {
        ComCall c;
        c.kind = ComCall::Open;
        c.name = deviceName != nullptr ? deviceName : "";
        c.device = g_ports[port].device;
        c.baud = baudRate;
        c.parity = parity;
        c.dataBits = dataBits;
        c.stopBits = stopBits;
        c.inputQueue = inputQueueSize;
        c.outputQueue = outputQueueSize;
        c.result = r;
        g_calls[port].push_back(c);
    }
    return r;
}

int OpenCom(int port, const char* deviceName) {
    return OpenComConfig(port, deviceName, 9600, 0, 8, 1, 512, 512);
}

int CloseCom(int port) {
    if (!validPort(port)) return kComErrPortNumber;
    closeDevice(g_ports[port]);
    return 0;
}

namespace {
// SetComTime on a valid port number, without the test interface's record.
int setPortTimeout(Port& p, double timeoutSeconds) {
    if (p.backend == nullptr && p.fd < 0) return kComErrNotOpen;
    if (!(timeoutSeconds >= 0.0) || !std::isfinite(timeoutSeconds)) return kComErrBadParameter;
    p.timeout = timeoutSeconds;
    return 0;
}
}  // namespace

int SetComTime(int port, double timeoutSeconds) {
    if (!validPort(port)) return kComErrPortNumber;
    const int r = setPortTimeout(g_ports[port], timeoutSeconds);
    if (g_recording) {
        ComCall c;
        c.kind = ComCall::TimeOut;
        c.name = g_ports[port].device;
        c.device = g_ports[port].device;
        c.seconds = timeoutSeconds;
        c.result = r;
        g_calls[port].push_back(c);
    }
    return r;
}

int FlushInQ(int port) {
    if (!validPort(port)) return kComErrPortNumber;
    Port& p = g_ports[port];
    if (p.backend != nullptr) {
        p.backend->flushIn();
        return 0;
    }
    if (p.fd < 0) return kComErrNotOpen;
    tcflush(p.fd, TCIFLUSH);
    return 0;
}

int FlushOutQ(int port) {
    if (!validPort(port)) return kComErrPortNumber;
    Port& p = g_ports[port];
    if (p.backend != nullptr) {
        p.backend->flushOut();
        return 0;
    }
    if (p.fd < 0) return kComErrNotOpen;
    tcflush(p.fd, TCOFLUSH);
    return 0;
}

int ComWrt(int port, const void* buffer, int count) {
    if (!validPort(port)) return kComErrPortNumber;
    Port& p = g_ports[port];
    if (count < 0 || (buffer == nullptr && count > 0)) return kComErrBadParameter;
    if (p.backend != nullptr)
        return p.backend->write(static_cast<const unsigned char*>(buffer), count);
    if (p.fd < 0) return kComErrNotOpen;

    const auto* data = static_cast<const unsigned char*>(buffer);
    int done = 0;
    // The kernel queue normally takes the whole frame at once; a stalled line
    // gets at least a second (or the read time-out when longer).
    const double deadline = monotonicSeconds() + (p.timeout > 1.0 ? p.timeout : 1.0);
    while (done < count) {
        ssize_t n = write(p.fd, data + done, static_cast<size_t>(count - done));
        if (n > 0) {
            done += static_cast<int>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) {
            int err = errno;
            setError(port, err == EIO ? kComErrHangUp : kComErrWrite, p.device + ": write: " + std::strerror(err));
            return done > 0 ? done : (err == EIO ? kComErrHangUp : kComErrWrite);
        }
        double left = deadline - monotonicSeconds();
        if (left <= 0) break;
        pollfd pfd{p.fd, POLLOUT, 0};
        int pr = pollSlice(&pfd, left);
        if (pr < 0 && errno != EINTR) return done > 0 ? done : kComErrWrite;
        if (pr > 0 && (pfd.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0 && (pfd.revents & POLLOUT) == 0) {
            setError(port, kComErrHangUp, p.device + ": the line hung up");
            return done > 0 ? done : kComErrHangUp;
        }
    }
    return done;
}

int ComRd(int port, void* buffer, int count) {
    if (!validPort(port)) return kComErrPortNumber;
    Port& p = g_ports[port];
    if (count < 0 || (buffer == nullptr && count > 0)) return kComErrBadParameter;
    if (p.backend != nullptr)
        return p.backend->read(static_cast<unsigned char*>(buffer), count, p.timeout);
    if (p.fd < 0) return kComErrNotOpen;

    auto* data = static_cast<unsigned char*>(buffer);
    int got = 0;
    // The time-out covers the whole read, not the gap between bytes.
    const double deadline = monotonicSeconds() + p.timeout;
    while (got < count) {
        ssize_t n = read(p.fd, data + got, static_cast<size_t>(count - got));
        if (n > 0) {
            got += static_cast<int>(n);
            continue;
        }
        int err = n < 0 ? errno : 0;
        if (n < 0 && err == EINTR) continue;
        if (n == 0 || (err != EAGAIN && err != EWOULDBLOCK)) {
            // End of file or an error: the device went away or the peer hung up.
            // Bytes already received are returned; the next read reports it.
            int code = (n == 0 || err == EIO) ? kComErrHangUp : kComErrRead;
            setError(port, code,
                     p.device + (n == 0 ? ": the line hung up" : std::string(": read: ") + std::strerror(err)));
            return got > 0 ? got : code;
        }
        double left = deadline - monotonicSeconds();
        if (left <= 0) break;
        pollfd pfd{p.fd, POLLIN, 0};
        int pr = pollSlice(&pfd, left);
        if (pr < 0) {
            if (errno == EINTR) continue;
            setError(port, kComErrRead, p.device + ": poll: " + std::strerror(errno));
            return got > 0 ? got : kComErrRead;
        }
        if (pr > 0 && (pfd.revents & POLLIN) == 0 && (pfd.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
            int code = (pfd.revents & POLLHUP) != 0 ? kComErrHangUp : kComErrRead;
            setError(port, code, p.device + ": the line hung up");
            return got > 0 ? got : code;
        }
    }
    return got;
}

const char* ComErrorText(int error) {
    switch (error) {
        case 0: return "no error";
        case kComErrPortNumber: return "port number outside 1..256";
        case kComErrNotOpen: return "the port is not open";
        case kComErrUnknownName: return "the port name has no device in the port map (ports.map)";
        case kComErrNoDevice: return "the serial device does not exist (adapter unplugged?)";
        case kComErrPermission:
            if (!g_permissionText.empty()) return g_permissionText.c_str();
            return "no permission on the serial device: add the user to the 'dialout' group "
                   "(sudo usermod -aG dialout $USER) and log in again";
        case kComErrBusy: return "the serial device is in use by another program";
        case kComErrOpenFailed: return "the serial device could not be opened";
        case kComErrBadParameter: return "unsupported baud rate, parity, data or stop bits";
        case kComErrConfigFailed: return "the serial device refused the line settings";
        case kComErrWrite: return "write to the serial port failed";
        case kComErrRead: return "read from the serial port failed (device gone?)";
        case kComErrHangUp: return "the serial line hung up (device unplugged?)";
        case kComErrNotSerial:
            return "not a serial port: a terminal, console or pseudo-terminal master is never "
                   "used as the module's port";
        default: return "unknown serial port error";
    }
}

const char* ComLastErrorDetail(int port) {
    if (!validPort(port)) return "";
    return g_ports[port].detail.c_str();
}

const char* ComDevicePath(int port) {
    if (!validPort(port)) return "";
    return g_ports[port].device.c_str();
}

void ComInstallBackend(int port, ComBackend* backend) {
    if (!validPort(port)) return;
    Port& p = g_ports[port];
    closeDevice(p);
    p.backend = backend;
    p.timeout = kDefaultTimeout;
    p.detail.clear();
    if (backend == nullptr) p.device.clear();
}

void ComTest_Record(bool on) {
    g_recording = on;
    ComTest_ClearCalls();
}

std::vector<ComCall> ComTest_Calls(int port) {
    if (!validPort(port)) return {};
    return g_calls[port];
}

void ComTest_ClearCalls() {
    for (std::vector<ComCall>& calls : g_calls) calls.clear();
}
