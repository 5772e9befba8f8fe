// Measuring of both channels, output calibration of both outputs and the
// input calibration of the eighteen points, against the simulator.
#include <algorithm>
#include <ostream>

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
    m.measured[1] = 0x0200;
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
    EXPECT_NEAR(Num(P2_PV1, _vgP2), 25.6, 1e-5);
    // mV: divisor 100, 2 decimals on both pages.
    EXPECT_NEAR(Num(P1_PV2), 5.12, 1e-6);
    EXPECT_NEAR(Num(P2_PV2, _vgP2), 5.12, 1e-6);
    EXPECT_EQ(Precision(P1_PV2), 2);
    EXPECT_EQ(Precision(P2_PV2, _vgP2), 2);
    EXPECT_EQ(Colour(P1_PV1, _vgP1), COLOR_BLUE);
    EXPECT_EQ(Colour(P2_PV2, _vgP2), COLOR_BLUE);
    // An open sensor on PV1, then a normal reading again; PV2 stays a value.
    sim->setOpenSensor(1, true);
    Tick(P1_MEAS_TIMER);
    EXPECT_EQ(Colour(P1_PV1, _vgP1), COLOR_RED);
    int front = -1;
    GetCtrlAttribute(_vgP1, P1_PV1_OPEN, ATTR_ZPLANE_POSITION, &front);
    EXPECT_EQ(front, 0);
    EXPECT_EQ(UiTest_FrontOf(_vgP2, {P2_PV1, P2_PV1_OPEN}), P2_PV1_OPEN);
    EXPECT_EQ(UiTest_FrontOf(_vgP1, {P1_PV2, P1_PV2_OPEN}), P1_PV2);
    EXPECT_EQ(UiTest_FrontOf(_vgP2, {P2_PV2, P2_PV2_OPEN}), P2_PV2);
    EXPECT_EQ(Colour(P1_PV2, _vgP1), COLOR_BLUE);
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
    int code, toggle, focus;  // focus: the control that has the focus once the toggle is off
    int typeWritten;     // -1: none
    int unitFunction;    // 0: no unit write
    int setPoint;        // -1: none
    int setPointFunction;
    int store, storeFunction;
};
// The eighteen points: codes, toggles, and what each writes.
const CalPoint kPoints[] = {
    {11, 68, 69, 10, 5, 0, 6, 2, 6},     {12, 69, 71, -1, 0, 500, 5, 3, 6},
    {13, 71, 72, 1, 6, -1, 0, 1, 6},     {14, 72, 73, -1, 0, 0, 5, 8, 6},
    {15, 73, 74, -1, 0, 1000, 5, 9, 6},  {16, 74, 75, 11, 0, 0, 6, 14, 6},
    {17, 75, 76, -1, 0, 10000, 5, 15, 6}, {18, 76, 77, 12, 0, 4000, 6, 20, 6},
    {19, 77, 78, -1, 0, 20000, 5, 21, 5}, {21, 78, 79, 10, 5, 0, 6, 5, 6},
    {22, 79, 80, -1, 0, 500, 5, 6, 6},   {23, 80, 81, 1, 6, -1, 0, 26, 6},
    {24, 81, 82, -1, 0, 0, 5, 11, 6},    {25, 82, 83, -1, 0, 1000, 5, 12, 6},
    {26, 83, 84, 11, 0, 0, 6, 17, 6},    {27, 84, 85, -1, 0, 10000, 5, 18, 6},
    {28, 85, 86, 12, 0, 4000, 6, 23, 6}, {29, 86, 70, -1, 0, 20000, 5, 24, 5},
};
}  // namespace

