// Felsk_M's input calibration by sensor group: what each point writes when
// it goes on and off, the readings while it is on, and the failures.
#include "felsk_m_fixture.h"

namespace fm {
namespace {

class FelskMIcalTest : public FelskMTest {
protected:
    int Toggle(int control, int value) {
        SetCtrlVal(_vgP2, control, value);
        return UiTest_Commit(_vgP2, control);
    }
    int Tick() { return UiTest_TickTimer(_vgP2, P2_IC_TIMER); }
};

// Every point in the order of its group: the writes of on and off (function,
// register, value), the type shown afterwards, the readings (display, raw
// word) and the toggle that gets the focus.
TEST_F(FelskMIcalTest, SequencesPerSensorGroup) {
    Start();
    const std::vector<int> raw = {12000, 11000, 10000};
    const struct {
        int toggle;
        std::vector<Write> on, off;
        int type;
        std::vector<std::pair<int, int>> readings;
        int focus;
    } points[] = {
        {53, {{5, 0, 10}, {5, 1, 0}, {5, 10, 0}, {6, 9, 37}}, {{5, 9, 2}}, 10, {{32, 0}, {31, 1}}, 55},
        {55, {{5, 10, 500}, {5, 9, 37}}, {{5, 9, 3}}, 10, {{29, 0}, {28, 1}}, 57},
        {57, {{5, 0, 1}, {6, 1, 0}}, {{5, 9, 1}}, 1, {{27, 0}}, 59},
        {59, {{5, 10, 0}, {5, 9, 36}}, {{5, 9, 8}}, 1, {{25, 0}, {24, 2}}, 61},
        {61, {{5, 10, 1000}, {5, 9, 36}}, {{5, 9, 9}}, 1, {{20, 0}, {19, 2}}, 63},
        {63, {{5, 0, 11}, {5, 1, 0}, {5, 10, 0}, {6, 9, 38}}, {{5, 9, 14}}, 11, {{22, 0}}, 65},
        {65, {{5, 10, 10000}, {5, 9, 38}}, {{5, 9, 15}}, 11, {{17, 0}}, 67},
        {67, {{5, 0, 12}, {5, 1, 0}, {5, 10, 4000}, {6, 9, 39}}, {{5, 9, 20}}, 12, {{15, 0}}, 69},
        {69, {{5, 10, 20000}, {5, 9, 39}}, {{5, 9, 21}}, 12, {{13, 0}}, P2_MEASURE},
    };
    SetInt(P1_UNIT, 1);
    for (const auto& p : points) {
        size_t from = sim->frames().size();
        EXPECT_EQ(Toggle(p.toggle, 1), 0) << p.toggle;
        std::vector<Write> w = Writes(from);
        EXPECT_EQ(w, p.on) << p.toggle << ": " << Text(w);
        EXPECT_EQ(Int(P1_TYPE), p.type) << p.toggle;
        EXPECT_EQ(Int(P1_UNIT), 0) << p.toggle;
        EXPECT_EQ(Attr(P2_IC_TIMER, ATTR_ENABLED, _vgP2), 1) << p.toggle;
        ASSERT_EQ(Tick(), 1);
        for (auto [display, word] : p.readings) {
            EXPECT_EQ(Int(display, _vgP2), raw[static_cast<size_t>(word)]) << p.toggle << " " << display;
            EXPECT_EQ(Attr(display, ATTR_TEXT_COLOR, _vgP2), COLOR_BLUE) << display;
        }
        // T/C 0 mV leaves the device buttons usable; the other points dim them.
        EXPECT_EQ(Attr(P1_READ, ATTR_DIMMED), p.toggle == 57 ? 0 : 1) << p.toggle;
        from = sim->frames().size();
        EXPECT_EQ(Toggle(p.toggle, 0), 0) << p.toggle;
        w = Writes(from);
        EXPECT_EQ(w, p.off) << p.toggle << ": " << Text(w);
        EXPECT_EQ(Attr(P2_IC_TIMER, ATTR_ENABLED, _vgP2), 0);
        for (auto [display, word] : p.readings) EXPECT_EQ(Attr(display, ATTR_TEXT_COLOR, _vgP2), COLOR_BLACK);
        EXPECT_EQ(GetActiveCtrl(_vgP2), p.focus) << p.toggle;
        EXPECT_EQ(Attr(P1_READ, ATTR_DIMMED), 0);
    }
    // The module stored the nine points at their set points.
    std::vector<SimCalPoint> stored = sim->storedPoints();
    ASSERT_EQ(stored.size(), 9u);
    const int codes[] = {2, 3, 1, 8, 9, 14, 15, 20, 21};
    const int setPoints[] = {0, 500, 0, 0, 1000, 0, 10000, 4000, 20000};
    for (size_t i = 0; i < 9; i++) {
        EXPECT_EQ(stored[i].code, codes[i]);
        if (codes[i] != 1) {
            EXPECT_EQ(stored[i].setPoint, setPoints[i]) << codes[i];
        }
    }
}

// One point at a time: while a point is on the others cannot start.
TEST_F(FelskMIcalTest, OnePointAtATime) {
    Start();
    Toggle(53, 1);
    EXPECT_EQ(Attr(55, ATTR_DIMMED, _vgP2), 1);
    EXPECT_EQ(Attr(53, ATTR_DIMMED, _vgP2), 0);
    size_t from = sim->frames().size();
    EXPECT_EQ(Toggle(55, 1), -1);
    EXPECT_EQ(Int(55, _vgP2), 0);
    EXPECT_EQ(sim->frames().size(), from);
    Toggle(53, 0);
    EXPECT_EQ(Attr(55, ATTR_DIMMED, _vgP2), 0);
}

// A module that does not take the set point: popup, toggle off, no mode word.
TEST_F(FelskMIcalTest, UnansweredSetPoint) {
    Start();
    SetComTime(1, 0.3);
    sim->injectFault({SimFaultKind::Silent, 3, 0});
    size_t from = sim->frames().size();
    Toggle(55, 1);
    EXPECT_TRUE(PopupShown("Modbus write SP fail, try again", ""));
    EXPECT_EQ(Int(55, _vgP2), 0);
    for (const Write& w : Writes(from)) EXPECT_NE(std::get<1>(w), 9) << Text(Writes(from));
    EXPECT_EQ(Attr(P2_IC_TIMER, ATTR_ENABLED, _vgP2), 0);
    EXPECT_EQ(Attr(P1_READ, ATTR_DIMMED), 0);
}

// A store that is not taken: popup, the point unstored, its toggle off.
TEST_F(FelskMIcalTest, UnansweredStore) {
    Start();
    Toggle(65, 1);
    SetComTime(1, 0.3);
    sim->injectFault({SimFaultKind::Silent, 3, 0});
    Toggle(65, 0);
    EXPECT_TRUE(PopupShown("Modbus write SetCalFg fail, try again", ""));
    EXPECT_TRUE(sim->storedPoints().empty());
    EXPECT_EQ(Int(65, _vgP2), 0);
    EXPECT_EQ(Attr(P1_READ, ATTR_DIMMED), 0);
}

// A failed reading shows nothing.
TEST_F(FelskMIcalTest, FailedReadingShowsNothing) {
    Start();
    Toggle(63, 1);
    ASSERT_EQ(Tick(), 1);
    EXPECT_EQ(Int(22, _vgP2), 12000);
    sim->setInput(0x1003, 500);
    SetComTime(1, 1.0);  // the silent tries end sooner; a slow answer stays an answer
    sim->injectFault({SimFaultKind::Silent, 1, 0});
    EXPECT_EQ(_evT3(_vgP2, P2_IC_TIMER, EVENT_TIMER_TICK, nullptr, 0, 0), -1);
    EXPECT_EQ(Int(22, _vgP2), 12000);
    Tick();
    EXPECT_EQ(Int(22, _vgP2), 500);
}

}  // namespace
}  // namespace fm
