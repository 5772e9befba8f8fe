// Brenta's measuring: command 40, the poll of the three measured values, their
// decimals and colours per type, the open-sensor mark, both buttons in step,
// Measure.txt.
#include "brenta2_fixture.h"
#include "../support/link_in_place.h"

using namespace b2;

namespace {
// Value and open-indicator controls of the three measured values, page 0 and page 1.
const int kValue1[3] = {20, 10, 8}, kOpen1[3] = {22, 21, 19};
const int kValue2[3] = {5, 3, 2}, kOpen2[3] = {7, 6, 4};

int PrecisionOn(int panel, int control) {
    int p = -1;
    GetCtrlAttribute(panel, control, ATTR_PRECISION, &p);
    return p;
}
}  // namespace

TEST_F(Brenta2Test, MeasuringStartsWithCommand40AndPolls) {
    Start();
    OpenLog();
    const size_t from = sim->frameCount();
    Click(_vgP1, P1_MEASURE, 1);
    EXPECT_EQ(Writes(from), (std::vector<Write>{{5, 21, 40}})) << Text(Writes(from));
    EXPECT_TRUE(sim->measuring());
    EXPECT_EQ(Int(P1_MEASURE), 1);
    EXPECT_EQ(Int(8, _vgP2), 1);
    EXPECT_EQ(TimerOn(_vgP1, 85), 1);
    EXPECT_EQ(GetActiveCtrl(_vgP1), P1_MEASURE);
    // Only the measuring buttons can start or stop traffic now.
    for (int c : {int(P1_READ), int(P1_WRITE), 54, 49}) EXPECT_EQ(Dimmed(_vgP1, c), 1) << c;
    for (int c : {26, 14, 89, 106}) EXPECT_EQ(Dimmed(_vgP2, c), 1) << c;
    EXPECT_EQ(Dimmed(_vgP1, P1_MEASURE), 0);
    EXPECT_EQ(Dimmed(_vgP2, 8), 0);

    ASSERT_EQ(UiTest_TickTimer(_vgP1, 85), 1);
    const double shown[3] = {250, 248, 249};  // words 2500, 2480, 2490, type K
    for (int i = 0; i < 3; i++) {
        EXPECT_NEAR(Num(kValue1[i]), shown[i], 1e-4);
        EXPECT_NEAR(Num(kValue2[i], _vgP2), shown[i], 1e-4);
        EXPECT_EQ(Colour(_vgP1, kValue1[i]), COLOR_BLUE);
        EXPECT_EQ(Colour(_vgP2, kValue2[i]), COLOR_BLUE);
    }
    EXPECT_EQ(Status(), "Read Success");  // a good tick leaves the status as it is

    std::string log = CloseLog();
    EXPECT_NE(log.find(MARK_ACTION " user click button Measuring PV\n\ncheck \"Measure.txt\" \n\n"
                                   "\tModbus Write SetCalFg.40 to MCU\n\tS 01 05 00 15 00 28 "),
              std::string::npos)
        << log;
    std::string traffic = Flushed("Measure.txt");
    EXPECT_NE(traffic.find("\tS 01 04 10 00 00 03 "), std::string::npos) << traffic;
    EXPECT_NE(traffic.find("\tR 01 04 06 09 c4 09 b0 09 ba "), std::string::npos) << traffic;
    EXPECT_EQ(log.find("\tS 01 04 10 00"), std::string::npos);  // ticks go to Measure.txt only
}

TEST_F(Brenta2Test, DecimalsAndDivisorsFollowTheType) {
    Start();
    struct Case {
        int type;
        int word;      // of value 1; values 2 and 3 get words of their own
        int divisor;
        int decimals1, decimals2;  // values 1 and 2 on page 0; every value on page 1
    };
    const Case cases[] = {
        {1, 2346, 10, 0, 1},    {0, -123, 10, 0, 1},     {9, 1234, 100, 2, 2}, {10, 256, 10, 1, 1},
        {11, 12345, 1000, 3, 3}, {12, 4000, 1000, 3, 3}, {8, 17995, 10, 0, 1},
    };
    const int step[3] = {0, 37, -51};
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type));
        _mf_20_Type__SV(c.type);
        for (int i = 0; i < 3; i++)
            sim->setInput(static_cast<uint16_t>(0x1000 + i), static_cast<uint16_t>(c.word + step[i]));
        Click(_vgP1, P1_MEASURE, 1);
        ASSERT_EQ(UiTest_TickTimer(_vgP1, 85), 1);
        for (int i = 0; i < 3; i++) {
            const double value = double(c.word + step[i]) / c.divisor;
            EXPECT_NEAR(Num(kValue1[i]), value, 1e-4) << "value " << i + 1;
            EXPECT_NEAR(Num(kValue2[i], _vgP2), value, 1e-4) << "value " << i + 1;
            int d1 = i < 2 ? c.decimals1 : std::max(c.decimals1, 1);
            EXPECT_EQ(PrecisionOn(_vgP1, kValue1[i]), d1) << "value " << i + 1;
            EXPECT_EQ(PrecisionOn(_vgP2, kValue2[i]), c.decimals2) << "value " << i + 1;
        }
        Click(_vgP1, P1_MEASURE, 0);
    }
}

