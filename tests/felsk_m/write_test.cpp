// Felsk_M's Write To Device: registers 0 to 6, one request each.
#include "felsk_m_fixture.h"

namespace fm {
namespace {

TEST_F(FelskMTest, WriteSendsSevenRequestsInOrder) {
    // The module's set point holds a value of its own, so that a write that
    // lands there shows.
    SimModule m = Module();
    m.holding[10] = 777;
    Start(m);
    const std::vector<uint16_t> before = sim->holdingBlock();
    ASSERT_EQ(before.size(), 11u);
    // Current input 4.000 .. 20.000 mA, offset -0.125, reverse, Cut.
    SetInt(P1_TYPE, 12);
    UiTest_Commit(_vgP1, P1_TYPE);
    SetInt(P1_UNIT, 1);
    SetNum(P1_IRNG_LO, 4.0);
    SetNum(P1_IRNG_HI, 20.0);
    SetNum(P1_OS, -0.125);
    SetInt(P1_DIR, 1);
    SetInt(P1_FAULT, 2);
    size_t from = sim->frames().size();
    EXPECT_EQ(PressWrite(), 0);
    EXPECT_EQ(Status(), "Write Success");
    std::vector<Write> w = Writes(from, true);
    EXPECT_EQ(w, (std::vector<Write>{{5, 0, 12}, {5, 1, 1}, {5, 2, 4000}, {5, 3, 20000},
                                     {5, 4, -125}, {5, 5, 1}, {6, 6, 2}}))
        << Text(w);
    // Nothing else: no trim counts, no read after the write.
    EXPECT_EQ(sim->frames().size() - from, 7u);
    for (int reg : {7, 8}) EXPECT_EQ(sim->holding(static_cast<uint16_t>(reg)), reg == 7 ? 5460 : 27300);
    // Every register of the block: 0 .. 6 hold what was written, 7 .. 10
    // what they held.
    const std::vector<uint16_t> after = sim->holdingBlock();
    const int written[7] = {12, 1, 4000, 20000, -125, 1, 2};
    for (size_t k = 0; k < after.size(); k++)
        EXPECT_EQ(after[k], k < 7 ? static_cast<uint16_t>(written[k]) : before[k]) << "register " << k;
    // write_EEPROM.txt lists what was collected.
    const std::string eq57(57, '=');
    EXPECT_EQ(ReadFile("write_EEPROM.txt"),
              eq57 + "\nmG02.c\t ev20Write button Write open this file\n" + eq57 +
                  "\n\n0x0000 \t12 \n0x0001 \t1 \n0x0002 \t4000 \n0x0003 \t20000 \n0x0004 \t-125 \n"
                  "0x0005 \t1 \n0x0006 \t2 \n");
    // The report is rewritten and the buttons are usable again.
    EXPECT_NE(ReadFile("info/65538.txt").find("Current(mA)"), std::string::npos);
    EXPECT_EQ(Attr(P1_READ, ATTR_DIMMED), 0);
}

// Each register gets up to three tries; the first accepted one ends them.
TEST_F(FelskMTest, EachRegisterHasThreeTries) {
    Start();
    SetComTime(1, 1.0);  // the silent tries end sooner; a slow answer stays an answer
    // Register 0 is accepted at its third try.
    sim->injectFault({SimFaultKind::Silent, 2, 0});
    size_t from = sim->frames().size();
    PressWrite();
    EXPECT_EQ(Status(), "Write Success");
    std::vector<Write> w = Writes(from, true);
    ASSERT_EQ(w.size(), 9u) << Text(w);
    EXPECT_EQ(w[0], w[1]);
    EXPECT_EQ(w[1], w[2]);
    EXPECT_TRUE(UiTest_Popups().empty());
}

// A register refused three times ends the write there: the later ones are
// not sent, the status and a popup say so, and the buttons stay dimmed.
TEST_F(FelskMTest, ThreeFailuresEndTheWrite) {
    Start();
    SetComTime(1, 1.0);  // the silent tries end sooner; a slow answer stays an answer
    SetInt(P1_DIR, 1);
    SetInt(P1_FAULT, 1);
    // Registers 0 .. 4 go through, register 5 never does.
    sim->injectFault({SimFaultKind::Delay, 5, 0});
    sim->injectFault({SimFaultKind::Silent, 3, 0});
    size_t from = sim->frames().size();
    EXPECT_EQ(PressWrite(), -3);
    EXPECT_EQ(Status(), "Write Fail");
    EXPECT_TRUE(PopupShown("Modbus write parameter to device fail.", "ev02Write()"));
    std::vector<Write> w = Writes(from, true);
    ASSERT_EQ(w.size(), 8u) << Text(w);
    EXPECT_EQ(std::get<1>(w.back()), 5);
    EXPECT_EQ(sim->holding(6), 0);  // never sent
    EXPECT_EQ(Attr(P1_READ, ATTR_DIMMED), 1);
    EXPECT_EQ(Attr(P1_WRITE, ATTR_DIMMED), 1);
}

// A field outside its limits refuses the whole write without a message; the
// trim counts are checked too although they are not written.
TEST_F(FelskMTest, RedFieldsRefuseTheWrite) {
    Start();
    const struct {
        int control;
        double value;
    } cases[] = {{P1_IRNG_HI, 1371}, {P1_OS, 71.1}, {P1_CNT_4, 40000}, {P1_CNT_20, -1},
                 {P1_CNT_4, 65536 + 100}};
    for (const auto& c : cases) {
        PressRead();
        ASSERT_EQ(Status(), "Read Success");
        SetNum(c.control, c.value);
        size_t from = sim->frames().size();
        EXPECT_EQ(PressWrite(), -1) << c.control;
        EXPECT_EQ(sim->frames().size(), from) << c.control;
        EXPECT_EQ(Attr(c.control, ATTR_TEXT_BGCOLOR), COLOR_RED) << c.control;
        EXPECT_TRUE(UiTest_Popups().empty());
        EXPECT_EQ(Attr(P1_WRITE, ATTR_DIMMED), 0);
    }
}

// The trim counts on the parameter page pass from 0 to 32767: 32767 is
// white, 32768 red, each failing count adds -1, and the write goes only when
// both pass. The calibration page's fields take no part.
TEST_F(FelskMTest, TrimCountCheckAtItsUpperEnd) {
    Start();
    const struct {
        int count4, count20, result, bg4, bg20;
    } cases[] = {
        {32767, 32767, 0, COLOR_WHITE, COLOR_WHITE}, {32768, 32767, -1, COLOR_RED, COLOR_WHITE},
        {32767, 32768, -1, COLOR_WHITE, COLOR_RED},  {32768, 32768, -2, COLOR_RED, COLOR_RED},
        {0, 32767, 0, COLOR_WHITE, COLOR_WHITE},     {-1, 0, -1, COLOR_RED, COLOR_WHITE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.count4 << " " << c.count20);
        SetInt(P1_CNT_4, c.count4);
        SetInt(P1_CNT_20, c.count20);
        SetInt(P2_CNT_4, 32768, _vgP2);
        SetInt(P2_CNT_20, -5, _vgP2);
        EXPECT_EQ(_fn_OOR_All(), c.result);
        EXPECT_EQ(Bg(P1_CNT_4), c.bg4);
        EXPECT_EQ(Bg(P1_CNT_20), c.bg20);
        const size_t from = sim->frames().size();
        EXPECT_EQ(PressWrite(), c.result == 0 ? 0 : -1);
        EXPECT_EQ(Writes(from).size(), c.result == 0 ? 7u : 0u);
    }
    // From the module: 0x7FFF is 32767 and passes, 0x8000 is -32768 and fails.
    sim->setHolding(7, 0x7FFF);
    sim->setHolding(8, 0x8000);
    PressRead();
    ASSERT_EQ(Status(), "Read Success");
    EXPECT_EQ(Int(P1_CNT_4), 32767);
    EXPECT_EQ(Bg(P1_CNT_4), COLOR_WHITE);
    EXPECT_EQ(Int(P1_CNT_20), -32768);
    EXPECT_EQ(Bg(P1_CNT_20), COLOR_RED);
}

// A range entered upside down is written in order.
TEST_F(FelskMTest, ReversedRangeIsWrittenInOrder) {
    Start();
    SetNum(P1_IRNG_LO, 500);
    SetNum(P1_IRNG_HI, 100);
    PressWrite();
    EXPECT_EQ(sim->holding(2), 100);
    EXPECT_EQ(sim->holding(3), 500);
    EXPECT_EQ(Num(P1_IRNG_LO), 100);
}

}  // namespace
}  // namespace fm
