// The simulator against the suite's own Modbus master on serial port 1, as
// the programs use it: each family's block, identity and writes, the baud
// write and the reopen at the new speed, the address change, the scanner's
// broadcast forcing, a frame at the wrong speed, and what the master's error
// codes say for each fault of the module.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>
#include <memory>
#include <string>
#include <vector>

#include "Modbus.h"
#include "rs232.h"
#include "sim.h"

namespace {

// Generous: replies come within milliseconds, but the machine may be loaded.
constexpr double kReplyTimeout = 2.0;

// Polls cond until it holds or the generous bound runs out.
bool WaitUntil(const std::function<bool()>& cond, double seconds = 30.0) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!cond()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

class SimMaster : public ::testing::Test {
protected:
    std::unique_ptr<SimServer> sim;

    void TearDown() override {
        CloseCom(1);
        if (sim) sim->stop();
    }

    void Start(const SimModule& m) {
        sim = std::make_unique<SimServer>(m);
        ASSERT_EQ(0, sim->start());
        // The programs name the port "COMn"; the port map's environment override
        // points the name at the pty.
        std::string ports = "COM9=" + sim->devicePath();
        ASSERT_EQ(0, setenv("KELMORA_PORTS", ports.c_str(), 1));
        Open(sim->baudRate());
    }

    void Open(long baud, double timeout = kReplyTimeout) {
        CloseCom(1);
        ASSERT_EQ(0, OpenComConfig(1, "COM9", baud, 0, 8, 1, 512, 512)) << ComErrorText(-1);
        ASSERT_EQ(0, SetComTime(1, timeout));
    }

