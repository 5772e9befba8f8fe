// The pieces that talk to a module, on the test program against a simulated
// module: the port after a baud write (taken, lost, silent), each open
// with the program's own time-out as it reaches the port, and the
// input-calibration toggle of a point that is on while a road dims the
// Modbus controls.
#include <string>
#include <utility>
#include <vector>

#include "Modbus.h"
#include "comtest.h"
#include "conf_fixture.h"

using namespace ct;

namespace {
const FollowBaudTexts kFollow = {
    "Open COM\t -- re-open after write BAUD\n",
    "Test () :: re-Open COM success\n\n",
    "Set COM Time-out vTM3: %f\n",
    "Test()",
    {&_vgP1, BAUD},
};

// The baud write as a write road sends it: one frame, its reply not judged.
void SendBaud(int index) {
    unsigned char reply[8] = {};
    _fn_Modbus_w(_vgID, 6, 20, static_cast<short>(index), _pgLog, reply);
}
// The test's own read after the piece under test: with a time-out that keeps
// a slow answer on a loaded machine an answer.
int ReadOne() {
    SetComTime(1, 1.0);
    return _fn_Modbus_r(_vgID, 3, 0, 1, _pgLog);
}
// The last frame the module received; an empty frame (and a failure) when
// it received none.
SimFrame LastFrame(const SimServer& sim) {
    const std::vector<SimFrame> frames = sim.frames();
    if (frames.empty()) {
        ADD_FAILURE() << "the module received no frame";
        return {};
    }
    return frames.back();
}
}  // namespace

TEST_F(ConfTest, PortFollowsTheWrittenSpeed) {
    StartModule();
    // Unchanged: the port opens again at the same speed.
    EXPECT_EQ(ConfFollowBaud(kFollow, false), 0);
    EXPECT_EQ(_vgBR, 2);
    EXPECT_EQ(ReadOne(), 0);
    // Changed and taken: confirmed by a read at the new speed.
    SetCtrlVal(_vgP1, BAUD, 3);
    SendBaud(3);
    EXPECT_EQ(ConfFollowBaud(kFollow, true), 0);
    EXPECT_EQ(_vgBR, 3);
    EXPECT_EQ(sim->baudCode(), 3);
    EXPECT_EQ(LastFrame(*sim).bytes, SimRequest(1, 3, 0, 1));
    EXPECT_EQ(LastFrame(*sim).lineBaud, 38400);
}

TEST_F(ConfTest, LostBaudFrameLeavesTheOldSpeedUsable) {
    StartModule();
    SetCtrlVal(_vgP1, BAUD, 1);
    sim->injectFault(SimFault{SimFaultKind::Silent, 1, 0});
    SendBaud(1);  // the module never sees it
    UiTest_ClearPopups();
    EXPECT_EQ(ConfFollowBaud(kFollow, true), CONF_BAUD_KEPT);
    EXPECT_EQ(sim->baudCode(), 2);
    EXPECT_EQ(_vgBR, 2);
    EXPECT_EQ(ConfGetInt(_vgP1, BAUD), 2);
    EXPECT_EQ(ConfGetText(_vgP1, STATUS), "Write Fail");
    EXPECT_TRUE(PopupShown("The module did not take the new baud rate.\nThe baud rate was not changed.",
                           "Test()"));
    EXPECT_EQ(ReadOne(), 0);
    EXPECT_EQ(LastFrame(*sim).lineBaud, 19200);
}

TEST_F(ConfTest, ModuleSilentAtBothSpeeds) {
    StartModule();
    SetCtrlVal(_vgP1, BAUD, 3);
    SendBaud(3);
    sim->injectFault(SimFault{SimFaultKind::Silent, 100, 0});
    UiTest_ClearPopups();
    EXPECT_EQ(ConfFollowBaud(kFollow, true), -6);
    EXPECT_EQ(_vgBR, 3);  // the port at the speed the module was told
    EXPECT_EQ(ConfGetText(_vgP1, STATUS), "Write Fail");
    EXPECT_TRUE(PopupShown(
        "The module does not answer at the new baud rate.\nCheck the module, then Read From Device.",
        "Test()"));
}

