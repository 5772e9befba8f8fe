// The two channels' type and unit: the forbidden combination, the letter
// keys, the unit pictures and rated ranges, and the model Pellin's type 11
// against a Dorvik module's.
#include "dorvik_fixture.h"

using namespace dt;

namespace {
const char kForbidden[] = "This combination is forbidden\nCH1 Type = PT-100\nCH2 Type = Thermocouple";
}

class TypesTest : public DorvikTest {
protected:
    int Forbidden() {
        int n = 0;
        for (const PopupRecord& p : UiTest_Popups()) n += p.text == kForbidden;
        return n;
    }
};

// Channel 1 on PT-100 with a thermocouple (J..C) on channel 2 is refused;
// every other pair is allowed.
TEST_F(TypesTest, ForbiddenCombinationTable) {
    StartDorvik(Module());
    for (int t1 = 0; t1 <= 12; t1++) {
        for (int t2 = 0; t2 <= 12; t2++) {
            SetInt(P1_TYPE1, t1);
            SetInt(P1_TYPE2, t2);
            UiTest_ClearPopups();
            bool forbidden = t1 == 10 && t2 <= 8;
            EXPECT_EQ(_fn_Forbidden(), forbidden ? -1 : 0) << t1 << " " << t2;
            EXPECT_EQ(Forbidden(), forbidden ? 1 : 0) << t1 << " " << t2;
            int bg = forbidden ? COLOR_RED : COLOR_TRANSPARENT;
            EXPECT_EQ(Bg(P1_CAPTION1), bg) << t1 << " " << t2;
            EXPECT_EQ(Bg(P1_CAPTION2), bg) << t1 << " " << t2;
        }
    }
}

// The rule is checked after a type change of either channel; a unit change
// does not check it; a read shows it; only the write obeys it.
TEST_F(TypesTest, WhereTheRuleIsChecked) {
    StartDorvik(Module());  // channel 1 K, channel 2 PT-100: allowed
    Choose(P1_TYPE2, 0);    // thermocouple J on channel 2: still allowed
    EXPECT_EQ(Forbidden(), 0);
    Choose(P1_TYPE1, 10);   // PT-100 on channel 1
    EXPECT_EQ(Forbidden(), 1);
    EXPECT_EQ(Bg(P1_CAPTION2), COLOR_RED);
    Choose(P1_UNIT1, 1);
    EXPECT_EQ(Forbidden(), 1);
    Choose(P1_TYPE2, 9);    // mV on channel 2 clears the red
    EXPECT_EQ(Bg(P1_CAPTION1), COLOR_TRANSPARENT);
    EXPECT_EQ(Bg(P1_CAPTION2), COLOR_TRANSPARENT);
    // A module holding the pair: the read shows it and the panel keeps it.
    UiTest_ClearPopups();
    Hr(0, 10);
    Hr(23, 3);
    Hr(25, 0);
    Hr(26, 500);
    PressRead();
    EXPECT_EQ(Status(), "Read Success");
    EXPECT_EQ(Forbidden(), 1);
    EXPECT_EQ(Int(P1_TYPE1), 10);
    EXPECT_EQ(Int(P1_TYPE2), 3);
}

TEST_F(TypesTest, LetterKeysSelectATypeOfTheirChannel) {
    StartDorvik(Module());
    // K on channel 2 (with or without Shift): thermocouple K, its caption,
    // detail text, unit picture and ranges.
    UiTest_PressKey(_vgP1, P1_TYPE2, 'k');
    EXPECT_EQ(Int(P1_TYPE2), 1);
    EXPECT_EQ(_vgType2, 1);
    EXPECT_EQ(Text(P1_CAPTION2), "Thermocouple K");
    EXPECT_EQ(Attr(31, ATTR_VISIBLE), 1);
    EXPECT_EQ(Attr(41, ATTR_VISIBLE), 0);
    EXPECT_EQ(Num(P1_CH2_RMIN), -50);
    EXPECT_EQ(Num(P1_CH2_RMAX), 1370);
    EXPECT_EQ(Int(P1_TYPE1), 1);  // channel 1 untouched
    UiTest_PressKey(_vgP1, P1_TYPE2, 'P');
    EXPECT_EQ(Int(P1_TYPE2), 10);
    // Another key keeps the type.
    UiTest_PressKey(_vgP1, P1_TYPE2, 'X');
    EXPECT_EQ(Int(P1_TYPE2), 10);
    EXPECT_EQ(Text(P1_CAPTION2), "PT-100");
    // The table of letters.
    const char keys[] = "JKTEBRSNCMPVI";
    for (int code = 0; code < 13; code++)
        EXPECT_EQ(_fn_Type_Short_Cut_Key_x(1, keys[code]), code) << keys[code];
}

// A unit change brings the unit picture of the channel to the front and
// converts the rated range of temperatures only.
TEST_F(TypesTest, UnitChange) {
    StartDorvik(Module());
    Choose(P1_UNIT2, 1);  // PT-100 in deg.F
    EXPECT_EQ(Num(P1_CH2_RMIN), -328);
    EXPECT_EQ(Num(P1_CH2_RMAX), 1112);
    int front = -1;
    GetCtrlAttribute(_vgP1, 18, ATTR_ZPLANE_POSITION, &front);
    EXPECT_EQ(front, 0);
    SetInt(P1_TYPE2, 11);
    UiTest_Commit(_vgP1, P1_TYPE2);
    Choose(P1_UNIT2, 1);  // Voltage: com-, no conversion
    GetCtrlAttribute(_vgP1, 20, ATTR_ZPLANE_POSITION, &front);
    EXPECT_EQ(front, 0);
    EXPECT_EQ(Num(P1_CH2_RMIN), -10);
    EXPECT_EQ(Num(P1_CH2_RMAX), 10);
}