// Each point on and off: type (register 0 or 23) and unit (1 or 24) for a
// group's first point, the set point with its function, the store code with
// its function; the channel's fields follow the written type.
TEST_F(CalTest, InputCalibrationMatrix) {
    StartDorvik(Module());  // channel 1 K in deg.C, channel 2 PT-100 in deg.F
    for (const CalPoint& p : kPoints) {
        const int ch = p.code / 10;
        // What each channel's type and unit fields hold after the point is
        // on: the group's type and (RTD and T/C) unit 0 on its own channel,
        // the other channel untouched.
        int type[2] = {Int(P1_TYPE1), Int(P1_TYPE2)};
        int unit[2] = {Int(P1_UNIT1), Int(P1_UNIT2)};
        if (p.typeWritten >= 0) type[ch - 1] = p.typeWritten;
        if (p.unitFunction) unit[ch - 1] = 0;
        size_t before = sim->frameCount();
        Click(_vgP2, p.toggle, 1);
        EXPECT_EQ(Int(P1_TYPE1), type[0]) << p.code;
        EXPECT_EQ(Int(P1_TYPE2), type[1]) << p.code;
        EXPECT_EQ(Int(P1_UNIT1), unit[0]) << p.code;
        EXPECT_EQ(Int(P1_UNIT2), unit[1]) << p.code;
        EXPECT_EQ(_vgType1, type[0]) << p.code;
        EXPECT_EQ(_vgType2, type[1]) << p.code;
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
        EXPECT_EQ(GetActiveCtrl(_vgP2), p.focus) << p.code;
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
        EXPECT_EQ(Colour(c.b, _vgP2), COLOR_BLUE);
        Click(_vgP2, c.toggle, 0);
        // Both reading displays black again once the point is stored (the
        // shared zero display 3 is none of them).
        EXPECT_EQ(Colour(c.a, _vgP2), COLOR_BLACK) << c.toggle;
        if (c.b != 3) {
            EXPECT_EQ(Colour(c.b, _vgP2), COLOR_BLACK) << c.toggle;
        }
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

// ---- each output-calibration point ------------------------------------------------------------------

namespace {
// A point of an output: its radio, its count field and the register the
// timer writes the count to, with the command it sends.
struct OutputPoint {
    const char* name;
    int radio, count, reg, command, code, normal;
};
void PrintTo(const OutputPoint& p, std::ostream* os) { *os << p.name; }

const OutputPoint kOutputPoints[] = {
    {"Output1_4mA", P1_RB1_4, P1_CNT1_4, 10, 27, 111, P1_RB1_NORMAL},
    {"Output1_20mA", P1_RB1_20, P1_CNT1_20, 11, 28, 112, P1_RB1_NORMAL},
    {"Output2_4mA", P1_RB2_4, P1_CNT2_4, 12, 29, 121, P1_RB2_NORMAL},
    {"Output2_20mA", P1_RB2_20, P1_CNT2_20, 13, 30, 122, P1_RB2_NORMAL},
};
const int kCountFields[] = {P1_CNT1_4, P1_CNT1_20, P1_CNT2_4, P1_CNT2_20};

class OutputPointTest : public CalTest, public ::testing::WithParamInterface<OutputPoint> {};
}  // namespace

// The point's command, only its own count field usable, and the timer
// writing that field's count to the point's register alone; the other three
// counts stay as the module holds them.
TEST_P(OutputPointTest, TheTimerWritesThePointsOwnCount) {
    const OutputPoint& p = GetParam();
    StartDorvik(Module());  // four different counts
    const std::vector<int> held = Block();
    SetInt(p.count, 12345);
    size_t before = sim->frameCount();
    Click(_vgP1, p.radio, 1);
    EXPECT_EQ(Text(Writes(before)), Text({Write(5, 21, p.command)}));
    EXPECT_EQ(_vgOCcode, p.code);
    for (int c : kCountFields) EXPECT_EQ(Dimmed(c), c == p.count ? 0 : 1) << c;
    ASSERT_EQ(TimerOn(P1_OC_TIMER), 1);
    UiTest_PressKey(_vgP1, p.count, KEY_LEFT);
    EXPECT_EQ(Int(p.count), 12329);
    before = sim->frameCount();
    ASSERT_EQ(Tick(P1_OC_TIMER), 1);
    EXPECT_EQ(Text(Writes(before)), Text({Write(5, p.reg, 12329)}));
    std::vector<int> expect = held;
    expect[static_cast<size_t>(p.reg)] = 12329;
    expect[21] = static_cast<int16_t>(sim->holding(21));  // the command register
    EXPECT_EQ(Block(), expect);
    // The count field's ends: 0 and 32767 stay, one past either end is put
    // back to the end.
    const int counts[][2] = {{0, 0}, {-1, 0}, {32767, 32767}, {32768, 32767}};
    for (auto [typed, kept] : counts) {
        SetInt(p.count, typed);
        UiTest_Commit(_vgP1, p.count);
        EXPECT_EQ(Int(p.count), kept) << typed;
        EXPECT_EQ(Bg(p.count), COLOR_WHITE) << typed;
    }
    Click(_vgP1, p.normal, 1);
    EXPECT_EQ(TimerOn(P1_OC_TIMER), 0);
}

INSTANTIATE_TEST_SUITE_P(Points, OutputPointTest, ::testing::ValuesIn(kOutputPoints),
                         [](const ::testing::TestParamInfo<OutputPoint>& i) { return std::string(i.param.name); });

// ---- measuring by the channels' types -----------------------------------------------------------------

namespace {
// Both channels' types and measured words, and the values and decimals the
// pages show, on a Dorvik and a Pellin module.
struct MeasureCase {
    const char* name;
    int model;
    int type1, type2;
    int word1, word2;
    double pv1;
    int decimals1;  // on page 0; page 1 shows at least 1
    double pv2;
    int decimals2;
};
void PrintTo(const MeasureCase& c, std::ostream* os) { *os << c.name; }

const MeasureCase kMeasureCases[] = {
    {"Dorvik_J_and_Current", 0x31, 0, 12, 2500, 20000, 250.0, 0, 20.0, 3},
    {"Dorvik_Current_and_PT100", 0x31, 12, 10, 12000, 1234, 12.0, 3, 123.4, 1},
    {"Dorvik_K_and_Voltage", 0x31, 1, 11, 2500, 30000, 250.0, 0, 30.0, 3},
    {"Pellin_K_and_Voltage", 0x3F, 1, 11, 2500, 30000, 250.0, 0, 300.0, 2},
    {"Dorvik_Voltage_and_Current", 0x31, 11, 12, 15000, 20000, 15.0, 3, 20.0, 3},
    {"Pellin_Voltage_and_Current", 0x3F, 11, 12, 15000, 20000, 150.0, 2, 20.0, 3},
    {"Pellin_mV_and_Voltage", 0x3F, 9, 11, -1500, 12345, -15.0, 2, 123.45, 2},
};

class MeasuringTest : public CalTest, public ::testing::WithParamInterface<MeasureCase> {
protected:
    // A register pair of a range the type can hold.
    static std::pair<int, int> RangeOf(int type) {
        switch (type) {
            case 9: return {-5000, 5000};
            case 10: return {-100, 400};
            case 11: return {0, 5000};
            case 12: return {4000, 20000};
            default: return {0, 800};
        }
    }
};
}  // namespace

TEST_P(MeasuringTest, EachValueByItsOwnChannelsType) {
    const MeasureCase& c = GetParam();
    SimModule m = Module(c.model, 3);
    m.measured[0] = static_cast<uint16_t>(c.word1);
    m.measured[1] = static_cast<uint16_t>(c.word2);
    StartSim(m);
    Hr(0, c.type1);
    Hr(2, RangeOf(c.type1).first);
    Hr(3, RangeOf(c.type1).second);
    Hr(23, c.type2);
    Hr(25, RangeOf(c.type2).first);
    Hr(26, RangeOf(c.type2).second);
    WriteCom("COM9\n2");
    WriteHwFor(m);
    ASSERT_EQ(Startup(), -1);
    ASSERT_NO_FATAL_FAILURE(StartupReadDone());
    ASSERT_EQ(Int(P1_TYPE1), c.type1);
    ASSERT_EQ(Int(P1_TYPE2), c.type2);
    Click(_vgP1, P1_MEASURE, 1);
    ASSERT_EQ(Tick(P1_MEAS_TIMER), 1);
    EXPECT_NEAR(Num(P1_PV1), c.pv1, 1e-4);
    EXPECT_NEAR(Num(P2_PV1, _vgP2), c.pv1, 1e-4);
    EXPECT_NEAR(Num(P1_PV2), c.pv2, 1e-4);
    EXPECT_NEAR(Num(P2_PV2, _vgP2), c.pv2, 1e-4);
    EXPECT_EQ(Precision(P1_PV1), c.decimals1);
    EXPECT_EQ(Precision(P2_PV1, _vgP2), std::max(c.decimals1, 1));
    EXPECT_EQ(Precision(P1_PV2), c.decimals2);
    EXPECT_EQ(Precision(P2_PV2, _vgP2), std::max(c.decimals2, 1));
    Click(_vgP1, P1_MEASURE, 0);
}

INSTANTIATE_TEST_SUITE_P(Types, MeasuringTest, ::testing::ValuesIn(kMeasureCases),
                         [](const ::testing::TestParamInfo<MeasureCase>& i) { return std::string(i.param.name); });
