// Brenta's input calibration: for each channel and point the type, unit, set
// point and store code the module receives, the raw readings shown, failed
// writes, and one point at a time.
#include "brenta2_fixture.h"

using namespace b2;

namespace {
// Each entry ties one page-2 toggle to the code it sets in _vgICcode, the writes it sends, the
// store code and the reading controls it fills; a Write is compared as (function, address, value),
// so {5, 0, 10} writes 10 to address 0, the type.
struct PointCase {
    int code, toggle;
    std::vector<Write> on;                  // the writes when the point goes on
    int store;                              // the store code when it goes off
    std::vector<std::pair<int, int>> shown; // reading control, raw word index
    int focus;                              // active control after the store
};
// Rows run in toggle order 89 to 106; each focus is the next row's toggle, and the last row's
// focus is 8.
const std::vector<PointCase> kPoints = {
    {11, 89, {{5, 0, 10}, {5, 1, 0}, {5, 22, 0}}, 2, {{56, 0}, {55, 1}}, 90},
    {12, 90, {{5, 22, 500}}, 3, {{53, 0}, {52, 1}}, 91},
    {13, 91, {{5, 0, 1}, {6, 1, 0}}, 1, {{49, 0}}, 92},
    {14, 92, {{5, 22, 0}}, 8, {{46, 0}, {45, 2}}, 93},
    {15, 93, {{5, 22, 1000}}, 9, {{41, 0}, {40, 2}}, 94},
    {16, 94, {{5, 0, 11}, {5, 1, 0}, {5, 22, 0}}, 14, {{43, 0}}, 95},
    {17, 95, {{5, 22, 10000}}, 15, {{37, 0}}, 96},
    {18, 96, {{5, 0, 12}, {5, 1, 0}, {5, 22, 4000}}, 20, {{34, 0}}, 97},
    {19, 97, {{5, 22, 20000}}, 21, {{31, 0}}, 98},
    {21, 98, {{5, 0, 10}, {5, 1, 0}, {5, 22, 0}}, 5, {{51, 0}, {39, 1}}, 99},
    {22, 99, {{5, 22, 500}}, 6, {{48, 0}, {50, 1}}, 100},
    {23, 100, {{5, 0, 1}, {5, 1, 0}}, 26, {{28, 0}}, 101},
    {24, 101, {{5, 22, 0}}, 11, {{36, 0}}, 102},
    {25, 102, {{5, 22, 1000}}, 12, {{33, 0}}, 103},
    {26, 103, {{5, 0, 11}, {5, 1, 0}, {5, 22, 0}}, 17, {{27, 0}}, 104},
    {27, 104, {{5, 22, 10000}}, 18, {{23, 0}}, 105},
    {28, 105, {{5, 0, 12}, {5, 1, 0}, {5, 22, 4000}}, 23, {{22, 0}}, 106},
    {29, 106, {{5, 22, 20000}}, 24, {{21, 0}}, 8},
};
// Raw words at 0x1003 .. 0x1007 (one negative: shown as a signed word).
const int kRaw[5] = {11111, 2222, -300, 4444, 5555};
}  // namespace

// Loads kRaw into the simulator's input registers after start, so each reading control can be
// matched to a known word.
class IcalTest : public Brenta2Test {
protected:
    void StartWithRaw() {
        Start();
        for (int i = 0; i < 5; i++)
            sim->setInput(static_cast<uint16_t>(0x1003 + i), static_cast<uint16_t>(kRaw[i]));
    }
};

