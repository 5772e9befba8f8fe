// Measuring, the output calibration and the input and zero calibration.
#include "calvo_fixture.h"
#include "../support/dimming.h"

using namespace cv;

namespace {
// Each point switch: its code, switch, reading field, focus after the store,
// the range written to the channel and the store code.
struct PointCase {
    int code, toggle, reading, focus, range, store;
    const char* log;
};
const PointCase kPoints[] = {
    {11, 49, 27, 50, 0, 2, "CH1 480mV"},  {12, 50, 26, 51, 1, 3, "CH1 240mV"},
    {13, 51, 24, 52, 2, 4, "CH1 120mV"},  {14, 52, 22, 53, 3, 5, "CH1 60mV"},
    {15, 53, 23, 54, 4, 6, "CH1 30mV"},   {16, 54, 21, 55, 5, 7, "CH1 15mV"},
    {17, 55, 19, 56, 8, 8, "CH1 20V"},    {18, 56, 17, 58, 14, 9, "CH1 40mA"},
    {21, 60, 25, 62, 0, 11, "CH2 480mV"}, {22, 62, 16, 64, 1, 12, "CH2 240mV"},
    {23, 64, 20, 66, 2, 13, "CH2 120mV"}, {24, 66, 18, 57, 3, 14, "CH2 60mV"},
    {25, 57, 15, 59, 4, 15, "CH2 30mV"},  {26, 59, 14, 61, 5, 16, "CH2 15mV"},
    {27, 61, 13, 63, 8, 17, "CH2 20V"},   {28, 63, 12, 8, 14, 18, "CH2 40mA"},
};

// The popups shown from the `from`-th on, each as title: text.
std::string PopupsFrom(size_t from) {
    std::string out;
    const std::vector<PopupRecord>& all = UiTest_Popups();
    for (size_t i = from; i < all.size(); i++) out += "\"" + all[i].title + "\": \"" + all[i].text + "\"; ";
    return out;
}
}  // namespace

TEST_F(CalvoTest, InputCalibrationPointByPoint) {
    SimModule m = Module();
    m.measured[3] = 11111;   // channel 1's raw word
    m.measured[6] = 22222;   // channel 2's
    StartCalvo(m);
    for (const PointCase& c : kPoints) {
        SCOPED_TRACE(c.log);
        const int channel = c.code / 10;
        size_t from = sim->frameCount();
        SetInt(c.toggle, 1, _vgP2);
        UiTest_Commit(_vgP2, c.toggle);
        EXPECT_EQ(_vgICcode, c.code);
        // The range to register 0 or 23 with function 6, on the panel too.
        std::vector<SimFrame> f = FramesFrom(from);
        ASSERT_EQ(f.size(), 1u);
        EXPECT_EQ(Fn(f[0]), 6);
        EXPECT_EQ(Reg(f[0]), channel == 1 ? 0 : 23);
        EXPECT_EQ(Value(f[0]), c.range);
        EXPECT_EQ(Int(channel == 1 ? P1_TYPE1 : P1_TYPE2), c.range);
        EXPECT_NE(Log().find(std::string(MARK_ACTION " user toggle on ") + c.log + "calibration \n\n"),
                  std::string::npos);
        // Every other switch dimmed, this one usable; the reading in blue.
        for (const PointCase& o : kPoints) EXPECT_EQ(Attr(o.toggle, ATTR_DIMMED, _vgP2), o.code == c.code ? 0 : 1);
        EXPECT_EQ(Attr(P1_READ, ATTR_DIMMED), 1);
        ASSERT_EQ(UiTest_TickTimer(_vgP2, P2_T_READ), 1);
        EXPECT_EQ(Int(c.reading, _vgP2), channel == 1 ? 11111 : 22222);
        EXPECT_EQ(Attr(c.reading, ATTR_TEXT_COLOR, _vgP2), COLOR_BLUE);
        // Off: the store code to register 21 with function 5, the focus on.
        from = sim->frameCount();
        SetInt(c.toggle, 0, _vgP2);
        UiTest_Commit(_vgP2, c.toggle);
        f = FramesFrom(from);
        ASSERT_EQ(f.size(), 1u);
        EXPECT_EQ(Fn(f[0]), 5);
        EXPECT_EQ(Reg(f[0]), 21);
        EXPECT_EQ(Value(f[0]), c.store);
        EXPECT_EQ(sim->storedPoints().back().code, c.store);
        EXPECT_EQ(sim->storedPoints().back().type, c.range);
        EXPECT_EQ(Attr(c.reading, ATTR_TEXT_COLOR, _vgP2), COLOR_BLACK);
        EXPECT_EQ(Attr(P1_READ, ATTR_DIMMED), 0);
        EXPECT_EQ(UiTest_TickTimer(_vgP2, P2_T_READ), 0) << "the reading timer runs on";
        int active = GetActiveCtrl(_vgP2);
        EXPECT_EQ(active, c.focus);
    }
}

