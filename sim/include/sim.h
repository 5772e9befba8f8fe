// The module simulator: one Kelmora module, a Modbus RTU slave on a
// pseudo-terminal.
//
// A SimServer opens a pty pair, runs the module on a thread of its own and
// answers on the master side; a program opens the slave device (devicePath())
// as its serial port. The module speaks the line on its own: framing, CRC-16,
// the register maps of the five families, the speed the program set on the
// line, address and speed changes, the SetCalFg commands and the measured
// values. Tests look inside it through the thread-safe accessors: registers,
// the frames received (with the speed they came at), the SetCalFg log and the
// stored calibration points; faults are injected on demand.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------
// Families and models
// ---------------------------------------------------------------------------

enum class SimFamily { Brenta, Calvo, Dorvik, FelskR, FelskM };

struct SimModelInfo {
    uint8_t model;        // model byte (high byte of identity word 0)
    SimFamily family;     // the family (and configuration program) serving it
    const char* name;     // model name as the scanner logs it ("Brenta-C", "Pellin")
};

// Every model byte a configuration program serves, in model-byte order.
const std::vector<SimModelInfo>& SimModelTable();
// The family of a model byte; false for a model no configuration program serves.
bool SimFamilyOfModel(uint8_t model, SimFamily* family);
// "brenta", "calvo", "dorvik", "felsk_r", "felsk_m".
const char* SimFamilyName(SimFamily family);
// Parses a family name (case-insensitive; also "felsk-r", "felskr", ...).
// "pellin" gives Dorvik with *model set to 0x3F when model is not null.
bool SimFamilyFromName(const std::string& name, SimFamily* family, uint8_t* model = nullptr);

// Register layout of a family.
struct SimLayout {
    int holdingCount;   // holding registers 0 .. holdingCount-1
    int regId;          // slave address register, -1 when the family has none
    int regBaud;        // baud-rate code register, -1 when none
    int regSavedId;     // saved address (ID_b), -1 when none
    int regSavedBaud;   // saved baud code (BAUD_b), -1 when none
    int regSetCalFg;    // command register
    int regSP;          // set point of an input calibration point
    int measuredCount;  // measured values from 0x1000
    int outputs;        // current outputs
};
SimLayout SimLayoutOf(SimFamily family);

// Input register areas.
constexpr uint16_t kSimMeasuredBase = 0x1000;   // measured values, raw words, AD reading, error word
constexpr int kSimMeasuredSize = 16;            // 0x1000 .. 0x100F
constexpr uint16_t kSimIdentityBase = 0x1F00;   // identity words 0x1F00 .. 0x1F03
constexpr int kSimIdentitySize = 4;

// Baud-rate codes 0..3: 4800, 9600, 19200, 38400 bit/s. -1 for other rates.
long SimBaudOfCode(int code);
int SimCodeOfBaud(long baud);

// ---------------------------------------------------------------------------
// The module's configuration
// ---------------------------------------------------------------------------

struct SimModule {
    SimFamily family = SimFamily::Brenta;
    uint8_t model = 0x21;
    uint8_t firmware = 11;
    uint16_t word1 = 0;            // identity word 1 (not interpreted by the programs)
    uint32_t serial = 123456;      // identity words 2 (high) and 3 (low)
    uint8_t address = 1;           // slave address in use (always 1 in the Felsk family)
    int baudCode = 2;              // speed in use (always 0 = 4800 in the Felsk family)
    int savedAddress = -1;         // saved pair (ID_b, BAUD_b); -1: the same as in use
    int savedBaudCode = -1;
    // Holding registers 0 .. holdingCount-1. Registers 19/20 and the saved pair
    // are taken from the fields above when the server starts.
    std::vector<uint16_t> holding;
    // Input registers 0x1000 .. 0x100F: the base values of the measured values
    // and raw words (the module adds a little noise on every read).
    std::vector<uint16_t> measured;
    bool open[3] = {false, false, false};   // open sensor of measured value 1..3
    int jitter = 2;                // noise of measured values and raw words: +-jitter counts
    bool lineTiming = false;       // the request and the reply take 10 bit times a byte each on the line
    int turnaroundMs = 2;          // pause between a request and its reply
    int silenceMs = 10;            // minimum silence that ends a partial frame

