// Brenta in-process and headless, against the simulator on a pty, in the
// fixture the configuration programs share (../support/program_fixture.h),
// with a language database of its own.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "Modbus.h"
#include "brenta.h"
#include "sim.h"
#include "../support/program_fixture.h"

namespace bt {

using testsupport::ProcessEnded;
using testsupport::ReadFile;
using testsupport::ThrowEnd;
using testsupport::WriteFile;

// The language texts the tests rely on, in English, Big5 and GB2312 bytes.
inline std::string TestLanguageTextForm() {
    return testsupport::LanguageTextForm({
        {63601, "Device Information", "\xB8\xCB\xB8\x6D\xB8\xEA\xB0\x54", "\xD7\xB0\xD6\xC3\xD0\xC5\xCF\xA2"},
        {61501, "Input", "\xBF\xE9\xA4\x4A", "\xCA\xE4\xC8\xEB"},
        {80201, "Measured Value", "\xB6\x71\xB4\xFA\xAD\xC8", "\xB2\xE2\xC1\xBF\xD6\xB5"},
        {63301, "Output", "\xBF\xE9\xA5\x58", "\xCA\xE4\xB3\xF6"},
        {63305, "Output Function", "\xBF\xE9\xA5\x58\xA8\xE7\xBC\xC6", "\xCA\xE4\xB3\xF6\xBA\xAF\xCA\xFD"},
        {23501, "Address and Baud Rate", "\xA6\xEC\xA7\x7D\xBB\x50\xC0\x6A\xB2\x76", "\xB5\xD8\xD6\xB7\xD3\xEB\xB2\xA8\xCC\xD8\xC2\xCA"},
    });
}

inline const testsupport::ProgramLiterals kBrenta = {
    "brenta_test", "parameter_Brenta.dat", TestLanguageTextForm, false, _fn_Startup,
    &_vhgG20,      &_vhgMenu20,            P1_STATUS,            P1_READ, P1_WRITE,
};

class BrentaTest : public testsupport::ProgramTest {
protected:
    BrentaTest() : ProgramTest(kBrenta) {}
    explicit BrentaTest(const testsupport::ProgramLiterals& literals) : ProgramTest(literals) {}

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ProgramTest::SetUp());
        _vgID = 1;
    }

    // A Brenta module as the scanner leaves it: address 1 at 19200 bit/s.
    static SimModule Module(int firmware = 11) {
        SimModule m = SimModule::Make(SimFamily::Brenta);
        m.model = 0x21;
        m.firmware = static_cast<uint8_t>(firmware);
        m.serial = 123456;
        m.address = 1;
        m.baudCode = 2;
        m.resetRegisters();
        // Twins hold values of their own: the offsets of PV1 and PV2, and the
        // counts of output 1 and output 2 at each point.
        m.holding[6] = 12;                               // PV1 offset 1.2
        m.holding[7] = static_cast<uint16_t>(-34);       // PV2 offset -3.4
        m.holding[12] = 5520;                            // output 2 at 0/4 mA
        m.holding[13] = 27240;                           // output 2 at 20 mA
        m.jitter = 0;
        return m;
    }

    // A module on COM9 at 19200 and a started Brenta that has read it once.
    void StartBrenta(const SimModule& m) { StartProgramRead(m, "COM9\n2"); }
};

}  // namespace bt