TEST_F(CalvoTest, InputCalibrationFailures) {
    StartCalvo(Module());
    // The range write fails three times: the switch goes back, nothing dimmed.
    sim->injectFault({SimFaultKind::Silent, 3, 0});
    SetInt(55, 1, _vgP2);
    UiTest_Commit(_vgP2, 55);
    EXPECT_TRUE(PopupShown("Modbus write Type fail, try again", ""));
    EXPECT_EQ(Int(55, _vgP2), 0);
    EXPECT_EQ(Attr(P1_READ, ATTR_DIMMED), 0);
    EXPECT_EQ(UiTest_TickTimer(_vgP2, P2_T_READ), 0);
    // A store that fails three times: the switch stays on, the timer off; off
    // again sends the store code again.
    SetInt(55, 1, _vgP2);
    UiTest_Commit(_vgP2, 55);
    sim->injectFault({SimFaultKind::Silent, 3, 0});
    SetInt(55, 0, _vgP2);
    UiTest_Commit(_vgP2, 55);
    EXPECT_TRUE(PopupShown("Modbus write SetCalFg fail, try again", ""));
    EXPECT_EQ(Int(55, _vgP2), 1);
    EXPECT_EQ(Attr(55, ATTR_DIMMED, _vgP2), 0) << "the point can be stored again";
    EXPECT_EQ(Attr(P1_READ, ATTR_DIMMED), 1);
    SetInt(55, 0, _vgP2);
    UiTest_Commit(_vgP2, 55);
    EXPECT_EQ(sim->storedPoints().back().code, 8) << "point 7 of channel 1 stores with code 8";
    EXPECT_EQ(Attr(P1_READ, ATTR_DIMMED), 0);
}

TEST_F(CalvoTest, ZeroCalibration) {
    for (int channel : {1, 2}) {
        SCOPED_TRACE(channel);
        TearDown();
        SetUp();
        StartCalvo(Module());
        const int sw = channel == 1 ? P2_ZERO1 : P2_ZERO2;
        const int bar = channel == 1 ? P2_PROGRESS1 : P2_PROGRESS2;
        // The other channel's bar is left as it stands.
        const int otherBar = channel == 1 ? P2_PROGRESS2 : P2_PROGRESS1;
        SetNum(otherBar, 37.0, _vgP2);
        size_t from = sim->frameCount();
        SetInt(sw, 1, _vgP2);
        UiTest_Commit(_vgP2, sw);
        std::vector<SimFrame> f = FramesFrom(from);
        ASSERT_EQ(f.size(), 1u);
        EXPECT_EQ(Fn(f[0]), 5);
        EXPECT_EQ(Reg(f[0]), 21);
        EXPECT_EQ(Value(f[0]), channel == 1 ? 1 : 10);
        EXPECT_EQ(sim->calCommands().back().kind, SimCalKind::ZeroCal);
        EXPECT_NE(Log().find(std::string(MARK_ACTION " user click toggle button CH") + (channel == 1 ? "1" : "2") +
                             " 0mV cali' \n"),
                  std::string::npos);
        EXPECT_EQ(Attr(sw, ATTR_DIMMED, _vgP2), 1) << "the zero calibration cannot be stopped";
        EXPECT_EQ(Attr(P1_WRITE, ATTR_DIMMED), 1);
        // 100 ticks count the bar to 100, the 101st ends the run.
        for (int i = 1; i <= 100; i++) {
            ASSERT_EQ(UiTest_TickTimer(_vgP2, P2_T_ZERO), 1);
            ASSERT_DOUBLE_EQ(Num(bar, _vgP2), i);
            ASSERT_EQ(Int(sw, _vgP2), 1);
        }
        ASSERT_EQ(UiTest_TickTimer(_vgP2, P2_T_ZERO), 1);
        EXPECT_EQ(Int(sw, _vgP2), 0);
        EXPECT_EQ(UiTest_TickTimer(_vgP2, P2_T_ZERO), 0);
        EXPECT_EQ(Attr(P1_WRITE, ATTR_DIMMED), 0);
        int active = GetActiveCtrl(_vgP2);
        EXPECT_EQ(active, channel == 1 ? 49 : 60);
        EXPECT_EQ(FramesFrom(from).size(), 1u) << "no further command";
        EXPECT_DOUBLE_EQ(Num(otherBar, _vgP2), 37.0);
        EXPECT_EQ(Int(channel == 1 ? P2_ZERO2 : P2_ZERO1, _vgP2), 0);
    }
}

