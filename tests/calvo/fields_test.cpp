// The panel's fields: the type short-cut keys, the output-1 range limits,
// the cover texts over the direction and fault selectors, the unit pictures.
#include "calvo_fixture.h"

using namespace cv;

TEST_F(CalvoTest, TypeShortCutKeys) {
    StartCalvo(Module());
    struct Case {
        int key, code;
        const char* caption;
    } cases[] = {
        // Each run of keys to both its ends, and the key just past each end
        // keeps the range chosen before it.
        {'0', 0, "-480~480mV"}, {'/', 0, "-480~480mV"}, {'3', 3, "-60~60mV"}, {'9', 9, "-12~12V"},
        {':', 9, "-12~12V"},    {'A', 10, "-6~6V"},     {'@', 10, "-6~6V"},   {'a', 10, "-6~6V"},
        {'`', 10, "-6~6V"},     {'b', 11, "-3~3V"},     {'C', 12, "0~177mA"}, {'e', 14, "0~44mA"},
        {'G', 16, "0~11mA"},    {'g', 16, "0~11mA"},    {'H', 17, "0~5.5mA"}, {'h', 17, "0~5.5mA"},
        {'i', 17, "0~5.5mA"},   {'I', 17, "0~5.5mA"},   {'Z', 17, "0~5.5mA"}, {0x900, 17, "0~5.5mA"},
    };
    for (int channel : {1, 2}) {
        const int ring = channel == 1 ? P1_TYPE1 : P1_TYPE2;
        const int other = channel == 1 ? P1_CAPTION2 : P1_CAPTION1;
        const int otherRing = channel == 1 ? P1_TYPE2 : P1_TYPE1;
        const std::string otherBefore = Text(other);
        const int otherCode = Int(otherRing);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.key);
            UiTest_PressKey(_vgP1, ring, c.key);
            EXPECT_EQ(Int(ring), c.code);
            EXPECT_NE(Bg(ring), COLOR_RED);
            EXPECT_EQ(Text(channel == 1 ? P1_CAPTION1 : P1_CAPTION2), c.caption);
            EXPECT_EQ(Text(other), otherBefore) << "the other channel changed";
            EXPECT_EQ(Int(otherRing), otherCode) << "the other channel changed";
        }
        // Back to a range that fits the limits the module holds.
        UiTest_PressKey(_vgP1, ring, channel == 1 ? '0' : 'E');
    }
    // Pressing "3" on channel 1: its range and offset get the mV decimals and
    // rated ranges; the indicator of code 3 (70, 76, 77, 78 ... for the codes
    // 0, 1, 2, 3 ...) is the one shown.
    UiTest_PressKey(_vgP1, P1_TYPE1, '3');
    EXPECT_EQ(Attr(78, ATTR_VISIBLE), 1);
    EXPECT_EQ(Attr(70, ATTR_VISIBLE), 0);
    EXPECT_EQ(Attr(P1_IRNG1_LO, ATTR_PRECISION), 2);
    EXPECT_DOUBLE_EQ(Num(P1_IRNG1_RMIN), -60.0);
    EXPECT_DOUBLE_EQ(Num(P1_IRNG1_RMAX), 60.0);
    EXPECT_EQ(Text(P1_OS1_TEXT), "- 6.00   ~   + 6.00");
}

