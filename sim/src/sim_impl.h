// The simulated module inside a SimServer: its state, its register maps and
// commands (sim_registers.cpp) and its line on the pty (sim_line.cpp).
#pragma once
#include "sim.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <random>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

struct SimServer::Impl {
    using Clock = std::chrono::steady_clock;

    static constexpr size_t kMaxFrames = 20000;      // kept frame records (the oldest go first)
    static constexpr size_t kMaxDroppedBytes = 256;  // bytes kept in one dropped record
    static constexpr int kHangUpPollMs = 10;         // re-test of a master without a slave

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

    explicit Impl(const SimModule& m);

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

    bool noisy(int i) const;
    uint16_t inputNowL(uint16_t reg);
    uint16_t adOfSetPoint(int16_t sp) const;
    SimCalKind classify(int code) const;
    // The input type register of the channel a store code belongs to.
    int typeRegisterOf(int code) const;
    // Felsk_R keeps the set point of a stored point in its set-point table.
    void felskRStoreSetPoint(int code, int16_t sp);
    // Felsk_R, firmware 3 and later: a parameter write is checked against the
    // module's limits (offset within 5 % of the rated span, direction 0..1,
    // fault signal 0..2); the error word tells what was refused.
    void felskRCheckParameter(uint16_t reg, uint16_t value);
    void commandL(int code, int function, uint64_t frameSeq);
    // A single-register write; 0, or the exception code.
    int writeL(uint16_t reg, uint16_t value, int function, bool broadcast, uint64_t frameSeq);
    static std::vector<uint8_t> withCrc(std::vector<uint8_t> f);
    static std::vector<uint8_t> exceptionReply(uint8_t slave, uint8_t function, uint8_t code);
    // The module's answer to a frame for it (the request is applied here).
    // Empty for a broadcast. *isException tells an exception reply.
    std::vector<uint8_t> processL(const uint8_t* f, bool broadcast, uint64_t frameSeq, bool* isException,
                                  std::string* note);

    // ---- line ----

    long readLineBaud();
    void pushFrameL(SimFrame&& f);
    // Sleeps ms, or less when stopped or told to hang up. False when the sleep
    // was cut short.
    bool sleepMs(long ms);
    void drainWake();
    void writeAll(const std::vector<uint8_t>& bytes);
    void closeLine();

    // What goes back for a frame the module answers.
    struct Answer {
        std::vector<uint8_t> reply;
        long replyBaud = 0;  // the module's speed after the request
        long delayMs = 0;    // a delay fault's extra wait
    };
    enum class Step { Done, HangUp, Send };
    // The next fault for a frame the module would answer; false when none
    // applies to this one.
    bool takeFaultL(SimFrame& rec, SimFault* fault);
    // A fault's damage to the reply (bad CRC, cut short, garbage) or its delay.
    void damageReply(const SimFault& fault, const uint8_t* f, Answer& a);
    // Decides on a frame: recorded and done (other speed or address, a
    // broadcast, silenced), a hang-up, or an answer to send (in a).
    Step answerL(const uint8_t* f, long lineBaud, SimFrame& rec, Answer& a);
    // Waits the turnaround (and wire time), then records and sends the answer.
    void sendAnswer(const uint8_t* f, long lineBaud, SimFrame& rec, Answer& a);
    void handleFrame(const uint8_t* f, long lineBaud);
    void recordBytes(std::vector<uint8_t>& bytes, long baud, SimFrameStatus status, size_t total);

    // Bytes waiting for a frame, each with the line's speed when it came, and
    // the bytes dropped since the last frame.
    struct LineBuffer {
        std::vector<uint8_t> pend;
        std::vector<long> pendSpeed;
        std::vector<uint8_t> dropped;
        size_t droppedTotal = 0;
        long droppedBaud = 0;
        Clock::time_point lastByte = Clock::now();
    };
    void flushDropped(LineBuffer& b);
    // The poll timeout: until the silence that ends a partial frame
    // (*silence), and a short one while no program holds the slave side.
    int pollTimeout(const LineBuffer& b, bool hup, long* silence) const;
    // Handles the whole frames at the head of the bytes, dropping bytes until
    // a CRC fits.
    void takeFrames(LineBuffer& b);
    // Reads what the line holds and handles the frames in it; read's result.
    ssize_t readBytes(LineBuffer& b);
    // After a silence, what is left is recorded as dropped or partial.
    void endAfterSilence(LineBuffer& b, long silence);
    void run();
    void wakeUp();
};