TEST_F(CalvoTest, ZeroCalibrationCommandFails) {
    StartCalvo(Module());
    sim->injectFault({SimFaultKind::Silent, 3, 0});
    SetInt(P2_ZERO2, 1, _vgP2);
    UiTest_Commit(_vgP2, P2_ZERO2);
    EXPECT_TRUE(PopupShown("Modbus write fail, try again", ""));
    EXPECT_EQ(Int(P2_ZERO2, _vgP2), 0);
    EXPECT_EQ(UiTest_TickTimer(_vgP2, P2_T_ZERO), 0);
    EXPECT_EQ(Attr(P1_READ, ATTR_DIMMED), 0);
}

// Output calibration: each radio's command and function, the count written
// by the timer, the count keys and limits.
TEST_F(CalvoTest, OutputCalibrationCodesAndCounts) {
    StartCalvo(Module());
    struct Case {
        int radio, command, function, field, reg;
    } cases[] = {
        {P1_OC1_4, 27, 5, P1_CNT1_4, 10}, {P1_OC1_20, 28, 5, P1_CNT1_20, 11}, {P1_OC1_NORMAL, 31, 6, 0, -1},
        {P1_OC2_4, 29, 5, P1_CNT2_4, 12}, {P1_OC2_20, 30, 5, P1_CNT2_20, 13}, {P1_OC2_NORMAL, 32, 6, 0, -1},
    };
    // Each point's count field a count of its own when its radio is clicked:
    // the timer writes the clicked point's count, to its register, and that
    // field alone of the four is usable.
    const std::pair<int, int> presets[] = {
        {P1_CNT1_4, 1001}, {P1_CNT1_20, 2002}, {P1_CNT2_4, 3003}, {P1_CNT2_20, 4004}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        for (auto [field, count] : presets) SetInt(field, count);
        size_t from = sim->frameCount();
        SetInt(c.radio, 1);
        UiTest_Commit(_vgP1, c.radio);
        std::vector<SimFrame> f = FramesFrom(from);
        ASSERT_EQ(f.size(), 1u);
        EXPECT_EQ(Reg(f[0]), 21);
        EXPECT_EQ(Value(f[0]), c.command);
        EXPECT_EQ(Fn(f[0]), c.function);
        int active = GetActiveCtrl(_vgP1);
        EXPECT_EQ(active, c.field ? c.field : c.radio);
        for (auto [field, count] : presets) {
            EXPECT_EQ(Attr(field, ATTR_DIMMED), field == c.field ? 0 : 1) << field;
            EXPECT_EQ(Int(field), count) << field;
        }
        if (c.field) {
            from = sim->frameCount();
            ASSERT_EQ(UiTest_TickTimer(_vgP1, P1_T_OCAL), 1);
            f = FramesFrom(from);
            ASSERT_EQ(f.size(), 1u);
            EXPECT_EQ(Fn(f[0]), 5);
            EXPECT_EQ(Reg(f[0]), c.reg);
            for (auto [field, count] : presets) {
                if (field == c.field) {
                    EXPECT_EQ(Value(f[0]), count);
                }
            }
        }
        if (!c.field) {
            EXPECT_EQ(Status(), "Configuration");
            EXPECT_EQ(UiTest_TickTimer(_vgP1, P1_T_OCAL), 0) << "Normal stops the timer";
            EXPECT_EQ(Attr(P1_READ, ATTR_DIMMED), 0);
            EXPECT_EQ(_pFg_CAo, nullptr) << "the stream is closed and forgotten";
            continue;
        }
        EXPECT_EQ(Status(), "Transmission (Write)");
        EXPECT_EQ(Attr(c.field, ATTR_DIMMED), 0);
        EXPECT_EQ(Attr(P1_READ, ATTR_DIMMED), 1);
        // The keys step the count by 16 within 0 .. 32767; the timer writes it.
        SetInt(c.field, 32760);
        UiTest_PressKey(_vgP1, c.field, 0x900);
        EXPECT_EQ(Int(c.field), 32767);
        SetInt(c.field, 10);
        UiTest_PressKey(_vgP1, c.field, 0x800);
        EXPECT_EQ(Int(c.field), 0);
        SetInt(c.field, 17);
        UiTest_PressKey(_vgP1, c.field, 0x800);
        EXPECT_EQ(Int(c.field), 1);
        SetInt(c.field, -5);
        UiTest_Commit(_vgP1, c.field);
        EXPECT_EQ(Int(c.field), 0);
        EXPECT_EQ(Bg(c.field), COLOR_WHITE);
        SetInt(c.field, 5000);
        UiTest_Commit(_vgP1, c.field);
        from = sim->frameCount();
        ASSERT_EQ(UiTest_TickTimer(_vgP1, P1_T_OCAL), 1);
        f = FramesFrom(from);
        ASSERT_EQ(f.size(), 1u);
        EXPECT_EQ(Fn(f[0]), 5);
        EXPECT_EQ(Reg(f[0]), c.reg);
        EXPECT_EQ(Value(f[0]), 5000);
    }
    EXPECT_NE(ReadFile("CALIBRATION_o.txt").size(), 0u) << "the ticks' traffic";
}

