// Data files opened without blocking, regular files only, read up to a bound
// (see datafile.h).
#include "datafile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A read stream over a descriptor that ends at a byte position.
struct Bounded {
    int fd = -1;
    long long limit = 0;
    long long position = 0;
};

ssize_t boundedRead(void* cookie, char* buffer, size_t size) {
    auto* b = static_cast<Bounded*>(cookie);
    if (b->position >= b->limit) return 0;
    const long long room = b->limit - b->position;
    if (static_cast<long long>(size) > room) size = static_cast<size_t>(room);
    for (;;) {
        const ssize_t n = ::read(b->fd, buffer, size);
        if (n < 0 && errno == EINTR) continue;
        if (n > 0) b->position += n;
        return n;
    }
}

int boundedSeek(void* cookie, off64_t* offset, int whence) {
    auto* b = static_cast<Bounded*>(cookie);
    const off_t at = ::lseek(b->fd, static_cast<off_t>(*offset), whence);
    if (at < 0) return -1;
    b->position = at;
    *offset = at;
    return 0;
}

int boundedClose(void* cookie) {
    auto* b = static_cast<Bounded*>(cookie);
    const int r = ::close(b->fd);
    delete b;
    return r;
}

struct Mode {
    int flags = 0;
    bool truncate = false;
    bool readOnly = false;
};

bool parseMode(const char* mode, Mode* m) {
    if (mode == nullptr) return false;
    const bool plus = std::strchr(mode, '+') != nullptr;
    switch (mode[0]) {
    case 'r':
        m->flags = plus ? O_RDWR : O_RDONLY;
        m->readOnly = !plus;
        return true;
    case 'w':
        m->flags = (plus ? O_RDWR : O_WRONLY) | O_CREAT;
        m->truncate = true;
        return true;
    case 'a':
        m->flags = (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
        return true;
    default:
        return false;
    }
}

// Opens a file for writing (or creating) without going through a symbolic
// link: the last component is never followed (O_NOFOLLOW), and in a relative
// path neither is a folder on the way ("info/this.txt" with "info" a link to
// another folder). The folders of an absolute path are taken as they are: the
// working folder itself may well be reached through a link. A link in either
// place fails with ELOOP, and nothing is created, emptied or written.
int openForWriting(const char* path, int flags) {
    flags |= O_NOFOLLOW;
    if (path[0] == '/') return ::open(path, flags, 0666);
    const std::string p = path;
    int folder = AT_FDCWD;
    auto release = [&folder] {
        if (folder != AT_FDCWD) ::close(folder);
    };
    std::size_t start = 0;
    for (std::size_t slash = p.find('/'); slash != std::string::npos; slash = p.find('/', start)) {
        const std::string part = p.substr(start, slash - start);
        start = slash + 1;
        if (part.empty() || part == ".") continue;
        const int next = ::openat(folder, part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0) {
            int e = errno;
            struct stat st {};
            // A link on the way is refused as one at the end is.
            if (e == ENOTDIR && ::fstatat(folder, part.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                S_ISLNK(st.st_mode))
                e = ELOOP;
            release();
            errno = e;
            return -1;
        }
        release();
        folder = next;
    }
    const std::string last = p.substr(start);
    const int fd = ::openat(folder, last.empty() ? "." : last.c_str(), flags, 0666);
    const int e = errno;
    release();
    errno = e;
    return fd;
}

}  // namespace

FILE* DataFileOpen(const char* path, const char* mode, long long maxBytes, DataFileOver over) {
    Mode m;
    if (path == nullptr || path[0] == '\0' || !parseMode(mode, &m)) {
        errno = EINVAL;
        return nullptr;
    }
    const int flags = m.flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    // Reading may go through a link to a regular file; writing never does.
    const int fd = m.readOnly ? ::open(path, flags) : openForWriting(path, flags);
    if (fd < 0) return nullptr;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return nullptr;
    }
    if (m.readOnly && over == DataFileOver::Refuse && st.st_size > maxBytes) {
        ::close(fd);
        errno = EFBIG;
        return nullptr;
    }
    if (m.truncate && ::ftruncate(fd, 0) != 0) {
        const int e = errno;
        ::close(fd);
        errno = e;
        return nullptr;
    }
    if (!m.readOnly) {
        FILE* f = ::fdopen(fd, mode);
        if (f == nullptr) {
            const int e = errno;
            ::close(fd);
            errno = e;
        }
        return f;
    }
    auto* b = new Bounded{fd, maxBytes < 0 ? 0 : maxBytes, 0};
    cookie_io_functions_t io{boundedRead, nullptr, boundedSeek, boundedClose};
    FILE* f = ::fopencookie(b, "r", io);
    if (f == nullptr) {
        const int e = errno;
        ::close(fd);
        delete b;
        errno = e;
    }
    return f;
}