    // A module of the family with plausible contents: a valid input type,
    // range, output range, counts, firmware and identity.
    static SimModule Make(SimFamily family);
    // A module of the model byte (and firmware; -1 keeps the family's default).
    // Models no configuration program serves give a Brenta module with that
    // model byte (the scanner will not identify it).
    static SimModule ForModel(uint8_t model, int firmware = -1);
    uint16_t mcode() const { return static_cast<uint16_t>(model << 8 | firmware); }
    // Refills holding and measured with the family's defaults for the current
    // model and firmware.
    void resetRegisters();
};

// ---------------------------------------------------------------------------
// Observation
// ---------------------------------------------------------------------------

enum class SimFrameStatus {
    Answered,       // a reply was sent (possibly damaged by a fault)
    Exception,      // an exception reply was sent (function code with bit 7 set)
    Broadcast,      // address 0: applied, no reply
    OtherAddress,   // for another slave: ignored
    WrongSpeed,     // the line's speed differed from the module's: ignored
    Silenced,       // a silence fault swallowed it: not applied, no reply
    HungUp,         // a hang-up fault: the module went off the line
    Dropped,        // bytes without a valid frame (bad CRC, resynchronisation)
    Partial,        // a frame cut off by silence
};
const char* SimFrameStatusName(SimFrameStatus status);

struct SimFrame {
    uint64_t seq = 0;              // running number, from 1
    std::vector<uint8_t> bytes;    // what arrived
    long lineBaud = 0;             // the line's speed when the frame started
    long moduleBaud = 0;           // the module's speed then
    SimFrameStatus status = SimFrameStatus::Dropped;
    std::vector<uint8_t> reply;    // what went out (after faults and scrambling)
    long replyBaud = 0;            // the speed the module answered at
    std::string note;              // fault applied, exception reason ...
};

enum class SimCalKind {
    Measure,        // 40: measuring mode
    OutputLow,      // 27 / 29: output at its 0/4 mA point
    OutputHigh,     // 28 / 30: output at its 20 mA point
    OutputNormal,   // 31 / 32: output back to normal
    PointMode,      // 34 (Felsk_R): take the Mcode written to 0x1F00
    GroupMode,      // 36..39 (Felsk_M): a sensor group's calibration mode
    Store,          // an input calibration point is stored
    ZeroCal,        // Calvo 1 / 10: zero calibration
    Unknown,
};
const char* SimCalKindName(SimCalKind kind);

struct SimCalCommand {
    int code = 0;
    int function = 0;
    SimCalKind kind = SimCalKind::Unknown;
    int16_t setPoint = 0;          // the SP register when the command came
    uint64_t frameSeq = 0;
};

struct SimCalPoint {
    int code = 0;                  // the store code
    int16_t setPoint = 0;          // the SP register when it was stored
    int16_t type = 0;              // the input type register of the point's channel
    std::vector<uint16_t> raw;     // the raw words the module read then (Felsk_M 3, others 5)
};

enum class SimOutputMode { Normal, Low, High };

// ---------------------------------------------------------------------------
// Faults
// ---------------------------------------------------------------------------

enum class SimFaultKind {
    Silent,      // swallow the frame: not applied, no reply
    BadCrcLow,   // reply with a wrong low CRC byte
    BadCrcHigh,  // reply with a wrong high CRC byte only
    Short,       // send only the first arg bytes of the reply (0: half of it)
    Exception,   // exception reply with code arg (0: 4, slave device failure); not applied
    Delay,       // answer arg ms late
    Garbage,     // send arg random bytes (0: as many as the reply) instead of the reply
    HangUp,      // go off the line instead of answering
};
struct SimFault {
    SimFaultKind kind = SimFaultKind::Silent;
    int count = 1;     // frames it applies to (frames the module would answer)
    int arg = 0;
    int after = 0;     // frames the module answers as usual before it applies
};
// "silent:3", "badcrc", "badcrc-high:2", "short:1:3", "exception:1:2",
// "delay:1:500", "garbage:1:12", "hangup", "silent:3@1" (after one good
// answer): KIND[:COUNT[:ARG]][@AFTER].
bool SimParseFault(const std::string& text, SimFault* fault, std::string* error = nullptr);
std::string SimFaultText(const SimFault& fault);
// The fault kinds SimParseFault takes, one line each (further names of a kind
// beside the first), with what each does: "<indent>silent  the frame is ...".
std::string SimFaultKindsHelp(const std::string& indent);
// Strict integer parse of options and commands: decimal or 0x hex, optional
// sign, nothing after it, at most 32 characters.
bool SimParseLong(const std::string& text, long* out);