// Drives all eighteen points in turn on one started module, each switched on, read once by the
// timer and switched off to store it.
TEST_F(IcalTest, EachPointReachesTheModule) {
    StartWithRaw();
    for (const PointCase& c : kPoints) {
        SCOPED_TRACE("point " + std::to_string(c.code));
        // The point's type is the value of its first write when that write goes to address 0; row
        // 11's {5, 0, 10} gives type 10, row 12's first write goes to address 22, so it gives -1
        // and no panel check.
        const int type = std::get<1>(c.on[0]) == 0 ? std::get<2>(c.on[0]) : -1;
        // Codes 13 and 23 are the two T/C 0 mV points.
        const bool tc0mV = c.code % 10 == 3;
        // Type 0 and unit 1 are set beforehand, so a point that writes its own type and unit
        // visibly changes both selectors.
        SetInt(P1_TYPE, 0);
        SetInt(P1_UNIT, 1);
        size_t from = sim->frameCount();
        Click(_vgP2, c.toggle, 1);
        EXPECT_EQ(Writes(from), c.on) << Text(Writes(from));
        EXPECT_EQ(_vgICcode, c.code);
        EXPECT_EQ(Int(c.toggle, _vgP2), 1);
        EXPECT_EQ(TimerOn(_vgP2, 85), 1);
        if (type >= 0) {
            EXPECT_EQ(Int(P1_TYPE), type);
            EXPECT_EQ(Int(P1_UNIT), 0);
            EXPECT_EQ(ConfGetText(_vgP1, P1_TYPE_NAME), InputTypeName(type, 1));
        }
        // Type 10 with unit 0, as the point leaves it, has a rated range of -200 to 600.
        if (type == 10) {
            EXPECT_NEAR(Num(P1_IRNG_RMIN), -200, 1e-3);
            EXPECT_NEAR(Num(P1_IRNG_RMAX), 600, 1e-3);
        }
        // One point at a time; T/C 0 mV leaves Read and Write usable.
        for (const PointCase& o : kPoints)
            EXPECT_EQ(Dimmed(_vgP2, o.toggle), o.toggle != c.toggle) << "toggle " << o.toggle;
        // The other points dim Read and Write while they run; the T/C 0 mV points leave both
        // usable.
        EXPECT_EQ(Dimmed(_vgP1, P1_READ), !tc0mV);
        EXPECT_EQ(Dimmed(_vgP1, P1_WRITE), !tc0mV);

        // One tick of timer 85 reads the raw words and fills the point's reading controls in blue.
        ASSERT_EQ(UiTest_TickTimer(_vgP2, 85), 1);
        for (auto [control, word] : c.shown) {
            EXPECT_EQ(Int(control, _vgP2), kRaw[word]) << "reading control " << control;
            EXPECT_EQ(Colour(_vgP2, control), COLOR_BLUE) << "reading control " << control;
        }

        from = sim->frameCount();
        Click(_vgP2, c.toggle, 0);
        // Switching off sends only the store code to address 21, whatever the point wrote when it
        // went on.
        EXPECT_EQ(Writes(from), (std::vector<Write>{{5, 21, c.store}})) << Text(Writes(from));
        ASSERT_FALSE(sim->storedPoints().empty());
        SimCalPoint stored = sim->storedPoints().back();
        EXPECT_EQ(stored.code, c.store);
        const Write& last = c.on.back();
        // The stored set point is compared only when the last on-write went to address 22; rows 13
        // and 23 end with a write to address 1 and are skipped.
        if (std::get<1>(last) == 22) {
            EXPECT_EQ(stored.setPoint, std::get<2>(last));
        }
        EXPECT_EQ(TimerOn(_vgP2, 85), 0);
        for (auto [control, word] : c.shown) EXPECT_EQ(Colour(_vgP2, control), COLOR_BLACK);
        EXPECT_EQ(Dimmed(_vgP1, P1_READ), 0);
        for (const PointCase& o : kPoints) EXPECT_EQ(Dimmed(_vgP2, o.toggle), 0) << "toggle " << o.toggle;
        EXPECT_EQ(GetActiveCtrl(_vgP2), c.focus);
    }
    // The flushed calibration log holds a function-4 request for five input registers from 0x1003,
    // the words in kRaw.
    EXPECT_NE(Flushed("CALIBRATION_i.txt").find("\tS 01 04 10 03 00 05 "), std::string::npos);
}