bool DataFileRead(const std::string& path, std::string* out, long long maxBytes) {
    out->clear();
    FILE* f = DataFileOpen(path.c_str(), "rb", maxBytes, DataFileOver::Refuse);
    if (f == nullptr) return false;
    char buffer[65536];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out->append(buffer, n);
    const bool ok = std::ferror(f) == 0;
    std::fclose(f);
    if (!ok) out->clear();
    return ok;
}

const char* DataFileFailureText(int err) {
    switch (err) {
    case EINVAL:  // refused: not a regular file
    case ENXIO:   // a FIFO without a reader opened for writing, a device without its hardware
    case EISDIR:  // a folder opened for writing
        return "not a regular file";
    case EFBIG:
        return "larger than its bound";
    case ELOOP:  // a link where a file is written (or a loop of links)
        return "a symbolic link";
    default:
        return std::strerror(err);
    }
}

namespace {

// The permissions a file created now gets: 0666 less the umask, read where
// the kernel shows it (setting the umask to read it back would change it for
// every thread for a moment). 0644 when it cannot be read.
mode_t newFileMode() {
    std::string status;
    if (DataFileRead("/proc/self/status", &status, 1 << 16)) {
        const std::size_t at = status.find("\nUmask:");
        if (at != std::string::npos) {
            const char* digits = status.c_str() + at + 7;
            char* end = nullptr;
            const long mask = std::strtol(digits, &end, 8);
            if (end != digits && mask >= 0 && mask <= 0777) return 0666 & ~static_cast<mode_t>(mask);
        }
    }
    return 0644;
}

}  // namespace

bool DataFileReplace(const std::string& path, const std::string& bytes) {
    struct stat here {};
    if (path.empty()) {
        errno = EINVAL;
        return false;
    }
    if (::lstat(path.c_str(), &here) == 0 && S_ISLNK(here.st_mode)) {
        errno = ELOOP;
        return false;
    }
    // The old file's permissions, whatever the umask says; with none, those
    // of any file created now.
    const mode_t mode = ::stat(path.c_str(), &here) == 0 ? (here.st_mode & 0777) : newFileMode();
    // The new file beside it, under the name with ".tmp" added (left over
    // from a run that stopped half-way, it is written anew): opened as any
    // file written here, so never through a link nor into a FIFO or a device.
    const std::string tmp = path + ".tmp";
    FILE* f = DataFileOpen(tmp.c_str(), "wb");
    if (f == nullptr) return false;
    bool ok = ::fchmod(::fileno(f), mode) == 0 &&
              std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() && std::fflush(f) == 0 &&
              ::fsync(::fileno(f)) == 0;
    if (std::fclose(f) != 0) ok = false;
    if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
        const int e = errno;
        std::remove(tmp.c_str());
        errno = e;
        return false;
    }
    return true;
}

bool DataFileIsRegular(const char* path) {
    struct stat st {};
    return path != nullptr && ::stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

std::size_t DataFileReadWord(FILE* f, char* out, std::size_t size) {
    if (out != nullptr && size > 0) out[0] = '\0';
    if (f == nullptr) return 0;
    auto blank = [](int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    int c = std::getc(f);
    while (c != EOF && blank(c)) c = std::getc(f);
    std::size_t length = 0;
    while (c != EOF && c != '\0' && !blank(c)) {
        if (out != nullptr && length + 1 < size) {
            out[length] = static_cast<char>(c);
            out[length + 1] = '\0';
        }
        ++length;
        c = std::getc(f);
    }
    // The separator belongs to the next read, as with "%s".
    if (c != EOF && c != '\0') std::ungetc(c, f);
    return length;
}
