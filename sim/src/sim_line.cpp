// The simulated module's line: the pty pair and the thread that reads
// requests from it, parses frames, applies faults and sends the replies.
//
// The program sets its speed on the slave side of the pty; on Linux the master
// side reports the same termios, so the module reads the line's speed there
// when a frame starts. A frame that came at another speed than the module's is
// ignored. A reply goes out at the module's speed; when the line runs at
// another speed at that moment the bytes are scrambled, as a UART at the wrong
// rate would receive them.
//
// A pty has no inter-frame gaps: requests are parsed greedily (every request
// is 8 bytes), bytes are dropped one by one until a CRC fits, and a partial
// frame is dropped after a silence of 3.5 character times (at least a few ms).
//
// The module does not keep the slave side open itself: a program that holds
// the port may make it exclusive, and a kept descriptor would carry that over
// to the program's next open. While no program has the slave open the master
// reports a hang-up; the thread then looks again every few milliseconds.
#include "sim_impl.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {

struct SpeedEntry {
    speed_t code;
    long rate;
};
const SpeedEntry kSpeeds[] = {
    {B50, 50},         {B75, 75},         {B110, 110},       {B134, 134},       {B150, 150},
    {B200, 200},       {B300, 300},       {B600, 600},       {B1200, 1200},     {B1800, 1800},
    {B2400, 2400},     {B4800, 4800},     {B9600, 9600},     {B19200, 19200},   {B38400, 38400},
    {B57600, 57600},   {B115200, 115200}, {B230400, 230400}, {B460800, 460800}, {B500000, 500000},
    {B576000, 576000}, {B921600, 921600}, {B1000000, 1000000},
};

long rateOf(speed_t s) {
    for (const SpeedEntry& e : kSpeeds)
        if (e.code == s) return e.rate;
    return 0;
}

speed_t speedOf(long rate) {
    for (const SpeedEntry& e : kSpeeds)
        if (e.rate == rate) return e.code;
    return B9600;
}

// Expected reply length as the master works it out (kept in one byte).
size_t expectedReplyLength(const uint8_t* req) {
    if (req[1] == 5 || req[1] == 6) return 8;
    if (req[1] == 3 || req[1] == 4) return static_cast<uint8_t>(2 * (req[4] * 256 + req[5]) + 5);
    return 8;
}

}  // namespace

long SimServer::Impl::readLineBaud() {
    termios t{};
    if (masterFd < 0 || tcgetattr(masterFd, &t) != 0) return lastLineBaud.load();
    long r = rateOf(cfgetospeed(&t));
    lastLineBaud = r;
    return r;
}

void SimServer::Impl::pushFrameL(SimFrame&& f) {
    f.seq = ++seq;
    frames.push_back(std::move(f));
    if (frames.size() > kMaxFrames) frames.pop_front();
    ++framesSinceClear;
    cv.notify_all();
}

bool SimServer::Impl::sleepMs(long ms) {
    auto until = Clock::now() + std::chrono::milliseconds(ms);
    while (!stopFlag && !hangUpFlag) {
        // The whole time, never a part of a millisecond less: what is left
        // is rounded up for poll.
        long long leftUs = std::chrono::duration_cast<std::chrono::microseconds>(until - Clock::now()).count();
        if (leftUs <= 0) return true;
        long left = static_cast<long>((leftUs + 999) / 1000);
        pollfd p{wake[0], POLLIN, 0};
        int r = ::poll(&p, 1, static_cast<int>(std::min<long>(left, 1000)));
        if (r > 0) drainWake();
    }
    return false;
}

void SimServer::Impl::drainWake() {
    char buf[64];
    while (::read(wake[0], buf, sizeof buf) > 0) {
    }
}

void SimServer::Impl::writeAll(const std::vector<uint8_t>& bytes) {
    size_t done = 0;
    auto deadline = Clock::now() + std::chrono::milliseconds(500);
    while (done < bytes.size() && masterFd >= 0) {
        ssize_t n = ::write(masterFd, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN && Clock::now() < deadline) {
            pollfd p{masterFd, POLLOUT, 0};
            ::poll(&p, 1, 20);
            continue;
        }
        return;   // nobody listens, or the line is gone
    }
}