TEST_F(IcalTest, FirstPointLogsItsSteps) {
    StartWithRaw();
    OpenLog();
    Click(_vgP2, 89, 1);
    Click(_vgP2, 89, 0);
    const std::string log = CloseLog();
    // Each string must appear in the log in this order, from the toggle going on to the store code
    // going off.
    const char* lines[] = {MARK_ACTION " user turn on CH1 RTD LO\n\n\tModbus write Type.10 to MCU\n\tS 01 05 00 00 00 0a ",
                           "\tModbus write Unit.0 to MCU\n\tS 01 05 00 01 00 00 ",
                           "\tModbus write SP.0 to MCU\n\tS 01 05 00 16 00 00 ", "\tT3 on \n\n",
                           "\tT3 off \n\n\tModbus write SetCalFg.2 to MCU\n\tS 01 05 00 15 00 02 "};
    // Each search starts where the previous string was found, so strings out of order fail.
    size_t at = 0;
    for (const char* line : lines) {
        size_t found = log.find(line, at);
        EXPECT_NE(found, std::string::npos) << line << "\n---\n" << log;
        if (found != std::string::npos) at = found;
    }
}

TEST_F(IcalTest, FailedStoreLeavesThePointUnstored) {
    StartWithRaw();
    Click(_vgP2, 104, 1);  // CH2 V HI
    const size_t stored = sim->storedPoints().size();
    // The module stays silent long enough to fail every try of the store write.
    Silence(3);
    Click(_vgP2, 104, 0);
    EXPECT_TRUE(PopupShown("Modbus write SetCalFg fail, try again", ""));
    EXPECT_EQ(sim->storedPoints().size(), stored);
    EXPECT_EQ(Int(104, _vgP2), 0);
    EXPECT_EQ(TimerOn(_vgP2, 85), 0);
    EXPECT_EQ(Dimmed(_vgP1, P1_READ), 0);
    EXPECT_EQ(Dimmed(_vgP2, 89), 0);
    // On and off again stores it.
    Click(_vgP2, 104, 1);
    Click(_vgP2, 104, 0);
    // The point behaves as new after the failure: row 27's store code 18 and set point 10000 reach
    // the module.
    ASSERT_EQ(sim->storedPoints().size(), stored + 1);
    EXPECT_EQ(sim->storedPoints().back().code, 18);
    EXPECT_EQ(sim->storedPoints().back().setPoint, 10000);
}

// A failure on the first write of the point (type for toggle 89, set point for toggle 92) switches
// it back off and frees every control.
TEST_F(IcalTest, FailedTypeOrSetPointLeavesThePointOff) {
    StartWithRaw();
    const struct {
        int toggle;
        const char* popup;
    } cases[] = {{89, "Modbus write type NG, try again"}, {92, "Modbus write SP fail, try again"}};
    for (const auto& c : cases) {
        UiTest_ClearPopups();
        Silence(3);
        size_t from = sim->frameCount();
        Click(_vgP2, c.toggle, 1);
        EXPECT_TRUE(PopupShown(c.popup, "")) << c.popup;
        EXPECT_EQ(Int(c.toggle, _vgP2), 0);
        EXPECT_EQ(TimerOn(_vgP2, 85), 0);
        EXPECT_EQ(Dimmed(_vgP1, P1_READ), 0);
        EXPECT_EQ(Dimmed(_vgP2, 90), 0);
        EXPECT_EQ(ConfIcalActive(), 0);
        // Each of the three frames is a try of the first write; no later write of the point is
        // sent.
        EXPECT_EQ(sim->frameCount() - from, 3u);  // three tries of one write, nothing after
    }
}

// While one point runs the other toggles are dimmed, so a click on one sends nothing and keeps the
// running point's code and set point.
TEST_F(IcalTest, SecondPointCannotOverwriteTheFirstSetPoint) {
    StartWithRaw();
    Click(_vgP2, 90, 1);  // CH1 RTD HI: set point 500
    ASSERT_EQ(sim->holding(22), 500);
    size_t from = sim->frameCount();
    Click(_vgP2, 93, 1);  // CH1 T/C HI would write 1000
    EXPECT_EQ(Int(93, _vgP2), 0);
    EXPECT_TRUE(Writes(from).empty()) << Text(Writes(from));
    EXPECT_EQ(sim->holding(22), 500);
    EXPECT_EQ(_vgICcode, 12);
    ASSERT_EQ(UiTest_TickTimer(_vgP2, 85), 1);
    EXPECT_EQ(Int(53, _vgP2), kRaw[0]);
    Click(_vgP2, 90, 0);
    EXPECT_EQ(sim->storedPoints().back().code, 3);
    EXPECT_EQ(sim->storedPoints().back().setPoint, 500);
}

