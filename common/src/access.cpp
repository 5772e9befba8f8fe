// The access level from the key file.
#include "access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The level that the file's content names, or 0.
int levelOf(const char* content, std::size_t length) {
    std::size_t begin = 0;
    while (begin < length && isBlank(content[begin])) ++begin;
    std::size_t end = length;
    while (end > begin && isBlank(content[end - 1])) --end;
    static const char kKey[] = "level=";
    const std::size_t keyLength = sizeof kKey - 1;
    if (end - begin != keyLength + 1) return 0;
    if (std::memcmp(content + begin, kKey, keyLength) != 0) return 0;
    const char digit = content[begin + keyLength];
    if (digit < '0' || digit > '0' + ACCESS_LEVEL_MAX) return 0;
    return digit - '0';
}

}  // namespace

int _fn_Key_check_Lock_1() {
    // Non-blocking, so that a key "file" that is a pipe cannot hang the start.
    const int fd = open(ACCESS_KEY_FILE, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return 0;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return 0;
    }
    // The valid content is a few bytes; a longer file is not a key file.
    char content[64];
    std::size_t length = 0;
    while (length < sizeof content) {
        const ssize_t n = read(fd, content + length, sizeof content - length);
        if (n <= 0) break;
        length += static_cast<std::size_t>(n);
    }
    close(fd);
    if (length == sizeof content) return 0;
    return levelOf(content, length);
}
