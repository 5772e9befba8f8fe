// The simulated module on its pty: the line, the frames, the register maps and
// the commands.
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
#include "sim.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <random>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kMaxFrames = 20000;      // kept frame records (the oldest go first)
constexpr size_t kMaxDroppedBytes = 256;  // bytes kept in one dropped record
constexpr int kHangUpPollMs = 10;         // re-test of a master without a slave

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

std::string hex(const std::vector<uint8_t>& bytes) {
    std::string s;
    char b[4];
    for (size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(b, sizeof b, "%02x", bytes[i]);
        if (i) s += ' ';
        s += b;
    }
    return s;
}

// Expected reply length as the master works it out (kept in one byte).
size_t expectedReplyLength(const uint8_t* req) {
    if (req[1] == 5 || req[1] == 6) return 8;
    if (req[1] == 3 || req[1] == 4) return static_cast<uint8_t>(2 * (req[4] * 256 + req[5]) + 5);
    return 8;
}

}  // namespace

struct SimServer::Impl {
    SimModule cfg;
    SimLayout lay;

    mutable std::mutex mu;
    mutable std::condition_variable cv;

    // Module state (under mu).
    std::vector<uint16_t> hr;
    std::vector<uint16_t> meas;
    uint16_t ident[kSimIdentitySize] = {};
    uint8_t fixedAddress = 1;   // families without an address register
    int fixedBaud = 0;
    bool open[3] = {false, false, false};
    int jitter = 2;
    bool measuring = false;
    SimOutputMode out[2] = {SimOutputMode::Normal, SimOutputMode::Normal};
    int pendingMcode = -1;
    int calGroup = 0;           // Felsk_M: mode word of the group in calibration mode
    // Felsk_R, firmware 3 and later: the settings of the last parameter write
    // that the module refused (bit 0 offset, 1 direction, 2 fault signal); the
    // error word at 0x1006 reads the configured base word with these bits.
    uint16_t refusedMask = 0;
    std::minstd_rand rng;

    // Observation (under mu).
    std::deque<SimFrame> frames;
    uint64_t seq = 0;
    size_t framesSinceClear = 0;
    std::vector<SimCalCommand> cal;
    std::vector<SimCalPoint> points;
    std::deque<SimFault> faults;

    // Line.
    std::atomic<int> masterFd{-1};
    std::mutex fdMu;   // the master's closing against readers from other threads
    int wake[2] = {-1, -1};
    std::string path;
    std::thread thread;
    std::atomic<bool> stopFlag{false};
    std::atomic<bool> hangUpFlag{false};
    std::atomic<bool> runningFlag{false};
    std::atomic<long> lastLineBaud{0};

    explicit Impl(const SimModule& m) : cfg(m), lay(SimLayoutOf(m.family)) {
        hr = cfg.holding;
        hr.resize(static_cast<size_t>(lay.holdingCount), 0);
        meas = cfg.measured;
        meas.resize(kSimMeasuredSize, 0);
        ident[0] = cfg.mcode();
        ident[1] = cfg.word1;
        ident[2] = static_cast<uint16_t>(cfg.serial >> 16);
        ident[3] = static_cast<uint16_t>(cfg.serial & 0xFFFF);
        for (int i = 0; i < 3; ++i) open[i] = cfg.open[i];
        jitter = std::clamp(cfg.jitter, 0, 1000);
        rng.seed(cfg.serial ? cfg.serial : 1);
        if (lay.regId >= 0) {
            hr[static_cast<size_t>(lay.regId)] = cfg.address;
            hr[static_cast<size_t>(lay.regBaud)] = static_cast<uint16_t>(std::clamp(cfg.baudCode, 0, 3));
            // The saved pair: what the module keeps over a power cycle; unless
            // given, the settings in use.
            hr[static_cast<size_t>(lay.regSavedId)] =
                static_cast<uint16_t>(cfg.savedAddress >= 0 ? cfg.savedAddress : cfg.address);
            hr[static_cast<size_t>(lay.regSavedBaud)] =
                static_cast<uint16_t>(cfg.savedBaudCode >= 0 ? cfg.savedBaudCode : std::clamp(cfg.baudCode, 0, 3));
        } else {
            // The older family answers at address 1 and 4800 bit/s only.
            fixedAddress = 1;
            fixedBaud = 0;
        }
    }

    // ---- module state (caller holds mu) ----

    uint8_t addressL() const {
        return lay.regId >= 0 ? static_cast<uint8_t>(hr[static_cast<size_t>(lay.regId)]) : fixedAddress;
    }
    int baudCodeL() const {
        return lay.regBaud >= 0 ? std::clamp<int>(hr[static_cast<size_t>(lay.regBaud)], 0, 3) : fixedBaud;
    }
    long baudL() const { return SimBaudOfCode(baudCodeL()); }
    uint8_t firmwareL() const { return static_cast<uint8_t>(ident[0] & 0xFF); }
    uint8_t modelL() const { return static_cast<uint8_t>(ident[0] >> 8); }

