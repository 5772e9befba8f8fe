// A reversed input range (high below low) entered on the panel: every
// callback that recomputes the rated output range puts it in order at once,
// with the colours following the values; a read shows the module's pair as
// the module holds it.
#include "brenta_fixture.h"

using namespace bt;

namespace {
class RangeOrderTest : public BrentaTest {
protected:
    // Thermocouple J in deg.C (rated -50 .. 1000), input range 0 .. 1000,
    // out = PV1 (A 1, B 0, C 1) in output-1 mode 1, no root.
    void StartKnown() {
        SimModule m = Module(11);
        StartSim(m);
        const std::pair<int, int> block[] = {{0, 0},  {1, 0},  {2, 0},  {3, 1000}, {4, 0},
                                             {5, 10000}, {14, 1}, {15, 0}, {16, 1}, {17, 1},
                                             {18, 0}};
        for (auto [r, v] : block) sim->setHolding(static_cast<uint16_t>(r), static_cast<uint16_t>(v));
        WriteCom("COM9\n2");
        WriteHwFor(m);
        ASSERT_EQ(Startup(), -1);
        ASSERT_NO_FATAL_FAILURE(StartupReadDone());
    }
};
}  // namespace

TEST_F(RangeOrderTest, CommitPutsAReversedInputRangeInOrderAtOnce) {
    StartKnown();
    struct Case {
        const char* what;
        int control;
    };
    const Case cases[] = {{"input range low", P1_IRNG_LO}, {"input range high", P1_IRNG_HI},
                          {"coefficient A", P1_A},         {"coefficient B", P1_B},
                          {"coefficient C", P1_C},         {"square-root switch", P1_SQRT}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetNum(P1_IRNG_LO, 500);
        SetNum(P1_IRNG_HI, 100);
        UiTest_Commit(_vgP1, c.control);
        EXPECT_EQ(Num(P1_IRNG_LO), 100);
        EXPECT_EQ(Num(P1_IRNG_HI), 500);
        EXPECT_EQ(Bg(P1_IRNG_LO), COLOR_WHITE);
        EXPECT_EQ(Bg(P1_IRNG_HI), COLOR_WHITE);
        // (1 x PV1 + 0 x PV2) / 1 over 100 .. 500
        EXPECT_NEAR(Num(P1_ORNG_RMIN), 100, 1e-4);
        EXPECT_NEAR(Num(P1_ORNG_RMAX), 500, 1e-4);
    }
    // An ordered pair stays as it is.
    SetNum(P1_IRNG_LO, 200);
    SetNum(P1_IRNG_HI, 300);
    UiTest_Commit(_vgP1, P1_IRNG_LO);
    EXPECT_EQ(Num(P1_IRNG_LO), 200);
    EXPECT_EQ(Num(P1_IRNG_HI), 300);
}

// The colour goes with the value: 1001 beyond the rated 1000 is red in the
// place it ends up in.
TEST_F(RangeOrderTest, ReorderedValuesKeepTheirOwnColours) {
    StartKnown();
    SetNum(P1_IRNG_LO, 1001);
    SetNum(P1_IRNG_HI, 100);
    UiTest_Commit(_vgP1, P1_IRNG_HI);
    EXPECT_EQ(Num(P1_IRNG_LO), 100);
    EXPECT_EQ(Num(P1_IRNG_HI), 1001);
    EXPECT_EQ(Bg(P1_IRNG_LO), COLOR_WHITE);
    EXPECT_EQ(Bg(P1_IRNG_HI), COLOR_RED);
    EXPECT_EQ(_mf_20_IRng__usr_OOR(), -1);
}

// With C = 0 there is no rated output range, but the pair is put in order
// all the same: that comes first.
TEST_F(RangeOrderTest, ZeroDivisorStillPutsThePairInOrder) {
    StartKnown();
    const double ratedMin = Num(P1_ORNG_RMIN), ratedMax = Num(P1_ORNG_RMAX);
    SetInt(P1_C, 0);
    SetNum(P1_IRNG_LO, 500);
    SetNum(P1_IRNG_HI, 100);
    UiTest_Commit(_vgP1, P1_C);
    EXPECT_EQ(Num(P1_IRNG_LO), 100);
    EXPECT_EQ(Num(P1_IRNG_HI), 500);
    EXPECT_EQ(Bg(P1_C), COLOR_RED);
    EXPECT_EQ(Num(P1_ORNG_RMIN), ratedMin);
    EXPECT_EQ(Num(P1_ORNG_RMAX), ratedMax);
}

// A module holding 500 .. 100 is shown so; the rated output range takes its
// least and greatest value. The first commit puts it in order.
TEST_F(RangeOrderTest, ReadShowsTheHeldPairUntilACommit) {
    StartKnown();
    sim->setHolding(2, 500);
    sim->setHolding(3, 100);
    PressRead();
    ASSERT_EQ(Status(), "Read Success");
    EXPECT_EQ(Num(P1_IRNG_LO), 500);
    EXPECT_EQ(Num(P1_IRNG_HI), 100);
    EXPECT_NEAR(Num(P1_ORNG_RMIN), 100, 1e-4);
    EXPECT_NEAR(Num(P1_ORNG_RMAX), 500, 1e-4);
    UiTest_Commit(_vgP1, P1_SQRT);
    EXPECT_EQ(Num(P1_IRNG_LO), 100);
    EXPECT_EQ(Num(P1_IRNG_HI), 500);
}