void SimServer::Impl::closeLine() {
    // Off the line before the program can see the hang-up: whoever
    // notices it finds the module stopped.
    runningFlag = false;
    {
        std::lock_guard<std::mutex> lk(fdMu);
        if (masterFd >= 0) ::close(masterFd);
        masterFd = -1;
    }
    std::lock_guard<std::mutex> lk(mu);
    cv.notify_all();
}

bool SimServer::Impl::takeFaultL(SimFrame& rec, SimFault* fault) {
    if (!faults.empty() && faults.front().after > 0) {
        --faults.front().after;
        return false;
    }
    if (faults.empty()) return false;
    *fault = faults.front();
    if (--faults.front().count <= 0) faults.pop_front();
    rec.note = "fault " + SimFaultText(*fault);
    return true;
}

void SimServer::Impl::damageReply(const SimFault& fault, const uint8_t* f, Answer& a) {
    std::vector<uint8_t>& reply = a.reply;
    switch (fault.kind) {
    case SimFaultKind::BadCrcLow:
        if (reply.size() >= 2) reply[reply.size() - 2] ^= 0x5A;
        break;
    case SimFaultKind::BadCrcHigh:
        if (reply.size() >= 2) reply[reply.size() - 1] ^= 0xA5;
        break;
    case SimFaultKind::Short: {
        size_t keep = fault.arg > 0 ? static_cast<size_t>(fault.arg) : reply.size() / 2;
        keep = std::clamp<size_t>(keep, 1, reply.size() > 1 ? reply.size() - 1 : 1);
        reply.resize(keep);
        break;
    }
    case SimFaultKind::Garbage: {
        size_t n = fault.arg > 0 ? static_cast<size_t>(fault.arg) : reply.size();
        std::vector<uint8_t> g(n);
        for (uint8_t& b : g) b = static_cast<uint8_t>(rng() >> 7);
        if (!g.empty() && g[0] == 0) g[0] = 0x55;
        // Garbage never passes for the reply.
        std::vector<uint8_t> seen(expectedReplyLength(f), 0);
        std::copy_n(g.begin(), std::min(g.size(), seen.size()), seen.begin());
        if (g.size() > 1 && SimCrcOk(seen)) g[1] ^= 0xFF;
        reply = g;
        break;
    }
    case SimFaultKind::Delay: a.delayMs = fault.arg; break;
    default: break;
    }
}

SimServer::Impl::Step SimServer::Impl::answerL(const uint8_t* f, long lineBaud, SimFrame& rec, Answer& a) {
    rec.moduleBaud = baudL();
    uint8_t slave = f[0];
    if (lineBaud != rec.moduleBaud) {
        rec.status = SimFrameStatus::WrongSpeed;
        pushFrameL(std::move(rec));
        return Step::Done;
    }
    if (slave != 0 && slave != addressL()) {
        rec.status = SimFrameStatus::OtherAddress;
        pushFrameL(std::move(rec));
        return Step::Done;
    }
    uint64_t thisSeq = seq + 1;
    if (slave == 0) {
        bool isExc = false;
        processL(f, true, thisSeq, &isExc, &rec.note);
        if (isExc) rec.note = "not applied: " + rec.note;
        rec.status = SimFrameStatus::Broadcast;
        pushFrameL(std::move(rec));
        return Step::Done;
    }
    SimFault fault;
    const bool faulted = takeFaultL(rec, &fault);
    if (faulted && fault.kind == SimFaultKind::Silent) {
        rec.status = SimFrameStatus::Silenced;
        pushFrameL(std::move(rec));
        return Step::Done;
    }
    if (faulted && fault.kind == SimFaultKind::HangUp) {
        rec.status = SimFrameStatus::HungUp;
        pushFrameL(std::move(rec));
        return Step::HangUp;
    }
    if (faulted && fault.kind == SimFaultKind::Exception) {
        a.reply = exceptionReply(slave, f[1], static_cast<uint8_t>(fault.arg ? fault.arg : 4));
        rec.status = SimFrameStatus::Exception;
    } else {
        bool isExc = false;
        std::string why;
        a.reply = processL(f, false, thisSeq, &isExc, &why);
        rec.status = isExc ? SimFrameStatus::Exception : SimFrameStatus::Answered;
        if (!why.empty()) rec.note += (rec.note.empty() ? "" : "; ") + why;
    }
    // A write of the baud register is answered at the new speed.
    a.replyBaud = baudL();
    if (faulted) damageReply(fault, f, a);
    return Step::Send;
}

