/*
 * Shared helpers for the end-to-end tests: whole-file reads and writes, polling waits, and a
 * fork/exec launcher. SimProcess starts a simulator on two pipes, takes the device path from its
 * first output line, then trades one-line commands for answers that end at an "end" line. Chain
 * walks /proc for this process's direct children, reaps those that ended and records their exit
 * status. Transcript re-reads a tab-separated log file on each query and matches lines by program
 * name, record head, or escaped popup title and text.
 */
#include "chain.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace e2e {

// A missing or unreadable file yields an empty string, so callers cannot tell it from an empty
// file.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

// Polls every 20 ms and checks once more after the deadline, so a zero timeout still evaluates the
// condition once.
bool WaitUntil(const std::function<bool()>& cond, double seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (cond()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return cond();
}

pid_t Spawn(const std::vector<std::string>& argv, const std::string& cwd, const std::vector<std::string>& env,
            int stdinFd, int stdoutFd) {
    if (argv.empty()) return -1;
    // Everything the child needs is built before fork.
    std::vector<char*> args, envp;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    // Taken before fork so the child can tell whether its parent has already gone.
    const pid_t parent = ::getpid();
    pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent) _exit(126);
        // Any setup failure in the child exits with 126; a failed execve exits with 127. execve
        // does not search PATH, so argv[0] must be a path.
        if (stdinFd >= 0 && ::dup2(stdinFd, STDIN_FILENO) < 0) _exit(126);
        if (stdoutFd >= 0 && ::dup2(stdoutFd, STDOUT_FILENO) < 0) _exit(126);
        if (::chdir(cwd.c_str()) != 0) _exit(126);
        ::execve(args[0], args.data(), envp.data());
        _exit(127);
    }
    return pid;
}

// ---- SimProcess

SimProcess::~SimProcess() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    if (in_ >= 0) ::close(in_);
    if (out_ >= 0) ::close(out_);
}

bool SimProcess::Start(const std::string& program, const std::vector<std::string>& args, const std::string& cwd,
                       std::string* error) {
    int toSim[2], fromSim[2];
    // O_CLOEXEC keeps the parent's pipe ends out of the exec'd child; dup2 in Spawn gives the
    // child its own copies without the flag.
    if (::pipe2(toSim, O_CLOEXEC) != 0) return false;
    if (::pipe2(fromSim, O_CLOEXEC) != 0) {
        ::close(toSim[0]);
        ::close(toSim[1]);
        return false;
    }
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.push_back(*e);
    pid_ = Spawn(argv, cwd, env, toSim[0], fromSim[1]);
    ::close(toSim[0]);
    ::close(fromSim[1]);
    in_ = toSim[1];
    out_ = fromSim[0];
    // On failure pid_ stays set, so the destructor still terminates and reaps a child that was
    // started.
    if (pid_ < 0) {
        *error = "cannot start " + program;
        return false;
    }
    // The first line must be an absolute device path and must arrive within 60 seconds.
    if (!ReadLine(&device_, 60) || device_.empty() || device_[0] != '/') {
        *error = "the simulator printed no device (\"" + device_ + "\")";
        return false;
    }
    return true;
}

// Bytes after the first newline stay in buf_ for the next call. A timeout leaves a partial line in
// the buffer and returns false.
bool SimProcess::ReadLine(std::string* line, double seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (true) {
        size_t nl = buf_.find('\n');
        if (nl != std::string::npos) {
            *line = buf_.substr(0, nl);
            buf_.erase(0, nl + 1);
            return true;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0 || out_ < 0) return false;
        pollfd p{out_, POLLIN, 0};
        // Waits at most one second per turn, so the deadline is rechecked at least once a second.
        int r = ::poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 1000)));
        if (r < 0 && errno != EINTR) return false;
        if (r <= 0) continue;
        char tmp[4096];
        ssize_t n = ::read(out_, tmp, sizeof tmp);
        if (n == 0) return false;
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            return false;
        }
        buf_.append(tmp, static_cast<size_t>(n));
    }
}

// ok may be null. A failed write, end of file or a 60-second gap before "end" returns an empty
// string with ok false.
std::string SimProcess::Command(const std::string& line, bool* ok) {
    if (ok) *ok = false;
    std::string cmd = line + "\n";
    if (in_ < 0 || ::write(in_, cmd.data(), cmd.size()) != static_cast<ssize_t>(cmd.size())) return "";
    std::string answer, l;
    while (ReadLine(&l, 60)) {
        if (l == "end") {
            if (ok) *ok = true;
            return answer;
        }
        answer += l + "\n";
    }
    return "";
}

long SimProcess::Holding(int reg) {
    bool ok = false;
    std::string a = Command("hr " + std::to_string(reg), &ok);
    unsigned value = 0;
    int r = -1;
    // The answer must name the same register; "hr 29" answered by "HR 29 5" gives 5. Any mismatch
    // gives -1.
    if (!ok || std::sscanf(a.c_str(), "HR %d %u", &r, &value) != 2 || r != reg) return -1;
    return static_cast<long>(value);
}

std::string SimProcess::State(const std::string& key) {
    std::istringstream in(Command("state"));
    std::string l;
    while (std::getline(in, l))
        if (l.compare(0, key.size() + 1, key + " ") == 0) return l.substr(key.size() + 1);
    return "";
}

std::string SimProcess::Stop() {
    if (pid_ <= 0) return "";
    std::string cmd = "quit\n";
    std::string all;
    // Output is collected up to the "=== end" line; after that the process gets 60 seconds to exit
    // before SIGKILL.
    if (::write(in_, cmd.data(), cmd.size()) == static_cast<ssize_t>(cmd.size())) {
        std::string l;
        while (ReadLine(&l, 60)) {
            all += l + "\n";
            if (l == "=== end") break;
        }
    }
    int status = 0;
    if (!WaitUntil([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; }, 60)) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
    }
    pid_ = -1;
    // Ready for another Start.
    ::close(in_);
    ::close(out_);
    in_ = out_ = -1;
    buf_.clear();
    return all;
}

