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
    static int Fn(const SimFrame& f) { return f.bytes.size() >= 2 ? f.bytes[1] : -1; }
    static int Slave(const SimFrame& f) { return f.bytes.empty() ? -1 : f.bytes[0]; }
};

}  // namespace cv