void SimServer::Impl::sendAnswer(const uint8_t* f, long lineBaud, SimFrame& rec, Answer& a) {
    long waitMs = std::max(0, cfg.turnaroundMs) + a.delayMs;
    if (cfg.lineTiming) {
        // A pty delivers the request at once; on a real line its last byte
        // comes 10 bit times a byte after its first, and the reply takes
        // its own wire time at the module's speed.
        long long wireUs = 0;
        if (lineBaud > 0) wireUs += 8LL * 10 * 1000000 / lineBaud;
        if (a.replyBaud > 0) wireUs += static_cast<long long>(a.reply.size()) * 10 * 1000000 / a.replyBaud;
        waitMs += static_cast<long>((wireUs + 999) / 1000);
    }
    if (waitMs > 0 && !sleepMs(waitMs)) {
        std::lock_guard<std::mutex> lk(mu);
        rec.note += (rec.note.empty() ? "" : "; ") + std::string("not answered: stopped");
        pushFrameL(std::move(rec));
        return;
    }
    long lineNow = readLineBaud();
    if (lineNow != a.replyBaud) {
        a.reply = SimScramble(a.reply, a.replyBaud, lineNow, expectedReplyLength(f));
        rec.note += (rec.note.empty() ? "" : "; ") + std::string("answered at another speed than the line's");
    }
    rec.reply = a.reply;
    rec.replyBaud = a.replyBaud;
    {
        std::lock_guard<std::mutex> lk(mu);
        pushFrameL(std::move(rec));
    }
    writeAll(a.reply);
}

void SimServer::Impl::handleFrame(const uint8_t* f, long lineBaud) {
    SimFrame rec;
    rec.bytes.assign(f, f + 8);
    rec.lineBaud = lineBaud;
    Answer a;
    {
        std::unique_lock<std::mutex> lk(mu);
        const Step step = answerL(f, lineBaud, rec, a);
        if (step == Step::Done) return;
        if (step == Step::HangUp) {
            lk.unlock();
            closeLine();
            return;
        }
    }
    sendAnswer(f, lineBaud, rec, a);
}

void SimServer::Impl::recordBytes(std::vector<uint8_t>& bytes, long baud, SimFrameStatus status, size_t total) {
    if (bytes.empty()) return;
    SimFrame rec;
    rec.bytes = bytes;
    rec.lineBaud = baud;
    rec.status = status;
    if (total > bytes.size()) rec.note = std::to_string(total) + " bytes";
    std::lock_guard<std::mutex> lk(mu);
    rec.moduleBaud = baudL();
    pushFrameL(std::move(rec));
    bytes.clear();
}

void SimServer::Impl::flushDropped(LineBuffer& b) {
    recordBytes(b.dropped, b.droppedBaud, SimFrameStatus::Dropped, b.droppedTotal);
    b.droppedTotal = 0;
}

int SimServer::Impl::pollTimeout(const LineBuffer& b, bool hup, long* silence) const {
    int timeout = -1;
    *silence = 0;
    if (!b.pend.empty() || b.droppedTotal) {
        long rate = !b.pendSpeed.empty() && b.pendSpeed.back() > 0 ? b.pendSpeed.back() : 9600;
        *silence = std::max<long>(cfg.silenceMs, (35L * 1000 + rate - 1) / rate);
        long since = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - b.lastByte).count();
        timeout = static_cast<int>(std::max<long>(1, *silence - since));
    }
    if (hup) timeout = timeout < 0 ? kHangUpPollMs : std::min(timeout, kHangUpPollMs);
    return timeout;
}

void SimServer::Impl::takeFrames(LineBuffer& b) {
    while (b.pend.size() >= 8 && !stopFlag && !hangUpFlag && masterFd >= 0) {
        std::vector<uint8_t> head(b.pend.begin(), b.pend.begin() + 8);
        if (SimCrcOk(head)) {
            flushDropped(b);
            long baud = b.pendSpeed.front();   // the speed when the frame started
            b.pend.erase(b.pend.begin(), b.pend.begin() + 8);
            b.pendSpeed.erase(b.pendSpeed.begin(), b.pendSpeed.begin() + 8);
            handleFrame(head.data(), baud);
        } else {
            if (!b.droppedTotal) b.droppedBaud = b.pendSpeed.front();
            b.pendSpeed.erase(b.pendSpeed.begin());
            if (b.dropped.size() < kMaxDroppedBytes) b.dropped.push_back(b.pend[0]);
            ++b.droppedTotal;
            b.pend.erase(b.pend.begin());
        }
    }
}