// ---- Chain

namespace {

// The parent pid and name of a process, from /proc.
bool ProcInfo(pid_t pid, pid_t* ppid, std::string* name) {
    std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
    // The name in parentheses may contain spaces or ')', so the last ')' ends it; the state letter
    // and the parent pid follow it.
    size_t open = stat.find('('), close = stat.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open) return false;
    if (name) *name = stat.substr(open + 1, close - open - 1);
    char state = 0;
    int pp = 0;
    if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &pp) != 2) return false;
    *ppid = pp;
    return true;
}

std::vector<pid_t> Children() {
    std::vector<pid_t> out;
    const pid_t me = ::getpid();
    std::error_code ec;
    for (const auto& e : fs::directory_iterator("/proc", ec)) {
        const std::string n = e.path().filename().string();
        // Only entries with all-digit names are processes; the rest of /proc is skipped.
        if (n.empty() || !std::all_of(n.begin(), n.end(), ::isdigit)) continue;
        pid_t pid = static_cast<pid_t>(std::atoi(n.c_str()));
        pid_t ppid = 0;
        if (ProcInfo(pid, &ppid, nullptr) && ppid == me) out.push_back(pid);
    }
    return out;
}

}  // namespace

std::vector<pid_t> Chain::Running() {
    // A program that ends hands its children to us before we can reap it, so
    // a scan that reaped nothing has seen every program of the chain; after a
    // scan that reaped one, scan again.
    while (true) {
        std::vector<pid_t> running;
        bool reaped = false;
        for (pid_t pid : Children()) {
            // Pids in ignored_ are neither reported nor reaped.
            if (std::find(ignored_.begin(), ignored_.end(), pid) != ignored_.end()) continue;
            std::string name;
            pid_t ppid = 0;
            ProcInfo(pid, &ppid, &name);
            std::string comm = ReadFile("/proc/" + std::to_string(pid) + "/comm");
            if (!comm.empty() && comm.back() == '\n') comm.pop_back();
            // The name from comm takes precedence over the one from stat when comm can be read.
            if (!comm.empty()) name = comm;
            int status = 0;
            // WNOHANG reaps a program that has ended without blocking on the ones still running;
            // each reaped program is recorded once in exits_.
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                exits_.push_back({pid, name, status});
                reaped = true;
            } else {
                running.push_back(pid);
            }
        }
        if (!reaped) return running;
    }
}

bool Chain::WaitEnd(double seconds) {
    return WaitUntil([&] { return Running().empty(); }, seconds);
}

void Chain::KillAll() {
    // SIGTERM first, then SIGKILL for whatever is still running after 20 seconds.
    for (pid_t pid : Running()) ::kill(pid, SIGTERM);
    if (!WaitUntil([&] { return Running().empty(); }, 20))
        for (pid_t pid : Running()) ::kill(pid, SIGKILL);
    WaitUntil([&] { return Running().empty(); }, 20);
}

std::string Chain::Describe() const {
    std::string s;
    for (const ProgramExit& e : exits_) {
        s += e.name + " (" + std::to_string(e.pid) + "): ";
        // A status that is neither an exit nor a signal leaves the text after the colon empty.
        if (WIFEXITED(e.status))
            s += "exit " + std::to_string(WEXITSTATUS(e.status));
        else if (WIFSIGNALED(e.status))
            s += "signal " + std::to_string(WTERMSIG(e.status));
        s += "\n";
    }
    return s;
}

// ---- Transcript

std::vector<std::string> Transcript::Lines() const {
    std::vector<std::string> out;
    // The file is read again on each call, so lines appended since the last call are seen.
    std::istringstream in(ReadFile(path_));
    std::string l;
    while (std::getline(in, l)) out.push_back(l);
    return out;
}

int Transcript::Count(const std::string& program, const std::string& head) const {
    const std::string want = program + "\t" + head;
    int n = 0;
    // This is a prefix match on "program<TAB>head", so a head also matches longer heads that begin
    // with it.
    for (const std::string& l : Lines())
        if (l.compare(0, want.size(), want) == 0) ++n;
    return n;
}

bool Transcript::HasPopup(const std::string& program, const std::string& title, const std::string& text) const {
    // Title and text are escaped the same way the log writes them, and the whole line must match
    // exactly.
    const std::string want = program + "\tpopup\t" + Escaped(title) + "\t" + Escaped(text);
    for (const std::string& l : Lines())
        if (l == want) return true;
    return false;
}

bool Transcript::Failed() const {
    for (const std::string& l : Lines()) {
        size_t tab = l.find('\t');
        // A line counts as failed when its second field starts with "FAIL", whatever program wrote
        // it.
        if (tab != std::string::npos && l.compare(tab + 1, 4, "FAIL") == 0) return true;
    }
    return false;
}

// Newline, tab and backslash become two-character escapes, and other control bytes become \xHH;
// "a\tb" becomes a, backslash, t, b, so the record stays on one line and its tabs stay field
// separators.
std::string Escaped(const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
        if (c == '\n') out += "\\n";
        else if (c == '\t') out += "\\t";
        else if (c == '\\') out += "\\\\";
        else if (c < 0x20 || c == 0x7F) {
            char b[8];
            std::snprintf(b, sizeof b, "\\x%02X", c);
            out += b;
        } else out.push_back(static_cast<char>(c));
    }
    return out;
}

}  // namespace e2e