// The output-1 range: each bound within -3000.0 .. 3000.0 whatever the
// input range (magenta beyond), and within the rated output range (red).
TEST_F(CalvoTest, OutputRangeLimits) {
    SimModule m = Module();
    m.holding[17] = 1;   // mode 1: the function
    StartCalvo(m);
    // A = 1, B = 0, C = 1 over channel 1's range 0 .. 480: rated 0 .. 480.
    _gvCH = 1;
    ASSERT_EQ(_ff_32_ORng__rat_MRoR(), 0);
    EXPECT_DOUBLE_EQ(Num(P1_ORNG_RMIN), 0.0);
    EXPECT_DOUBLE_EQ(Num(P1_ORNG_RMAX), 480.0);
    struct Case {
        double lo, hi;
        int result, bgLo, bgHi;
    } cases[] = {
        {0.0, 480.0, 0, COLOR_WHITE, COLOR_WHITE},
        {-3000.1, 100.0, -1, COLOR_MAGENTA, COLOR_WHITE},
        {-3000.1, 3000.1, -2, COLOR_MAGENTA, COLOR_MAGENTA},
        {-10.0, 100.0, -1, COLOR_RED, COLOR_WHITE},
        {-10.0, 500.0, -2, COLOR_RED, COLOR_RED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lo * 1000 + c.hi);
        SetNum(P1_ORNG_LO, c.lo);
        SetNum(P1_ORNG_HI, c.hi);
        EXPECT_EQ(_ff_32_ORng__usr_rat_OOL_OOR(), c.result);
        EXPECT_EQ(Bg(P1_ORNG_LO), c.bgLo);
        EXPECT_EQ(Bg(P1_ORNG_HI), c.bgHi);
        EXPECT_EQ(_ff_32_ORng__usr_OOL_OOR(), c.result);
    }
    // -3000.0 and 3000.0 pass the limit and are coded -30000, 30000.
    SetInt(P1_A, 127);
    SetInt(P1_B, 127);
    SetInt(P1_C, 1);
    SetNum(P1_IRNG1_LO, -480.0);
    ASSERT_EQ(_ff_32_ORng__rat_MRoR(), 0);
    SetNum(P1_ORNG_LO, -3000.0);
    SetNum(P1_ORNG_HI, 3000.0);
    short lo = 0, hi = 0;
    EXPECT_EQ(_ff_32_ORng__usr_fr_GUI_to_FILE(&lo, &hi), 0);
    EXPECT_EQ(lo, -30000);
    EXPECT_EQ(hi, 30000);
    // The rated maximum 127 x 480 + 127 x 480 is beyond 3000: magenta text,
    // the check still passes.
    EXPECT_EQ(_ff_32_ORng__usr_rat_OOL_OOR(), 0);
    EXPECT_EQ(Attr(P1_ORNG_RMAX, ATTR_TEXT_COLOR), COLOR_MAGENTA);
    EXPECT_EQ(Attr(P1_ORNG_RMIN, ATTR_TEXT_COLOR), COLOR_MAGENTA);
    // Another mode greys the rated bounds and the function's fields.
    SetCtrlIndex(_vgP1, P1_MODE, 0);
    UiTest_Commit(_vgP1, P1_MODE);
    EXPECT_EQ(_ff_32_ORng__usr_rat_OOL_OOR(), 0);
    EXPECT_EQ(Attr(P1_ORNG_RMAX, ATTR_TEXT_COLOR), COLOR_GRAY);
    EXPECT_EQ(Attr(P1_A, ATTR_TEXT_COLOR), COLOR_GRAY);
    EXPECT_EQ(Attr(P1_SQRT, ATTR_TEXT_COLOR), COLOR_GRAY);
    EXPECT_EQ(Attr(P1_FORMULA, ATTR_DIMMED), 1);
    // Output range 4.0 .. 20.0 travels as 40 and 200.
    SetCtrlIndex(_vgP1, P1_MODE, 1);
    UiTest_Commit(_vgP1, P1_MODE);
    EXPECT_EQ(Attr(P1_FORMULA, ATTR_DIMMED), 0);
    EXPECT_EQ(_ff_32_ORng__usr_Coding(20.5f), 205);
    EXPECT_EQ(_ff_32_ORng__usr_Coding(-3000.0f), -30000);
}

