// A raw serial client on the slave side of a simulator's pty: sets the speed
// and exchanges bytes, without the suite's serial layer or Modbus master.
#pragma once
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "sim.h"

// Owns one file descriptor on a pty slave. Copying is deleted so that two objects never close the
// same descriptor.
class RawLine {
public:
    RawLine() = default;
    RawLine(const RawLine&) = delete;
    RawLine& operator=(const RawLine&) = delete;
    ~RawLine() { close(); }

    bool open(const std::string& device, long baud) {
        close();
        // O_NOCTTY keeps the pty from becoming the test's controlling terminal.
        fd_ = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (fd_ < 0) return false;
        return setBaud(baud);
    }
    bool setBaud(long baud) {
        termios t{};
        if (tcgetattr(fd_, &t) != 0) return false;
        // Raw mode turns off line editing and byte translation, so every byte value passes through
        // unchanged.
        cfmakeraw(&t);
        t.c_cflag |= CLOCAL | CREAD;
        // Any speed not listed falls back to 115200; for example, 57600 gives B115200.
        speed_t s = baud == 4800 ? B4800 : baud == 9600 ? B9600 : baud == 19200 ? B19200 : baud == 38400 ? B38400 : B115200;
        cfsetispeed(&t, s);
        cfsetospeed(&t, s);
        return tcsetattr(fd_, TCSANOW, &t) == 0;
    }
    void close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    int fd() const { return fd_; }

    void flush() { tcflush(fd_, TCIFLUSH); }
    bool send(const std::vector<uint8_t>& bytes) {
        return ::write(fd_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    }
    // Reads until n bytes came or timeoutMs passed.
    std::vector<uint8_t> read(size_t n, int timeoutMs = 3000) {
        std::vector<uint8_t> out;
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (out.size() < n) {
            long left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
            if (left <= 0) break;
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left)) <= 0) break;
            // A hang-up or error without readable data ends the read early with what has arrived.
            if (!(p.revents & POLLIN)) break;
            uint8_t buf[512];
            // Reads at most the bytes still missing, so bytes of a later reply stay in the pty.
            ssize_t k = ::read(fd_, buf, std::min(sizeof buf, n - out.size()));
            if (k <= 0) break;
            out.insert(out.end(), buf, buf + k);
        }
        return out;
    }
    // One request; the reply of the expected length (or what came).
    std::vector<uint8_t> exchange(const std::vector<uint8_t>& request, size_t expected, int timeoutMs = 3000) {
        // A short or failed write returns an empty reply, which the callers' size checks catch.
        if (!send(request)) return {};
        return read(expected, timeoutMs);
    }

private:
    int fd_ = -1;
};

inline std::vector<uint16_t> ReplyWords(const std::vector<uint8_t>& reply) {
    std::vector<uint16_t> w;
    // A reply needs at least 3 header bytes and 2 trailing bytes before any word is taken.
    if (reply.size() < 5) return w;
    // Words start at byte 3 and stop before the last 2 bytes. A 13-byte reply gives words at bytes
    // 3, 5, 7 and 9, which is 4 words.
    for (size_t i = 3; i + 1 < reply.size() - 2; i += 2) w.push_back(static_cast<uint16_t>(reply[i] << 8 | reply[i + 1]));
    return w;
}