TEST_F(Brenta2Test, OpenSensorIsMarked) {
    Start();
    Click(_vgP2, 8, 1);
    sim->setOpenSensor(2, true);
    ASSERT_EQ(UiTest_TickTimer(_vgP1, 85), 1);
    EXPECT_EQ(Colour(_vgP1, 10), COLOR_RED);
    EXPECT_EQ(Colour(_vgP2, 3), COLOR_RED);
    EXPECT_NEAR(Num(10), 3276.7, 1e-3);  // 0x7FFF behind the indicator
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(Colour(_vgP1, kOpen1[i]), COLOR_RED);
        EXPECT_EQ(Colour(_vgP2, kOpen2[i]), COLOR_RED);
    }
    EXPECT_EQ(Colour(_vgP1, 20), COLOR_BLUE);
    EXPECT_EQ(Colour(_vgP1, 8), COLOR_BLUE);
    EXPECT_NEAR(Num(20), 250, 1e-4);
    sim->setOpenSensor(2, false);
    ASSERT_EQ(UiTest_TickTimer(_vgP1, 85), 1);
    EXPECT_EQ(Colour(_vgP1, 10), COLOR_BLUE);
    EXPECT_NEAR(Num(10), 248, 1e-4);
}

TEST_F(Brenta2Test, BothMeasuringButtonsGoTogether) {
    Start();
    for (int* startPage : {&_vgP2, &_vgP1}) {
        int startButton = *startPage == _vgP1 ? P1_MEASURE : 8;
        Click(*startPage, startButton, 1);
        EXPECT_EQ(Int(P1_MEASURE), 1);
        EXPECT_EQ(Int(8, _vgP2), 1);
        ASSERT_EQ(UiTest_TickTimer(_vgP1, 85), 1);
        // Stopped from the other page.
        int* stopPage = *startPage == _vgP1 ? &_vgP2 : &_vgP1;
        Click(*stopPage, *stopPage == _vgP1 ? P1_MEASURE : 8, 0);
        EXPECT_EQ(Int(P1_MEASURE), 0);
        EXPECT_EQ(Int(8, _vgP2), 0);
        EXPECT_EQ(TimerOn(_vgP1, 85), 0);
        EXPECT_EQ(Dimmed(_vgP1, P1_READ), 0);
        EXPECT_EQ(Dimmed(_vgP1, 54), 0);
        EXPECT_EQ(Dimmed(_vgP2, 89), 0);
        for (int i = 0; i < 3; i++) {
            EXPECT_EQ(Colour(_vgP1, kValue1[i]), COLOR_BLACK);
            EXPECT_EQ(Colour(_vgP2, kOpen2[i]), COLOR_BLACK);
        }
    }
}

TEST_F(Brenta2Test, FailedTicksShowReadFailAndKeepTheValues) {
    Start();
    Click(_vgP1, P1_MEASURE, 1);
    ASSERT_EQ(UiTest_TickTimer(_vgP1, 85), 1);
    sim->setInput(0x1000, 3000);
    Silence(1);
    ASSERT_EQ(UiTest_TickTimer(_vgP1, 85), 1);
    EXPECT_EQ(Status(), "Read Fail");
    EXPECT_NEAR(Num(20), 250, 1e-4);
    EXPECT_EQ(Int(P1_MEASURE), 1);
    ASSERT_EQ(UiTest_TickTimer(_vgP1, 85), 1);
    EXPECT_NEAR(Num(20), 300, 1e-4);
    EXPECT_EQ(Status(), "Read Fail");  // until another operation sets it

    // A new run empties Measure.txt.
    Click(_vgP1, P1_MEASURE, 0);
    EXPECT_NE(Flushed("Measure.txt").find("\tS 01 04 10 00"), std::string::npos);
    Click(_vgP1, P1_MEASURE, 1);
    EXPECT_EQ(Flushed("Measure.txt"), "");
}

