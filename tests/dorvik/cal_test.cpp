// Measuring of both channels, output calibration of both outputs and the
// input calibration of the eighteen points, against the simulator.
#include "dorvik_fixture.h"

using namespace dt;

class CalTest : public DorvikTest {
protected:
    int Colour(int control, int panel) { return Attr(control, ATTR_TEXT_COLOR, panel); }
    int TimerOn(int control) { return Attr(control, ATTR_ENABLED); }
    int Tick(int control, int panel = 0) { return UiTest_TickTimer(panel ? panel : _vgP1, control); }
};

// ---- measuring ------------------------------------------------------------------------------------

// PV1 and PV2, each divided and shown by its own channel's type.
TEST_F(CalTest, MeasuringTwoChannelsWithTheirOwnDivisors) {
    SimModule m = Module(0x31, 3);
    m.measured[0] = 0x0100;
    m.measured[1] = 0x0100;
    StartSim(m);
    Hr(23, 9);  // channel 2 on mV
    Hr(25, -6000);
    Hr(26, 6000);
    WriteCom("COM9\n2");
    WriteHwFor(m);
    ASSERT_EQ(Startup(), -1);
    ASSERT_NO_FATAL_FAILURE(StartupReadDone());
    size_t before = sim->frameCount();
    Click(_vgP1, P1_MEASURE, 1);
    EXPECT_EQ(Text(Writes(before)), Text({Write(5, 21, 40)}));
    EXPECT_EQ(Status(), "Read Success");
    EXPECT_EQ(Int(P2_MEASURE, _vgP2), 1);
    EXPECT_EQ(Dimmed(P1_READ), 1);
    EXPECT_EQ(Dimmed(P1_MEASURE), 0);
    ASSERT_EQ(Tick(P1_MEAS_TIMER), 1);
    // Thermocouple K: divisor 10, 0 decimals on page 0 and 1 on page 1.
    EXPECT_NEAR(Num(P1_PV1), 25.6, 1e-5);
    EXPECT_EQ(Precision(P1_PV1), 0);
    EXPECT_EQ(Precision(P2_PV1, _vgP2), 1);
    // mV: divisor 100, 2 decimals on both pages.
    EXPECT_NEAR(Num(P1_PV2), 2.56, 1e-6);
    EXPECT_EQ(Precision(P1_PV2), 2);
    EXPECT_EQ(Precision(P2_PV2, _vgP2), 2);
    EXPECT_EQ(Colour(P1_PV1, _vgP1), COLOR_BLUE);
    // An open sensor on PV1, then a normal reading again.
    sim->setOpenSensor(1, true);
    Tick(P1_MEAS_TIMER);
    EXPECT_EQ(Colour(P1_PV1, _vgP1), COLOR_RED);
    int front = -1;
    GetCtrlAttribute(_vgP1, P1_PV1_OPEN, ATTR_ZPLANE_POSITION, &front);
    EXPECT_EQ(front, 0);
    sim->setOpenSensor(1, false);
    Tick(P1_MEAS_TIMER);
    EXPECT_EQ(Colour(P1_PV1, _vgP1), COLOR_BLUE);
    // Stop: the timer off, the controls back, the values black.
    Click(_vgP2, P2_MEASURE, 0);
    EXPECT_EQ(TimerOn(P1_MEAS_TIMER), 0);
    EXPECT_EQ(Int(P1_MEASURE), 0);
    EXPECT_EQ(Dimmed(P1_READ), 0);
    EXPECT_EQ(Colour(P1_PV2, _vgP1), COLOR_BLACK);
    EXPECT_NE(ReadFile("Measure.txt").find("\tR "), std::string::npos);
}

TEST_F(CalTest, PellinPV2OnItsMillivoltRange) {
    SimModule m = Module(0x3F, 3);  // channel 2 on type 11
    m.measured[1] = 30000;
    StartDorvik(m);
    Click(_vgP1, P1_MEASURE, 1);
    ASSERT_EQ(Tick(P1_MEAS_TIMER), 1);
    EXPECT_DOUBLE_EQ(Num(P1_PV2), 300.0);
    EXPECT_EQ(Precision(P1_PV2), 2);
}

