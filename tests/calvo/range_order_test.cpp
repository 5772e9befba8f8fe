// A reversed input range (high below low) entered on the panel: every
// callback that recomputes the rated output range of output 1 puts it in
// order at once, with the colours following the values; a read shows the
// module's pair as the module holds it until such a commit.
#include <cmath>

#include "calvo_fixture.h"

using namespace cv;

namespace {
// One channel: its range controls, its registers, the pair the module holds
// (ordered), a reversed pair inside the rated range, and a reversed pair
// whose larger value lies beyond the rated range.
struct Channel {
    int n;
    int lo, hi;            // user low and high controls
    int regLo, regHi;      // registers of the pair
    int scale;             // register = value x scale
    double heldLo, heldHi; // as the module holds it
    double revLo, revHi;   // entered reversed, inside the rated range
    double redLo, redHi;   // entered reversed, the larger one above the rated maximum
};
// Channel 1 on -480~480mV (one decimal), channel 2 on 0~44mA (two decimals).
// A value as its register word.
uint16_t Word(double value, int scale) {
    return static_cast<uint16_t>(static_cast<int16_t>(std::lround(value * scale)));
}

const Channel kChannels[] = {
    {1, P1_IRNG1_LO, P1_IRNG1_HI, 2, 3, 10, 0.0, 480.0, 400.0, 100.0, 481.0, 100.0},
    {2, P1_IRNG2_LO, P1_IRNG2_HI, 25, 26, 100, 4.0, 20.0, 20.0, 4.0, 45.0, 4.0},
};

// The callbacks that recompute the rated output range, by a control each
// is bound to.
struct Callback {
    const char* name;
    int control;
};
const Callback kCallbacks[] = {
    {"_ev32_1_IR on the low limit", P1_IRNG1_LO}, {"_ev32_1_IR on the high limit", P1_IRNG1_HI},
    {"_ev32_2_IR on the low limit", P1_IRNG2_LO}, {"_ev32_2_IR on the high limit", P1_IRNG2_HI},
    {"_ev32_Coeff on A", P1_A},                   {"_ev32_Coeff on B", P1_B},
    {"_ev32_Coeff on C", P1_C},                   {"_evSQRT", P1_SQRT},
};

class CalvoRangeOrderTest : public CalvoTest {
protected:
    // Output 1 = (1 x PV1 + 1 x PV2) / 2 in mode 1, no root; the pairs as
    // kChannels holds them.
    void StartKnown() {
        SimModule m = Module();
        m.holding[0] = 0;
        m.holding[23] = 14;
        for (const Channel& c : kChannels) {
            m.holding[static_cast<size_t>(c.regLo)] = Word(c.heldLo, c.scale);
            m.holding[static_cast<size_t>(c.regHi)] = Word(c.heldHi, c.scale);
        }
        m.holding[14] = 1;
        m.holding[15] = 1;
        m.holding[16] = 2;
        m.holding[17] = 1;
        m.holding[18] = 0;
        StartCalvo(m);
        ASSERT_EQ(Status(), "Read Success");
        ASSERT_EQ(UiTest_Popups().size(), 0u);
    }
    // Both pairs back as the module holds them, checked and white.
    void Restore() {
        for (const Channel& c : kChannels) {
            SetNum(c.lo, c.heldLo);
            SetNum(c.hi, c.heldHi);
            ASSERT_EQ(CalvoIRngCheck(c.n), 0);
        }
    }
    // Runs check once for every callback on every channel, each time from
    // both pairs as the module holds them and with the channel's pair
    // entered as (low, high) before the callback commits.
    template <class Check>
    void EachCommit(double Channel::*low, double Channel::*high, Check check) {
        for (const Callback& cb : kCallbacks) {
            for (const Channel& c : kChannels) {
                SCOPED_TRACE(std::string(cb.name) + ", channel " + std::to_string(c.n));
                ASSERT_NO_FATAL_FAILURE(Restore());
                SetNum(c.lo, c.*low);
                SetNum(c.hi, c.*high);
                check(cb, c);
            }
        }
    }
    // The rated output range over the two pairs as they stand now: with A, B
    // and C all positive, (lo1 + lo2) / 2 .. (hi1 + hi2) / 2.
    std::pair<double, double> Rated() {
        double lo = 0, hi = 0;
        for (const Channel& c : kChannels) {
            lo += std::min(Num(c.lo), Num(c.hi));
            hi += std::max(Num(c.lo), Num(c.hi));
        }
        return {lo / 2, hi / 2};
    }
};
}  // namespace

