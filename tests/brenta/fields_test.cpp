// The per-field helpers: register coding, rated ranges, offset limits, the
// output-1 rated range and the colour rules, as tables of cases.
#include <algorithm>
#include <cmath>

#include "brenta_fixture.h"

using namespace bt;

// Drives the field helpers directly on a loaded panel, without a read or write of the module.
class FieldTest : public BrentaTest {
protected:
    // The panel must load before its tab pages can be resolved. Pages 0 and 1 of tab control 2
    // become _vgP1 and _vgP2, and a failed load stops the test with the UI error text.
    void SetUp() override {
        BrentaTest::SetUp();
        BrentaInstall();
        BrentaRegisterCallbacks();
        _vhgG20 = LoadPanel(0, "G20.uir", 1);
        ASSERT_GT(_vhgG20, 0) << UILastError();
        GetPanelHandleFromTabPage(_vhgG20, 2, 0, &_vgP1);
        GetPanelHandleFromTabPage(_vhgG20, 2, 1, &_vgP2);
    }
    // Runs both dependent-update helpers after setting type and unit, so limits, decimals and
    // texts follow as they would after a user change.
    void TypeUnit(int type, int unit) {
        SetInt(P1_TYPE, type);
        SetInt(P1_UNIT, unit);
        _fn_Affected_by_Type_only();
        _fn_Affected_by_Type_Unit();
    }
};

// For type 0 and unit 0 the input range accepts -50..1000 with both ends allowed. One step past
// either end returns -1 and reds only that bound; both past reds both.
TEST_F(FieldTest, InputRangeLimitsAreInclusive) {
    TypeUnit(0, 0);
    struct Case {
        double lo, hi;
        int result, bgLo, bgHi;
    };
    const Case cases[] = {{-50, 1000, 0, COLOR_WHITE, COLOR_WHITE},
                          {-51, 1000, -1, COLOR_RED, COLOR_WHITE},
                          {-50, 1001, -1, COLOR_WHITE, COLOR_RED},
                          {1001, -51, -1, COLOR_RED, COLOR_RED}};
    for (const Case& c : cases) {
        SetNum(P1_IRNG_LO, c.lo);
        SetNum(P1_IRNG_HI, c.hi);
        EXPECT_EQ(_mf_20_IRng__usr_OOR(), c.result) << c.lo << ".." << c.hi;
        EXPECT_EQ(Bg(P1_IRNG_LO), c.bgLo);
        EXPECT_EQ(Bg(P1_IRNG_HI), c.bgHi);
    }
}

// Coding scales by the type's decimals: type 11 has three (-10.0 gives -10000), type 9 two (-60
// gives -6000), type 0 none, type 12 three. A reversed pair, 500 then 100, is stored as lo 100 and
// hi 500.
TEST_F(FieldTest, InputRangeCodingByType) {
    struct Case {
        int type;
        double lo, hi;
        short wlo, whi;
    };
    const Case cases[] = {{11, -10.0, 10.0, -10000, 10000},
                          {9, -60.0, 60.0, -6000, 6000},
                          {0, -50, 1000, -50, 1000},
                          {12, 4.0, 20.0, 4000, 20000},
                          {0, 500, 100, 100, 500}};
    for (const Case& c : cases) {
        TypeUnit(c.type, 0);
        SetNum(P1_IRNG_LO, c.lo);
        SetNum(P1_IRNG_HI, c.hi);
        short lo = 0, hi = 0;
        ASSERT_EQ(_mf_20_IRng__usr_fr_GUI_to_FILE(&lo, &hi), 0) << c.type;
        EXPECT_EQ(lo, c.wlo);
        EXPECT_EQ(hi, c.whi);
        // and back: the words shown as the module holds them
        _mf_20_IRng__usr_fr_FILE_to_GUI(c.whi, c.wlo);
        EXPECT_NEAR(Num(P1_IRNG_LO), std::max(c.lo, c.hi), 1e-4);
        EXPECT_NEAR(Num(P1_IRNG_HI), std::min(c.lo, c.hi), 1e-4);
    }
}