// "Read Success" shows only once the module took the measuring command.
TEST_F(CalTest, MeasuringStatusOnlyAfterTheCommand) {
    StartDorvik(Module());
    ConfStatus(0);
    Silence(3);
    Click(_vgP1, P1_MEASURE, 1);
    EXPECT_TRUE(PopupShown("Modbus write Set Calibration Flag fail", "Read PV"));
    EXPECT_NE(Status(), "Read Success");
    EXPECT_EQ(Int(P1_MEASURE), 0);
    EXPECT_EQ(Int(P2_MEASURE, _vgP2), 0);
    EXPECT_EQ(TimerOn(P1_MEAS_TIMER), 0);
    EXPECT_EQ(Dimmed(P1_READ), 0);
}

// ---- output calibration ---------------------------------------------------------------------------

TEST_F(CalTest, OutputCalibrationOfOutput2) {
    StartDorvik(Module());
    SetInt(P1_CNT2_20, 27500);
    size_t before = sim->frameCount();
    Click(_vgP1, P1_RB2_20, 1);
    EXPECT_EQ(Text(Writes(before)), Text({Write(5, 21, 30)}));
    EXPECT_EQ(_vgOCcode, 122);
    EXPECT_EQ(Status(), "Transmission (Write)");
    EXPECT_EQ(Dimmed(P1_CNT2_20), 0);
    for (int c : {P1_CNT1_4, P1_CNT1_20, P1_CNT2_4}) EXPECT_EQ(Dimmed(c), 1) << c;
    EXPECT_EQ(Dimmed(P1_READ), 1);
    EXPECT_EQ(Dimmed(P1_RB1_4), 1);
    EXPECT_EQ(Dimmed(P1_RB2_NORMAL), 0);
    EXPECT_EQ(TimerOn(P1_OC_TIMER), 1);
    // The count keys step by 16; the timer writes the count to register 13.
    UiTest_PressKey(_vgP1, P1_CNT2_20, KEY_RIGHT);
    EXPECT_EQ(Int(P1_CNT2_20), 27516);
    ASSERT_EQ(Tick(P1_OC_TIMER), 1);
    EXPECT_TRUE(sim->waitFrames(sim->frameCount(), 1000));
    EXPECT_EQ(sim->holding(13), 27516);
    EXPECT_EQ(sim->outputCount(2), 27516);
    // A typed -5 becomes 0.
    SetInt(P1_CNT2_20, -5);
    UiTest_Commit(_vgP1, P1_CNT2_20);
    EXPECT_EQ(Int(P1_CNT2_20), 0);
    EXPECT_EQ(Bg(P1_CNT2_20), COLOR_WHITE);
    // Normal: 32 with function 6, the timer stops, the panel is free.
    before = sim->frameCount();
    Click(_vgP1, P1_RB2_NORMAL, 1);
    EXPECT_EQ(Text(Writes(before)), Text({Write(6, 21, 32)}));
    EXPECT_EQ(TimerOn(P1_OC_TIMER), 0);
    EXPECT_EQ(Dimmed(P1_READ), 0);
    EXPECT_EQ(Dimmed(P1_WRITE), 0);
    EXPECT_EQ(Dimmed(P1_RB1_4), 0);
    EXPECT_EQ(Status(), "Configuration");
    // The timer's traffic is in CALIBRATION_o.txt.
    EXPECT_NE(Flushed("CALIBRATION_o.txt").find("\tS 01 05 00 0d 6b 7c"), std::string::npos)
        << Flushed("CALIBRATION_o.txt");
}

TEST_F(CalTest, OutputCalibrationCommandsOfBothOutputs) {
    const struct {
        int radio, command, function, code;
    } cases[] = {{P1_RB1_4, 27, 5, 111}, {P1_RB1_20, 28, 5, 112}, {P1_RB1_NORMAL, 31, 6, 113},
                 {P1_RB2_4, 29, 5, 121}, {P1_RB2_20, 30, 5, 122}, {P1_RB2_NORMAL, 32, 6, 123}};
    StartDorvik(Module());
    for (const auto& c : cases) {
        size_t before = sim->frameCount();
        Click(_vgP1, c.radio, 1);
        EXPECT_EQ(Text(Writes(before)), Text({Write(c.function, 21, c.command)})) << c.radio;
        EXPECT_EQ(_vgOCcode, c.code);
        EXPECT_EQ(Int(c.radio), 1);
    }
}