TEST_F(ConfTest, FailedReopenGoesBackToTheOldSpeed) {
    StartModule();
    SetCtrlVal(_vgP1, BAUD, 4);  // 76800 bit/s: a speed the port cannot take
    UiTest_ClearPopups();
    EXPECT_EQ(ConfFollowBaud(kFollow, false), -5);
    EXPECT_TRUE(PopupShown("re-open COM fail.", "Test()"));
    EXPECT_EQ(_vgBR, 2);
    // The program keeps its port, at the speed the module runs at.
    EXPECT_EQ(ReadOne(), 0);
    EXPECT_EQ(LastFrame(*sim).lineBaud, 19200);
}

TEST_F(ConfTest, ReopenTakesThePortOpenedAtStart) {
    StartModule();
    // A later scan may rewrite COM.txt or take it away: the module is still
    // on the port the program opened.
    std::remove("COM.txt");
    UiTest_ClearPopups();
    EXPECT_EQ(ConfFollowBaud(kFollow, false), 0);
    EXPECT_TRUE(UiTest_Popups().empty());
    EXPECT_EQ(ReadOne(), 0);
    WriteFile("COM.txt", "COM7\n2");
    EXPECT_EQ(ConfFollowBaud(kFollow, false), 0);
    EXPECT_EQ(ReadOne(), 0);
}

// Every road of the port after a baud write opens the port with the
// program's own time-out of 0.2 s right after each open that succeeds,
// whichever speeds it tries; a speed the port cannot take is no open, and
// the port goes back to the speed it ran at. Seen as the calls reached the
// port, before the test's own time-out.
struct BaudRoad {
    const char* name;
    int ring;           // the speed index the module was told
    bool send;          // the baud frame was sent (the road judges the module's answer)
    int silentBefore;   // frames the module misses from the baud frame on
    int silentAfter;    // frames the module misses after it
    int result;         // what ConfFollowBaud returns
    std::vector<std::pair<long, int>> opens;  // the opens' speeds and results, in order
};
void PrintTo(const BaudRoad& r, std::ostream* os) { *os << r.name; }
const BaudRoad kBaudRoads[] = {
    {"Unchanged", 2, false, 0, 0, 0, {{19200, 0}}},
    {"ChangedAndTaken", 3, true, 0, 0, 0, {{38400, 0}}},
    {"LostBaudFrame", 1, true, 1, 0, CONF_BAUD_KEPT, {{9600, 0}, {19200, 0}}},
    {"SilentAtBothSpeeds", 3, true, 0, 100, -6, {{38400, 0}, {19200, 0}, {38400, 0}}},
    {"SpeedThePortCannotTake", 4, false, 0, 0, -5, {{76800, kComErrBadParameter}, {19200, 0}}},
};

class BaudRoadTest : public ConfTest, public ::testing::WithParamInterface<BaudRoad> {
protected:
    void TearDown() override {
        ComTest_Record(false);
        ConfTest::TearDown();
    }
};

TEST_P(BaudRoadTest, EachOpenHasTheProgramsOwnTimeOut) {
    const BaudRoad& r = GetParam();
    StartModule();
    SetCtrlVal(_vgP1, BAUD, r.ring);
    if (r.silentBefore > 0) sim->injectFault(SimFault{SimFaultKind::Silent, r.silentBefore, 0});
    if (r.send) SendBaud(r.ring);
    if (r.silentAfter > 0) sim->injectFault(SimFault{SimFaultKind::Silent, r.silentAfter, 0});
    UiTest_ClearPopups();
    ComTest_Record(true);
    EXPECT_EQ(ConfFollowBaud(kFollow, r.send), r.result);
    const std::vector<ComCall> calls = ComTest_Calls(1);
    std::string text;
    for (const ComCall& c : calls)
        text += c.kind == ComCall::Open ? "  open " + std::to_string(c.baud) + " -> " + std::to_string(c.result) + "\n"
                                        : "  time-out " + std::to_string(c.seconds) + "\n";
    SCOPED_TRACE(text);
    size_t at = 0;
    for (const auto& [baud, result] : r.opens) {
        ASSERT_LT(at, calls.size()) << "no open at " << baud;
        EXPECT_EQ(calls[at].kind, ComCall::Open);
        EXPECT_EQ(calls[at].baud, baud);
        EXPECT_EQ(calls[at].result, result);
        EXPECT_EQ(calls[at].device, sim->devicePath());
        EXPECT_EQ(calls[at].parity, 0);
        EXPECT_EQ(calls[at].dataBits, 8);
        EXPECT_EQ(calls[at].stopBits, 1);
        EXPECT_EQ(calls[at].inputQueue, 512);
        EXPECT_EQ(calls[at].outputQueue, 512);
        at++;
        if (result != 0) continue;
        ASSERT_LT(at, calls.size()) << "no time-out after the open at " << baud;
        EXPECT_EQ(calls[at].kind, ComCall::TimeOut);
        EXPECT_DOUBLE_EQ(calls[at].seconds, 0.2);
        at++;
    }
    EXPECT_EQ(at, calls.size());
}