// A point becomes current only once the module took its command: after a
// failed command the timer keeps writing to the point the module is at.
TEST_F(CalvoTest, FailedCalibrationCommandKeepsThePointInForce) {
    StartCalvo(Module());
    SetInt(P1_OC1_4, 1);
    UiTest_Commit(_vgP1, P1_OC1_4);
    SetInt(P1_CNT1_4, 1234);
    UiTest_Commit(_vgP1, P1_CNT1_4);
    sim->injectFault({SimFaultKind::Silent, 3, 0});
    SetInt(P1_OC1_20, 1);
    UiTest_Commit(_vgP1, P1_OC1_20);
    EXPECT_TRUE(PopupShown("Modbus write Set Calibration Flag fail", ""));
    EXPECT_EQ(Int(P1_OC1_20), 0);
    EXPECT_EQ(Int(P1_OC1_4), 1);
    EXPECT_EQ(_vgOCcode, 11);
    FaultsTaken();
    size_t from = sim->frameCount();
    ASSERT_EQ(UiTest_TickTimer(_vgP1, P1_T_OCAL), 1);
    std::vector<SimFrame> f = FramesFrom(from);
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(Reg(f[0]), 10);
    EXPECT_EQ(Value(f[0]), 1234);
    EXPECT_EQ(sim->outputMode(1), SimOutputMode::Low);
    // Normal twice: the stream is closed once and forgotten.
    SetInt(P1_OC1_NORMAL, 1);
    UiTest_Commit(_vgP1, P1_OC1_NORMAL);
    SetInt(P1_OC1_NORMAL, 1);
    UiTest_Commit(_vgP1, P1_OC1_NORMAL);
    EXPECT_EQ(_pFg_CAo, nullptr);
    EXPECT_EQ(sim->outputMode(1), SimOutputMode::Normal);
}