// The cover of each selector shows the chosen item's text at that item's
// place beside the selector.
TEST_F(CalvoTest, CoverTextsSitAtTheirItemsPlaces) {
    StartCalvo(Module());
    struct Case {
        int selector, cover, item;
        const char* text;
        int dtop, dleft;
    } cases[] = {
        {P1_DIR1, P1_DIR1_COVER, 0, "0/4mA~20mA", 22, 15},   {P1_DIR1, P1_DIR1_COVER, 1, "20mA~0/4mA", 2, 15},
        {P1_DIR2, P1_DIR2_COVER, 1, "20mA~0/4mA", 2, 15},    {P1_DIR2, P1_DIR2_COVER, 0, "0/4mA~20mA", 22, 15},
        {P1_ERR1, P1_ERR1_COVER, 0, "Down Scale", -3, -67},  {P1_ERR1, P1_ERR1_COVER, 1, "Up Scale", 17, -53},
        {P1_ERR1, P1_ERR1_COVER, 2, "Cut", 37, -29},         {P1_ERR2, P1_ERR2_COVER, 2, "Cut", 37, -29},
        {P1_ERR2, P1_ERR2_COVER, 1, "Up Scale", 17, -53},    {P1_ERR2, P1_ERR2_COVER, 0, "Down Scale", -3, -67},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.selector) + "/" + std::to_string(c.item));
        if (c.selector == P1_DIR1 || c.selector == P1_DIR2) SetInt(c.selector, c.item);
        else SetCtrlIndex(_vgP1, c.selector, c.item);
        UiTest_Commit(_vgP1, c.selector);
        EXPECT_EQ(Text(c.cover), c.text);
        EXPECT_EQ(Attr(c.cover, ATTR_TOP), Attr(c.selector, ATTR_TOP) + c.dtop);
        EXPECT_EQ(Attr(c.cover, ATTR_LEFT), Attr(c.selector, ATTR_LEFT) + c.dleft);
    }
    // From the module, each selector to another item than the panel shows
    // now, and the two channels to different items: direction 0 and 1,
    // fault signal "Down Scale" and "Cut".
    ASSERT_EQ(Int(P1_DIR1), 1);
    ASSERT_EQ(Int(P1_DIR2), 0);
    ASSERT_EQ(Int(P1_ERR1), 2);
    ASSERT_EQ(Int(P1_ERR2), 0);
    sim->setHolding(8, 0);
    sim->setHolding(27, 1);
    sim->setHolding(9, 0);
    sim->setHolding(28, 2);
    PressRead();
    const Case read[] = {
        {P1_DIR1, P1_DIR1_COVER, 0, "0/4mA~20mA", 22, 15},
        {P1_DIR2, P1_DIR2_COVER, 1, "20mA~0/4mA", 2, 15},
        {P1_ERR1, P1_ERR1_COVER, 0, "Down Scale", -3, -67},
        {P1_ERR2, P1_ERR2_COVER, 2, "Cut", 37, -29},
    };
    for (const Case& c : read) {
        SCOPED_TRACE("read " + std::to_string(c.selector));
        EXPECT_EQ(Int(c.selector), c.item);
        EXPECT_EQ(Text(c.cover), c.text);
        EXPECT_EQ(Attr(c.cover, ATTR_TOP), Attr(c.selector, ATTR_TOP) + c.dtop);
        EXPECT_EQ(Attr(c.cover, ATTR_LEFT), Attr(c.selector, ATTR_LEFT) + c.dleft);
    }
}

// The unit pictures follow the group of a channel's range and leave the
// other channel's alone.
TEST_F(CalvoTest, UnitPicturesFollowTheRange) {
    StartCalvo(Module());
    auto same = [](int a, int b) {
        std::string fa = UiTest_PictureFile(_vgP1, a);
        return !fa.empty() && fa == UiTest_PictureFile(_vgP1, b);
    };
    UiTest_PressKey(_vgP1, P1_TYPE1, '5');
    for (int p : {P1_US1_LO, P1_US1_HI, P1_US1_OS}) EXPECT_TRUE(same(p, P1_SRC_MV)) << p;
    UiTest_PressKey(_vgP1, P1_TYPE1, '6');
    for (int p : {P1_US1_LO, P1_US1_HI, P1_US1_OS}) EXPECT_TRUE(same(p, P1_SRC_V)) << p;
    for (int p : {P1_US2_LO, P1_US2_HI, P1_US2_OS}) EXPECT_TRUE(same(p, P1_SRC_MA)) << p;
}

