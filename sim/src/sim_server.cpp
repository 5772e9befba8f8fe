// The module simulator's server: starting and stopping is in sim_line.cpp;
// here are the thread-safe accessors tests look inside with, and the text
// forms of the state, registers, frames and calibration log.
#include "sim_impl.h"

#include <algorithm>
#include <cstdio>

namespace {

// Each byte becomes two lowercase hex digits, with one space between bytes and none at either end,
// so {0x01, 0xAB} gives "01 ab" and an empty vector gives an empty string. The 4-byte buffer holds
// the two digits and the terminator.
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

}  // namespace

SimServer::SimServer(const SimModule& module) : impl_(std::make_unique<Impl>(module)) {}

// Stopping here means a server that is still running is stopped before impl_ and its state are
// destroyed.
SimServer::~SimServer() { stop(); }

bool SimServer::running() const { return impl_->runningFlag; }
std::string SimServer::devicePath() const { return impl_->path; }

SimFamily SimServer::family() const { return impl_->cfg.family; }

// The Impl helpers ending in L are called in this file only while mu is held.
uint8_t SimServer::address() const {
    std::lock_guard<std::mutex> lk(impl_->mu);
    return impl_->addressL();
}
int SimServer::baudCode() const {
    std::lock_guard<std::mutex> lk(impl_->mu);
    return impl_->baudCodeL();
}
// baudCode() takes the lock itself, so this converts the module's stored code, not the speed the
// line is running at.
long SimServer::baudRate() const { return SimBaudOfCode(baudCode()); }
// The model is the high byte of the mcode word and the firmware its low byte, so 0x210B gives
// model 0x21 and firmware 11. Each call locks separately.
uint8_t SimServer::model() const { return static_cast<uint8_t>(mcode() >> 8); }
uint8_t SimServer::firmware() const { return static_cast<uint8_t>(mcode() & 0xFF); }
uint16_t SimServer::mcode() const {
    std::lock_guard<std::mutex> lk(impl_->mu);
    return impl_->ident[0];
}
// The line's speed is guarded by fdMu rather than mu.
long SimServer::lineBaud() const {
    std::lock_guard<std::mutex> lk(impl_->fdMu);
    return impl_->readLineBaud();
}
bool SimServer::measuring() const {
    std::lock_guard<std::mutex> lk(impl_->mu);
    return impl_->measuring;
}
// Outputs are numbered from 1. A number outside 1..lay.outputs answers Normal instead of failing.
SimOutputMode SimServer::outputMode(int output) const {
    std::lock_guard<std::mutex> lk(impl_->mu);
    if (output < 1 || output > impl_->lay.outputs) return SimOutputMode::Normal;
    return impl_->out[output - 1];
}
// Returns -1 for an unknown output or one in Normal mode. Otherwise it returns the calibration
// count of the active end, sign-extended. With a layout that has an ID register, output 2 in High
// reads register 10 + 2 + 1 = 13. Without one, the base is 7 whatever the output number, so High
// reads 8. A stored 40000 comes back as -25536.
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
// A negative value means no mcode is pending; dumpState prints it only when it is 0 or more.
int SimServer::pendingMcode() const {
    std::lock_guard<std::mutex> lk(impl_->mu);
    return impl_->pendingMcode;
}

int SimServer::calibrationGroup() const {
    std::lock_guard<std::mutex> lk(impl_->mu);
    return impl_->calGroup;
}

