// Dorvik in-process and headless, against the simulator on a pty, in the
// fixture the configuration programs share (../support/program_fixture.h),
// with the suite's language database and help pages.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Modbus.h"
#include "dorvik.h"
#include "sim.h"
#include "../support/program_fixture.h"

namespace dt {

using testsupport::ProcessEnded;
using testsupport::ReadFile;
using testsupport::ThrowEnd;
using testsupport::Write;
using testsupport::WriteFile;

// Waits until the file exists (a program started by the one under test writes it).
inline bool WaitForFile(const std::string& path, int timeoutMs = 30000) {
    return testsupport::WaitForFile(path, timeoutMs);
}

inline const testsupport::ProgramLiterals kDorvik = {
    "dorvik_test", "parameter_Dorvik.dat", nullptr, true, _fn_Startup,
    &_vhgG31,      &_vhgMenu,              P1_STATUS, P1_READ, P1_WRITE,
};

class DorvikTest : public testsupport::ProgramTest {
protected:
    DorvikTest() : ProgramTest(kDorvik) { attrUnset = -1; }

    // A module as the scanner leaves it: address 1 at 19200 bit/s, its saved
    // pair the same. Model 0x31 (Dorvik) or 0x3F (Pellin).
    static SimModule Module(int model = 0x31, int firmware = 3) {
        SimModule m = SimModule::ForModel(static_cast<uint8_t>(model), firmware);
        m.serial = 123456;
        m.address = 1;
        m.baudCode = 2;
        m.resetRegisters();
        m.jitter = 0;
        return m;
    }

    // A module on COM9 at 19200 and a started Dorvik that has read it once.
    void StartDorvik(const SimModule& m) { StartProgramRead(m, "COM9\n2"); }

    int Dimmed(int control, int panel = 0) { return Attr(control, ATTR_DIMMED, panel); }
    // Sets a value and commits it, as the user does.
    int Enter(int control, double v) {
        SetCtrlVal(_vgP1, control, v);
        return UiTest_Commit(_vgP1, control);
    }
    int Choose(int control, int v, int panel = 0) {
        SetCtrlVal(panel ? panel : _vgP1, control, v);
        return UiTest_Commit(panel ? panel : _vgP1, control);
    }

    // The single-register writes the module received from frame `from` on.
    std::vector<Write> Writes(size_t from, bool dropRepeats = true) { return SingleWritesFrom(from, !dropRepeats); }
};

}  // namespace dt