// Each type and unit sets an offset limit and its text. A value inside codes as value times
// 10^decimals (-166.5 gives -1665). One step outside returns -1 and reds the control. _gvCH
// chooses the channel: 1 converts PV1's offset, 2 converts PV2's.
TEST_F(FieldTest, OffsetLimitAndText) {
    struct Case {
        int type, unit;
        float limit;
        const char* text;
        double ok, bad;
        short okWord;
    };
    const Case cases[] = {
        {8, 1, 166.5f, "- 166.5   ~   + 166.5", -166.5, -166.6, -1665},
        {0, 0, 52.5f, "- 52.5   ~   + 52.5", 52.5, 52.6, 525},
        {9, 0, 6.0f, "- 6.00   ~   + 6.00", -6.0, 6.01, -600},
        {11, 0, 1.0f, "- 1.000   ~   + 1.000", 0.999, -1.001, 999},
        {12, 1, 1.2f, "- 1.200   ~   + 1.200", 1.2, 1.3, 1200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        TypeUnit(c.type, c.unit);
        EXPECT_NEAR(Num(P1_OS_RAT), c.limit, 1e-4);
        EXPECT_EQ(ConfGetText(_vgP1, P1_OS_TEXT), c.text);
        _gvCH = 1;
        SetNum(P1_PV1_OS, c.ok);
        short w = 0;
        EXPECT_EQ(_mf_20_OS__usr_fr_GUI_to_FILE(&w), 0);
        EXPECT_EQ(w, c.okWord);
        EXPECT_EQ(Bg(P1_PV1_OS), COLOR_WHITE);
        _gvCH = 2;
        SetNum(P1_PV2_OS, c.bad);
        EXPECT_EQ(_mf_20_OS__usr_fr_GUI_to_FILE(&w), -1);
        EXPECT_EQ(Bg(P1_PV2_OS), COLOR_RED);
    }
}

TEST_F(FieldTest, OutputRatedRangeFromTheFunction) {
    struct Case {
        int a, b, c, root;
        double inLo, inHi;
        double min, max;
        int result;
    };
    const Case cases[] = {
        {1, 1, 2, 0, 0, 100, 0, 100, 0},
        {1, 1, 2, 1, 0, 100, 0, 10, 0},
        {1, -1, 1, 0, 0, 10, -10, 10, 0},
        {1, -1, 1, 1, 0, 10, 0, 3.16228, 0},
        {1, -1, -1, 0, 0, 10, -10, 10, 0},
        {-2, -3, -5, 0, -50, 1000, -50, 1000, 0},
        {2, 0, 1, 0, 10, 0, 0, 20, 0},  // a reversed input pair counts as its range
    };
    TypeUnit(0, 0);
    SetInt(P1_MODE, 1);
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.a) + " " + std::to_string(k.b) + " " + std::to_string(k.c));
        SetNum(P1_IRNG_LO, k.inLo);
        SetNum(P1_IRNG_HI, k.inHi);
        SetInt(P1_A, k.a);
        SetInt(P1_B, k.b);
        SetInt(P1_C, k.c);
        SetInt(P1_SQRT, k.root);
        EXPECT_EQ(_ff_20_ORng__rat_MRoR(), k.result);
        EXPECT_NEAR(Num(P1_ORNG_RMIN), k.min, 1e-4);
        EXPECT_NEAR(Num(P1_ORNG_RMAX), k.max, 1e-4);
        // a reversed input pair is put in order on the panel
        EXPECT_EQ(Num(P1_IRNG_LO), std::min(k.inLo, k.inHi));
        EXPECT_EQ(Num(P1_IRNG_HI), std::max(k.inLo, k.inHi));
    }
    // C = 0: the rated controls keep their values.
    SetInt(P1_C, 0);
    EXPECT_EQ(_ff_20_ORng__rat_MRoR(), -1);
    EXPECT_NEAR(Num(P1_ORNG_RMAX), 20, 1e-4);
}