// Measuring and output calibration each dim every input-calibration toggle until they end; toggle
// 26 starts output calibration on page 2 and toggle 24 ends it.
TEST_F(IcalTest, TogglesAreDimmedWhileMeasuringOrOutputCalibrationRuns) {
    StartWithRaw();
    Click(_vgP1, P1_MEASURE, 1);
    for (int t = 89; t <= 106; t++) EXPECT_EQ(Dimmed(_vgP2, t), 1) << t;
    Click(_vgP1, P1_MEASURE, 0);
    for (int t = 89; t <= 106; t++) EXPECT_EQ(Dimmed(_vgP2, t), 0) << t;
    Click(_vgP2, 26, 1);
    for (int t = 89; t <= 106; t++) EXPECT_EQ(Dimmed(_vgP2, t), 1) << t;
    Click(_vgP2, 24, 1);
    for (int t = 89; t <= 106; t++) EXPECT_EQ(Dimmed(_vgP2, t), 0) << t;

    // T/C 0 mV keeps Read usable; a read does not free the other toggles.
    Click(_vgP2, 91, 1);
    EXPECT_EQ(Dimmed(_vgP1, P1_READ), 0);
    PressRead();
    EXPECT_EQ(Status(), "Read Success");
    EXPECT_EQ(Dimmed(_vgP2, 91), 0);
    EXPECT_EQ(Dimmed(_vgP2, 92), 1);
    Click(_vgP2, 91, 0);
    EXPECT_EQ(Dimmed(_vgP2, 92), 0);
}

// A reading that gets no answer leaves the displays at their last values and keeps the timer
// running.
TEST_F(IcalTest, FailedReadingChangesNoDisplay) {
    StartWithRaw();
    Click(_vgP2, 98, 1);  // CH2 RTD LO
    ASSERT_EQ(UiTest_TickTimer(_vgP2, 85), 1);
    EXPECT_EQ(Int(51, _vgP2), kRaw[0]);
    EXPECT_EQ(Int(39, _vgP2), kRaw[1]);
    sim->setInput(0x1003, 7);
    // Only the next frame goes unanswered, so the tick after it reads the new word 7.
    Silence(1);
    ASSERT_EQ(UiTest_TickTimer(_vgP2, 85), 1);
    EXPECT_EQ(Int(51, _vgP2), kRaw[0]);
    ASSERT_EQ(UiTest_TickTimer(_vgP2, 85), 1);
    EXPECT_EQ(Int(51, _vgP2), 7);
    EXPECT_EQ(TimerOn(_vgP2, 85), 1);
}

// A read that finds another module keeps the Modbus controls dimmed, but the running point can
// still be ended.
TEST_F(IcalTest, RunningPointCanBeEndedAfterAReadFindsAnotherModule) {
    StartWithRaw();
    Click(_vgP2, 91, 1);  // CH1 T/C 0 mV: the reading timer runs, Read stays usable
    ASSERT_EQ(TimerOn(_vgP2, 85), 1);
    ASSERT_EQ(Dimmed(_vgP1, P1_READ), 0);
    // The read sees a different value at 0x1F00 than at start and reports the device as changed.
    sim->setInput(0x1F00, 0x2305);  // another module on the line
    UiTest_ClearPopups();
    PressRead();
    EXPECT_TRUE(PopupShown("Device has been changed.\n Please re-scan device.", ""));
    EXPECT_EQ(Dimmed(_vgP1, P1_READ), 1);  // the Modbus controls stay dimmed
    EXPECT_EQ(Dimmed(_vgP2, 92), 1);
    EXPECT_EQ(Dimmed(_vgP2, 91), 0);  // the running point's own toggle does not
    EXPECT_EQ(TimerOn(_vgP2, 85), 1);
    // The technician ends the point: stored, the timer stopped.
    size_t from = sim->frameCount();
    // Ending the point sends its store code 1 and clears the active point, though the read failed.
    Click(_vgP2, 91, 0);
    EXPECT_EQ(TimerOn(_vgP2, 85), 0);
    EXPECT_EQ(Writes(from), (std::vector<Write>{{5, 21, 1}})) << Text(Writes(from));
    EXPECT_EQ(ConfIcalActive(), 0);
}