ssize_t SimServer::Impl::readBytes(LineBuffer& b) {
    uint8_t buf[256];
    ssize_t n = ::read(masterFd, buf, sizeof buf);
    if (n <= 0) return n;
    long speed = readLineBaud();
    b.pend.insert(b.pend.end(), buf, buf + n);
    b.pendSpeed.insert(b.pendSpeed.end(), static_cast<size_t>(n), speed);
    b.lastByte = Clock::now();
    takeFrames(b);
    return n;
}

void SimServer::Impl::endAfterSilence(LineBuffer& b, long silence) {
    if (b.pend.empty() && !b.droppedTotal) return;
    long since = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - b.lastByte).count();
    if (since < silence) return;
    flushDropped(b);
    if (!b.pend.empty()) {
        size_t total = b.pend.size();
        recordBytes(b.pend, b.pendSpeed.front(), SimFrameStatus::Partial, total);
    }
    b.pendSpeed.clear();
}

void SimServer::Impl::run() {
    LineBuffer b;
    bool hup = false;
    while (!stopFlag) {
        if (hangUpFlag) {
            closeLine();
            break;
        }
        long silence = 0;
        int timeout = pollTimeout(b, hup, &silence);
        pollfd fds[2] = {{wake[0], POLLIN, 0}, {hup ? -1 : masterFd.load(), POLLIN, 0}};
        int r = ::poll(fds, 2, timeout);
        if (r < 0 && errno != EINTR) break;
        if (fds[0].revents & POLLIN) drainWake();
        if (stopFlag) break;
        if (hangUpFlag) continue;
        bool gotBytes = false;
        if (fds[1].revents & POLLIN) {
            ssize_t n = readBytes(b);
            if (n > 0) {
                gotBytes = true;
                if (masterFd < 0) break;   // hung up by a fault
            } else if (n < 0 && (errno == EIO)) {
                hup = true;   // no program holds the slave side
            }
        } else if (fds[1].revents & (POLLHUP | POLLERR)) {
            hup = true;
        } else if (hup && r == 0) {
            hup = false;   // look again
        }
        if (!gotBytes) endAfterSilence(b, silence);
    }
    if (!b.pend.empty()) recordBytes(b.pend, b.pendSpeed.front(), SimFrameStatus::Partial, b.pend.size());
    flushDropped(b);
}

void SimServer::Impl::wakeUp() {
    if (wake[1] >= 0) {
        char c = 1;
        ssize_t n = ::write(wake[1], &c, 1);
        (void)n;
    }
}

// ---------------------------------------------------------------------------

int SimServer::start() {
    Impl& d = *impl_;
    if (d.thread.joinable()) return -EALREADY;
    termios t{};
    cfmakeraw(&t);
    t.c_cflag |= CLOCAL | CREAD;
    long rate;
    {
        std::lock_guard<std::mutex> lk(d.mu);
        rate = d.baudL();
    }
    cfsetispeed(&t, speedOf(rate));
    cfsetospeed(&t, speedOf(rate));
    int master = -1, slave = -1;
    char name[128] = {0};
    if (openpty(&master, &slave, name, &t, nullptr) != 0) return -errno;
    if (::pipe2(d.wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        int e = errno;
        ::close(master);
        ::close(slave);
        return -e;
    }
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    // The termios stay with the pty when the slave side is closed.
    ::close(slave);
    d.masterFd = master;
    d.path = name;
    d.lastLineBaud = rate;
    d.stopFlag = false;
    d.hangUpFlag = false;
    d.runningFlag = true;
    d.thread = std::thread([&d] { d.run(); });
    return 0;
}

void SimServer::stop() {
    Impl& d = *impl_;
    d.stopFlag = true;
    d.wakeUp();
    if (d.thread.joinable()) d.thread.join();
    {
        std::lock_guard<std::mutex> lk(d.fdMu);
        if (d.masterFd >= 0) ::close(d.masterFd);
        d.masterFd = -1;
    }
    d.runningFlag = false;
    for (int& fd : d.wake) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
}