// The cases bound A and B to -128..127 and C to -30000..30000, with C = 0 also red. The result is
// minus the number of red fields: one gives -1, two give -2.
TEST_F(FieldTest, CoefficientLimits) {
    struct Case {
        int a, b, c, result;
        int bgA, bgB, bgC;
    };
    const Case cases[] = {
        {127, -128, 30000, 0, COLOR_WHITE, COLOR_WHITE, COLOR_WHITE},
        {128, 0, 1, -1, COLOR_RED, COLOR_WHITE, COLOR_WHITE},
        {-129, 0, -30001, -2, COLOR_RED, COLOR_WHITE, COLOR_RED},
        {0, 200, 0, -2, COLOR_WHITE, COLOR_RED, COLOR_RED},
        {0, 0, 30001, -1, COLOR_WHITE, COLOR_WHITE, COLOR_RED},
    };
    for (const Case& c : cases) {
        SetInt(P1_A, c.a);
        SetInt(P1_B, c.b);
        SetInt(P1_C, c.c);
        EXPECT_EQ(_mf_20_Coeff__OOR(), c.result);
        EXPECT_EQ(Bg(P1_A), c.bgA);
        EXPECT_EQ(Bg(P1_B), c.bgB);
        EXPECT_EQ(Bg(P1_C), c.bgC);
    }
}

// Magenta marks a value past the type's limit; red marks one inside the limit but outside the
// rated range. A rated bound past the limit only turns its text magenta. Outside mode 1 the rated
// bounds are grey. The last case has both ends outside the rated 0..100 and returns -2.
TEST_F(FieldTest, OutputLimitMagentaRedAndGrey) {
    struct Case {
        int type, mode;
        double ratMin, ratMax;  // set on the panel
        double lo, hi;
        int result;
        int bgLo, bgHi;
        int textMin, textMax;
    };
    const Case cases[] = {
        // type 0: limit 3000; -3000 .. 3000 passes the limit
        {0, 1, -3000, 3000, -3000, 3000, 0, COLOR_WHITE, COLOR_WHITE, COLOR_BLACK, COLOR_BLACK},
        {0, 1, -3000, 3000, -3000, 3000.1, -1, COLOR_WHITE, COLOR_MAGENTA, COLOR_BLACK, COLOR_BLACK},
        // type 9: limit 300; 300.01 is magenta, inside the limit above the rated max is red
        {9, 1, 0, 100, 0, 300.01, -1, COLOR_WHITE, COLOR_MAGENTA, COLOR_BLACK, COLOR_BLACK},
        {9, 1, 0, 100, 0, 150, -1, COLOR_WHITE, COLOR_RED, COLOR_BLACK, COLOR_BLACK},
        // a rated bound beyond the limit shows magenta text and does not fail the check
        {11, 1, -40, 20, -10, 10, 0, COLOR_WHITE, COLOR_WHITE, COLOR_MAGENTA, COLOR_BLACK},
        // mode not 1: rated bounds grey
        {11, 0, -40, 20, -10, 10, 0, COLOR_WHITE, COLOR_WHITE, COLOR_GRAY, COLOR_GRAY},
        {0, 1, 0, 100, -5, 200, -2, COLOR_RED, COLOR_RED, COLOR_BLACK, COLOR_BLACK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.hi));
        TypeUnit(c.type, 0);
        SetInt(P1_MODE, c.mode);
        SetNum(P1_ORNG_RMIN, c.ratMin);
        SetNum(P1_ORNG_RMAX, c.ratMax);
        SetNum(P1_ORNG_LO, c.lo);
        SetNum(P1_ORNG_HI, c.hi);
        EXPECT_EQ(_ff_20_ORng__usr_rat_OOL_OOR(), c.result);
        EXPECT_EQ(Bg(P1_ORNG_LO), c.bgLo);
        EXPECT_EQ(Bg(P1_ORNG_HI), c.bgHi);
        // Text colours are checked only where the check passed or red shows that it reached the
        // rated bounds.
        if (c.result > -1 || c.bgHi == COLOR_RED) {
            EXPECT_EQ(TextColour(P1_ORNG_RMIN), c.textMin);
            EXPECT_EQ(TextColour(P1_ORNG_RMAX), c.textMax);
        }
    }
}

