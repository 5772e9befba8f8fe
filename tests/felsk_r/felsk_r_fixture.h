// Felsk_R in-process and headless, against the simulator on a pty, in the
// fixture the configuration programs share (../support/program_fixture.h),
// with a language database of its own.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../support/program_fixture.h"
#include "../support/seen.h"
#include "Modbus.h"
#include "charset.h"
#include "felsk_r.h"
#include "sim.h"

namespace fr {

using testsupport::ProcessEnded;
using testsupport::ReadFile;
using testsupport::ThrowEnd;
using testsupport::WriteFile;
inline bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// The texts the tests look at, in English, Big5 and GB2312 bytes.
inline std::string TestLanguageTextForm() {
    return testsupport::LanguageTextForm({
        {16803, "Point", "\xAE\xD5\xA5\xBF\xC2\x49", "\xD0\xA3\xD5\xFD\xB5\xE3"},
        {51702, "Calibration", "\xAE\xD5\xA5\xBF", "\xD0\xA3\xD5\xFD"},
        {61501, "Input", "\xBF\xE9\xA4\x4A", "\xCA\xE4\xC8\xEB"},
        {63301, "Output", "\xBF\xE9\xA5\x58", "\xCA\xE4\xB3\xF6"},
        {63601, "Device Information", "\xB8\xCB\xB8\x6D\xB8\xEA\xB0\x54", "\xD7\xB0\xD6\xC3\xD0\xC5\xCF\xA2"},
        {80201, "Measurement", "\xB6\x71\xB4\xFA", "\xB2\xE2\xC1\xBF"},
    });
}

inline const testsupport::ProgramLiterals kFelskR = {
    "felsk_r_test", "parameter_Felsk_R.dat", TestLanguageTextForm, true, FelskRStartup,
    &_vhgG03,       &_vhgMenu,               P1_STATUS,            P1_READ, P1_WRITE,
};

// Whether the program under test ended (ConfEndProcess) since the test's
// start, and with which code.
inline bool gFelskREnded = false;
inline int gFelskREndCode = -1;
[[noreturn]] inline void NoteEndAndThrow(int code) {
    gFelskREnded = true;
    gFelskREndCode = code;
    ThrowEnd(code);
}

class FelskRTest : public testsupport::ProgramTest {
protected:
    FelskRTest() : ProgramTest(kFelskR) {}

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ProgramTest::SetUp());
        gFelskREnded = false;
        gFelskREndCode = -1;
        ConfSetEndHook(NoteEndAndThrow);
    }
    // A run that went back to the scanner started the stand-in Sondrel, which
    // writes its marker into this test's folder in its own time: the folder
    // goes only once the marker is in place (the stand-in's last step), or
    // the marker would come after the folder was removed and leave it
    // behind. The wait is bounded.
    void TearDown() override {
        if (ScannerLaunched()) {
            EXPECT_TRUE(ScannerStarted()) << "the stand-in Sondrel never wrote its marker";
        }
        gFelskREnded = false;
        ProgramTest::TearDown();
    }
    // The program went back to the scanner: it ended with code 0 without
    // quitting its event loop, and the start of Sondrel did not fail.
    bool ScannerLaunched() {
        return gFelskREnded && gFelskREndCode == 0 && !UiTest_QuitRequested() &&
               !PopupShown("Launch Sondrel.exe fail", "");
    }

    // A Felsk_R module of a model byte and firmware as the scanner leaves it.
    static SimModule Module(int model = 0x05, int firmware = 5) {
        SimModule m = SimModule::ForModel(static_cast<uint8_t>(model), firmware);
        m.serial = 40123;
        m.jitter = 0;
        return m;
    }

    void WriteHw(unsigned mcode, unsigned serial) { testsupport::WriteHwWords(mcode, serial >> 16, serial & 0xFFFF); }

    // A module on COM9 at 4800 bit/s and a started Felsk_R that has read it once.
    void StartFelskR(const SimModule& m) { StartProgramRead(m, "COM9\n0"); }

    int Cell(int table, int column, int row) {
        int v = 0;
        GetTableCellVal(_vgP1, table, MakePoint(column, row), &v);
        return v;
    }
    int CellAttr(int table, int column, int row, int attribute) {
        int v = 0;
        GetTableCellAttribute(_vgP1, table, MakePoint(column, row), attribute, &v);
        return v;
    }
    void SetCell(int table, int column, int row, int value) {
        SetTableCellVal(_vgP1, table, MakePoint(column, row), value);
    }
    // Text of the panels as the technician reads it: the bytes in the
    // character set the main panel draws with, as UTF-8.
    std::string Seen(const std::string& bytes) { return testsupport::SeenOn(_vhgG03, bytes); }
    int State(int row) { return Cell(P1_TB_PROGRESS, TB_COL_STATE, row); }
    bool Locked(int row) { return CellAttr(P1_TB_BUTTON, 1, row, ATTR_CELL_DIMMED) != 0; }
    // A click on a row's button, as the user makes it.
    int Click(int row) { return UiTest_FireEvent(_vgP1, P1_TB_BUTTON, EVENT_COMMIT, row, 1); }
    int Tick(int timer) { return UiTest_TickTimer(_vgP1, timer); }

    // The write requests (function 5 or 6) from frame `from` on.
    std::vector<std::vector<uint8_t>> Writes(size_t from = 0) {
        std::vector<std::vector<uint8_t>> out;
        for (const auto& r : Requests(from))
            if (r.size() == 8 && (r[1] == 5 || r[1] == 6)) out.push_back(r);
        return out;
    }
};

}  // namespace fr
