// Felsk_M's measuring: command 40 in register 9, the one measured value on
// both pages.
#include "felsk_m_fixture.h"

namespace fm {
namespace {

class FelskMMeasureTest : public FelskMTest {
protected:
    void StartWith(int type, uint16_t reading) {
        SimModule m = Module();
        m.holding[0] = static_cast<uint16_t>(type);
        m.holding[2] = 0;
        m.holding[3] = type == 12 ? 20000 : type == 11 ? 10000 : type == 9 ? 6000 : 100;
        m.measured[0] = reading;
        Start(m);
    }
    // Switches measuring with the switch of the page and returns the result.
    int Switch(int panel, int control, int value) {
        SetCtrlVal(panel, control, value);
        return UiTest_Commit(panel, control);
    }
    int Tick() { return UiTest_TickTimer(_vgP1, P1_PV_TIMER); }
};

TEST_F(FelskMMeasureTest, ThermocoupleOnBothPages) {
    StartWith(1, 2346);
    size_t from = sim->frames().size();
    Switch(_vgP2, P2_MEASURE, 1);
    EXPECT_EQ(Writes(from), (std::vector<Write>{{5, 9, 40}}));
    EXPECT_TRUE(sim->measuring());
    // Both switches on; the others dimmed, the switches usable.
    EXPECT_EQ(Int(P1_MEASURE), 1);
    EXPECT_EQ(Int(P2_MEASURE, _vgP2), 1);
    EXPECT_EQ(Attr(P1_MEASURE, ATTR_DIMMED), 0);
    EXPECT_EQ(Attr(P2_MEASURE, ATTR_DIMMED, _vgP2), 0);
    EXPECT_EQ(Attr(P1_READ, ATTR_DIMMED), 1);
    ASSERT_EQ(Tick(), 1);
    EXPECT_EQ(Status(), "Read Success");
    EXPECT_DOUBLE_EQ(Num(P2_PV, _vgP2), 234.6f);
    EXPECT_DOUBLE_EQ(Num(P1_PV), 234.6f);
    EXPECT_EQ(Attr(P1_PV, ATTR_PRECISION), 0);       // 235 on the parameter page
    EXPECT_EQ(Attr(P2_PV, ATTR_PRECISION, _vgP2), 1);  // 234.6 on the calibration page
    EXPECT_EQ(Attr(P1_PV, ATTR_TEXT_COLOR), COLOR_BLUE);
    // Stopping with either switch stops both; nothing is sent.
    from = sim->frames().size();
    Switch(_vgP1, P1_MEASURE, 0);
    EXPECT_EQ(sim->frames().size(), from);
    EXPECT_EQ(Int(P2_MEASURE, _vgP2), 0);
    EXPECT_EQ(Attr(P1_PV_TIMER, ATTR_ENABLED), 0);
    EXPECT_EQ(Attr(P1_READ, ATTR_DIMMED), 0);
    EXPECT_EQ(Attr(P1_PV, ATTR_TEXT_COLOR), COLOR_BLACK);
    // The traffic of the ticks went to Measure.txt.
    EXPECT_NE(ReadFile("Measure.txt").find("01 04 10 00 00 01"), std::string::npos)
        << ReadFile("Measure.txt");
}

TEST_F(FelskMMeasureTest, DecimalsAndDivisorByType) {
    const struct {
        int type;
        uint16_t word;
        double value;
        int p1, p2;
    } cases[] = {{12, 12345, 12.345, 3, 3}, {11, static_cast<uint16_t>(-2500), -2.5, 3, 3},
                 {9, 1234, 12.34, 2, 2},    {10, 256, 25.6, 1, 1}, {0, 100, 10.0, 0, 1}};
    for (const auto& c : cases) {
        StartWith(c.type, c.word);
        Switch(_vgP1, P1_MEASURE, 1);
        ASSERT_EQ(Tick(), 1);
        EXPECT_NEAR(Num(P1_PV), c.value, 1e-4) << c.type;
        EXPECT_NEAR(Num(P2_PV, _vgP2), c.value, 1e-4) << c.type;
        EXPECT_EQ(Attr(P1_PV, ATTR_PRECISION), c.p1) << c.type;
        EXPECT_EQ(Attr(P2_PV, ATTR_PRECISION, _vgP2), c.p2) << c.type;
        Switch(_vgP1, P1_MEASURE, 0);
        sim->stop();
        DiscardMenuBar(_vhgMenu);
        DiscardPanel(_vhgG02);
        _vhgG02 = _vhgMenu = 0;
        CloseCom(1);
    }
}

TEST_F(FelskMMeasureTest, OpenSensorAndFailedTicks) {
    StartWith(1, 2346);
    Switch(_vgP1, P1_MEASURE, 1);
    sim->setOpenSensor(1, true);
    ASSERT_EQ(Tick(), 1);
    EXPECT_EQ(UiTest_FrontOf(_vgP1, {P1_PV, P1_OPEN}), P1_OPEN);
    EXPECT_EQ(UiTest_FrontOf(_vgP2, {P2_PV, P2_OPEN}), P2_OPEN);
    EXPECT_EQ(Attr(P1_PV, ATTR_TEXT_COLOR), COLOR_RED);
    EXPECT_EQ(Attr(P2_OPEN, ATTR_TEXT_COLOR, _vgP2), COLOR_RED);
    sim->setOpenSensor(1, false);
    SetComTime(1, 1.0);  // the silent tries end sooner; a slow answer stays an answer
    sim->injectFault({SimFaultKind::Silent, 1, 0});
    Tick();
    EXPECT_EQ(Status(), "Read Fail");
    ASSERT_EQ(Tick(), 1);
    EXPECT_EQ(Status(), "Read Success");
    EXPECT_EQ(UiTest_FrontOf(_vgP1, {P1_PV, P1_OPEN}), P1_PV);
    EXPECT_EQ(Attr(P1_PV, ATTR_TEXT_COLOR), COLOR_BLUE);
}

TEST_F(FelskMMeasureTest, CommandRefusedLeavesMeasuringOff) {
    StartWith(1, 2346);
    SetComTime(1, 0.3);
    sim->injectFault({SimFaultKind::Silent, 3, 0});
    Switch(_vgP2, P2_MEASURE, 1);
    EXPECT_TRUE(PopupShown("Modbus write Set Calibration Flag fail", "Read PV"));
    EXPECT_EQ(Int(P1_MEASURE), 0);
    EXPECT_EQ(Int(P2_MEASURE, _vgP2), 0);
    EXPECT_EQ(Attr(P1_PV_TIMER, ATTR_ENABLED), 0);
    EXPECT_EQ(Attr(P1_READ, ATTR_DIMMED), 0);
    EXPECT_EQ(_pFg_PV, nullptr);
}

// Measure.txt that cannot be made: the values are shown all the same and
// the stop closes no stream.
TEST_F(FelskMMeasureTest, UnwritableMeasureFile) {
    StartWith(1, 2346);
    std::filesystem::create_directory("Measure.txt");
    Switch(_vgP1, P1_MEASURE, 1);
    ASSERT_EQ(Tick(), 1);
    EXPECT_DOUBLE_EQ(Num(P1_PV), 234.6f);
    Switch(_vgP1, P1_MEASURE, 0);
    EXPECT_EQ(Int(P2_MEASURE, _vgP2), 0);
}

}  // namespace
}  // namespace fm