TEST_F(Brenta2Test, FailedCommandLeavesMeasuringOff) {
    Start();
    Silence(3);
    Click(_vgP1, P1_MEASURE, 1);
    EXPECT_TRUE(PopupShown("Modbus write Set Calibration Flag fail", "Read PV"));
    EXPECT_EQ(Int(P1_MEASURE), 0);
    EXPECT_EQ(Int(8, _vgP2), 0);
    EXPECT_EQ(TimerOn(_vgP1, 85), 0);
    EXPECT_EQ(UiTest_TickTimer(_vgP1, 85), 0);
    EXPECT_EQ(Dimmed(_vgP1, P1_READ), 0);
    EXPECT_EQ(Dimmed(_vgP2, 89), 0);
    EXPECT_FALSE(sim->measuring());
}

TEST_F(Brenta2Test, StopRemovesTheRecordScratchFile) {
    Start();
    for (bool withFolder : {true, false}) {
        if (withFolder) {
            mkdir("Record", 0755);
            WriteFile("Record/tmp.txt", "x");
            WriteFile("Record/keep.txt", "y");
        } else {
            std::filesystem::remove_all("Record");
        }
        Click(_vgP1, P1_MEASURE, 1);
        Click(_vgP1, P1_MEASURE, 0);
        EXPECT_FALSE(std::filesystem::exists("Record/tmp.txt"));
        EXPECT_EQ(std::filesystem::exists("Record/keep.txt"), withFolder);
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        EXPECT_EQ(std::string(cwd), dir);
    }
}

TEST_F(Brenta2Test, MeasureFileThatCannotBeOpenedIsNeverUsed) {
    Start();
    OpenLog();
    mkdir("Measure.txt", 0755);  // fopen for writing fails on a folder
    Click(_vgP1, P1_MEASURE, 1);
    EXPECT_EQ(_pFg_PV, nullptr);
    EXPECT_EQ(Int(P1_MEASURE), 1);
    ASSERT_EQ(UiTest_TickTimer(_vgP1, 85), 1);
    EXPECT_NEAR(Num(20), 250, 1e-4);
    Click(_vgP1, P1_MEASURE, 0);
    EXPECT_EQ(Int(P1_MEASURE), 0);
    EXPECT_NE(CloseLog().find("Open file \"Measure.txt\" fail"), std::string::npos);
}

// A symbolic link in place of a file Brenta writes, to a file outside the
// working folder or dangling: the calibration files it creates at start,
// Measure.txt, and the folder "Record" whose scratch file the stop removes.
// Nothing outside is emptied, written, created or removed; Brenta goes on
// without the file and says so where it has a log (none is open at its
// start, so the calibration files pass unsaid).
TEST_F(Brenta2Test, NothingIsWrittenThroughASymbolicLink) {
    using testsupport::LinkTo;
    const std::string noMeasure = "Open file \"Measure.txt\" fail\n\n";
    const struct Case {
        const char* link;
        LinkTo kind;
        bool measure;                 // a run of measuring after the start
        std::string said;             // in the log
        const char* outsideFile = "target.txt";
    } cases[] = {
        {"CALIBRATION_o.txt", LinkTo::File, false, ""},
        {"CALIBRATION_o.txt", LinkTo::Nothing, false, ""},
        {"CALIBRATION_i.txt", LinkTo::File, false, ""},
        {"CALIBRATION_i.txt", LinkTo::Nothing, false, ""},
        {"Measure.txt", LinkTo::File, true, noMeasure},
        {"Measure.txt", LinkTo::Nothing, true, noMeasure},
        {"Record", LinkTo::Folder, true, "", "tmp.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.link) + " as " + testsupport::LinkToText(c.kind));
        TearDown();
        SetUp();
        testsupport::OutsideFolder outside(c.outsideFile);
        ASSERT_TRUE(outside.Plant(c.link, c.kind));
        Start();
        OpenLog();
        if (c.measure) {
            Click(_vgP1, P1_MEASURE, 1);
            ASSERT_EQ(UiTest_TickTimer(_vgP1, 85), 1);
            EXPECT_NEAR(Num(20), 250, 1e-4);
            Click(_vgP1, P1_MEASURE, 0);
        } else {
            EXPECT_EQ(std::string(c.link) == "CALIBRATION_o.txt" ? _pFg_CAo : _pFg_CAi, nullptr);
        }
        EXPECT_TRUE(outside.Untouched());
        EXPECT_TRUE(testsupport::IsSymbolicLink(c.link));
        const std::string log = CloseLog();
        EXPECT_NE(log.find(c.said), std::string::npos) << log;
    }
}