    bool noisy(int i) const {
        switch (cfg.family) {
        case SimFamily::FelskR: return i == 0 || i == 4;
        case SimFamily::FelskM: return i == 0 || (i >= 3 && i <= 5);
        default: return i < lay.measuredCount || (i >= 3 && i <= 7);
        }
    }

    uint16_t inputNowL(uint16_t reg) {
        if (reg >= kSimIdentityBase && reg < kSimIdentityBase + kSimIdentitySize) return ident[reg - kSimIdentityBase];
        if (reg < kSimMeasuredBase || reg >= kSimMeasuredBase + kSimMeasuredSize) return 0;
        int i = reg - kSimMeasuredBase;
        uint16_t base = meas[static_cast<size_t>(i)];
        int noise = 0;
        if (noisy(i) && jitter > 0) noise = static_cast<int>(rng() % static_cast<unsigned>(2 * jitter + 1)) - jitter;
        if (cfg.family == SimFamily::FelskR && i == 6) return static_cast<uint16_t>(base | refusedMask);
        bool unsignedValue = cfg.family == SimFamily::FelskR && firmwareL() >= 5 && i == 0;
        bool adWord = cfg.family == SimFamily::FelskR && i == 4;
        if (i < lay.measuredCount && i < 3 && open[i]) {
            if (unsignedValue) return static_cast<uint16_t>(std::clamp<int>(base + noise, 0, 0x7FFF) | 0x8000);
            return 0x7FFF;
        }
        if (unsignedValue || adWord) {
            if (unsignedValue && base >= 0x8000) return base;   // already marks an open sensor
            int hi = unsignedValue ? 0x7FFF : 0xFFFF;
            return static_cast<uint16_t>(std::clamp<int>(base + noise, 0, hi));
        }
        int16_t sb = static_cast<int16_t>(base);
        if (sb == 0x7FFF) return base;   // a configured open-sensor word stays as it is
        int v = std::clamp<int>(sb + noise, -32768, 32767);
        if (v == 0x7FFF && noise != 0) v = 0x7FFE;
        return static_cast<uint16_t>(static_cast<int16_t>(v));
    }

    uint16_t adOfSetPoint(int16_t sp) const {
        long v = 1000L + static_cast<long>(sp) * (firmwareL() >= 5 ? 2 : 50);
        return static_cast<uint16_t>(std::clamp<long>(v, 0, 0xFFFF));
    }

    SimCalKind classify(int code) const {
        if (code == 40) return SimCalKind::Measure;
        if (code == 27 || (lay.outputs > 1 && code == 29)) return SimCalKind::OutputLow;
        if (code == 28 || (lay.outputs > 1 && code == 30)) return SimCalKind::OutputHigh;
        if (code == 31 || (lay.outputs > 1 && code == 32)) return SimCalKind::OutputNormal;
        switch (cfg.family) {
        case SimFamily::Brenta:
        case SimFamily::Dorvik:
            if ((code >= 1 && code <= 3) || code == 5 || code == 6 || code == 8 || code == 9 || code == 11 ||
                code == 12 || code == 14 || code == 15 || code == 17 || code == 18 || (code >= 20 && code <= 21) ||
                code == 23 || code == 24 || code == 26)
                return SimCalKind::Store;
            break;
        case SimFamily::Calvo:
            if (code == 1 || code == 10) return SimCalKind::ZeroCal;
            if ((code >= 2 && code <= 9) || (code >= 11 && code <= 18)) return SimCalKind::Store;
            break;
        case SimFamily::FelskR:
            if (code == 34) return SimCalKind::PointMode;
            if ((code >= 1 && code <= 16) || (code >= 20 && code <= 24) || (code >= 35 && code <= 38)) return SimCalKind::Store;
            break;
        case SimFamily::FelskM:
            if (code >= 36 && code <= 39) return SimCalKind::GroupMode;
            if ((code >= 1 && code <= 3) || code == 8 || code == 9 || code == 14 || code == 15 || code == 20 || code == 21)
                return SimCalKind::Store;
            break;
        }
        return SimCalKind::Unknown;
    }

    // The input type register of the channel a store code belongs to.
    int typeRegisterOf(int code) const {
        if (cfg.family == SimFamily::Dorvik) {
            static const int ch2[] = {5, 6, 26, 11, 12, 17, 18, 23, 24};
            for (int c : ch2)
                if (c == code) return 23;
            return 0;
        }
        if (cfg.family == SimFamily::Calvo) return code >= 10 ? 23 : 0;
        if (cfg.family == SimFamily::FelskR) return -1;
        return 0;
    }