// A register past the end reads 0, which cannot be told apart from a stored zero.
uint16_t SimServer::holding(uint16_t reg) const {
    std::lock_guard<std::mutex> lk(impl_->mu);
    return reg < impl_->hr.size() ? impl_->hr[reg] : 0;
}
std::vector<uint16_t> SimServer::holdingBlock() const {
    std::lock_guard<std::mutex> lk(impl_->mu);
    return impl_->hr;
}
// Checks by role: a register past the end is refused, the ID register takes only 1..255, and the
// baud register takes only codes 0..3. Everything else is stored as given. On FelskR, writing the
// set-point register also recomputes meas[4] from the value read as signed, so the measured input
// follows the new set point.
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
// Only two windows are mapped, the measured block and the identity block. Every other address
// reads 0.
uint16_t SimServer::input(uint16_t reg) const {
    const Impl& d = *impl_;
    std::lock_guard<std::mutex> lk(d.mu);
    if (reg >= kSimMeasuredBase && reg < kSimMeasuredBase + kSimMeasuredSize) return d.meas[reg - kSimMeasuredBase];
    if (reg >= kSimIdentityBase && reg < kSimIdentityBase + kSimIdentitySize) return d.ident[reg - kSimIdentityBase];
    return 0;
}
// Same two windows as input(), but no value is checked. It returns false only for an address
// outside both.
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
// Unlike input(), which returns the stored word, this goes through Impl's inputNowL while mu is
// held.
uint16_t SimServer::inputNow(uint16_t reg) {
    std::lock_guard<std::mutex> lk(impl_->mu);
    return impl_->inputNowL(reg);
}
// Values 1..3 select open[0..2]; any other number is ignored without error.
void SimServer::setOpenSensor(int value, bool open) {
    std::lock_guard<std::mutex> lk(impl_->mu);
    if (value >= 1 && value <= 3) impl_->open[value - 1] = open;
}
// The count is clamped to 0..1000, so -5 becomes 0 and 5000 becomes 1000.
void SimServer::setJitter(int counts) {
    std::lock_guard<std::mutex> lk(impl_->mu);
    impl_->jitter = std::clamp(counts, 0, 1000);
}

std::vector<SimFrame> SimServer::frames() const {
    std::lock_guard<std::mutex> lk(impl_->mu);
    return {impl_->frames.begin(), impl_->frames.end()};
}
// Counts frames since the last clearFrames(), the same counter waitFrames() waits on, rather than
// the size of the frames() copy.
size_t SimServer::frameCount() const {
    std::lock_guard<std::mutex> lk(impl_->mu);
    return impl_->framesSinceClear;
}
// Both the store and the counter are reset, so a later waitFrames(n) counts n new frames from
// here.
void SimServer::clearFrames() {
    std::lock_guard<std::mutex> lk(impl_->mu);
    impl_->frames.clear();
    impl_->framesSinceClear = 0;
}
// Blocks on cv until framesSinceClear reaches n or the time runs out, and returns the predicate's
// final result. n = 0 returns true at once. It wakes early only when the frame-handling side
// notifies cv.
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

// A fault with a count of 0 or less is dropped, so it never shows in pendingFaults().
void SimServer::injectFault(const SimFault& fault) {
    std::lock_guard<std::mutex> lk(impl_->mu);
    if (fault.count > 0) impl_->faults.push_back(fault);
}
void SimServer::clearFaults() {
    std::lock_guard<std::mutex> lk(impl_->mu);
    impl_->faults.clear();
}
// Sums the remaining counts of every queued fault: faults with counts 1 and 3 give 4.
size_t SimServer::pendingFaults() const {
    std::lock_guard<std::mutex> lk(impl_->mu);
    size_t n = 0;
    for (const SimFault& f : impl_->faults) n += static_cast<size_t>(f.count);
    return n;
}
// The flag is set without mu, then the thread is woken. The wait lasts at most 10 s for
// runningFlag to clear or the thread to stop being joinable, and the call returns whether or not
// that happened.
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
    // The serial is ident[2] as the high word joined with ident[3] as the low word: 1 and 0xE240
    // give 123456. Output 2 prints "-" when the layout has a single output.
    std::snprintf(b, sizeof b,
                  "device %s\nrunning %d\nfamily %s\nmodel 0x%02x\nfirmware %u\nmcode 0x%04x\nserial %u\naddress %u\n"
                  "baud %ld\nbaudcode %d\nline %ld\nmeasuring %d\noutput1 %s\noutput2 %s\nopen %d %d %d\njitter %d\n",
                  d.path.c_str(), d.runningFlag ? 1 : 0, SimFamilyName(d.cfg.family), d.modelL(), d.firmwareL(), d.ident[0],
                  static_cast<unsigned>(d.ident[2]) << 16 | d.ident[3], d.addressL(), d.baudL(), d.baudCodeL(),
                  d.lastLineBaud.load(), d.measuring ? 1 : 0, mode(d.out[0]), d.lay.outputs > 1 ? mode(d.out[1]) : "-",
                  d.open[0], d.open[1], d.open[2], d.jitter);
    std::string s = b;
    // The pending-mcode line appears only when an mcode is pending, and the calgroup line only for
    // FelskM.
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

// Each line gives a register's unsigned and signed readings, so 65502 prints as "65502 -34".
// Holding registers are listed by decimal index, input registers by hex address.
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

// One line per stored frame. The reply fields and the note are appended only when they are
// non-empty.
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

// All calibration commands come first, then the stored points. Each point's raw values are joined
// by commas with none at the end.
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
