// Felsk_M in-process and headless, against the simulator on a pty, in the
// fixture the configuration programs share (../support/program_fixture.h),
// with the suite's language database.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/encode.h"
#include "../support/program_fixture.h"
#include "../support/seen.h"
#include "Modbus.h"
#include "charset.h"
#include "felsk_m.h"
#include "panel.h"
#include "sim.h"

namespace fm {

using testsupport::Encode;
using testsupport::ProcessEnded;
using testsupport::ReadFile;
using testsupport::ThrowEnd;
using testsupport::Write;
using testsupport::WriteFile;

inline const testsupport::ProgramLiterals kFelskM = {
    "felsk_m_test", "parameter_Felsk_M.dat", nullptr, false, _fn_Startup,
    &_vhgG02,       &_vhgMenu,               P1_STATUS, P1_READ, P1_WRITE,
};

class FelskMTest : public testsupport::ProgramTest {
protected:
    FelskMTest() : ProgramTest(kFelskM) {}

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ProgramTest::SetUp());
        _vgID = 1;
    }

    // A Felsk-M module as the scanner leaves it: address 1 at 4800 bit/s,
    // serial number 65538 (words 1 and 2), quiet readings.
    static SimModule Module(int firmware = 4, int model = 2) {
        SimModule m = SimModule::Make(SimFamily::FelskM);
        m.model = static_cast<uint8_t>(model);
        m.firmware = static_cast<uint8_t>(firmware);
        m.serial = 65538;
        m.resetRegisters();
        m.jitter = 0;
        return m;
    }

    static void WriteHw(unsigned w0, unsigned w2, unsigned w3) { testsupport::WriteHwWords(w0, w2, w3); }

    // A module on COM9 at 4800 bit/s and a started Felsk_M that has read it
    // once; a slow tick on a loaded machine stays a tick.
    void Start(const SimModule& m) { StartProgramRead(m, "COM9\n0", 2.0); }
    void Start(int firmware = 4) { Start(Module(firmware)); }

    std::string Txt(int control, int panel = 0) { return Text(control, panel); }
    // Text of the panels as the technician reads it: the bytes in the
    // character set the main panel draws with, as UTF-8.
    std::string Seen(const std::string& bytes) { return testsupport::SeenOn(_vhgG02, bytes); }
    std::string AttrText(int control, int attribute, int panel = 0) {
        char buf[256] = "";
        GetCtrlAttribute(panel ? panel : _vgP1, control, attribute, buf);
        return buf;
    }

    // The single-register writes the module received from frame `from` on;
    // with `retries` false a write repeated right after itself counts once.
    std::vector<Write> Writes(size_t from, bool retries = false) { return SingleWritesFrom(from, retries); }
    using ProgramTest::Text;
    static std::string Text(const std::vector<Write>& w) {
        std::string s;
        for (auto [fn, reg, value] : w)
            s += "fc" + std::to_string(fn) + " r" + std::to_string(reg) + "=" + std::to_string(value) + " ";
        return s;
    }
};

}  // namespace fm
