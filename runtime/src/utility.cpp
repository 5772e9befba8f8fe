// Program launching, delays, folders and files.
//
// Programs are started with posix_spawn and an argument vector, never through
// a shell, and never waited for. The command lines that the programs use are
// mapped to this system (see LaunchExecutable in utility.h):
//
//   "Name.exe" / "Name"              -> <suite folder>/Name
//   "notepad.exe <path>"             -> $VISUAL, else $EDITOR, else xdg-open, + <path>
//   "notepad2.exe <path>"            -> the same
//   "c:\windows\explorer.exe <path>" -> xdg-open <path>
//   "<program> <rest>"               -> <program> (suite folder, then PATH), + <rest>
//
// Everything after the first blank is ONE argument, passed as it stands: a
// path with blanks, quotes, ';', '$' or '&' reaches the program unchanged.
// $VISUAL and $EDITOR may carry options ("code -w"); they are split at blanks.
//
// A program that a stop signal ends (endsignal.h) starts nothing once the
// signal is noted: the start is where it ends then.
//
// Each started program is reaped by a small thread that waits for that one
// process, so no zombie stays behind and waits on other children of the
// program are not disturbed.
#include "utility.h"

#include "busy.h"
#include "endsignal.h"
#include "endsignal_hold.h"

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <limits.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

double monotonicNow() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

