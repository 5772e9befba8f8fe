// Write To Device when the module leaves one register unanswered three
// times, as the tests of the configuration programs that write register by
// register check it: one list of cases for Calvo, Dorvik, Felsk_R and
// Felsk_M, and the fixture that runs a case on a program's own fixture. The
// programs are separate build units (each its own globals and callbacks), so
// each program's tests instantiate the fixture over its rows of the list.
//
// After such a write the status shows "Write Fail", the program's popup says
// so, the later registers are not sent, Read From Device and Write To Device
// stay dimmed (the technician scans again), and Scan > Start can be chosen.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "program_fixture.h"
#include "sim.h"
#include "uitest.h"
#include "userint.h"

namespace testsupport {

struct UnansweredWrite {
    const char* name;        // the case's name: program and register
    const char* program;     // "Calvo", "Dorvik", "Felsk_R", "Felsk_M"
    int reg;                 // the register whose three tries go unanswered
    int answeredBefore;      // the writes the module takes before it, in the program's order
    const char* popupTitle;  // the failure popup
    const char* popupText;
};

inline constexpr const char* kWriteParameterFail = "Modbus write parameter to device fail.";

inline const UnansweredWrite kUnansweredWrites[] = {
    // Calvo, firmware 3: 29 (filter), 0, 2, 3, 6, 8, 9, 23, 25, 26, 7, 27,
    // 28, 4, 5, 14, 15, 16, 17, 18, 19 (ID), then the baud register.
    {"Calvo_Filter_29", "Calvo", 29, 0, "ev32Write()", kWriteParameterFail},
    {"Calvo_Channel2Type_23", "Calvo", 23, 7, "ev32Write()", kWriteParameterFail},
    {"Calvo_Id_19", "Calvo", 19, 20, "ev32Write()", kWriteParameterFail},
    // Dorvik, firmware 3: 0..3, 6..13, 23..29, then the ID alone, then the
    // baud register.
    {"Dorvik_Channel1Type_0", "Dorvik", 0, 0, "ev31Write()", kWriteParameterFail},
    {"Dorvik_Filter_29", "Dorvik", 29, 18, "ev31Write()", kWriteParameterFail},
    {"Dorvik_Id_19", "Dorvik", 19, 19, "ev31Write()", "Modbus write parameter ID to device fail."},
    // Felsk_R: offset, output direction, fault signal.
    {"FelskR_Offset_4", "Felsk_R", 4, 0, "ev03Write()", kWriteParameterFail},
    {"FelskR_Direction_5", "Felsk_R", 5, 1, "ev03Write()", kWriteParameterFail},
    {"FelskR_FaultSignal_6", "Felsk_R", 6, 2, "ev03Write()", kWriteParameterFail},
    // Felsk_M: registers 0 to 6.
    {"FelskM_Type_0", "Felsk_M", 0, 0, "ev02Write()", kWriteParameterFail},
    {"FelskM_Direction_5", "Felsk_M", 5, 5, "ev02Write()", kWriteParameterFail},
    {"FelskM_FaultSignal_6", "Felsk_M", 6, 6, "ev02Write()", kWriteParameterFail},
};

// The rows of one program.
inline std::vector<UnansweredWrite> UnansweredWritesOf(const std::string& program) {
    std::vector<UnansweredWrite> out;
    for (const UnansweredWrite& c : kUnansweredWrites)
        if (program == c.program) out.push_back(c);
    return out;
}

inline void PrintTo(const UnansweredWrite& c, std::ostream* os) { *os << c.name; }

inline std::string UnansweredWriteName(const ::testing::TestParamInfo<UnansweredWrite>& info) {
    return info.param.name;
}

// Runs a case on a program's fixture (derived from ProgramTest). The program
// names how it starts and its Scan > Start menu item.
template <class ProgramFixture>
class UnansweredWriteTest : public ProgramFixture, public ::testing::WithParamInterface<UnansweredWrite> {
protected:
    // The program started on its module as the scanner leaves it, the module
    // read once (StartProgramRead: a slow answer stays an answer).
    virtual void StartForWrite() = 0;
    virtual int ScanStartItem() const = 0;

    void RunCase() {
        const UnansweredWrite& c = this->GetParam();
        const ProgramLiterals& lit = this->Literals();
        ASSERT_NO_FATAL_FAILURE(StartForWrite());
        ASSERT_EQ(this->Attr(lit.readControl, ATTR_DIMMED), 0) << "before the write";
        ASSERT_EQ(this->Attr(lit.writeControl, ATTR_DIMMED), 0) << "before the write";
        UiTest_ClearPopups();
        const size_t from = this->sim->frameCount();
        this->sim->injectFault(SimFault{SimFaultKind::Silent, 3, 0, c.answeredBefore});
        this->PressWrite();
        ASSERT_NO_FATAL_FAILURE(this->FaultsTaken());

        // The module took the writes before the register, left its three
        // tries unanswered, and heard nothing after them.
        const std::vector<SimFrame> frames = this->sim->frames();
        std::vector<int> silenced;
        size_t last = 0;
        for (size_t i = from; i < frames.size(); i++) {
            if (frames[i].status != SimFrameStatus::Silenced) continue;
            const std::vector<uint8_t>& b = frames[i].bytes;
            silenced.push_back(b.size() == 8 && (b[1] == 5 || b[1] == 6) ? (b[2] << 8 | b[3]) : -1);
            last = i;
        }
        ASSERT_EQ(silenced, std::vector<int>(3, c.reg)) << this->sim->dumpFrames();
        EXPECT_EQ(frames.size(), last + 1) << "sent after the failed register: " << this->sim->dumpFrames();
        EXPECT_EQ(this->SingleWritesFrom(from, false).size(), static_cast<size_t>(c.answeredBefore) + 1)
            << this->sim->dumpFrames();

        EXPECT_EQ(this->Status(), "Write Fail");
        EXPECT_TRUE(this->PopupShown(c.popupText, c.popupTitle));
        EXPECT_EQ(this->Attr(lit.readControl, ATTR_DIMMED), 1) << "Read From Device";
        EXPECT_EQ(this->Attr(lit.writeControl, ATTR_DIMMED), 1) << "Write To Device";
        EXPECT_EQ(UiTest_WhyMenuNotUsable(*lit.menuBar, ScanStartItem()), "") << "Scan > Start";
        EXPECT_FALSE(std::filesystem::exists(this->marker)) << "the program went back to the scanner";
    }
};

}  // namespace testsupport
