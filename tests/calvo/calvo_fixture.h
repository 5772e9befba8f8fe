// Calvo in-process and headless, against the simulator on a pty, in the
// fixture the configuration programs share (../support/program_fixture.h),
// with the suite's language database and help pages.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Modbus.h"
#include "calvo.h"
#include "calvo2.h"
#include "sim.h"
#include "../support/program_fixture.h"

namespace cv {

using testsupport::ProcessEnded;
using testsupport::ReadFile;
using testsupport::ThrowEnd;
using testsupport::WaitFor;
using testsupport::WriteFile;

inline const testsupport::ProgramLiterals kCalvo = {
    "calvo_test", "parameter_Calvo.dat", nullptr, true, _fn_Startup,
    &_vhgG32,     &_vhgMenu,             P1_STATUS, P1_READ, P1_WRITE,
};

class CalvoTest : public testsupport::ProgramTest {
public:
    // A Calvo module as the scanner leaves it: address 1 at 19200 bit/s; its
    // saved pair as given (-1: the same).
    static SimModule Module(int firmware = 3, int savedId = -1, int savedBaud = -1) {
        SimModule m = SimModule::Make(SimFamily::Calvo);
        m.model = 0x32;
        m.firmware = static_cast<uint8_t>(firmware);
        m.serial = 123456;
        m.address = 1;
        m.baudCode = 2;
        m.savedAddress = savedId;
        m.savedBaudCode = savedBaud;
        m.resetRegisters();
        // Channel 1 and 2, and the two points of each output, hold words of
        // their own: a value taken from its twin shows.
        m.holding[6] = static_cast<uint16_t>(-7);  // PV1 offset -0.7 (one decimal)
        m.holding[7] = 9;                          // PV2 offset 0.09 (two decimals)
        m.holding[8] = 0;                          // directions
        m.holding[27] = 1;
        m.holding[9] = 2;                          // fault signals: Cut, Up Scale
        m.holding[28] = 1;
        m.holding[10] = 6101;                      // output 1 at 0/4 mA, 20 mA
        m.holding[11] = 31202;
        m.holding[12] = 6303;                      // output 2 at 0/4 mA, 20 mA
        m.holding[13] = 31404;
        m.jitter = 0;
        return m;
    }

protected:
    CalvoTest() : ProgramTest(kCalvo) {}

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ProgramTest::SetUp());
        _vgID = 1;
        _vgBR = 2;
    }

    // A module on COM9 at 19200 and a started Calvo that has read it once.
    void StartCalvo(const SimModule& m) { StartProgramRead(m, "COM9\n2"); }

    // The requests the module received from frame `from` on.
    std::vector<SimFrame> FramesFrom(size_t from) {
        std::vector<SimFrame> f = sim->frames();
        return std::vector<SimFrame>(f.begin() + static_cast<long>(std::min(from, f.size())), f.end());
    }
    static int Reg(const SimFrame& f) { return f.bytes.size() >= 4 ? f.bytes[2] << 8 | f.bytes[3] : -1; }
    static int Value(const SimFrame& f) {
        return f.bytes.size() >= 6 ? static_cast<int16_t>(f.bytes[4] << 8 | f.bytes[5]) : 0;
    }
    // The module's block of 32 holding registers as signed words.
    std::vector<int> Block() {
        std::vector<int> b;
        for (int r = 0; r < 32; r++) b.push_back(static_cast<int16_t>(sim->holding(static_cast<uint16_t>(r))));
        return b;
    }
    // Every register of the block against the image wanted.
    void ExpectBlock(const std::vector<int>& want) {
        const std::vector<int> now = Block();
        for (int r = 0; r < 32; r++) EXPECT_EQ(now[static_cast<size_t>(r)], want[static_cast<size_t>(r)]) << "register " << r;
    }
    static int Fn(const SimFrame& f) { return f.bytes.size() >= 2 ? f.bytes[1] : -1; }
    static int Slave(const SimFrame& f) { return f.bytes.empty() ? -1 : f.bytes[0]; }
};

}  // namespace cv