// A point becomes current only once the module took its command: after a
// failed command the timer keeps writing the point the module is at.
TEST_F(CalTest, AFailedCommandKeepsThePointTheModuleIsAt) {
    StartDorvik(Module());
    SetInt(P1_CNT1_4, 5000);
    Click(_vgP1, P1_RB1_4, 1);
    ASSERT_EQ(_vgOCcode, 111);
    Silence(3);
    Click(_vgP1, P1_RB1_20, 1);
    EXPECT_TRUE(PopupShown("Modbus write Set Calibration Flag fail", ""));
    EXPECT_EQ(Int(P1_RB1_20), 0);
    EXPECT_EQ(Int(P1_RB1_4), 1);
    EXPECT_EQ(_vgOCcode, 111);
    FaultsTaken();
    size_t before = sim->frameCount();
    ASSERT_EQ(Tick(P1_OC_TIMER), 1);
    std::vector<Write> w = Writes(before);
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(w[0], Write(5, 10, 5000));
}

// ---- input calibration ----------------------------------------------------------------------------

namespace {
struct CalPoint {
    int code, toggle;
    int typeWritten;     // -1: none
    int unitFunction;    // 0: no unit write
    int setPoint;        // -1: none
    int setPointFunction;
    int store, storeFunction;
};
// The eighteen points: codes, toggles, and what each writes.
const CalPoint kPoints[] = {
    {11, 68, 10, 5, 0, 6, 2, 6},     {12, 69, -1, 0, 500, 5, 3, 6},
    {13, 71, 1, 6, -1, 0, 1, 6},     {14, 72, -1, 0, 0, 5, 8, 6},
    {15, 73, -1, 0, 1000, 5, 9, 6},  {16, 74, 11, 0, 0, 6, 14, 6},
    {17, 75, -1, 0, 10000, 5, 15, 6}, {18, 76, 12, 0, 4000, 6, 20, 6},
    {19, 77, -1, 0, 20000, 5, 21, 5}, {21, 78, 10, 5, 0, 6, 5, 6},
    {22, 79, -1, 0, 500, 5, 6, 6},   {23, 80, 1, 6, -1, 0, 26, 6},
    {24, 81, -1, 0, 0, 5, 11, 6},    {25, 82, -1, 0, 1000, 5, 12, 6},
    {26, 83, 11, 0, 0, 6, 17, 6},    {27, 84, -1, 0, 10000, 5, 18, 6},
    {28, 85, 12, 0, 4000, 6, 23, 6}, {29, 86, -1, 0, 20000, 5, 24, 5},
};
}  // namespace

// Each point on and off: type (register 0 or 23) and unit (1 or 24) for a
// group's first point, the set point with its function, the store code with
// its function; the channel's fields follow the written type.
TEST_F(CalTest, InputCalibrationMatrix) {
    StartDorvik(Module());
    for (const CalPoint& p : kPoints) {
        const int ch = p.code / 10;
        size_t before = sim->frameCount();
        Click(_vgP2, p.toggle, 1);
        std::vector<Write> expect;
        if (p.typeWritten >= 0) expect.emplace_back(5, ch == 1 ? 0 : 23, p.typeWritten);
        if (p.unitFunction) expect.emplace_back(p.unitFunction, ch == 1 ? 1 : 24, 0);
        if (p.setPoint >= 0) expect.emplace_back(p.setPointFunction, 22, p.setPoint);
        EXPECT_EQ(Text(Writes(before)), Text(expect)) << p.code;
        EXPECT_EQ(_vgICcode, p.code);
        EXPECT_EQ(Attr(P2_TIMER, ATTR_ENABLED, _vgP2), 1) << p.code;
        EXPECT_EQ(Dimmed(P1_READ), 1) << p.code;
        if (p.typeWritten >= 0) {
            EXPECT_EQ(Int(ch == 1 ? P1_TYPE1 : P1_TYPE2), p.typeWritten) << p.code;
            EXPECT_EQ(ch == 1 ? _vgType1 : _vgType2, p.typeWritten) << p.code;
        }
        before = sim->frameCount();
        Click(_vgP2, p.toggle, 0);
        EXPECT_EQ(Text(Writes(before)), Text({Write(p.storeFunction, 21, p.store)})) << p.code;
        EXPECT_EQ(Attr(P2_TIMER, ATTR_ENABLED, _vgP2), 0);
        EXPECT_EQ(Dimmed(P1_READ), 0) << p.code;
    }
    EXPECT_EQ(sim->storedPoints().size(), 18u);
}