// The output range of every input type: its decimals on the four controls,
// its limit L passing at both signs and coded as 30000, one step beyond it
// failing in magenta.
TEST_F(FieldTest, OutputDecimalsAndLimitOfEveryType) {
    struct Case {
        int type;
        int decimals;
        double limit;
    };
    const Case cases[] = {{0, 1, 3000}, {1, 1, 3000}, {2, 1, 3000},  {3, 1, 3000},  {4, 1, 3000},
                          {5, 1, 3000}, {6, 1, 3000}, {7, 1, 3000},  {8, 1, 3000},  {9, 2, 300},
                          {10, 1, 3000}, {11, 3, 30}, {12, 3, 30}};
    SetInt(P1_MODE, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type));
        TypeUnit(c.type, 0);
        for (int ctl : {int(P1_ORNG_LO), int(P1_ORNG_HI), int(P1_ORNG_RMIN), int(P1_ORNG_RMAX)})
            EXPECT_EQ(Precision(ctl), c.decimals) << ctl;
        const double step = 1.0 / ScaleOf(c.decimals);
        SetNum(P1_ORNG_RMIN, -c.limit);
        SetNum(P1_ORNG_RMAX, c.limit);
        SetNum(P1_ORNG_LO, -c.limit);
        SetNum(P1_ORNG_HI, c.limit);
        short lo = 0, hi = 0;
        ASSERT_EQ(_ff_20_ORng__usr_fr_GUI_to_FILE(&lo, &hi), 0);
        EXPECT_EQ(lo, -30000);
        EXPECT_EQ(hi, 30000);
        SetNum(P1_ORNG_LO, -c.limit - step);
        EXPECT_EQ(_ff_20_ORng__usr_rat_OOL_OOR(), -1);
        EXPECT_EQ(Bg(P1_ORNG_LO), COLOR_MAGENTA);
        EXPECT_EQ(Bg(P1_ORNG_HI), COLOR_WHITE);
        SetNum(P1_ORNG_LO, -c.limit);
        SetNum(P1_ORNG_HI, c.limit + step);
        EXPECT_EQ(_ff_20_ORng__usr_rat_OOL_OOR(), -1);
        EXPECT_EQ(Bg(P1_ORNG_LO), COLOR_WHITE);
        EXPECT_EQ(Bg(P1_ORNG_HI), COLOR_MAGENTA);
    }
}

// 3000.1 lies past type 0's limit of 3000, so the conversion returns a negative value.
TEST_F(FieldTest, OutputRangeCodingAndLimitCodes) {
    TypeUnit(0, 0);
    SetInt(P1_MODE, 1);
    SetNum(P1_ORNG_RMIN, -3000);
    SetNum(P1_ORNG_RMAX, 3000);
    SetNum(P1_ORNG_LO, -3000);
    SetNum(P1_ORNG_HI, 3000);
    short lo = 0, hi = 0;
    ASSERT_EQ(_ff_20_ORng__usr_fr_GUI_to_FILE(&lo, &hi), 0);
    EXPECT_EQ(lo, -30000);
    EXPECT_EQ(hi, 30000);
    SetNum(P1_ORNG_HI, 3000.1);
    EXPECT_LT(_ff_20_ORng__usr_fr_GUI_to_FILE(&lo, &hi), 0);
}

// Only mode 1 leaves the function fields ungreyed. The checks cover SQRT's on colour, the text and
// label colours of each control, and whether the formula is dimmed.
TEST_F(FieldTest, ModeGreysTheFunctionFields) {
    for (int mode : {0, 1, 2, 3}) {  // the first and the last item of the list
        SetInt(P1_MODE, mode);
        _ff_20_OP1Mode__PVS_Mode();
        int grey = mode != 1;
        int c = 0;
        GetCtrlAttribute(_vgP1, P1_SQRT, ATTR_ON_COLOR, &c);
        EXPECT_EQ(c, grey ? COLOR_GRAY : COLOR_PANEL);
        for (int ctl : {int(P1_A), int(P1_B), int(P1_C), int(P1_ORNG_LO), int(P1_ORNG_HI),
                        int(P1_ORNG_RMIN), int(P1_ORNG_RMAX)}) {
            EXPECT_EQ(TextColour(ctl), grey ? COLOR_GRAY : COLOR_BLACK) << ctl;
            GetCtrlAttribute(_vgP1, ctl, ATTR_LABEL_COLOR, &c);
            EXPECT_EQ(c, grey ? COLOR_GRAY : COLOR_BLACK) << ctl;
        }
        GetCtrlAttribute(_vgP1, P1_FORMULA, ATTR_DIMMED, &c);
        EXPECT_EQ(c, grey);
    }
}