    // Felsk_R keeps the set point of a stored point in its set-point table.
    void felskRStoreSetPoint(int code, int16_t sp) {
        int nop = 0;
        switch (modelL()) {
        case 3: nop = 2; break;
        case 4: nop = 5; break;
        case 5: nop = 20; break;
        case 6: nop = 15; break;
        case 7: nop = 25; break;
        default: return;
        }
        bool v05 = firmwareL() >= 5;
        int rows = nop;
        if (!v05) {
            if (nop == 25) return;
            rows = nop >= 15 ? nop + 1 : nop;
        }
        int row = 0;
        if (code == 20) row = 1;
        else if (code == 21) row = rows;
        else if (code >= 22 && code <= 24) row = code - 20;
        else if (code >= 1 && code <= 16) row = code + 4;
        else if (code >= 35 && code <= 38) row = code - 14;
        if (row < 1 || row > rows) return;
        int reg = -1;
        if (v05) reg = row < rows ? 10 + row : 35;
        else if (row >= 2 && row < rows) reg = 9 + row;
        if (reg > 10 && reg < static_cast<int>(hr.size())) hr[static_cast<size_t>(reg)] = static_cast<uint16_t>(sp);
        // The first and last points of firmware 4 and lower get no set point:
        // the input then sits at 0 and at the top of the range (1000), so the
        // reading still rises from point to point. After the last point a new
        // run starts at the bottom again.
        if (row == rows) meas[4] = adOfSetPoint(0);
        else if (!v05 && row == rows - 1) meas[4] = adOfSetPoint(1000);
    }

    // Felsk_R, firmware 3 and later: a parameter write is checked against the
    // module's limits (offset within 5 % of the rated span, direction 0..1,
    // fault signal 0..2); the error word tells what was refused.
    void felskRCheckParameter(uint16_t reg, uint16_t value) {
        if (firmwareL() < 3 || reg < 4 || reg > 6) return;
        int16_t v = static_cast<int16_t>(value);
        int limit = firmwareL() >= 5 ? 1500 : 50;
        bool ok = reg == 4 ? (v >= -limit && v <= limit) : reg == 5 ? (v == 0 || v == 1) : (v >= 0 && v <= 2);
        uint16_t bit = static_cast<uint16_t>(1u << (reg - 4));
        refusedMask = ok ? static_cast<uint16_t>(refusedMask & ~bit) : static_cast<uint16_t>(refusedMask | bit);
    }

    void commandL(int code, int function, uint64_t frameSeq) {
        SimCalCommand c;
        c.code = code;
        c.function = function;
        c.kind = classify(code);
        c.setPoint = static_cast<int16_t>(hr[static_cast<size_t>(lay.regSP)]);
        c.frameSeq = frameSeq;
        cal.push_back(c);
        if (cal.size() > kMaxFrames) cal.erase(cal.begin());
        measuring = c.kind == SimCalKind::Measure;
        calGroup = c.kind == SimCalKind::GroupMode ? code : 0;
        int output = (code == 29 || code == 30 || code == 32) ? 1 : 0;
        switch (c.kind) {
        case SimCalKind::OutputLow: out[output] = SimOutputMode::Low; break;
        case SimCalKind::OutputHigh: out[output] = SimOutputMode::High; break;
        case SimCalKind::OutputNormal: out[output] = SimOutputMode::Normal; break;
        case SimCalKind::PointMode:
            if (pendingMcode >= 0) {
                // Takes the point mode (the model byte) and keeps its firmware.
                ident[0] = static_cast<uint16_t>((pendingMcode & 0xFF00) | firmwareL());
                pendingMcode = -1;
            }
            break;
        case SimCalKind::Store:
        case SimCalKind::ZeroCal: {
            SimCalPoint p;
            p.code = code;
            p.setPoint = c.setPoint;
            int treg = typeRegisterOf(code);
            p.type = treg >= 0 ? static_cast<int16_t>(hr[static_cast<size_t>(treg)]) : 0;
            int rawWords = cfg.family == SimFamily::FelskM ? 3 : 5;   // from 0x1003
            for (int i = 3; i < 3 + rawWords; ++i) p.raw.push_back(meas[static_cast<size_t>(i)]);
            points.push_back(p);
            if (points.size() > kMaxFrames) points.erase(points.begin());
            if (cfg.family == SimFamily::FelskR) felskRStoreSetPoint(code, c.setPoint);
            break;
        }
        default: break;
        }
    }