INSTANTIATE_TEST_SUITE_P(Roads, BaudRoadTest, ::testing::ValuesIn(kBaudRoads),
                         [](const ::testing::TestParamInfo<BaudRoad>& info) { return std::string(info.param.name); });

namespace {
// Two points of channel 1 on the calibration page: LO (set point 100, store
// code 2) and HI (set point 200, store code 3); no type or unit write.
const IcalPoint kPoints[9] = {
    {{"LO", "LO2"}, -1, 5, {0, 0}, 100, 5, {2, 0}, 5, 0, 0},
    {{"HI", "HI2"}, -1, 5, {0, 0}, 200, 5, {3, 0}, 5, 0, 0},
};
const IcalToggle kToggles[] = {{11, TOGGLE_LO, TOGGLE_HI, {{RAW, 0}, {0, 0}}},
                               {12, TOGGLE_HI, TOGGLE_LO, {{RAW, 1}, {0, 0}}}};
const int kReset[] = {RAW};
void Dim(int flag);
const IcalLiterals kIcal = {
    &_vgP2, kPoints, kToggles, 2, kReset, 1, RAW_TIMER, {0, 0}, {1, 1}, 22, 21, 0x1003, 5,
    nullptr, {"", ""}, {"", ""}, "", nullptr, "", false, false, nullptr, Dim, nullptr,
};
const CtrlRef kControls[] = {{&_vgP1, READ}, {&_vgP1, WRITE}};
const ModbusControls kModbus = {kControls, 2, &kIcal};
void Dim(int flag) { ConfModbusButtonToggle(kModbus, flag); }
}  // namespace

TEST_F(ConfTest, RunningPointKeepsItsToggleWhateverDimsTheControls) {
    StartModule();
    SetCtrlVal(_vgP2, TOGGLE_LO, 1);
    ASSERT_EQ(ConfIcalToggleCommit(kIcal, _vgP2, TOGGLE_LO), 0);
    EXPECT_EQ(sim->holding(22), 100);
    EXPECT_EQ(Attr(_vgP2, RAW_TIMER, ATTR_ENABLED), 1);
    EXPECT_EQ(Attr(_vgP1, READ, ATTR_DIMMED), 1);
    EXPECT_EQ(Attr(_vgP2, TOGGLE_HI, ATTR_DIMMED), 1);
    EXPECT_EQ(Attr(_vgP2, TOGGLE_LO, ATTR_DIMMED), 0);
    // Another road dims the Modbus controls and leaves them so.
    Dim(0);
    EXPECT_EQ(Attr(_vgP2, TOGGLE_HI, ATTR_DIMMED), 1);
    EXPECT_EQ(Attr(_vgP2, TOGGLE_LO, ATTR_DIMMED), 0);
    // The point can still be ended: stored, the timer stopped.
    SetCtrlVal(_vgP2, TOGGLE_LO, 0);
    EXPECT_EQ(ConfIcalToggleCommit(kIcal, _vgP2, TOGGLE_LO), 0);
    EXPECT_EQ(Attr(_vgP2, RAW_TIMER, ATTR_ENABLED), 0);
    ASSERT_FALSE(sim->storedPoints().empty());
    EXPECT_EQ(sim->storedPoints().back().code, 2);
    EXPECT_EQ(sim->storedPoints().back().setPoint, 100);
    EXPECT_EQ(ConfIcalActive(), 0);
    EXPECT_EQ(Attr(_vgP2, TOGGLE_HI, ATTR_DIMMED), 0);
}
