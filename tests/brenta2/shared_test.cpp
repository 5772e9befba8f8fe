// The options of the shared measuring, output-calibration and input-calibration
// pieces that the later programs use, tried on Brenta's panel with Brenta's
// tables changed where those programs differ.
#include "brenta2_fixture.h"

using namespace b2;

// Status values 2 show "Read Success" at start and on good ticks. With the module silenced, the
// start returns -1 after the status is set, resets the button and leaves the read button undimmed.
TEST_F(Brenta2Test, MeasuringShowsReadSuccessAndDimsFirstWhereAsked) {
    Start();
    MeasureLiterals m = BrentaMeasure();
    m.statusOnGoodTick = 2;
    m.statusAtStart = 2;
    m.dimBeforeCommand = true;
    ConfStatus(3);
    Silence(3);
    SetCtrlVal(_vgP1, P1_MEASURE, 1);
    EXPECT_EQ(ConfMeasureReadPV(m, _vgP1, P1_MEASURE), -1);
    EXPECT_EQ(Status(), "Read Success");  // shown before the command
    EXPECT_EQ(Int(P1_MEASURE), 0);
    EXPECT_EQ(Dimmed(_vgP1, P1_READ), 0);
    SetCtrlVal(_vgP1, P1_MEASURE, 1);
    ASSERT_EQ(ConfMeasureReadPV(m, _vgP1, P1_MEASURE), 0);
    ConfStatus(3);
    EXPECT_EQ(ConfMeasureTick(m, EVENT_TIMER_TICK), 0);
    EXPECT_EQ(Status(), "Read Success");
    // A tick handler given a non-timer event still returns 0.
    EXPECT_EQ(ConfMeasureTick(m, EVENT_COMMIT), 0);
    SetCtrlVal(_vgP1, P1_MEASURE, 0);
    ConfMeasureReadPV(m, _vgP1, P1_MEASURE);
    EXPECT_FALSE(ConfMeasuring());
}

TEST_F(Brenta2Test, OutputCalibrationStreamPerClick) {
    Start();
    OcalLiterals l = BrentaOcal();
    // A stream per click: the point click opens CALIBRATION_o.txt and Normal closes it. 0x10e1 is
    // 4321 written to register 10, and it is still there after the next click reopens the file, so
    // the file is appended to.
    l.streamPerClick = true;
    SetInt(58, 4321);
    SetCtrlVal(_vgP1, 54, 1);
    ASSERT_EQ(ConfOcalStep(l, 111, _vgP1, 54), 0);
    ASSERT_NE(_pFg_CAo, nullptr);
    ConfOcalTick(l, EVENT_TIMER_TICK);
    ASSERT_EQ(ConfOcalStep(l, 113, _vgP1, 52), 0);
    EXPECT_EQ(_pFg_CAo, nullptr);  // closed at Normal
    EXPECT_NE(ReadFile("CALIBRATION_o.txt").find("\tS 01 05 00 0a 10 e1 "), std::string::npos);
    ASSERT_EQ(ConfOcalStep(l, 112, _vgP1, 53), 0);  // appended to, not emptied
    EXPECT_NE(Flushed("CALIBRATION_o.txt").find("\tS 01 05 00 0a 10 e1 "), std::string::npos);
    ConfOcalStep(l, 113, _vgP1, 52);
}

namespace {
// Code 12's set point is raised by 100 and other codes are left as they are.
int shiftedSetPoint(int code, int sp) { return code == 12 ? sp + 100 : sp; }
}  // namespace

TEST_F(Brenta2Test, InputCalibrationModeWordAndKeptPoint) {
    Start();
    IcalLiterals l = BrentaIcal();
    IcalPoint points[9];
    for (int i = 0; i < 9; i++) points[i] = l.points[i];
    // Point 1 with mode 37 and function 6: switching on writes set point 600 to register 22, then
    // 37 to register 21.
    points[1].mode = 37;
    points[1].modeFunction = 6;
    l.points = points;
    // With this option a failed store returns -2 and leaves the toggle on, point 12 active, the
    // read buttons dimmed and timer 85 stopped.
    l.storeFailureKeepsPoint = true;
    l.setPointOf = shiftedSetPoint;
    size_t from = sim->frameCount();
    SetCtrlVal(_vgP2, 90, 1);
    ASSERT_EQ(ConfIcalToggleCommit(l, _vgP2, 90), 0);
    EXPECT_EQ(Writes(from), (std::vector<Write>{{5, 22, 600}, {6, 21, 37}})) << Text(Writes(from));

    Silence(3);
    SetCtrlVal(_vgP2, 90, 0);
    EXPECT_EQ(ConfIcalToggleCommit(l, _vgP2, 90), -2);
    EXPECT_TRUE(PopupShown("Modbus write SetCalFg fail, try again", ""));
    EXPECT_EQ(Int(90, _vgP2), 1);  // still on, for another try
    EXPECT_EQ(ConfIcalActive(), 12);
    EXPECT_EQ(Dimmed(_vgP2, 89), 1);
    EXPECT_EQ(Dimmed(_vgP1, P1_READ), 1);
    EXPECT_EQ(TimerOn(_vgP2, 85), 0);

    FaultsTaken();
    from = sim->frameCount();
    SetCtrlVal(_vgP2, 90, 0);
    EXPECT_EQ(ConfIcalToggleCommit(l, _vgP2, 90), 0);
    // Once the faults are taken, switching off writes 3 to register 21, clears the active point
    // and stores set point 600.
    EXPECT_EQ(Writes(from), (std::vector<Write>{{5, 21, 3}})) << Text(Writes(from));
    EXPECT_EQ(ConfIcalActive(), 0);
    EXPECT_EQ(Dimmed(_vgP2, 89), 0);
    EXPECT_EQ(sim->storedPoints().back().setPoint, 600);
}