    // A single-register write; 0, or the exception code.
    int writeL(uint16_t reg, uint16_t value, int function, bool broadcast, uint64_t frameSeq) {
        if (cfg.family == SimFamily::FelskR && reg == kSimIdentityBase) {
            pendingMcode = value;   // taken by command 34
            return 0;
        }
        if (reg >= hr.size()) return 2;
        // Felsk_R fills its set-point table itself when a point is stored.
        if (cfg.family == SimFamily::FelskR && reg > 10) return 2;
        if (reg == lay.regId) {
            if (value < 1 || value > 255) return 3;
            hr[reg] = value;
            if (!broadcast) hr[static_cast<size_t>(lay.regSavedId)] = value;
            return 0;
        }
        if (reg == lay.regBaud) {
            if (value > 3) return 3;
            hr[reg] = value;
            if (!broadcast) hr[static_cast<size_t>(lay.regSavedBaud)] = value;
            return 0;
        }
        hr[reg] = value;
        if (cfg.family == SimFamily::FelskR) felskRCheckParameter(reg, value);
        if (static_cast<int>(reg) == lay.regSetCalFg) commandL(static_cast<int16_t>(value), function, frameSeq);
        if (static_cast<int>(reg) == lay.regSP && cfg.family == SimFamily::FelskR)
            meas[4] = adOfSetPoint(static_cast<int16_t>(value));
        return 0;
    }

    static std::vector<uint8_t> withCrc(std::vector<uint8_t> f) {
        uint16_t crc = SimCrc16(f.data(), f.size());
        f.push_back(static_cast<uint8_t>(crc & 0xFF));
        f.push_back(static_cast<uint8_t>(crc >> 8));
        return f;
    }

    static std::vector<uint8_t> exceptionReply(uint8_t slave, uint8_t function, uint8_t code) {
        return withCrc({slave, static_cast<uint8_t>(function | 0x80), code});
    }

    // The module's answer to a frame for it (the request is applied here).
    // Empty for a broadcast. *isException tells an exception reply.
    std::vector<uint8_t> processL(const uint8_t* f, bool broadcast, uint64_t frameSeq, bool* isException,
                                  std::string* note) {
        uint8_t slave = f[0], fn = f[1];
        uint16_t reg = static_cast<uint16_t>(f[2] << 8 | f[3]);
        uint16_t val = static_cast<uint16_t>(f[4] << 8 | f[5]);
        *isException = false;
        auto exc = [&](uint8_t code, const char* why) {
            *isException = true;
            *note = why;
            return broadcast ? std::vector<uint8_t>{} : exceptionReply(slave, fn, code);
        };
        switch (fn) {
        case 3:
        case 4: {
            if (broadcast) {
                *note = "read by broadcast ignored";
                return {};
            }
            if (val < 1 || val > 125) return exc(3, "bad count");
            std::vector<uint8_t> r = {slave, fn, static_cast<uint8_t>(2 * val)};
            if (fn == 3) {
                if (static_cast<size_t>(reg) + val > hr.size()) return exc(2, "outside the holding block");
                for (uint16_t i = 0; i < val; ++i) {
                    uint16_t w = hr[reg + i];
                    r.push_back(static_cast<uint8_t>(w >> 8));
                    r.push_back(static_cast<uint8_t>(w));
                }
            } else {
                bool inMeasured = reg >= kSimMeasuredBase && reg + val <= kSimMeasuredBase + kSimMeasuredSize;
                bool inIdentity = reg >= kSimIdentityBase && reg + val <= kSimIdentityBase + kSimIdentitySize;
                if (!inMeasured && !inIdentity) return exc(2, "outside the input registers");
                for (uint16_t i = 0; i < val; ++i) {
                    uint16_t w = inputNowL(static_cast<uint16_t>(reg + i));
                    r.push_back(static_cast<uint8_t>(w >> 8));
                    r.push_back(static_cast<uint8_t>(w));
                }
            }
            return withCrc(r);
        }
        case 5:
        case 6: {
            int e = writeL(reg, val, fn, broadcast, frameSeq);
            if (e) return exc(static_cast<uint8_t>(e), e == 2 ? "register not writable" : "value refused");
            if (broadcast) return {};
            return std::vector<uint8_t>(f, f + 8);   // the echo
        }
        default:
            return exc(1, "function not supported");
        }
    }

    // ---- line ----

    long readLineBaud() {
        termios t{};
        if (masterFd < 0 || tcgetattr(masterFd, &t) != 0) return lastLineBaud.load();
        long r = rateOf(cfgetospeed(&t));
        lastLineBaud = r;
        return r;
    }

    void pushFrameL(SimFrame&& f) {
        f.seq = ++seq;
        frames.push_back(std::move(f));
        if (frames.size() > kMaxFrames) frames.pop_front();
        ++framesSinceClear;
        cv.notify_all();
    }

