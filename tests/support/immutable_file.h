// A file that even root cannot write while it lives: the immutable flag of
// the file system, cleared again at the end. Set is false where the file
// system or the account cannot do it (then a test leaves that case out).
#pragma once
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace testsupport {

class ImmutableFile {
public:
    ImmutableFile() = default;
    ImmutableFile(const ImmutableFile&) = delete;
    ImmutableFile& operator=(const ImmutableFile&) = delete;

    bool Set(const char* path) {
        const int fd = open(path, O_RDONLY | O_CLOEXEC);
        if (fd < 0) return false;
        int flags = 0;
        if (ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags |= FS_IMMUTABLE_FL;
            if (ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0) {
                fd_ = fd;
                return !Writable(path);
            }
        }
        close(fd);
        return false;
    }
    ~ImmutableFile() {
        if (fd_ < 0) return;
        int flags = 0;
        if (ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
            flags &= ~FS_IMMUTABLE_FL;
            ioctl(fd_, FS_IOC_SETFLAGS, &flags);
        }
        close(fd_);
    }

private:
    static bool Writable(const char* path) {
        const int fd = open(path, O_WRONLY | O_APPEND | O_CLOEXEC);
        if (fd >= 0) close(fd);
        return fd >= 0;
    }
    int fd_ = -1;
};

}  // namespace testsupport