TEST_F(CalvoTest, MeasuringShowsTheThreeValues) {
    SimModule m = Module();
    m.holding[0] = 0;    // channel 1 -480~480mV: one decimal
    m.holding[23] = 14;  // channel 2 0~44mA: two decimals
    m.measured[0] = 1234;
    m.measured[1] = 1200;
    m.measured[2] = 567;
    StartCalvo(m);
    SetInt(P2_MEASURE, 1, _vgP2);
    UiTest_Commit(_vgP2, P2_MEASURE);
    EXPECT_EQ(Int(P1_MEASURE), 1) << "both switches show the same";
    EXPECT_EQ(sim->calCommands().back().code, 40);
    EXPECT_EQ(Attr(P1_READ, ATTR_DIMMED), 1);
    EXPECT_EQ(Attr(P2_MEASURE, ATTR_DIMMED, _vgP2), 0);
    ASSERT_EQ(UiTest_TickTimer(_vgP1, P1_T_MEASURE), 1);
    EXPECT_EQ(Status(), "Read Success");
    EXPECT_FLOAT_EQ(Num(P1_PV1), 123.4);
    EXPECT_DOUBLE_EQ(Num(P1_PV2), 12.0);
    EXPECT_FLOAT_EQ(Num(P1_PV3), 56.7);
    EXPECT_FLOAT_EQ(Num(P2_PV1, _vgP2), 123.4);
    EXPECT_DOUBLE_EQ(Num(P2_PV2, _vgP2), 12.0);
    EXPECT_FLOAT_EQ(Num(P2_PV3, _vgP2), 56.7);
    EXPECT_EQ(Attr(P2_PV1, ATTR_PRECISION, _vgP2), 1);
    EXPECT_EQ(Attr(P2_PV2, ATTR_PRECISION, _vgP2), 2);
    EXPECT_EQ(Attr(P2_PV3, ATTR_PRECISION, _vgP2), 1);
    EXPECT_EQ(Attr(P1_PV1, ATTR_PRECISION), 1);
    EXPECT_EQ(Attr(P1_PV2, ATTR_PRECISION), 2);
    EXPECT_EQ(Attr(P1_PV3, ATTR_PRECISION), 1);
    // An open channel 2; then a silent module: "Read Fail", values kept.
    sim->setOpenSensor(2, true);
    ASSERT_EQ(UiTest_TickTimer(_vgP1, P1_T_MEASURE), 1);
    EXPECT_EQ(Attr(P1_PV2, ATTR_TEXT_COLOR), COLOR_RED);
    EXPECT_EQ(Attr(P1_PV1, ATTR_TEXT_COLOR), COLOR_BLUE);
    EXPECT_EQ(Attr(P1_PV3, ATTR_TEXT_COLOR), COLOR_BLUE);
    EXPECT_EQ(Attr(P2_PV2, ATTR_TEXT_COLOR, _vgP2), COLOR_RED);
    EXPECT_EQ(Attr(P2_PV1, ATTR_TEXT_COLOR, _vgP2), COLOR_BLUE);
    EXPECT_EQ(Attr(P2_PV3, ATTR_TEXT_COLOR, _vgP2), COLOR_BLUE);
    sim->injectFault({SimFaultKind::Silent, 1, 0});
    ASSERT_EQ(UiTest_TickTimer(_vgP1, P1_T_MEASURE), 1);
    EXPECT_EQ(Status(), "Read Fail");
    EXPECT_FLOAT_EQ(Num(P1_PV1), 123.4);
    ASSERT_EQ(UiTest_TickTimer(_vgP1, P1_T_MEASURE), 1);
    EXPECT_EQ(Status(), "Read Success");
    // Off: timer off, colours back, controls usable.
    SetInt(P1_MEASURE, 0);
    UiTest_Commit(_vgP1, P1_MEASURE);
    EXPECT_EQ(Int(P2_MEASURE, _vgP2), 0);
    EXPECT_EQ(UiTest_TickTimer(_vgP1, P1_T_MEASURE), 0);
    EXPECT_EQ(Attr(P1_PV1, ATTR_TEXT_COLOR), COLOR_BLACK);
    EXPECT_EQ(Attr(P1_READ, ATTR_DIMMED), 0);
    EXPECT_GT(ReadFile("Measure.txt").size(), 0u);
}

TEST_F(CalvoTest, MeasuringCommandFails) {
    StartCalvo(Module());
    sim->injectFault({SimFaultKind::Silent, 3, 0});
    SetInt(P1_MEASURE, 1);
    UiTest_Commit(_vgP1, P1_MEASURE);
    EXPECT_TRUE(PopupShown("Modbus write Set Calibration Flag fail", "Read PV"));
    EXPECT_EQ(Int(P1_MEASURE), 0);
    EXPECT_EQ(Int(P2_MEASURE, _vgP2), 0);
    EXPECT_EQ(UiTest_TickTimer(_vgP1, P1_T_MEASURE), 0);
    EXPECT_EQ(Attr(P1_READ, ATTR_DIMMED), 0);
    EXPECT_TRUE(std::filesystem::exists("Measure.txt"));
}

