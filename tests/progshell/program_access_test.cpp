// The calibration page of one configuration program as the technician
// meets it at each access level: the program started with a key file
// access.key in its working folder (or none), its level in _gvUser, and the
// calibration page (page 1 of the main panel's tab control 2) reached or
// not as the technician's hand does it: a click on its tab, then a click on
// one of its calibration controls, which sends the module the control's
// first command. Below level 1, and with a key that is none (no file, an
// empty one, a malformed one), the tab cannot be clicked, the page stays
// behind the first, its controls are out of reach and the module receives
// nothing. Built once per program (PROGRAM_<name>); the program runs
// in-process against the simulator.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "program_under_test.h"
#include "uitest.h"
#include "userint.h"

namespace {

using testsupport::WriteFile;

using namespace programtest;

// The main panel's tab control; its page 1 is the calibration page.
constexpr int kAccessTab = 2;
constexpr int kAccessCalPage = 1;

// A calibration control of the program's calibration page, what the
// technician sets it to, and the first request the module then receives:
// function, register and the word written.
struct AccessCalControl {
    const char* what;
    int control;
    int value;
    int function, reg, word;
};
#if defined(PROGRAM_brenta)
// Output 1's 0/4 mA point: command 27 to SetCalFg (register 21).
const AccessCalControl kAccessCal = {"output 1's 0/4 mA point", P2_RB1_4, 1, 5, 21, 27};
#elif defined(PROGRAM_calvo)
// Channel 2's 40 mA point on: its range 14 ("0~44mA") to channel 2's type register.
const AccessCalControl kAccessCal = {"channel 2's 40 mA point", P2_CAL28, 1, 6, 23, 14};
#elif defined(PROGRAM_dorvik)
// Channel 2's I LO point on: the current type 12 to channel 2's type register.
const AccessCalControl kAccessCal = {"channel 2's I LO point", P2_CAL28, 1, 5, 23, 12};
#elif defined(PROGRAM_felsk_r)
// The 5-point mode: Mcode 0x0400 to the identity address 0x1F00.
const AccessCalControl kAccessCal = {"the 5-point mode", P2_NOP, 5, 5, 0x1F00, 0x0400};
#elif defined(PROGRAM_felsk_m)
// The 4 mA point of the calibration page: command 27 to register 9.
const AccessCalControl kAccessCal = {"the 4 mA point", P2_RB_4, 1, 5, 9, 27};
#endif

// "level=1" padded with blanks to `size` bytes: blanks around the line are
// allowed; a key file of 64 bytes or more is none.
std::string AccessPadded(std::size_t size) {
    std::string key = "level=1";
    key.resize(size, ' ');
    return key;
}

struct AccessCase {
    const char* name;
    bool file;        // access.key written
    std::string key;  // its content
    int level;        // the level the program works at
};
const AccessCase kAccessCases[] = {
    {"NoKeyFile", false, "", 0},
    {"Level0", true, "level=0\n", 0},
    {"EmptyFile", true, "", 0},
    {"LevelWithoutDigit", true, "level=\n", 0},
    {"LevelNotADigit", true, "level=x\n", 0},
    {"Level4", true, "level=4\n", 0},
    {"Level1FollowedByJunk", true, "level=1x\n", 0},
    {"Level1WithASecondLine", true, "level=1\nlevel=3\n", 0},
    {"Level1In64Bytes", true, AccessPadded(64), 0},
    {"Level1In63Bytes", true, AccessPadded(63), 1},
    {"Level1", true, "level=1\n", 1},
    {"Level2WindowsLineEnd", true, "level=2\r\n", 2},
    {"Level3WithoutLineEnd", true, "level=3", 3},
};
void PrintTo(const AccessCase& c, std::ostream* os) { *os << c.name; }

class ProgramAccessTest : public ProgramUnderTest, public ::testing::WithParamInterface<AccessCase> {
protected:
    ProgramAccessTest() : ProgramUnderTest("access_test") {}

    // The technician's click on a control of a page, only where a hand can
    // act (the control shown and usable, its page shown or its tab
    // clickable): the focus moves to it, it takes the value and commits.
    // False when the hand cannot reach it.
    bool AccessClick(int panel, int control, int value) {
        if (!UiTest_WhyNotUsable(panel, control).empty()) return false;
        SetActiveCtrl(panel, control);
        SetCtrlVal(panel, control, value);
        UiTest_Commit(panel, control);
        return true;
    }
    int ActivePage() {
        int page = -1;
        EXPECT_EQ(GetActiveTabPage(*kMainPanel, kAccessTab, &page), 0);
        return page;
    }
};

TEST_P(ProgramAccessTest, CalibrationPageFromLevel1) {
    const AccessCase& c = GetParam();
    const bool open = c.level >= 1;
    if (c.file) WriteFile("access.key", c.key);
    ASSERT_NO_FATAL_FAILURE(StartProgramRead(Module(), kCom));
    EXPECT_EQ(_gvUser, c.level);
    int access = -1;
    EXPECT_EQ(GetCtrlAttribute(*kMainPanel, kAccessTab, ATTR_TAB_ACCESS, &access), 0);
    EXPECT_EQ(access, open ? 1 : 0);
    ASSERT_EQ(ActivePage(), 0) << "the program starts on its configuration page";
    const std::size_t before = sim->frameCount();

    // A click on the calibration tab.
    EXPECT_EQ(UiTest_ClickTab(*kMainPanel, kAccessTab, kAccessCalPage), open ? 0 : 1);
    EXPECT_EQ(ActivePage(), open ? kAccessCalPage : 0);
    const std::string why = UiTest_WhyNotUsable(_vgP2, kAccessCal.control);
    if (open) {
        EXPECT_EQ(why, "");
    } else {
        EXPECT_NE(why.find("page 1 of tab control 2 of "), std::string::npos) << why;
        EXPECT_NE(why.find(" is out of reach"), std::string::npos) << why;
    }

    // A click on one of its calibration controls.
    SCOPED_TRACE(kAccessCal.what);
    const bool clicked = AccessClick(_vgP2, kAccessCal.control, kAccessCal.value);
    EXPECT_EQ(clicked, open);
    if (open && clicked) {
        ASSERT_TRUE(testsupport::WaitFor([&] { return sim->frameCount() > before; })) << "the module received nothing";
        const std::vector<uint8_t> first = sim->frames()[before].bytes;
        ASSERT_GE(first.size(), 8u) << Hex(first);
        EXPECT_EQ(first[0], 1) << Hex(first);
        EXPECT_EQ(first[1], kAccessCal.function) << Hex(first);
        EXPECT_EQ(first[2] << 8 | first[3], kAccessCal.reg) << Hex(first);
        EXPECT_EQ(first[4] << 8 | first[5], kAccessCal.word) << Hex(first);
    } else {
        EXPECT_EQ(sim->frameCount(), before) << "the module received frames:\n" << sim->dumpFrames();
        EXPECT_EQ(ActivePage(), 0);
    }
}

// Named by the program too: the five targets' tests differ in name.
INSTANTIATE_TEST_SUITE_P(KeyFiles, ProgramAccessTest, ::testing::ValuesIn(kAccessCases),
                         [](const ::testing::TestParamInfo<AccessCase>& info) {
                             return std::string(kProgram) + "_" + info.param.name;
                         });

}  // namespace