// Type 11 on a Pellin module is the 0~300 mV range: rated range, decimals,
// offset limit, register scale, unit picture; on a Dorvik module the V range.
TEST_F(TypesTest, PellinAgainstDorvikForType11) {
    const struct {
        int model;
        double rmin, rmax;
        int decimals;
        double offsetLimit;
        double high;
        int word;
        bool mV;
    } cases[] = {{0x3F, 0, 300, 2, 15.0, 300.0, 30000, true},
                 {0x31, -10, 10, 3, 1.0, 10.0, 10000, false}};
    for (const auto& c : cases) {
        StartDorvik(Module(c.model));
        for (int ch : {1, 2}) {
            _gvCH = ch;
            int ring = ch == 1 ? P1_TYPE1 : P1_TYPE2;
            int lo = ch == 1 ? P1_CH1_LO : P1_CH2_LO, hi = ch == 1 ? P1_CH1_HI : P1_CH2_HI;
            Choose(ring, 11);
            Choose(ch == 1 ? P1_UNIT1 : P1_UNIT2, 1);  // never converted
            EXPECT_DOUBLE_EQ(Num(ch == 1 ? P1_CH1_RMIN : P1_CH2_RMIN), c.rmin) << c.model;
            EXPECT_DOUBLE_EQ(Num(ch == 1 ? P1_CH1_RMAX : P1_CH2_RMAX), c.rmax) << c.model;
            EXPECT_EQ(Precision(hi), c.decimals);
            EXPECT_EQ(Precision(ch == 1 ? P1_PV1_OS : P1_PV2_OS), c.decimals);
            EXPECT_NEAR(Num(ch == 1 ? P1_PV1_RAT : P1_PV2_RAT), c.offsetLimit, 1e-4) << c.model;
            SetNum(lo, 0);
            SetNum(hi, c.high);
            short wlo = 0, whi = 0;
            ASSERT_EQ(_ff_31_IRng__usr_fr_GUI_to_FILE(&wlo, &whi), 0);
            EXPECT_EQ(whi, c.word) << c.model;
            EXPECT_EQ(_fn_is_Pellin_300mV(), c.mV ? 1 : 0);
        }
        // Channel 2 on current on the Pellin module: 0.000 .. 24.000, scale 1000.
        _gvCH = 2;
        Choose(P1_TYPE2, 12);
        EXPECT_EQ(Num(P1_CH2_RMAX), 24);
        EXPECT_EQ(Precision(P1_CH2_HI), 3);
        EXPECT_EQ(_ff_31_IRng__usr_CoDec(), 1000);
        _gvCH = 1;
        EXPECT_EQ(_ff_31_IRng__usr_CoDec(), c.mV ? 100 : 1000);
        TearDown();
        SetUp();
    }
}

// The direction and fault marks follow their selector at once.
TEST_F(TypesTest, MarksFollowTheSelectors) {
    StartDorvik(Module());
    Choose(P1_FAULT2, 2);
    EXPECT_EQ(Attr(109, ATTR_VISIBLE), 1);
    EXPECT_EQ(Attr(107, ATTR_VISIBLE), 0);
    EXPECT_EQ(Attr(109, ATTR_TEXT_COLOR), COLOR_BLUE);
    Choose(P1_DIR1, 1);
    EXPECT_EQ(Attr(101, ATTR_VISIBLE), 1);
    EXPECT_EQ(Attr(100, ATTR_VISIBLE), 0);
    // A range commit marks limits outside the rated range, channel 2 as channel 1.
    Enter(P1_CH2_HI, 700);
    EXPECT_EQ(Bg(P1_CH2_HI), COLOR_RED);
    Enter(P1_CH2_HI, 600);
    EXPECT_EQ(Bg(P1_CH2_HI), COLOR_WHITE);
}

// Each offset field checks its own channel on commit, whatever channel the
// last callback selected, and its right click shows the offsets' help.
TEST_F(TypesTest, OffsetFieldsCheckTheirOwnChannel) {
    StartDorvik(Module());
    const struct {
        int field, channel, other;
    } cases[] = {{P1_PV2_OS, 2, 1}, {P1_PV1_OS, 1, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.channel);
        _gvCH = c.other;
        Enter(c.field, 3000);
        EXPECT_EQ(_gvCH, c.channel);
        EXPECT_EQ(Bg(c.field), COLOR_RED);
        _gvCH = c.other;
        Enter(c.field, 0);
        EXPECT_EQ(_gvCH, c.channel);
        EXPECT_EQ(Bg(c.field), COLOR_WHITE);
        UiTest_RightClick(_vgP1, P1_READ);
        UiTest_RightClick(_vgP1, c.field);
        const std::string topic = "Dorvik_E/231_offset_correction.htm";
        const std::string shown = UiTest_LastHelpFile();
        EXPECT_EQ(shown.substr(shown.size() - std::min(shown.size(), topic.size())), topic) << shown;
    }
}