// The rated output range of output 1, (A x PV1 + B x PV2) / C with PV1 over
// channel 1's user input range and PV2 over channel 2's: by the signs of A,
// B and C, and with the square root. Channel 1 holds -100.0 .. 400.0 (on
// -480~480mV), channel 2 4.00 .. 20.00 (on 0~44mA); A and B differ, so a
// term taken from the other coefficient or channel shows.
namespace {
struct CalvoRatedCase {
    const char* name;
    int a, b, c, sqrt;
    double min, max;
};
const CalvoRatedCase kCalvoRated[] = {
    {"APlusBPlus", 3, 2, 4, 0, (3 * -100.0 + 2 * 4.0) / 4, (3 * 400.0 + 2 * 20.0) / 4},
    {"APlusBMinus", 3, -2, 4, 0, (3 * -100.0 - 2 * 20.0) / 4, (3 * 400.0 - 2 * 4.0) / 4},
    {"AMinusBPlus", -3, 2, 4, 0, (-3 * 400.0 + 2 * 4.0) / 4, (-3 * -100.0 + 2 * 20.0) / 4},
    {"AMinusBMinus", -3, -2, 4, 0, (-3 * 400.0 - 2 * 20.0) / 4, (-3 * -100.0 - 2 * 4.0) / 4},
    {"CMinus", 3, 2, -4, 0, (3 * 400.0 + 2 * 20.0) / -4, (3 * -100.0 + 2 * 4.0) / -4},
    // Square root: a bound below 0 becomes 0.
    {"RootOfANegativeMin", 3, 2, 4, 1, 0.0, 17.606816861659009},
    {"RootOfBoth", 1, 30, 2, 1, 3.1622776601683795, 22.360679774997898},
};
class CalvoRatedRange : public CalvoTest, public ::testing::WithParamInterface<CalvoRatedCase> {
protected:
    static SimModule FunctionModule(int a, int b, int c, int sqrt) {
        SimModule m = Module();
        m.holding[0] = 0;
        m.holding[2] = static_cast<uint16_t>(-1000);
        m.holding[3] = 4000;
        m.holding[23] = 14;
        m.holding[25] = 400;
        m.holding[26] = 2000;
        m.holding[14] = static_cast<uint16_t>(a);
        m.holding[15] = static_cast<uint16_t>(b);
        m.holding[16] = static_cast<uint16_t>(c);
        m.holding[17] = 1;
        m.holding[18] = static_cast<uint16_t>(sqrt);
        return m;
    }
    void ExpectRated(const CalvoRatedCase& c) {
        EXPECT_NEAR(Num(P1_ORNG_RMIN), c.min, 1e-3);
        EXPECT_NEAR(Num(P1_ORNG_RMAX), c.max, 1e-3);
        EXPECT_EQ(UiTest_PictureFile(_vgP1, P1_FORMULA),
                  UiTest_PictureFile(_vgP1, c.sqrt ? P1_FORMULA_ROOT : P1_FORMULA_PLAIN));
    }
};
}  // namespace

// Read from the module, and entered on the panel with the square-root
// switch committed.
TEST_P(CalvoRatedRange, FollowsTheFunction) {
    const CalvoRatedCase& c = GetParam();
    {
        SCOPED_TRACE("read");
        StartCalvo(FunctionModule(c.a, c.b, c.c, c.sqrt));
        ASSERT_EQ(Status(), "Read Success");
        ExpectRated(c);
    }
    {
        SCOPED_TRACE("entered");
        TearDown();
        SetUp();
        StartCalvo(FunctionModule(1, 0, 1, 0));
        SetInt(P1_A, c.a);
        SetInt(P1_B, c.b);
        SetInt(P1_C, c.c);
        SetInt(P1_SQRT, c.sqrt);
        UiTest_Commit(_vgP1, P1_SQRT);
        ExpectRated(c);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CalvoRatedRange, ::testing::ValuesIn(kCalvoRated),
                         [](const ::testing::TestParamInfo<CalvoRatedCase>& i) { return std::string(i.param.name); });