    // Sleeps ms, or less when stopped or told to hang up. False when the sleep
    // was cut short.
    bool sleepMs(long ms) {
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

    void drainWake() {
        char buf[64];
        while (::read(wake[0], buf, sizeof buf) > 0) {
        }
    }

    void writeAll(const std::vector<uint8_t>& bytes) {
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

    void closeLine() {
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

    void handleFrame(const uint8_t* f, long lineBaud) {
        SimFrame rec;
        rec.bytes.assign(f, f + 8);
        rec.lineBaud = lineBaud;
        std::vector<uint8_t> reply;
        long replyBaud = 0;
        long delayMs = 0;
        bool hangUpNow = false;
        SimFault fault;
        bool faulted = false;
        {
            std::unique_lock<std::mutex> lk(mu);
            rec.moduleBaud = baudL();
            uint8_t slave = f[0];
            if (lineBaud != rec.moduleBaud) {
                rec.status = SimFrameStatus::WrongSpeed;
                pushFrameL(std::move(rec));
                return;
            }
            if (slave != 0 && slave != addressL()) {
                rec.status = SimFrameStatus::OtherAddress;
                pushFrameL(std::move(rec));
                return;
            }
            uint64_t thisSeq = seq + 1;
            if (slave == 0) {
                bool isExc = false;
                processL(f, true, thisSeq, &isExc, &rec.note);
                if (isExc) rec.note = "not applied: " + rec.note;
                rec.status = SimFrameStatus::Broadcast;
                pushFrameL(std::move(rec));
                return;
            }
            if (!faults.empty() && faults.front().after > 0) {
                --faults.front().after;
            } else if (!faults.empty()) {
                fault = faults.front();
                faulted = true;
                if (--faults.front().count <= 0) faults.pop_front();
                rec.note = "fault " + SimFaultText(fault);
            }
            if (faulted && fault.kind == SimFaultKind::Silent) {
                rec.status = SimFrameStatus::Silenced;
                pushFrameL(std::move(rec));
                return;
            }
            if (faulted && fault.kind == SimFaultKind::HangUp) {
                rec.status = SimFrameStatus::HungUp;
                pushFrameL(std::move(rec));
                hangUpNow = true;
            } else if (faulted && fault.kind == SimFaultKind::Exception) {
                reply = exceptionReply(slave, f[1], static_cast<uint8_t>(fault.arg ? fault.arg : 4));
                rec.status = SimFrameStatus::Exception;
            } else {
                bool isExc = false;
                std::string why;
                reply = processL(f, false, thisSeq, &isExc, &why);
                rec.status = isExc ? SimFrameStatus::Exception : SimFrameStatus::Answered;
                if (!why.empty()) rec.note += (rec.note.empty() ? "" : "; ") + why;
            }
            // A write of the baud register is answered at the new speed.
            replyBaud = baudL();
            if (faulted) {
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
                case SimFaultKind::Delay: delayMs = fault.arg; break;
                default: break;
                }
            }
            if (hangUpNow) {
                lk.unlock();
                closeLine();
                return;
            }
        }
        long waitMs = std::max(0, cfg.turnaroundMs) + delayMs;
        if (cfg.lineTiming) {
            // A pty delivers the request at once; on a real line its last byte
            // comes 10 bit times a byte after its first, and the reply takes
            // its own wire time at the module's speed.
            long long wireUs = 0;
            if (lineBaud > 0) wireUs += 8LL * 10 * 1000000 / lineBaud;
            if (replyBaud > 0) wireUs += static_cast<long long>(reply.size()) * 10 * 1000000 / replyBaud;
            waitMs += static_cast<long>((wireUs + 999) / 1000);
        }
        if (waitMs > 0 && !sleepMs(waitMs)) {
            std::lock_guard<std::mutex> lk(mu);
            rec.note += (rec.note.empty() ? "" : "; ") + std::string("not answered: stopped");
            pushFrameL(std::move(rec));
            return;
        }
        long lineNow = readLineBaud();
        if (lineNow != replyBaud) {
            reply = SimScramble(reply, replyBaud, lineNow, expectedReplyLength(f));
            rec.note += (rec.note.empty() ? "" : "; ") + std::string("answered at another speed than the line's");
        }
        rec.reply = reply;
        rec.replyBaud = replyBaud;
        {
            std::lock_guard<std::mutex> lk(mu);
            pushFrameL(std::move(rec));
        }
        writeAll(reply);
    }

    void recordBytes(std::vector<uint8_t>& bytes, long baud, SimFrameStatus status, size_t total) {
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

    void run() {
        // Bytes waiting for a frame, each with the line's speed when it came.
        std::vector<uint8_t> pend;
        std::vector<long> pendSpeed;
        std::vector<uint8_t> dropped;
        size_t droppedTotal = 0;
        long droppedBaud = 0;
        Clock::time_point lastByte = Clock::now();
        bool hup = false;
        auto flushDropped = [&]() {
            recordBytes(dropped, droppedBaud, SimFrameStatus::Dropped, droppedTotal);
            droppedTotal = 0;
        };
        while (!stopFlag) {
            if (hangUpFlag) {
                closeLine();
                break;
            }
            int timeout = -1;
            long silence = 0;
            if (!pend.empty() || droppedTotal) {
                long rate = !pendSpeed.empty() && pendSpeed.back() > 0 ? pendSpeed.back() : 9600;
                silence = std::max<long>(cfg.silenceMs, (35L * 1000 + rate - 1) / rate);
                long since = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - lastByte).count();
                timeout = static_cast<int>(std::max<long>(1, silence - since));
            }
            if (hup) timeout = timeout < 0 ? kHangUpPollMs : std::min(timeout, kHangUpPollMs);
            pollfd fds[2] = {{wake[0], POLLIN, 0}, {hup ? -1 : masterFd.load(), POLLIN, 0}};
            int r = ::poll(fds, 2, timeout);
            if (r < 0 && errno != EINTR) break;
            if (fds[0].revents & POLLIN) drainWake();
            if (stopFlag) break;
            if (hangUpFlag) continue;
            bool gotBytes = false;
            if (fds[1].revents & POLLIN) {
                uint8_t buf[256];
                ssize_t n = ::read(masterFd, buf, sizeof buf);
                if (n > 0) {
                    gotBytes = true;
                    long speed = readLineBaud();
                    pend.insert(pend.end(), buf, buf + n);
                    pendSpeed.insert(pendSpeed.end(), static_cast<size_t>(n), speed);
                    lastByte = Clock::now();
                    while (pend.size() >= 8 && !stopFlag && !hangUpFlag && masterFd >= 0) {
                        std::vector<uint8_t> head(pend.begin(), pend.begin() + 8);
                        if (SimCrcOk(head)) {
                            flushDropped();
                            long baud = pendSpeed.front();   // the speed when the frame started
                            pend.erase(pend.begin(), pend.begin() + 8);
                            pendSpeed.erase(pendSpeed.begin(), pendSpeed.begin() + 8);
                            handleFrame(head.data(), baud);
                        } else {
                            if (!droppedTotal) droppedBaud = pendSpeed.front();
                            pendSpeed.erase(pendSpeed.begin());
                            if (dropped.size() < kMaxDroppedBytes) dropped.push_back(pend[0]);
                            ++droppedTotal;
                            pend.erase(pend.begin());
                        }
                    }
                    if (masterFd < 0) break;   // hung up by a fault
                } else if (n < 0 && (errno == EIO)) {
                    hup = true;   // no program holds the slave side
                }
            } else if (fds[1].revents & (POLLHUP | POLLERR)) {
                hup = true;
            } else if (hup && r == 0) {
                hup = false;   // look again
            }
            if (!gotBytes && (!pend.empty() || droppedTotal)) {
                long since = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - lastByte).count();
                if (since >= silence) {
                    flushDropped();
                    if (!pend.empty()) {
                        size_t total = pend.size();
                        recordBytes(pend, pendSpeed.front(), SimFrameStatus::Partial, total);
                    }
                    pendSpeed.clear();
                }
            }
        }
        if (!pend.empty()) recordBytes(pend, pendSpeed.front(), SimFrameStatus::Partial, pend.size());
        flushDropped();
    }

    void wakeUp() {
        if (wake[1] >= 0) {
            char c = 1;
            ssize_t n = ::write(wake[1], &c, 1);
            (void)n;
        }
    }
};

// ---------------------------------------------------------------------------

SimServer::SimServer(const SimModule& module) : impl_(std::make_unique<Impl>(module)) {}

SimServer::~SimServer() { stop(); }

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

bool SimServer::running() const { return impl_->runningFlag; }
std::string SimServer::devicePath() const { return impl_->path; }

SimFamily SimServer::family() const { return impl_->cfg.family; }

uint8_t SimServer::address() const {
    std::lock_guard<std::mutex> lk(impl_->mu);
    return impl_->addressL();
}
int SimServer::baudCode() const {
    std::lock_guard<std::mutex> lk(impl_->mu);
    return impl_->baudCodeL();
}
long SimServer::baudRate() const { return SimBaudOfCode(baudCode()); }
uint8_t SimServer::model() const { return static_cast<uint8_t>(mcode() >> 8); }
uint8_t SimServer::firmware() const { return static_cast<uint8_t>(mcode() & 0xFF); }
uint16_t SimServer::mcode() const {
    std::lock_guard<std::mutex> lk(impl_->mu);
    return impl_->ident[0];
}
long SimServer::lineBaud() const {
    std::lock_guard<std::mutex> lk(impl_->fdMu);
    return impl_->readLineBaud();
}
bool SimServer::measuring() const {
    std::lock_guard<std::mutex> lk(impl_->mu);
    return impl_->measuring;
}
SimOutputMode SimServer::outputMode(int output) const {
    std::lock_guard<std::mutex> lk(impl_->mu);
    if (output < 1 || output > impl_->lay.outputs) return SimOutputMode::Normal;
    return impl_->out[output - 1];
}
int SimServer::outputCount(int output) const {
    std::lock_guard<std::mutex> lk(impl_->mu);
    const Impl& d = *impl_;
    if (output < 1 || output > d.lay.outputs) return -1;
    SimOutputMode m = d.out[output - 1];
    if (m == SimOutputMode::Normal) return -1;
    // Brenta, Calvo, Dorvik: 10..13; the Felsk family: 7, 8.
    int base = d.lay.regId >= 0 ? 10 + 2 * (output - 1) : 7;
    int reg = base + (m == SimOutputMode::High ? 1 : 0);
    return static_cast<int16_t>(d.hr[static_cast<size_t>(reg)]);
}
int SimServer::pendingMcode() const {
    std::lock_guard<std::mutex> lk(impl_->mu);
    return impl_->pendingMcode;
}

int SimServer::calibrationGroup() const {
    std::lock_guard<std::mutex> lk(impl_->mu);
    return impl_->calGroup;
}

uint16_t SimServer::holding(uint16_t reg) const {
    std::lock_guard<std::mutex> lk(impl_->mu);
    return reg < impl_->hr.size() ? impl_->hr[reg] : 0;
}
std::vector<uint16_t> SimServer::holdingBlock() const {
    std::lock_guard<std::mutex> lk(impl_->mu);
    return impl_->hr;
}
bool SimServer::setHolding(uint16_t reg, uint16_t value) {
    Impl& d = *impl_;
    std::lock_guard<std::mutex> lk(d.mu);
    if (reg >= d.hr.size()) return false;
    if (static_cast<int>(reg) == d.lay.regId && (value < 1 || value > 255)) return false;
    if (static_cast<int>(reg) == d.lay.regBaud && value > 3) return false;
    d.hr[reg] = value;
    if (static_cast<int>(reg) == d.lay.regSP && d.cfg.family == SimFamily::FelskR)
        d.meas[4] = d.adOfSetPoint(static_cast<int16_t>(value));
    return true;
}
uint16_t SimServer::input(uint16_t reg) const {
    const Impl& d = *impl_;
    std::lock_guard<std::mutex> lk(d.mu);
    if (reg >= kSimMeasuredBase && reg < kSimMeasuredBase + kSimMeasuredSize) return d.meas[reg - kSimMeasuredBase];
    if (reg >= kSimIdentityBase && reg < kSimIdentityBase + kSimIdentitySize) return d.ident[reg - kSimIdentityBase];
    return 0;
}
bool SimServer::setInput(uint16_t reg, uint16_t value) {
    Impl& d = *impl_;
    std::lock_guard<std::mutex> lk(d.mu);
    if (reg >= kSimMeasuredBase && reg < kSimMeasuredBase + kSimMeasuredSize) {
        d.meas[reg - kSimMeasuredBase] = value;
        return true;
    }
    if (reg >= kSimIdentityBase && reg < kSimIdentityBase + kSimIdentitySize) {
        d.ident[reg - kSimIdentityBase] = value;
        return true;
    }
    return false;
}
uint16_t SimServer::inputNow(uint16_t reg) {
    std::lock_guard<std::mutex> lk(impl_->mu);
    return impl_->inputNowL(reg);
}
void SimServer::setOpenSensor(int value, bool open) {
    std::lock_guard<std::mutex> lk(impl_->mu);
    if (value >= 1 && value <= 3) impl_->open[value - 1] = open;
}
void SimServer::setJitter(int counts) {
    std::lock_guard<std::mutex> lk(impl_->mu);
    impl_->jitter = std::clamp(counts, 0, 1000);
}

std::vector<SimFrame> SimServer::frames() const {
    std::lock_guard<std::mutex> lk(impl_->mu);
    return {impl_->frames.begin(), impl_->frames.end()};
}
size_t SimServer::frameCount() const {
    std::lock_guard<std::mutex> lk(impl_->mu);
    return impl_->framesSinceClear;
}
void SimServer::clearFrames() {
    std::lock_guard<std::mutex> lk(impl_->mu);
    impl_->frames.clear();
    impl_->framesSinceClear = 0;
}
bool SimServer::waitFrames(size_t n, int timeoutMs) const {
    std::unique_lock<std::mutex> lk(impl_->mu);
    return impl_->cv.wait_for(lk, std::chrono::milliseconds(timeoutMs),
                              [&] { return impl_->framesSinceClear >= n; });
}
std::vector<SimCalCommand> SimServer::calCommands() const {
    std::lock_guard<std::mutex> lk(impl_->mu);
    return impl_->cal;
}
std::vector<SimCalPoint> SimServer::storedPoints() const {
    std::lock_guard<std::mutex> lk(impl_->mu);
    return impl_->points;
}

void SimServer::injectFault(const SimFault& fault) {
    std::lock_guard<std::mutex> lk(impl_->mu);
    if (fault.count > 0) impl_->faults.push_back(fault);
}
void SimServer::clearFaults() {
    std::lock_guard<std::mutex> lk(impl_->mu);
    impl_->faults.clear();
}
size_t SimServer::pendingFaults() const {
    std::lock_guard<std::mutex> lk(impl_->mu);
    size_t n = 0;
    for (const SimFault& f : impl_->faults) n += static_cast<size_t>(f.count);
    return n;
}
void SimServer::hangUp() {
    impl_->hangUpFlag = true;
    impl_->wakeUp();
    // Wait until the thread has closed the line.
    std::unique_lock<std::mutex> lk(impl_->mu);
    impl_->cv.wait_for(lk, std::chrono::seconds(10), [&] { return !impl_->runningFlag || !impl_->thread.joinable(); });
}

// ---------------------------------------------------------------------------
// Text forms
// ---------------------------------------------------------------------------

std::string SimServer::dumpState() const {
    const Impl& d = *impl_;
    std::lock_guard<std::mutex> lk(d.mu);
    char b[512];
    auto mode = [](SimOutputMode m) { return m == SimOutputMode::Low ? "low" : m == SimOutputMode::High ? "high" : "normal"; };
    std::snprintf(b, sizeof b,
                  "device %s\nrunning %d\nfamily %s\nmodel 0x%02x\nfirmware %u\nmcode 0x%04x\nserial %u\naddress %u\n"
                  "baud %ld\nbaudcode %d\nline %ld\nmeasuring %d\noutput1 %s\noutput2 %s\nopen %d %d %d\njitter %d\n",
                  d.path.c_str(), d.runningFlag ? 1 : 0, SimFamilyName(d.cfg.family), d.modelL(), d.firmwareL(), d.ident[0],
                  static_cast<unsigned>(d.ident[2]) << 16 | d.ident[3], d.addressL(), d.baudL(), d.baudCodeL(),
                  d.lastLineBaud.load(), d.measuring ? 1 : 0, mode(d.out[0]), d.lay.outputs > 1 ? mode(d.out[1]) : "-",
                  d.open[0], d.open[1], d.open[2], d.jitter);
    std::string s = b;
    if (d.pendingMcode >= 0) {
        std::snprintf(b, sizeof b, "pending-mcode 0x%04x\n", d.pendingMcode);
        s += b;
    }
    if (d.cfg.family == SimFamily::FelskM) {
        std::snprintf(b, sizeof b, "calgroup %d\n", d.calGroup);
        s += b;
    }
    return s;
}

std::string SimServer::dumpRegisters() const {
    const Impl& d = *impl_;
    std::lock_guard<std::mutex> lk(d.mu);
    std::string s;
    char b[64];
    for (size_t i = 0; i < d.hr.size(); ++i) {
        std::snprintf(b, sizeof b, "HR %zu %u %d\n", i, d.hr[i], static_cast<int16_t>(d.hr[i]));
        s += b;
    }
    for (int i = 0; i < kSimMeasuredSize; ++i) {
        std::snprintf(b, sizeof b, "IR 0x%04x %u %d\n", kSimMeasuredBase + i, d.meas[static_cast<size_t>(i)],
                      static_cast<int16_t>(d.meas[static_cast<size_t>(i)]));
        s += b;
    }
    for (int i = 0; i < kSimIdentitySize; ++i) {
        std::snprintf(b, sizeof b, "IR 0x%04x %u %d\n", kSimIdentityBase + i, d.ident[i], static_cast<int16_t>(d.ident[i]));
        s += b;
    }
    return s;
}

std::string SimServer::dumpFrames() const {
    const Impl& d = *impl_;
    std::lock_guard<std::mutex> lk(d.mu);
    std::string s;
    for (const SimFrame& f : d.frames) {
        s += "FRAME " + std::to_string(f.seq) + " " + SimFrameStatusName(f.status) + " line=" + std::to_string(f.lineBaud) +
             " module=" + std::to_string(f.moduleBaud) + " bytes=" + hex(f.bytes);
        if (!f.reply.empty()) s += " reply=" + hex(f.reply) + " replybaud=" + std::to_string(f.replyBaud);
        if (!f.note.empty()) s += " note=" + f.note;
        s += "\n";
    }
    return s;
}

std::string SimServer::dumpCal() const {
    const Impl& d = *impl_;
    std::lock_guard<std::mutex> lk(d.mu);
    std::string s;
    char b[160];
    for (const SimCalCommand& c : d.cal) {
        std::snprintf(b, sizeof b, "CAL code=%d fn=%d kind=%s sp=%d frame=%llu\n", c.code, c.function, SimCalKindName(c.kind),
                      c.setPoint, static_cast<unsigned long long>(c.frameSeq));
        s += b;
    }
    for (const SimCalPoint& p : d.points) {
        std::snprintf(b, sizeof b, "POINT code=%d sp=%d type=%d raw=", p.code, p.setPoint, p.type);
        s += b;
        for (size_t i = 0; i < p.raw.size(); ++i) s += (i ? "," : "") + std::to_string(p.raw[i]);
        s += "\n";
    }
    return s;
}
