// Dorvik in-process and headless, against the simulator on a pty, in the
// fixture the configuration programs share (../support/program_fixture.h),
// with the suite's language database and help pages.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/program_fixture.h"
#include "../support/seen.h"
#include "Modbus.h"
#include "charset.h"
#include "dorvik.h"
#include "sim.h"

namespace dt {

using testsupport::ProcessEnded;
using testsupport::ReadFile;
using testsupport::ThrowEnd;
using testsupport::Write;
using testsupport::WriteFile;

inline const testsupport::ProgramLiterals kDorvik = {
    "dorvik_test", "parameter_Dorvik.dat", nullptr, true, _fn_Startup,
    &_vhgG31,      &_vhgMenu,              P1_STATUS, P1_READ, P1_WRITE,
};

// The output counts of the fixture's module: output 1 and 2 at 0/4 mA and
// at 20 mA, all four different.
inline constexpr int kOut1Low = 5000, kOut1High = 26000, kOut2Low = 6000, kOut2High = 27000;

class DorvikTest : public testsupport::ProgramTest {
protected:
    DorvikTest() : ProgramTest(kDorvik) { attrUnset = -1; }

    // A module as the scanner leaves it: address 1 at 19200 bit/s, its saved
    // pair the same. Model 0x31 (Dorvik) or 0x3F (Pellin).
    // The two channels differ in every register they own, and the four
    // output counts all differ, so that a value read, written or shown from
    // the other channel or the other point shows:
    //   channel 1: thermocouple K in deg.C, 0 .. 1000, offset 2.5, direction
    //     0, fault signal 2, output 1 counts 5000 / 26000;
    //   channel 2: PT-100 in deg.F, -100 .. 400, offset -1.5, direction 1,
    //     fault signal 1, output 2 counts 6000 / 27000 (Pellin: type 11 on
    //     its 0~300 mV range, com-, offset -0.15).
    static SimModule Module(int model = 0x31, int firmware = 3) {
        SimModule m = SimModule::ForModel(static_cast<uint8_t>(model), firmware);
        m.serial = 123456;
        m.address = 1;
        m.baudCode = 2;
        m.resetRegisters();
        m.jitter = 0;
        const int twins[][2] = {{1, 0},  {24, 1}, {6, 25},    {7, -15},   {8, 0},     {27, 1},
                                {9, 2},  {28, 1}, {10, kOut1Low}, {11, kOut1High}, {12, kOut2Low},
                                {13, kOut2High}};
        for (auto [reg, value] : twins) m.holding[static_cast<size_t>(reg)] = static_cast<uint16_t>(value);
        return m;
    }

    // A text of the configuration page as the user sees it: its bytes read
    // in the character set the main panel is drawn with.
    std::string Seen(int control, int panel = 0) { return testsupport::SeenOn(_vhgG31, Text(control, panel)); }
    static int CharsetOf(int language) { return testsupport::LanguageCharset(language); }
    // Holding registers 0..31 of the module.
    std::vector<int> Block() {
        std::vector<int> b;
        for (uint16_t r = 0; r < 32; r++) b.push_back(static_cast<int16_t>(sim->holding(r)));
        return b;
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