void sleepSeconds(double seconds) {
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(seconds);
    ts.tv_nsec = static_cast<long>((seconds - static_cast<double>(ts.tv_sec)) * 1e9);
    if (ts.tv_nsec >= 1000000000L) ts.tv_nsec = 999999999L;
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

// The working folder when the program started (static initialisation runs
// before main, so later SetDir calls do not move it).
std::string startFolder() {
    char buffer[PATH_MAX];
    if (getcwd(buffer, sizeof buffer) != nullptr) return buffer;
    return "";
}
const std::string g_projectFolder = startFolder();

// Children whose reaper thread could not be started; reaped at the next launch.
constexpr std::size_t kMaxPending = 64;
std::mutex g_pendingMutex;
std::vector<pid_t> g_pending;

void reapPending() {
    std::lock_guard<std::mutex> lock(g_pendingMutex);
    for (std::size_t i = 0; i < g_pending.size();) {
        pid_t r = waitpid(g_pending[i], nullptr, WNOHANG);
        if (r == g_pending[i] || (r < 0 && errno == ECHILD)) {
            g_pending.erase(g_pending.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

// Programs started with a handle (LaunchExecutableEx): whether each has ended.
struct Watched {
    pid_t pid = 0;
    std::shared_ptr<std::atomic<bool>> ended;
};
std::mutex g_watchedMutex;
std::map<int, Watched> g_watched;
int g_nextHandle = 1;
constexpr std::size_t kMaxWatched = 64;

void watchChild(pid_t pid, std::shared_ptr<std::atomic<bool>> ended = nullptr) {
    try {
        std::thread([pid, ended] {
            while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
            if (ended) *ended = true;
        }).detach();
    } catch (const std::system_error&) {
        std::lock_guard<std::mutex> lock(g_pendingMutex);
        if (g_pending.size() < kMaxPending) g_pending.push_back(pid);
    }
}

bool iequals(const std::string& a, const char* b) {
    std::size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

std::string dropExe(const std::string& name) {
    if (name.size() > 4 && iequals(name.substr(name.size() - 4), ".exe")) return name.substr(0, name.size() - 4);
    return name;
}

bool isExecutableFile(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// A program name to an executable path: a name with '/' as it stands, else
// the suite folder, then each folder of PATH. "" when none is found.
std::string resolveProgram(const std::string& name, bool suiteFirst) {
    if (name.empty()) return "";
    if (name.find('/') != std::string::npos) return isExecutableFile(name) ? name : "";
    if (suiteFirst) {
        std::string sibling = SuiteFolder() + "/" + name;
        if (isExecutableFile(sibling)) return sibling;
    }
    const char* path = std::getenv("PATH");
    std::string dirs = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        if (dir.empty()) dir = ".";
        std::string candidate = dir + "/" + name;
        if (isExecutableFile(candidate)) return candidate;
        start = end + 1;
    }
    return "";
}

std::vector<std::string> splitBlanks(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (c == ' ' || c == '\t') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word.push_back(c);
        }
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

// The desktop's text editor: $VISUAL, $EDITOR (split at blanks) or xdg-open.
std::vector<std::string> editorCommand() {
    for (const char* var : {"VISUAL", "EDITOR"}) {
        const char* value = std::getenv(var);
        if (value != nullptr) {
            std::vector<std::string> words = splitBlanks(value);
            if (!words.empty()) return words;
        }
    }
    return {"xdg-open"};
}

// Starts argv[0] (already a path) with argv. 0 or negative. With "ended",
// the flag is set once the program has ended.
int spawn(const std::string& program, const std::vector<std::string>& argv,
          std::shared_ptr<std::atomic<bool>> ended = nullptr, pid_t* started = nullptr) {
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    posix_spawnattr_t attr;
    if (posix_spawnattr_init(&attr) != 0) return -3;
    // The child starts with nothing blocked and with the default handling of
    // the signals this program may have changed for itself. SIGTERM, SIGINT
    // and SIGHUP are not among them: the program catches them (the start
    // puts a caught signal back to its default) or was started to ignore
    // them, and a program started under nohup starts the next one under
    // nohup too.
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGCHLD);
    sigaddset(&defaults, SIGQUIT);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    // A program that a stop signal ends starts nothing more: a signal noted
    // before this point ends it here (endsignal.h), and one that comes from
    // here on waits until the child exists.
    sigset_t held;
    kui::HoldEndSignals(&held);
    if (EndSignalPending() != 0) {
        kui::ReleaseEndSignals(&held);
        posix_spawnattr_destroy(&attr);
        EndIfSignalled();
        return -3;  // the end is already under way
    }
    pid_t pid = 0;
    int rc = posix_spawn(&pid, program.c_str(), nullptr, &attr, args.data(), environ);
    kui::ReleaseEndSignals(&held);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) return -3;
    if (started) *started = pid;
    watchChild(pid, std::move(ended));
    return 0;
}

int launchLine(const char* commandLine, std::shared_ptr<std::atomic<bool>> ended, pid_t* started);

}  // namespace

int LaunchProgram(const std::vector<std::string>& argv) {
    reapPending();
    if (argv.empty() || argv[0].empty()) return -1;
    std::string program = resolveProgram(argv[0], true);
    if (program.empty()) return -1;
    return spawn(program, argv);
}

int LaunchExecutable(const char* commandLine) { return launchLine(commandLine, nullptr, nullptr); }

int LaunchExecutableEx(const char* commandLine, int* handle) {
    if (handle != nullptr) *handle = 0;
    {
        std::lock_guard<std::mutex> lock(g_watchedMutex);
        if (g_watched.size() >= kMaxWatched) return -4;
    }
    auto ended = std::make_shared<std::atomic<bool>>(false);
    pid_t pid = 0;
    int r = launchLine(commandLine, ended, &pid);
    if (r != 0) return r;
    std::lock_guard<std::mutex> lock(g_watchedMutex);
    int h = g_nextHandle++;
    g_watched[h] = Watched{pid, ended};
    if (handle != nullptr) *handle = h;
    return 0;
}

int ExecutableHasTerminated(int handle) {
    std::lock_guard<std::mutex> lock(g_watchedMutex);
    auto it = g_watched.find(handle);
    if (it == g_watched.end()) return -1;
    if (*it->second.ended) return 1;
    // Without its watching thread the child is looked at here.
    {
        std::lock_guard<std::mutex> pending(g_pendingMutex);
        auto p = std::find(g_pending.begin(), g_pending.end(), it->second.pid);
        if (p != g_pending.end()) {
            pid_t r = waitpid(it->second.pid, nullptr, WNOHANG);
            if (r == it->second.pid || (r < 0 && errno == ECHILD)) {
                g_pending.erase(p);
                *it->second.ended = true;
            }
        }
    }
    return *it->second.ended ? 1 : 0;
}

int RetireExecutableHandle(int handle) {
    std::lock_guard<std::mutex> lock(g_watchedMutex);
    return g_watched.erase(handle) == 1 ? 0 : -1;
}

bool WaitForExecutable(int handle, double seconds) {
    const double end = monotonicNow() + (seconds > 0 && std::isfinite(seconds) ? seconds : 0);
    for (;;) {
        int t = ExecutableHasTerminated(handle);
        if (t != 0) return t == 1;
        double left = end - monotonicNow();
        if (left <= 0) return false;
        Delay(left < 0.01 ? left : 0.01);
    }
}

namespace {
int launchLine(const char* commandLine, std::shared_ptr<std::atomic<bool>> ended, pid_t* started) {
    reapPending();
    if (commandLine == nullptr) return -1;
    std::string line = commandLine;
    // Leading and trailing blanks are not part of the command.
    std::size_t b = line.find_first_not_of(" \t");
    if (b == std::string::npos) return -1;
    std::size_t e = line.find_last_not_of(" \t\r\n");
    line = line.substr(b, e - b + 1);

    std::size_t gap = line.find(' ');
    std::string first = gap == std::string::npos ? line : line.substr(0, gap);
    std::string rest = gap == std::string::npos ? "" : line.substr(gap + 1);

    std::vector<std::string> argv;
    if (iequals(first, "notepad.exe") || iequals(first, "notepad2.exe")) {
        argv = editorCommand();
        if (!rest.empty()) argv.push_back(rest);
        std::string program = resolveProgram(argv[0], false);
        if (program.empty()) return -1;
        return spawn(program, argv, ended, started);
    }
    if (iequals(first, "c:\\windows\\explorer.exe")) {
        argv = {"xdg-open"};
        if (!rest.empty()) argv.push_back(rest);
        std::string program = resolveProgram(argv[0], false);
        if (program.empty()) return -1;
        return spawn(program, argv, ended, started);
    }
    argv.push_back(dropExe(first));
    if (!rest.empty()) argv.push_back(rest);
    std::string program = resolveProgram(argv[0], true);
    if (program.empty()) return -1;
    return spawn(program, argv, std::move(ended), started);
}
}  // namespace


// Sleeps in short slices so that the panels stay drawn meanwhile.
void Delay(double seconds) {
    if (!(seconds > 0.0) || !std::isfinite(seconds)) return;
    if (seconds > 1e9) seconds = 1e9;  // keeps the conversion to time_t defined
    const double end = monotonicNow() + seconds;
    for (double left = seconds; left > 0; left = end - monotonicNow()) {
        sleepSeconds(left < kBusySliceSeconds ? left : kBusySliceSeconds);
        KeepPanelsDrawn();
    }
}

namespace {
int fileError(int err) {
    switch (err) {
        case ENOENT:
        case ENOTDIR: return kFileErrNotFound;
        case EEXIST: return kFileErrExists;
        case EACCES:
        case EPERM:
        case EROFS: return kFileErrAccess;
        case ENAMETOOLONG: return kFileErrTooLong;
        default: return kFileErrIO;
    }
}
}  // namespace

int SetDir(const char* path) {
    if (path == nullptr || path[0] == '\0') return kFileErrNotFound;
    return chdir(path) == 0 ? 0 : fileError(errno);
}

int GetDir(char* buffer, std::size_t size) {
    if (buffer == nullptr || size == 0) return kFileErrTooLong;
    if (getcwd(buffer, size) != nullptr) return 0;
    int err = errno;
    buffer[0] = '\0';
    return err == ERANGE ? kFileErrTooLong : fileError(err);
}

int MakeDir(const char* path) {
    if (path == nullptr || path[0] == '\0') return kFileErrNotFound;
    return mkdir(path, 0777) == 0 ? 0 : fileError(errno);
}

int GetFullPathFromProject(const char* fileName, char* buffer, std::size_t size) {
    if (buffer == nullptr || size == 0) return kFileErrTooLong;
    buffer[0] = '\0';
    if (fileName == nullptr) return kFileErrNotFound;
    std::string full;
    if (fileName[0] == '/') {
        full = fileName;
    } else {
        std::string folder = g_projectFolder;
        if (folder.empty()) {
            char cwd[PATH_MAX];
            if (getcwd(cwd, sizeof cwd) == nullptr) return fileError(errno);
            folder = cwd;
        }
        full = folder == "/" ? "/" + std::string(fileName) : folder + "/" + fileName;
    }
    if (full.size() + 1 > size) return kFileErrTooLong;
    std::memcpy(buffer, full.c_str(), full.size() + 1);
    return 0;
}

int CVI_DeleteFile(const char* path) {
    if (path == nullptr || path[0] == '\0') return kFileErrNotFound;
    struct stat st {};
    if (lstat(path, &st) != 0) return fileError(errno);
    if (S_ISDIR(st.st_mode)) return kFileErrAccess;  // only files are deleted
    return unlink(path) == 0 ? 0 : fileError(errno);
}

bool FileExists(const char* path) {
    if (path == nullptr || path[0] == '\0') return false;
    struct stat st {};
    return stat(path, &st) == 0;
}

std::string SuiteFolder() {
    const char* over = std::getenv("KELMORA_SUITE_DIR");
    if (over != nullptr && over[0] != '\0') return over;
    char buffer[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return ".";
    buffer[n] = '\0';
    std::string exe = buffer;
    std::size_t slash = exe.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return exe.substr(0, slash);
}