TEST_F(CalvoRangeOrderTest, CommitPutsAReversedInputRangeInOrderAtOnce) {
    StartKnown();
    EachCommit(&Channel::revLo, &Channel::revHi, [this](const Callback& cb, const Channel& c) {
        UiTest_Commit(_vgP1, cb.control);
        EXPECT_DOUBLE_EQ(Num(c.lo), c.revHi);
        EXPECT_DOUBLE_EQ(Num(c.hi), c.revLo);
        EXPECT_EQ(Bg(c.lo), COLOR_WHITE);
        EXPECT_EQ(Bg(c.hi), COLOR_WHITE);
        const auto [rmin, rmax] = Rated();
        EXPECT_NEAR(Num(P1_ORNG_RMIN), rmin, 1e-4);
        EXPECT_NEAR(Num(P1_ORNG_RMAX), rmax, 1e-4);
    });
    // An ordered pair stays as it is.
    ASSERT_NO_FATAL_FAILURE(Restore());
    SetNum(P1_IRNG1_LO, 100.0);
    SetNum(P1_IRNG1_HI, 400.0);
    UiTest_Commit(_vgP1, P1_A);
    EXPECT_DOUBLE_EQ(Num(P1_IRNG1_LO), 100.0);
    EXPECT_DOUBLE_EQ(Num(P1_IRNG1_HI), 400.0);
    EXPECT_EQ(UiTest_Popups().size(), 0u);
}

// The colour goes with the value: a value above the rated maximum, red where
// it was entered, is red in the place it ends up in, and the value that takes
// its old place is white.
TEST_F(CalvoRangeOrderTest, ReorderedValuesKeepTheirOwnColours) {
    StartKnown();
    EachCommit(&Channel::redLo, &Channel::redHi, [this](const Callback& cb, const Channel& c) {
        ASSERT_EQ(CalvoIRngCheck(c.n), -1);
        ASSERT_EQ(Bg(c.lo), COLOR_RED);
        ASSERT_EQ(Bg(c.hi), COLOR_WHITE);
        UiTest_Commit(_vgP1, cb.control);
        EXPECT_DOUBLE_EQ(Num(c.lo), c.redHi);
        EXPECT_DOUBLE_EQ(Num(c.hi), c.redLo);
        EXPECT_EQ(Bg(c.lo), COLOR_WHITE);
        EXPECT_EQ(Bg(c.hi), COLOR_RED);
    });
}

// With C = 0 there is no rated output range, but the pair is put in order
// all the same: that comes first.
TEST_F(CalvoRangeOrderTest, ZeroDivisorStillPutsThePairInOrder) {
    StartKnown();
    const double ratedMin = Num(P1_ORNG_RMIN), ratedMax = Num(P1_ORNG_RMAX);
    SetInt(P1_C, 0);
    EachCommit(&Channel::revLo, &Channel::revHi, [&](const Callback& cb, const Channel& c) {
        UiTest_Commit(_vgP1, cb.control);
        EXPECT_DOUBLE_EQ(Num(c.lo), c.revHi);
        EXPECT_DOUBLE_EQ(Num(c.hi), c.revLo);
        EXPECT_EQ(_ff_32_ORng__rat_MRoR(), -1);
        EXPECT_EQ(Num(P1_ORNG_RMIN), ratedMin);
        EXPECT_EQ(Num(P1_ORNG_RMAX), ratedMax);
    });
    UiTest_Commit(_vgP1, P1_C);
    EXPECT_EQ(Bg(P1_C), COLOR_RED);
}

// A module holding a reversed pair is shown so, and the rated output range
// takes the pair's least and greatest value; the first commit of one of the
// callbacks puts it in order. Each callback once, the channels in turn (a
// read each).
TEST_F(CalvoRangeOrderTest, ReadShowsTheHeldPairUntilACommit) {
    StartKnown();
    size_t i = 0;
    for (const Callback& cb : kCallbacks) {
        const Channel& c = kChannels[i++ % 2];
        SCOPED_TRACE(std::string(cb.name) + ", channel " + std::to_string(c.n));
        for (const Channel& o : kChannels) {
            sim->setHolding(static_cast<uint16_t>(o.regLo), Word(o.heldLo, o.scale));
            sim->setHolding(static_cast<uint16_t>(o.regHi), Word(o.heldHi, o.scale));
        }
        sim->setHolding(static_cast<uint16_t>(c.regLo), Word(c.revLo, c.scale));
        sim->setHolding(static_cast<uint16_t>(c.regHi), Word(c.revHi, c.scale));
        PressRead();
        ASSERT_EQ(Status(), "Read Success");
        EXPECT_DOUBLE_EQ(Num(c.lo), c.revLo);
        EXPECT_DOUBLE_EQ(Num(c.hi), c.revHi);
        const auto [rmin, rmax] = Rated();
        EXPECT_NEAR(Num(P1_ORNG_RMIN), rmin, 1e-4);
        EXPECT_NEAR(Num(P1_ORNG_RMAX), rmax, 1e-4);
        UiTest_Commit(_vgP1, cb.control);
        EXPECT_DOUBLE_EQ(Num(c.lo), c.revHi);
        EXPECT_DOUBLE_EQ(Num(c.hi), c.revLo);
    }
    EXPECT_EQ(UiTest_Popups().size(), 0u);
}