// The controls that start Modbus traffic are dimmed while a road that talks
// to the module runs, but for the ones the road itself needs, and usable
// again when it is done. The list: on the configuration page the two device
// buttons, the measuring switch and the six output-calibration radios; on
// the calibration page the measuring switch and the 18 calibration switches.
TEST_F(CalvoTest, ModbusControlsAreDimmedWhileARoadRuns) {
    using testsupport::PageCtrl;
    const std::vector<PageCtrl> list = {
        {&_vgP1, 140}, {&_vgP1, 139}, {&_vgP1, 32}, {&_vgP1, 126}, {&_vgP1, 125}, {&_vgP1, 124}, {&_vgP1, 131},
        {&_vgP1, 128}, {&_vgP1, 127}, {&_vgP2, 8},  {&_vgP2, 48},  {&_vgP2, 49},  {&_vgP2, 50},  {&_vgP2, 51},
        {&_vgP2, 52},  {&_vgP2, 53},  {&_vgP2, 54}, {&_vgP2, 55},  {&_vgP2, 56},  {&_vgP2, 58},  {&_vgP2, 60},
        {&_vgP2, 62},  {&_vgP2, 64},  {&_vgP2, 66}, {&_vgP2, 57},  {&_vgP2, 59},  {&_vgP2, 61},  {&_vgP2, 63},
    };
    const std::vector<int*> pages = {&_vgP1, &_vgP2};
    size_t from = 0;
    struct Road {
        const char* name;
        std::vector<PageCtrl> usable;       // of the list, what the road leaves usable
        std::function<void()> start, end;   // a road that runs on after its click
        std::function<void()> run;          // a road that runs within its click
        std::function<bool()> inside;       // that road under way
    };
    const Road roads[] = {
        {"measuring", {{&_vgP1, 32}, {&_vgP2, 8}}, [&] { Click(_vgP1, P1_MEASURE, 1); },
         [&] { Click(_vgP1, P1_MEASURE, 0); }, nullptr, nullptr},
        {"output 1 at 0/4 mA", {{&_vgP1, 126}, {&_vgP1, 125}, {&_vgP1, 124}}, [&] { Click(_vgP1, 126, 1); },
         [&] { Click(_vgP1, 124, 1); }, nullptr, nullptr},
        {"output 2 at 20 mA", {{&_vgP1, 131}, {&_vgP1, 128}, {&_vgP1, 127}}, [&] { Click(_vgP1, 128, 1); },
         [&] { Click(_vgP1, 127, 1); }, nullptr, nullptr},
        {"input point CH2 120mV", {{&_vgP2, 64}}, [&] { Click(_vgP2, 64, 1); }, [&] { Click(_vgP2, 64, 0); },
         nullptr, nullptr},
        {"zero calibration CH1", {}, [&] { Click(_vgP2, 48, 1); },
         [&] {
             for (int i = 0; i < 101; i++) UiTest_TickTimer(_vgP2, P2_T_ZERO);
         },
         nullptr, nullptr},
        // A late answer holds the road long enough for the panels to be drawn.
        {"write",
         {},
         nullptr,
         nullptr,
         [&] {
             from = sim->frameCount();
             sim->injectFault({SimFaultKind::Delay, 1, 100, 1});
             PressWrite();
         },
         [&] { return Status() == "Writing" && sim->frameCount() > from; }},
        {"read", {}, nullptr, nullptr,
         [&] {
             sim->injectFault({SimFaultKind::Delay, 1, 100, 1});
             PressRead();
         },
         [&] { return Status() == "Reading"; }},
    };
    StartCalvo(Module());
    ASSERT_EQ(PopupsFrom(0), "") << "at start";
    for (const Road& r : roads) {
        SCOPED_TRACE(r.name);
        // A slow answer on a loaded machine stays an answer. Set for each
        // road: the write opens the port again with the program's own 0.2 s.
        SetComTime(1, 1.0);
        const size_t popups = UiTest_Popups().size();
        std::vector<std::vector<int>> during;
        if (r.run) {
            during = testsupport::DimmedDuring(list, r.inside, r.run);
        } else {
            r.start();
            during.push_back(testsupport::DimmedStates(list));
        }
        ASSERT_FALSE(during.empty()) << "the panels were not drawn while the road ran";
        for (const std::vector<int>& states : during)
            EXPECT_EQ(testsupport::DimMismatch(list, states, r.usable, pages), "");
        if (r.end) r.end();
        EXPECT_EQ(testsupport::DimMismatch(list, testsupport::DimmedStates(list), list, pages), "") << "afterwards";
        EXPECT_EQ(PopupsFrom(popups), "") << "popup on the road \"" << r.name << "\"";
    }
    EXPECT_EQ(Status(), "Read Success");
}