// ---------------------------------------------------------------------------
// Frames and CRC (the simulator's own; tests use them to build requests)
// ---------------------------------------------------------------------------

uint16_t SimCrc16(const uint8_t* data, size_t length);
// An 8-byte request with its CRC.
std::vector<uint8_t> SimRequest(uint8_t slave, uint8_t function, uint16_t reg, uint16_t value);
// True when the last two bytes are the CRC of the others.
bool SimCrcOk(const std::vector<uint8_t>& frame);
// What a reply looks like to a program listening at lineBaud when the module
// sends at moduleBaud: garbled but not empty, the first byte not 0, and never
// a good CRC over expectedLength bytes (zero-filled).
std::vector<uint8_t> SimScramble(const std::vector<uint8_t>& reply, long moduleBaud, long lineBaud,
                                 size_t expectedLength);

// ---------------------------------------------------------------------------
// The server
// ---------------------------------------------------------------------------

class SimServer {
public:
    explicit SimServer(const SimModule& module);
    ~SimServer();   // stops the thread and closes the pty
    SimServer(const SimServer&) = delete;
    SimServer& operator=(const SimServer&) = delete;

    // Opens the pty pair and starts the thread. 0, or -errno.
    int start();
    // Stops the thread and closes the pty (harmless when not running).
    void stop();
    bool running() const;
    // The slave device a program opens ("/dev/pts/N"); "" before start().
    std::string devicePath() const;

    // Module state.
    SimFamily family() const;
    uint8_t address() const;
    int baudCode() const;
    long baudRate() const;
    uint8_t model() const;
    uint8_t firmware() const;
    uint16_t mcode() const;
    long lineBaud() const;        // the speed the program set on the line (0: unknown)
    bool measuring() const;       // command 40 came
    SimOutputMode outputMode(int output) const;   // output 1 or 2
    int outputCount(int output) const;            // the count driving the output at its point (-1 in normal)
    int pendingMcode() const;     // Felsk_R: Mcode written to 0x1F00 and not yet taken (-1: none)
    // Felsk_M: the mode word (36..39) of the sensor group whose input calibration
    // mode the module is in; 0 when none (any other command, or a store, ends it).
    int calibrationGroup() const;

    // Registers. Holding registers hold what was written; input registers give
    // the base values (reads add noise to the measured values and raw words).
    uint16_t holding(uint16_t reg) const;
    std::vector<uint16_t> holdingBlock() const;
    bool setHolding(uint16_t reg, uint16_t value);   // false outside the block
    uint16_t input(uint16_t reg) const;              // 0 outside the areas
    bool setInput(uint16_t reg, uint16_t value);     // 0x1000.. and 0x1F00..0x1F03
    // What a function-4 read of the register gives now (with noise, open sensor).
    uint16_t inputNow(uint16_t reg);
    void setOpenSensor(int value, bool open);        // measured value 1..3
    void setJitter(int counts);

    // Observation.
    std::vector<SimFrame> frames() const;
    size_t frameCount() const;
    void clearFrames();
    // Waits until at least n frames were received (true) or timeoutMs passed.
    bool waitFrames(size_t n, int timeoutMs) const;
    std::vector<SimCalCommand> calCommands() const;
    std::vector<SimCalPoint> storedPoints() const;

    // Faults. Each applies to the next frames the module would answer, in the
    // order they were injected.
    void injectFault(const SimFault& fault);
    void clearFaults();
    size_t pendingFaults() const;
    // Goes off the line now: the pty master is closed, the program sees a hang-up.
    void hangUp();

    // Text forms for the control channel and the command-line program.
    std::string dumpState() const;
    std::string dumpRegisters() const;
    std::string dumpFrames() const;
    std::string dumpCal() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// One control-channel command on a running server ("regs", "frames",
// "fault silent:2", "set HR:21=40", ...). Returns false for "quit"; out gets
// the answer, ending with the line "end". "help" lists the commands.
bool SimControlCommand(SimServer& server, const std::string& line, std::string* out);

// Applies "HR:ADDR=VAL" or "IR:ADDR=VAL" (ADDR and VAL decimal or 0x hex, VAL
// may be negative) to a module before start. Registers 19/20 and the saved
// pair of the newer families also set the module's address and speed fields.
bool SimApplySet(SimModule* module, const std::string& text, std::string* error = nullptr);
