// Felsk_M's 4/20 mA output trim: command words in register 9, the count to
// register 7 or 8 on every tick, both pages in step.
#include "felsk_m_fixture.h"

namespace fm {
namespace {

class FelskMOcalTest : public FelskMTest {
protected:
    int Click(int panel, int radio) {
        SetCtrlVal(panel, radio, 1);
        return UiTest_Commit(panel, radio);
    }
    int Tick() { return UiTest_TickTimer(_vgP1, P1_OC_TIMER); }
    // The count register the last tick wrote, and its value.
    Write LastTickWrite(size_t from) {
        std::vector<Write> w = Writes(from, true);
        return w.empty() ? Write{0, 0, 0} : w.back();
    }
};

TEST_F(FelskMOcalTest, TwentyMilliampOnTheCalibrationPage) {
    Start();
    // The two pages' 20 mA fields differ (one edited, not committed): the
    // count comes from the parameter page's field.
    ASSERT_EQ(Int(P1_CNT_20), 27300);
    SetInt(P2_CNT_20, 26999, _vgP2);
    size_t from = sim->frames().size();
    Click(_vgP2, P2_RB_20);
    EXPECT_EQ(Writes(from), (std::vector<Write>{{5, 9, 28}}));
    EXPECT_EQ(sim->outputMode(1), SimOutputMode::High);
    EXPECT_EQ(Status(), "Transmission (Write)");
    // The 20 mA radio of both pages on, the others off.
    EXPECT_EQ(Int(P1_RB_20), 1);
    EXPECT_EQ(Int(P2_RB_20, _vgP2), 1);
    EXPECT_EQ(Int(P1_RB_4), 0);
    EXPECT_EQ(Int(P2_RB_NORMAL, _vgP2), 0);
    // Only the two 20 mA count fields are usable; the focus is on this page's.
    EXPECT_EQ(Attr(P1_CNT_20, ATTR_DIMMED), 0);
    EXPECT_EQ(Attr(P2_CNT_20, ATTR_DIMMED, _vgP2), 0);
    EXPECT_EQ(Attr(P1_CNT_4, ATTR_DIMMED), 1);
    EXPECT_EQ(Attr(P2_CNT_4, ATTR_DIMMED, _vgP2), 1);
    EXPECT_EQ(GetActiveCtrl(_vgP2), P2_CNT_20);
    EXPECT_EQ(Attr(P1_READ, ATTR_DIMMED), 1);
    // Each tick writes the count to register 8.
    from = sim->frames().size();
    ASSERT_EQ(Tick(), 1);
    EXPECT_EQ(LastTickWrite(from), (Write{5, 8, 27300}));
    EXPECT_EQ(Int(P2_CNT_20, _vgP2), 27300) << "both pages show the count written";
    EXPECT_EQ(sim->holding(7), 5460);
    // The ticks' traffic goes to CALIBRATION_o.txt, the click to the program log.
    ASSERT_NE(_pFg_CAo, nullptr);
    std::fflush(_pFg_CAo);
    EXPECT_NE(ReadFile("CALIBRATION_o.txt").find("01 05 00 08"), std::string::npos)
        << ReadFile("CALIBRATION_o.txt");
}

TEST_F(FelskMOcalTest, KeysAndLimitsOnBothPages) {
    Start();
    Click(_vgP1, P1_RB_4);
    const struct {
        int start, key, expected;
    } keys[] = {{32755, KEY_RIGHT, 32767}, {32750, KEY_RIGHT, 32766}, {10, KEY_LEFT, 0},
                {16, KEY_LEFT, 0},         {17, KEY_LEFT, 1},         {100, 'a', 100}};
    for (const auto& k : keys) {
        SetInt(P2_CNT_4, k.start, _vgP2);
        UiTest_PressKey(_vgP2, P2_CNT_4, k.key);
        EXPECT_EQ(Int(P2_CNT_4, _vgP2), k.expected) << k.start << " " << k.key;
        if (k.key != 'a') {
            EXPECT_EQ(Int(P1_CNT_4), k.expected) << k.start;
            EXPECT_EQ(_vgOCcount, k.expected);
        }
    }
    const struct {
        int typed, expected;
    } typed[] = {{40000, 32767}, {-3, 0}, {1234, 1234}};
    for (const auto& t : typed) {
        SetInt(P1_CNT_4, t.typed);
        UiTest_Commit(_vgP1, P1_CNT_4);
        EXPECT_EQ(Int(P1_CNT_4), t.expected) << t.typed;
        EXPECT_EQ(Int(P2_CNT_4, _vgP2), t.expected) << t.typed;
        EXPECT_EQ(Attr(P1_CNT_4, ATTR_TEXT_BGCOLOR), COLOR_WHITE);
        size_t from = sim->frames().size();
        Tick();
        EXPECT_EQ(LastTickWrite(from), (Write{5, 7, t.expected}));
    }
}

TEST_F(FelskMOcalTest, NormalEndsTheTrim) {
    Start();
    OpenLog();
    Click(_vgP1, P1_RB_4);
    Click(_vgP1, P1_RB_20);
    size_t from = sim->frames().size();
    Click(_vgP1, P1_RB_NORMAL);
    EXPECT_EQ(Writes(from), (std::vector<Write>{{6, 9, 31}}));
    EXPECT_EQ(sim->outputMode(1), SimOutputMode::Normal);
    EXPECT_EQ(Status(), "Configuration");
    EXPECT_EQ(Attr(P1_OC_TIMER, ATTR_ENABLED), 0);
    for (int c : {P1_CNT_4, P1_CNT_20}) EXPECT_EQ(Attr(c, ATTR_DIMMED), 1);
    for (int c : {P2_CNT_4, P2_CNT_20}) EXPECT_EQ(Attr(c, ATTR_DIMMED, _vgP2), 1);
    EXPECT_EQ(Attr(P1_READ, ATTR_DIMMED), 0);
    EXPECT_EQ(Int(P2_RB_NORMAL, _vgP2), 1);
    EXPECT_EQ(GetActiveCtrl(_vgP1), P1_RB_NORMAL);
    // Each click in the log with its point's own words.
    const std::string log = Log();
    for (const char* point : {"   4mA ", "  20mA ", "Normal "})
        EXPECT_NE(log.find(std::string(MARK_ACTION " user click radio button ") + point +
                           "\t\t check \"CALIBRATION_o.txt\" \n\n"),
                  std::string::npos)
            << point << "\n" << log;
}

// A point becomes current only once the module took its command: after a
// refused command the ticks keep writing the point the module is at.
TEST_F(FelskMOcalTest, RefusedCommandKeepsThePointTheModuleIsAt) {
    Start();
    Click(_vgP1, P1_RB_4);
    SetComTime(1, 1.0);  // the silent tries end sooner; a slow answer stays an answer
    sim->injectFault({SimFaultKind::Silent, 3, 0});
    EXPECT_EQ(_fn_Ouput_Calibration_G02(_vgP2, P2_RB_20), -1);
    EXPECT_TRUE(PopupShown("Modbus write Set Calibration Flag fail", ""));
    EXPECT_EQ(sim->outputMode(1), SimOutputMode::Low);
    EXPECT_EQ(Int(P1_RB_20), 0);
    EXPECT_EQ(Int(P2_RB_20, _vgP2), 0);
    EXPECT_EQ(Int(P1_RB_4), 1);
    size_t from = sim->frames().size();
    ASSERT_EQ(Tick(), 1);
    EXPECT_EQ(LastTickWrite(from), (Write{5, 7, 5460}));
    EXPECT_EQ(sim->holding(8), 27300);
}

// Two clicks in a row leave one stream, which takes the ticks of both points;
// a CALIBRATION_o.txt that cannot be opened is never written or closed.
TEST_F(FelskMOcalTest, OneStreamForTheTicksOfAllClicks) {
    Start();
    Click(_vgP1, P1_RB_4);
    Tick();
    Click(_vgP1, P1_RB_20);
    Tick();
    Click(_vgP1, P1_RB_NORMAL);
    std::string traffic = ReadFile("CALIBRATION_o.txt");
    size_t low = traffic.find("01 05 00 07"), high = traffic.find("01 05 00 08");
    EXPECT_NE(low, std::string::npos) << traffic;
    EXPECT_NE(high, std::string::npos) << traffic;
    EXPECT_LT(low, high);
    std::remove("CALIBRATION_o.txt");
    std::filesystem::create_directory("CALIBRATION_o.txt");
    Click(_vgP1, P1_RB_4);
    Click(_vgP1, P1_RB_20);
    Tick();
    Click(_vgP1, P1_RB_NORMAL);
    EXPECT_EQ(sim->outputMode(1), SimOutputMode::Normal);
}

}  // namespace
}  // namespace fm
