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
        {'0', 0, "-480~480mV"}, {'3', 3, "-60~60mV"}, {'9', 9, "-12~12V"}, {'A', 10, "-6~6V"},
        {'a', 10, "-6~6V"},     {'b', 11, "-3~3V"},   {'C', 12, "0~177mA"}, {'e', 14, "0~44mA"},
        {'H', 17, "0~5.5mA"},   {'h', 17, "0~5.5mA"}, {'i', 17, "0~5.5mA"}, {'I', 17, "0~5.5mA"},
        {'Z', 17, "0~5.5mA"},   {0x900, 17, "0~5.5mA"},
    };
    for (int channel : {1, 2}) {
        const int ring = channel == 1 ? P1_TYPE1 : P1_TYPE2;
        const int other = channel == 1 ? P1_CAPTION2 : P1_CAPTION1;
        const std::string otherBefore = Text(other);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.key);
            UiTest_PressKey(_vgP1, ring, c.key);
            EXPECT_EQ(Int(ring), c.code);
            EXPECT_EQ(Text(channel == 1 ? P1_CAPTION1 : P1_CAPTION2), c.caption);
            EXPECT_EQ(Text(other), otherBefore) << "the other channel changed";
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
    // From the module: direction 1 of channel 2 read.
    sim->setHolding(27, 1);
    sim->setHolding(9, 2);
    PressRead();
    EXPECT_EQ(Text(P1_DIR2_COVER), "20mA~0/4mA");
    EXPECT_EQ(Attr(P1_DIR2_COVER, ATTR_TOP), Attr(P1_DIR2, ATTR_TOP) + 2);
    EXPECT_EQ(Text(P1_ERR1_COVER), "Cut");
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