// The readings: channel 1's words w0..w2, channel 2's w3 and w4, blue at each
// reading; points with one reading put 0 into the second display.
TEST_F(CalTest, ReadingsOfBothChannels) {
    SimModule m = Module();
    StartDorvik(m);
    for (int i = 0; i < 5; i++) sim->setInput(static_cast<uint16_t>(0x1003 + i), static_cast<uint16_t>(100 * (i + 1)));
    const struct {
        int toggle, a, wa, b, wb;
    } cases[] = {{68, 35, 100, 34, 200}, {72, 25, 100, 24, 300}, {78, 30, 400, 18, 500},
                 {79, 27, 400, 29, 500}, {80, 9, 400, 3, 0},     {86, 5, 400, 3, 0}};
    for (const auto& c : cases) {
        SetInt(3, 77, _vgP2);
        Click(_vgP2, c.toggle, 1);
        ASSERT_EQ(UiTest_TickTimer(_vgP2, P2_TIMER), 1) << c.toggle;
        EXPECT_EQ(Int(c.a, _vgP2), c.wa) << c.toggle;
        EXPECT_EQ(Int(c.b, _vgP2), c.wb) << c.toggle;
        EXPECT_EQ(Colour(c.a, _vgP2), COLOR_BLUE);
        Click(_vgP2, c.toggle, 0);
        EXPECT_EQ(Colour(c.a, _vgP2), COLOR_BLACK);
    }
}

TEST_F(CalTest, PellinVHiSetPoint) {
    for (int model : {0x3F, 0x31}) {
        StartDorvik(Module(model));
        for (int toggle : {75, 84}) {
            size_t before = sim->frameCount();
            Click(_vgP2, toggle, 1);
            EXPECT_EQ(Text(Writes(before)), Text({Write(5, 22, model == 0x3F ? 30000 : 10000)}));
            Click(_vgP2, toggle, 0);
        }
        TearDown();
        SetUp();
    }
}

// A failed store keeps the point open: the toggle on again, the others
// dimmed, the timer off; switching it off again repeats the store.
TEST_F(CalTest, AFailedStoreKeepsThePointOpen) {
    StartDorvik(Module());
    Click(_vgP2, 73, 1);  // T/C CH1 HI
    Silence(3);
    Click(_vgP2, 73, 0);
    EXPECT_TRUE(PopupShown("Modbus write SetCalFg fail, try again", ""));
    EXPECT_EQ(Int(73, _vgP2), 1);
    EXPECT_EQ(Dimmed(73, _vgP2), 0);
    EXPECT_EQ(Dimmed(74, _vgP2), 1);
    EXPECT_EQ(Dimmed(P1_READ), 1);
    EXPECT_EQ(Attr(P2_TIMER, ATTR_ENABLED, _vgP2), 0);
    FaultsTaken();
    size_t before = sim->frameCount();
    Click(_vgP2, 73, 0);
    EXPECT_EQ(Text(Writes(before)), Text({Write(6, 21, 9)}));
    EXPECT_EQ(Dimmed(P1_READ), 0);
    EXPECT_EQ(Dimmed(74, _vgP2), 0);
}

// The type a group's first point writes is the channel's type from then on:
// the caption and the report name it.
TEST_F(CalTest, CalibrationTypeChangeReachesCaptionAndReport) {
    StartDorvik(Module());
    ASSERT_EQ(Text(P1_CAPTION2), "PT-100");
    Click(_vgP2, 85, 1);  // I CH2 LO: current on channel 2
    EXPECT_EQ(Text(P1_CAPTION2), "Current");
    Click(_vgP2, 85, 0);
    _fn_Dorvik_info__gen();
    std::string report = ReadFile("info/123456.txt");
    EXPECT_NE(report.find("Type                           : Current\n"), std::string::npos) << report;
    // A language change draws the caption of the new type.
    UiTest_SelectMenu(_vhgMenu, 8);
    EXPECT_EQ(Text(P1_CAPTION2), "\xB9\x71\xAC\x79");
}

// While measuring runs no point can start, and while a point is on only its
// own toggle is usable.
TEST_F(CalTest, OnePointAtATime) {
    StartDorvik(Module());
    Click(_vgP1, P1_MEASURE, 1);
    for (int t : {68, 77, 86}) EXPECT_EQ(Dimmed(t, _vgP2), 1) << t;
    Click(_vgP1, P1_MEASURE, 0);
    Click(_vgP2, 74, 1);
    EXPECT_EQ(Dimmed(74, _vgP2), 0);
    for (int t : {68, 75, 86}) EXPECT_EQ(Dimmed(t, _vgP2), 1) << t;
    EXPECT_EQ(Dimmed(P2_MEASURE, _vgP2), 1);
    Click(_vgP2, 74, 0);
}
