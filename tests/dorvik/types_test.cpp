// The two channels' type and unit: the forbidden combination, the letter
// keys, the unit pictures and rated ranges, and the model Pellin's type 11
// against a Dorvik module's.
#include <algorithm>
#include <cctype>
#include <ostream>

#include "dorvik_fixture.h"

using namespace dt;

namespace {
const char kForbidden[] = "This combination is forbidden\nCH1 Type = PT-100\nCH2 Type = Thermocouple";
}

class TypesTest : public DorvikTest {
protected:
    // The picture control of the configuration page shows the file.
    bool PictureIs(int control, const std::string& file) {
        const std::string shown = UiTest_PictureFile(_vgP1, control);
        return shown.size() >= file.size() && shown.compare(shown.size() - file.size(), file.size(), file) == 0;
    }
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
    // Channel 2 is in deg.F: -58 .. 2498.
    EXPECT_EQ(Num(P1_CH2_RMIN), -58);
    EXPECT_EQ(Num(P1_CH2_RMAX), 2498);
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
    StartDorvik(Module());  // channel 1 K in deg.C, channel 2 PT-100 in deg.F
    Choose(P1_UNIT2, 0);  // PT-100 in deg.C
    EXPECT_EQ(Num(P1_CH2_RMIN), -200);
    EXPECT_EQ(Num(P1_CH2_RMAX), 600);
    EXPECT_EQ(UiTest_FrontOf(_vgP1, {17, 18, 19, 20}), 17);
    Choose(P1_UNIT2, 1);  // PT-100 in deg.F
    EXPECT_EQ(Num(P1_CH2_RMIN), -328);
    EXPECT_EQ(Num(P1_CH2_RMAX), 1112);
    int front = -1;
    GetCtrlAttribute(_vgP1, 18, ATTR_ZPLANE_POSITION, &front);
    EXPECT_EQ(front, 0);
    EXPECT_EQ(UiTest_FrontOf(_vgP1, {17, 18, 19, 20}), 18);
    // Channel 1 keeps its own unit, picture and range.
    EXPECT_EQ(UiTest_FrontOf(_vgP1, {21, 22, 23, 24}), 21);
    EXPECT_EQ(Num(P1_CH1_RMAX), 1370);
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
            for (int picture : ch == 1 ? std::vector<int>{132, 133, 134} : std::vector<int>{135, 136, 137})
                EXPECT_TRUE(PictureIs(picture, c.mV ? "brenta_unit_mV.png" : "brenta_unit_V.png")) << picture;
        }
        // Channel 2 on current on the Pellin module: 0.000 .. 24.000, scale 1000.
        _gvCH = 2;
        Choose(P1_TYPE2, 12);
        EXPECT_EQ(Num(P1_CH2_RMAX), 24);
        for (int picture : {135, 136, 137}) EXPECT_TRUE(PictureIs(picture, "brenta_unit_mA.png")) << picture;
        for (int picture : {132, 133, 134})
            EXPECT_TRUE(PictureIs(picture, c.mV ? "brenta_unit_mV.png" : "brenta_unit_V.png")) << picture;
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
    // Channel 2 is PT-100 in deg.F (-328 .. 1112); 700 would be too high in
    // deg.C, as channel 1's unit is.
    Enter(P1_CH2_HI, 1113);
    EXPECT_EQ(Bg(P1_CH2_HI), COLOR_RED);
    Enter(P1_CH2_HI, 1112);
    EXPECT_EQ(Bg(P1_CH2_HI), COLOR_WHITE);
    Enter(P1_CH2_HI, 700);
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

// ---- every input type on each channel -------------------------------------------------------------

