// Small helpers of the serial-port and utility tests: a temporary folder,
// environment and working-folder guards, pseudo-terminal pairs, polling.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include <fcntl.h>
#include <ftw.h>
#include <pty.h>
#include <unistd.h>

namespace testsupport {

// A fresh folder under /tmp, removed with its content at the end.
class TempDir {
public:
    TempDir() {
        char pattern[] = "/tmp/kelmora_serial_XXXXXX";
        const char* p = mkdtemp(pattern);
        if (p != nullptr) path_ = p;
    }
    ~TempDir() {
        if (!path_.empty())
            nftw(path_.c_str(), [](const char* f, const struct stat*, int, FTW*) { return remove(f); }, 16,
                 FTW_DEPTH | FTW_PHYS);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Sets (or with nullptr removes) an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_.c_str(), old_->c_str(), 1);
        else
            unsetenv(name_.c_str());
    }

private:
    std::string name_;
    std::optional<std::string> old_;
};

// Changes the working folder for one scope.
class ScopedCwd {
public:
    explicit ScopedCwd(const std::string& dir) {
        char buffer[4096];
        if (getcwd(buffer, sizeof buffer) != nullptr) old_ = buffer;
        EXPECT_EQ(chdir(dir.c_str()), 0);
    }
    ~ScopedCwd() {
        if (!old_.empty() && chdir(old_.c_str()) != 0) std::abort();
    }

private:
    std::string old_;
};

// A pseudo-terminal: the test plays the peer on the master side. The slave
// stays open here as a simulator keeps it, so the port may close and reopen.
struct Pty {
    int master = -1;
    int slave = -1;
    std::string slaveName;
    Pty() {
        char name[256] = {};
        if (openpty(&master, &slave, name, nullptr, nullptr) == 0) {
            slaveName = name;
            fcntl(master, F_SETFD, FD_CLOEXEC);
            fcntl(slave, F_SETFD, FD_CLOEXEC);
        }
    }
    ~Pty() {
        if (master >= 0) close(master);
        if (slave >= 0) close(slave);
    }
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;
    void closeMaster() {
        close(master);
        master = -1;
    }
};

// Polls cond every 10 ms until it holds or the generous limit runs out.
inline bool waitFor(const std::function<bool()>& cond, double seconds = 30.0) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (cond()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return cond();
}

inline void writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline bool exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

}  // namespace testsupport