    // What the master makes of the reply the module recorded for its last frame.
    int CodeOfLastReply(size_t expected) {
        SimFrame f = sim->frames().back();
        std::vector<unsigned char> r(expected, 0);
        std::copy_n(f.reply.begin(), std::min(f.reply.size(), expected), r.begin());
        if (f.reply.size() < expected) return -2755;   // a short reply
        int check = _VerifyCRC(r.data(), static_cast<int>(expected));
        return check ? check - 3000 : 0;
    }
};

// ---------------------------------------------------------------------------
// Each family
// ---------------------------------------------------------------------------

struct FamilyCase {
    const char* name;
    uint8_t model;
    int firmware;
    uint16_t writable;   // a register the family's write road writes
};

class SimMasterFamily : public SimMaster, public ::testing::WithParamInterface<FamilyCase> {};

TEST_P(SimMasterFamily, BlockIdentityAndWrites) {
    const FamilyCase& c = GetParam();
    SimModule m = SimModule::ForModel(c.model, c.firmware);
    m.serial = 0x8000'0001u;
    Start(m);
    SimLayout lay = SimLayoutOf(m.family);

    short words[50] = {0};
    ASSERT_EQ(0, _fn_Modbus_R(1, 3, 0, static_cast<short>(lay.holdingCount), nullptr, words));
    std::vector<uint16_t> block = sim->holdingBlock();
    for (int i = 0; i < lay.holdingCount; ++i) EXPECT_EQ(block[static_cast<size_t>(i)], static_cast<uint16_t>(words[i])) << i;

    short id[4] = {0};
    ASSERT_EQ(0, _fn_Modbus_R(1, 4, 0x1F00, 4, nullptr, id));
    EXPECT_EQ(m.mcode(), static_cast<uint16_t>(id[0]));
    EXPECT_EQ(0x8000, static_cast<uint16_t>(id[2]));
    EXPECT_EQ(0x0001, static_cast<uint16_t>(id[3]));
    EXPECT_EQ(0, _fn_Modbus_r(1, 3, 0, 1, nullptr));

    // Both write functions carry a full 16-bit value; -300 goes out as FE D4.
    ASSERT_EQ(0, _fn_Modbus_W(1, 5, c.writable, -300, nullptr));
    EXPECT_EQ(0xFED4, sim->holding(c.writable));
    unsigned char reply[8] = {0};
    ASSERT_EQ(0, _fn_Modbus_w(1, 6, c.writable, 2, nullptr, reply));
    EXPECT_EQ(2, sim->holding(c.writable));
    EXPECT_EQ(0x06, reply[1]);

    // Measured values.
    short pv[3] = {0};
    ASSERT_EQ(0, _fn_Modbus_R(1, 4, 0x1000, static_cast<short>(lay.measuredCount), nullptr, pv));
    for (int i = 0; i < lay.measuredCount; ++i)
        EXPECT_LE(std::abs(pv[i] - static_cast<int16_t>(m.measured[static_cast<size_t>(i)])), m.jitter) << i;

    // Measuring command to SetCalFg.
    ASSERT_EQ(0, _fn_Modbus_W(1, 5, static_cast<unsigned short>(lay.regSetCalFg), 40, nullptr));
    EXPECT_TRUE(sim->measuring());
}

INSTANTIATE_TEST_SUITE_P(Families, SimMasterFamily,
                         ::testing::Values(FamilyCase{"Brenta", 0x21, 11, 8}, FamilyCase{"BrentaD", 0x24, 7, 9},
                                           FamilyCase{"Calvo", 0x34, 3, 27}, FamilyCase{"Dorvik", 0x31, 3, 28},
                                           FamilyCase{"Pellin", 0x3F, 2, 6}, FamilyCase{"FelskR5", 0x07, 5, 4},
                                           FamilyCase{"FelskR4", 0x05, 4, 5}, FamilyCase{"FelskM", 0x02, 4, 6},
                                           FamilyCase{"FelskE", 0x01, 3, 0}),
                         [](const ::testing::TestParamInfo<FamilyCase>& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------------------
// Speed and address
// ---------------------------------------------------------------------------

TEST_F(SimMaster, BaudWriteThenReopenAtTheNewSpeed) {
    Start(SimModule::Make(SimFamily::Brenta));
    for (int code : {3, 0, 1, 2}) {
        long before = sim->baudRate();
        unsigned char reply[8] = {0};
        int r = _fn_Modbus_w(1, 6, 20, static_cast<short>(code), nullptr, reply);
        EXPECT_EQ(code, sim->baudCode());
        EXPECT_EQ(code, sim->holding(25));   // the saved speed follows
        if (SimBaudOfCode(code) == before) {
            EXPECT_EQ(0, r);   // a clean echo
        } else {
            // The echo comes at the new speed: something arrives, garbled.
            EXPECT_NE(0, reply[0]);
            EXPECT_EQ(CodeOfLastReply(8), r);
            EXPECT_LT(r, 0);
            // At the old speed the module is gone; at the new one it answers.
            Open(before, 0.3);
            EXPECT_EQ(-2000, _fn_Modbus_r(1, 3, 0, 1, nullptr));
        }
        Open(SimBaudOfCode(code));
        EXPECT_EQ(0, _fn_Modbus_r(1, 3, 0, 1, nullptr)) << code;
    }
}

TEST_F(SimMaster, AddressChange) {
    Start(SimModule::Make(SimFamily::Dorvik));
    ASSERT_EQ(0, _fn_Modbus_W(1, 5, 19, 7, nullptr));
    EXPECT_EQ(7, sim->address());
    EXPECT_EQ(7, sim->holding(30));
    Open(19200, 0.3);
    EXPECT_EQ(-2000, _fn_Modbus_r(1, 3, 0, 1, nullptr));
    Open(19200);
    short w[2] = {0};
    ASSERT_EQ(0, _fn_Modbus_R(7, 3, 30, 2, nullptr, w));
    EXPECT_EQ(7, w[0]);
    EXPECT_EQ(2, w[1]);
}

TEST_F(SimMaster, BroadcastForcingAsTheScannerDoesIt) {
    SimModule m = SimModule::Make(SimFamily::Calvo);
    m.address = 7;
    m.baudCode = 1;   // 9600
    m.resetRegisters();
    Start(m);
    long found = 0;
    for (long baud : {4800L, 9600L, 19200L, 38400L}) {
        Open(baud, 0.2);
        for (int t = 0; t < 3; ++t) EXPECT_EQ(-2000, _fn_Modbus_W(0, 5, 19, 1, nullptr));   // broadcasts get no reply
        for (int t = 0; t < 3; ++t) EXPECT_EQ(-2000, _fn_Modbus_W(0, 6, 20, 2, nullptr));
        Open(19200);
        if (_fn_Modbus_r(1, 3, 0, 1, nullptr) == 0) {
            found = baud;
            break;
        }
    }
    EXPECT_EQ(9600, found);
    EXPECT_EQ(1, sim->address());
    EXPECT_EQ(2, sim->baudCode());
    // The saved pair keeps the module's own settings for the recovery.
    short w[2] = {0};
    ASSERT_EQ(0, _fn_Modbus_R(1, 3, 30, 2, nullptr, w));
    EXPECT_EQ(7, w[0]);
    EXPECT_EQ(1, w[1]);
}

TEST_F(SimMaster, FrameAtTheWrongSpeedGetsNoReply) {
    Start(SimModule::Make(SimFamily::Brenta));
    Open(9600, 0.3);
    EXPECT_EQ(-2000, _fn_Modbus_W(1, 5, 8, 1, nullptr));
    EXPECT_EQ(0, sim->holding(8));
    SimFrame f = sim->frames().back();
    EXPECT_EQ(SimFrameStatus::WrongSpeed, f.status);
    EXPECT_EQ(9600, f.lineBaud);
    EXPECT_EQ(19200, f.moduleBaud);
}

// ---------------------------------------------------------------------------
// Faults and the master's codes
// ---------------------------------------------------------------------------

TEST_F(SimMaster, FaultModesGiveTheMastersCodes) {
    Start(SimModule::Make(SimFamily::Brenta));
    short w[26];
    struct Case {
        const char* fault;
        int expected;   // 1: work it out from what the module sent
        double timeout;
    } cases[] = {
        // A reply shorter than expected costs the whole time-out, which must
        // still be long enough for the bytes that do come.
        {"silent", -2000, 0.3},
        {"badcrc", -2755, kReplyTimeout},
        {"badcrc-high", -2756, kReplyTimeout},
        {"short:1:5", -2755, kReplyTimeout},
        {"exception", -2755, kReplyTimeout},
        {"garbage", 1, kReplyTimeout},
        {"garbage:1:3", -2755, kReplyTimeout},
        {"delay:1:1500", -2000, 0.2},
    };
    for (const Case& c : cases) {
        SimFault f;
        ASSERT_TRUE(SimParseFault(c.fault, &f));
        Open(19200, c.timeout);
        sim->injectFault(f);
        size_t before = sim->frameCount();
        int r = _fn_Modbus_R(1, 3, 0, 26, nullptr, w);
        ASSERT_TRUE(sim->waitFrames(before + 1, 10000));
        int expected = c.expected == 1 ? CodeOfLastReply(57) : c.expected;
        EXPECT_LT(expected, 0) << c.fault;
        EXPECT_EQ(expected, r) << c.fault;
        // A late reply must not be taken for the next one. The module records
        // its frame before the reply's bytes go out, so a recorded reply may
        // still be on its way: wait (bounded) until every byte of it has come
        // in, then the next exchange starts on a quiet line.
        if (f.kind == SimFaultKind::Delay) {
            const std::vector<uint8_t> late = sim->frames().back().reply;
            ASSERT_FALSE(late.empty()) << c.fault;
            ASSERT_EQ(0, SetComTime(1, 30.0));
            std::vector<uint8_t> came(late.size());
            ASSERT_EQ(static_cast<int>(late.size()), ComRd(1, came.data(), static_cast<int>(came.size())))
                << c.fault;
            EXPECT_EQ(late, came) << c.fault;
        }
        Open(19200);
        EXPECT_EQ(0, _fn_Modbus_R(1, 3, 0, 26, nullptr, w)) << "after " << c.fault;
    }
    // An exception refuses the write.
    sim->injectFault({SimFaultKind::Exception, 1, 0});
    Open(19200);
    EXPECT_EQ(-2755, _fn_Modbus_W(1, 5, 8, 1, nullptr));
    EXPECT_EQ(0, sim->holding(8));
}

// A write as the configuration programs make it: up to three tries.
int WriteWithTries(unsigned short reg, short value) {
    int r = -1;
    for (int i = 0; i < 3 && r != 0; ++i) {
        unsigned char reply[8] = {0};
        r = _fn_Modbus_w(1, 5, reg, value, nullptr, reply);
    }
    return r;
}

// The first request's echo comes after the time-out and answers the retry.
// The retry's own echo then arrives while the next register's request is on
// the line, and that request is lost: the stale echo must not count for it.
TEST_F(SimMaster, ALateEchoIsNotTakenForTheNextWrite) {
    SimModule m = SimModule::Make(SimFamily::Brenta);
    m.turnaroundMs = 50;   // every echo comes well after the next request went out
    Start(m);
    Open(19200, 0.2);      // the programs' time-out
    sim->injectFault({SimFaultKind::Delay, 1, 300});
    sim->injectFault({SimFaultKind::Delay, 1, 0});   // the retry is answered at once
    sim->injectFault({SimFaultKind::Silent, 1, 0});
    const struct {
        unsigned short reg;
        short value;
    } writes[] = {{8, 101}, {9, 102}, {14, 103}, {15, 104}};
    for (const auto& w : writes) {
        EXPECT_EQ(0, WriteWithTries(w.reg, w.value)) << "register " << w.reg;
        EXPECT_EQ(static_cast<uint16_t>(w.value), sim->holding(w.reg))
            << "register " << w.reg << " counted as written, but the module holds another value";
    }
    EXPECT_EQ(0u, sim->pendingFaults());
}

TEST_F(SimMaster, HangUpIsAPortError) {
    Start(SimModule::Make(SimFamily::FelskM));
    sim->injectFault({SimFaultKind::HangUp, 1, 0});
    int r = _fn_Modbus_r(1, 3, 0, 1, nullptr);
    EXPECT_EQ(kComErrHangUp - 2000, r);
    EXPECT_TRUE(WaitUntil([&] { return !sim->running(); })) << "the module is still on the line";
    // The line is gone for the next exchange too.
    r = _fn_Modbus_r(1, 3, 0, 1, nullptr);
    EXPECT_LE(r, -1000);
    EXPECT_NE(-2000, r);
}

}  // namespace