namespace {
// One input type: its code and short-cut letter, its caption in the three
// languages as the user reads it, its rated range in deg.C and with unit 1,
// the decimals of its range, and whether it is a temperature (deg.C / deg.F
// pictures) or not (com+ / com-); its unit-symbol picture.
struct InputTypeRow {
    int code;
    char letter;
    const char* caption[3];  // English, Traditional Chinese, Simplified Chinese
    double rmin, rmax, fmin, fmax;
    int decimals;
    bool temperature;
    const char* symbol;  // picture of the unit symbol for unit 0 (deg.F for unit 1 when a temperature)
};
void PrintTo(const InputTypeRow& r, std::ostream* os) { *os << r.code; }

const InputTypeRow kInputTypes[] = {
    {0, 'J', {"Thermocouple J", "熱電耦 J", "热电耦 J"}, -50, 1000, -58, 1832, 0, true, "degC"},
    {1, 'K', {"Thermocouple K", "熱電耦 K", "热电耦 K"}, -50, 1370, -58, 2498, 0, true, "degC"},
    {2, 'T', {"Thermocouple T", "熱電耦 T", "热电耦 T"}, -270, 400, -454, 752, 0, true, "degC"},
    {3, 'E', {"Thermocouple E", "熱電耦 E", "热电耦 E"}, -50, 700, -58, 1292, 0, true, "degC"},
    {4, 'B', {"Thermocouple B", "熱電耦 B", "热电耦 B"}, 0, 1750, 32, 3182, 0, true, "degC"},
    {5, 'R', {"Thermocouple R", "熱電耦 R", "热电耦 R"}, -50, 1750, -58, 3182, 0, true, "degC"},
    {6, 'S', {"Thermocouple S", "熱電耦 S", "热电耦 S"}, -50, 1750, -58, 3182, 0, true, "degC"},
    {7, 'N', {"Thermocouple N", "熱電耦 N", "热电耦 N"}, -50, 1300, -58, 2372, 0, true, "degC"},
    {8, 'C', {"Thermocouple C", "熱電耦 C", "热电耦 C"}, -50, 1800, -58, 3272, 0, true, "degC"},
    {9, 'M', {"mV", "mV", "mV"}, -60, 60, -60, 60, 2, false, "unit_mV"},
    {10, 'P', {"PT-100", "PT-100", "PT-100"}, -200, 600, -328, 1112, 0, true, "degC"},
    {11, 'V', {"Voltage", "電壓", "电压"}, -10, 10, -10, 10, 3, false, "unit_V"},
    {12, 'I', {"Current", "電流", "电流"}, 0, 24, 0, 24, 3, false, "unit_mA"},
};

// The controls of a channel that follow its type and unit.
struct TypeControls {
    int ring, unit, caption, rmin, rmax, hi;
    int details[13];
    int unitPictures[4];  // deg.C, deg.F, com+, com-
    int symbols[3];
};
const TypeControls kTypeControls[2] = {
    {56, 61, 113, P1_CH1_RMIN, P1_CH1_RMAX, P1_CH1_HI,
     {44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 118}, {21, 22, 23, 24}, {132, 133, 134}},
    {30, 60, 114, P1_CH2_RMIN, P1_CH2_RMAX, P1_CH2_HI,
     {43, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42}, {17, 18, 19, 20}, {135, 136, 137}},
};

class InputTypeTest : public DorvikTest, public ::testing::WithParamInterface<InputTypeRow> {
protected:
    // Checks what channel `ch` shows for type row r at unit u.
    void ExpectChannel(int ch, const InputTypeRow& r, int u) {
        SCOPED_TRACE("channel " + std::to_string(ch) + " on type " + std::to_string(r.code) + ", unit " +
                     std::to_string(u));
        const TypeControls& c = kTypeControls[ch - 1];
        EXPECT_EQ(Int(c.ring), r.code);
        for (int t = 0; t < 13; t++) EXPECT_EQ(Attr(c.details[t], ATTR_VISIBLE), t == r.code ? 1 : 0) << t;
        EXPECT_DOUBLE_EQ(Num(c.rmin), u ? r.fmin : r.rmin);
        EXPECT_DOUBLE_EQ(Num(c.rmax), u ? r.fmax : r.rmax);
        EXPECT_EQ(Precision(c.hi), r.decimals);
        const std::vector<int> pictures(std::begin(c.unitPictures), std::end(c.unitPictures));
        EXPECT_EQ(UiTest_FrontOf(_vgP1, pictures), c.unitPictures[(r.temperature ? 0 : 2) + u]);
        const std::string symbol = std::string("brenta_") + (r.temperature && u ? "degF" : r.symbol) + ".png";
        for (int p : c.symbols) {
            const std::string file = UiTest_PictureFile(_vgP1, p);
            EXPECT_EQ(file.substr(file.size() - std::min(file.size(), symbol.size())), symbol) << p << ": " << file;
        }
    }
};
}  // namespace

// Channel 1 on the row's type and channel 2 on another (seven rows on), both
// at unit 0 and then 1; the captions of both in the three languages.
TEST_P(InputTypeTest, EachChannelShowsItsOwnType) {
    const InputTypeRow& r1 = GetParam();
    const InputTypeRow& r2 = kInputTypes[(r1.code + 7) % 13];
    StartDorvik(Module());
    EXPECT_EQ(_fn_Type_Short_Cut_Key_x(1, r1.letter), r1.code);
    EXPECT_EQ(_fn_Type_Short_Cut_Key_x(2, std::tolower(static_cast<unsigned char>(r2.letter))), r2.code);
    _gvCH = 2;
    Choose(P1_TYPE1, r1.code);
    EXPECT_EQ(_gvCH, 1);
    Choose(P1_TYPE2, r2.code);
    EXPECT_EQ(_vgType1, r1.code);
    EXPECT_EQ(_vgType2, r2.code);
    for (int u : {0, 1}) {
        // The two units differ between the channels as well.
        Choose(P1_UNIT1, u);
        Choose(P1_UNIT2, 1 - u);
        ExpectChannel(1, r1, u);
        ExpectChannel(2, r2, 1 - u);
    }
    for (int language : {1, 2, 3}) {
        UiTest_SelectMenu(_vhgMenu, 6 + language);
        EXPECT_EQ(Seen(P1_CAPTION1), r1.caption[language - 1]) << "language " << language;
        EXPECT_EQ(Seen(P1_CAPTION2), r2.caption[language - 1]) << "language " << language;
    }
}

INSTANTIATE_TEST_SUITE_P(Types, InputTypeTest, ::testing::ValuesIn(kInputTypes),
                         [](const ::testing::TestParamInfo<InputTypeRow>& i) {
                             return "Type" + std::to_string(i.param.code) + "_" + i.param.letter;
                         });
