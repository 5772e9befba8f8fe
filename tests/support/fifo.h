// A FIFO in place of a file a program opens, and a watchdog for the calls
// that must not wait on it.
#pragma once
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace testsupport {

// Ends the test process (SIGALRM) when a call that must not block has not
// returned within the bound: a program that waits on a FIFO fails its test
// quickly instead of holding the test run until the runner's time-out.
struct OpenWatchdog {
    explicit OpenWatchdog(unsigned seconds) { ::alarm(seconds); }
    ~OpenWatchdog() { ::alarm(0); }
    OpenWatchdog(const OpenWatchdog&) = delete;
    OpenWatchdog& operator=(const OpenWatchdog&) = delete;
};
// The bound of a watchdog around a whole start-up, with its read of the
// module: on a busy machine that read alone takes tens of seconds, while a
// program that waits on a FIFO never returns, so a generous bound tells the
// two apart all the same.
inline constexpr unsigned kStartUpWatchdogSeconds = 120;

// A FIFO under a file's name. With a reader already there a plain open for
// writing takes the FIFO at once; without one it waits for ever.
class FifoInPlace {
public:
    FifoInPlace(const std::string& path, bool withReader) : path_(path) {
        made_ = ::mkfifo(path.c_str(), 0600) == 0;
        if (made_ && withReader) fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
        made_ = made_ && (!withReader || fd_ >= 0);
    }
    ~FifoInPlace() {
        if (fd_ >= 0) ::close(fd_);
        ::unlink(path_.c_str());
    }
    FifoInPlace(const FifoInPlace&) = delete;
    FifoInPlace& operator=(const FifoInPlace&) = delete;

    bool made() const { return made_; }
    // Still a FIFO (nothing replaced or removed it).
    bool stillThere() const {
        struct stat st {};
        return ::lstat(path_.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
    }

private:
    std::string path_;
    int fd_ = -1;
    bool made_ = false;
};

inline bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace testsupport