// With type 10, the first word, 0x7FFF, turns control 20's text red. 0x0100 is 256, which at one
// decimal shows as 25.6 in blue on page 1 and on page 2. The call leaves _gvCH at 3, and
// Set_Color_End returns control 20 to black.
TEST_F(FieldTest, MeasuredValuesAndOpenSensor) {
    TypeUnit(10, 0);
    _ff_20_MSPV__Set_Precision();
    _ff_20_MSPV__Decoder();
    const short open[3] = {0x7FFF, 0x0100, 0x0100};
    _mf_20_MSPV__fr_FILE_to_GUI(open);
    EXPECT_EQ(TextColour(20), COLOR_RED);
    EXPECT_EQ(TextColour(10), COLOR_BLUE);
    EXPECT_NEAR(Num(10), 25.6, 1e-4);
    EXPECT_NEAR(Num(3, _vgP2), 25.6, 1e-4);
    EXPECT_EQ(_gvCH, 3);
    int p = 0;
    GetCtrlAttribute(_vgP1, 20, ATTR_PRECISION, &p);
    EXPECT_EQ(p, 1);
    _mf_20_MSPV__Set_Color_End();
    EXPECT_EQ(TextColour(20), COLOR_BLACK);
}

// 'k' selects type 1, whose rated max is 1370. 'X' matches no item and leaves the type as it was.
// 'I' jumps to type 12, "Current(mA)".
TEST_F(FieldTest, TypeKeysOnTheList) {
    TypeUnit(0, 0);
    UiTest_PressKey(_vgP1, P1_TYPE, 'k');
    EXPECT_EQ(Int(P1_TYPE), 1);
    EXPECT_NEAR(Num(P1_IRNG_RMAX), 1370, 1e-3);
    UiTest_PressKey(_vgP1, P1_TYPE, 'X');
    EXPECT_EQ(Int(P1_TYPE), 1);
    UiTest_PressKey(_vgP1, P1_TYPE, 'I');
    EXPECT_EQ(Int(P1_TYPE), 12);
    EXPECT_EQ(ConfGetText(_vgP1, P1_TYPE_NAME), "Current(mA)");
}

// Positions are indices from 0 in each list: control 80 is third (2), control 60 is last of 22
// (21), and page 2's control 8 is at index 18. Setting them writes no tab_order.txt.
TEST_F(FieldTest, TabOrderThroughTheFile) {
    const std::vector<int> p1 = {44, 46, 80, 95, 117, 94, 11, 12, 54, 58, 53,
                                 57, 52, 51, 56, 50, 55, 49, 62, 61, 59, 60};
    const std::vector<int> p2 = {89, 90, 91, 92, 93, 94, 95, 96, 97, 98, 99, 100, 101, 102,
                                 103, 104, 105, 106, 8, 26, 30, 25, 29, 24, 12, 16, 13, 15, 14};
    EXPECT_EQ(ConfSetTabPosition(_vgP1, p1, _vgP2, p2), 0);
    EXPECT_FALSE(std::filesystem::exists("tab_order.txt"));
    int pos = -1;
    GetCtrlAttribute(_vgP1, 80, ATTR_CTRL_TAB_POSITION, &pos);
    EXPECT_EQ(pos, 2);
    GetCtrlAttribute(_vgP1, 60, ATTR_CTRL_TAB_POSITION, &pos);
    EXPECT_EQ(pos, 21);
    GetCtrlAttribute(_vgP2, 8, ATTR_CTRL_TAB_POSITION, &pos);
    EXPECT_EQ(pos, 18);
}
