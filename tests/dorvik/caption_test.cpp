// The type caption of each channel follows the language that language.txt
// holds at the moment the caption is set (a type chosen on the ring, a read
// from the device): English, Big5 or GB2312 for 1, 2, 3; English when the
// file is missing; a number that is no language, or no number at all,
// leaves the caption as it was.
#include <ostream>

#include "dorvik_fixture.h"

using namespace dt;

namespace {

class CaptionLanguageTest : public DorvikTest {};

// The captions of the thermocouples (the word and the letter), and of the
// voltage and current types, in English, Big5 and GB2312.
const char* const kThermocouple[3] = {"Thermocouple", "\xBC\xF6\xB9\x71\xBD\xA2" /* Big5 */,
                                      "\xC8\xC8\xB5\xE7\xF1\xEE" /* GB2312 */};
const char* const kVoltage[3] = {"Voltage", "\xB9\x71\xC0\xA3" /* Big5 */, "\xB5\xE7\xD1\xB9" /* GB2312 */};
const char* const kCurrent[3] = {"Current", "\xB9\x71\xAC\x79" /* Big5 */, "\xB5\xE7\xC1\xF7" /* GB2312 */};

}  // namespace

TEST_F(CaptionLanguageTest, CaptionTakesTheLanguageOfTheFileOrStays) {
    struct Case {
        const char* name;
        const char* file;  // language.txt; nullptr: no such file
        int panel;         // the language the menu chose before the file was changed
        int language;      // the caption's language; 0: the caption stays
    };
    const Case cases[] = {
        {"English", "1", 2, 1},          {"Big5", "2", 2, 2},          {"GB2312", "3", 3, 3},
        {"missing file", nullptr, 2, 1}, {"zero", "0", 2, 0},          {"four", "4", 3, 0},
        {"minus one", "-1", 2, 0},       {"garbage", "abc\n", 2, 1},  {"empty", "", 3, 1},
        {"too large", "99999999999999999999\n", 2, 0},
    };
    StartDorvik(Module());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The panel in the case's first language, as the language menu sets
        // it, and both channels on thermocouple K, captioned in it.
        const int panelLanguage = c.panel;
        UiTest_SelectMenu(_vhgMenu, 6 + panelLanguage);  // English, Big5, GB2312
        ASSERT_EQ(ReadFile("language.txt"), std::to_string(panelLanguage));
        Choose(P1_TYPE1, 1);
        Choose(P1_TYPE2, 1);
        const std::string k = std::string(kThermocouple[panelLanguage - 1]) + " K";
        ASSERT_EQ(Text(P1_CAPTION1), k);
        ASSERT_EQ(Text(P1_CAPTION2), k);

        if (c.file) {
            WriteFile("language.txt", c.file);
        } else {
            std::remove("language.txt");
        }
        // A type chosen on channel 1's ring.
        Choose(P1_TYPE1, 11);
        EXPECT_EQ(_vgType1, 11);
        EXPECT_EQ(Text(P1_CAPTION1), c.language ? kVoltage[c.language - 1] : k);
        // A read that brings channel 2 a new type.
        sim->setHolding(23, 12);
        PressRead();
        ASSERT_EQ(_vgType2, 12) << "no read";
        EXPECT_EQ(Text(P1_CAPTION2), c.language ? kCurrent[c.language - 1] : k);
        sim->setHolding(23, 1);
    }
}

// ---- texts of each channel in each language ------------------------------------------------------------

namespace {
// The texts the language database gives both channels' fields, as the user
// reads them; the offset labels name their own channel.
struct ChannelTexts {
    const char* name;
    int language;
    const char* type;
    const char* unit;
    const char* lower;
    const char* upper;
    const char* rated;
    const char* user;
    const char* offset1;
    const char* offset2;
    const char* fault;
    const char* direction;
    const char* outputCalibration;
};
void PrintTo(const ChannelTexts& t, std::ostream* os) { *os << t.name; }

const ChannelTexts kChannelTexts[] = {
    {"English", 1, "Input Type", "Unit", "Lower Limit", "Upper Limit", "Rated Range", "User Range", "PV1 Offset",
     "PV2 Offset", "Fault Signal on Sensor Break", "Output Direction", "Output Calibration"},
    {"TraditionalChinese", 2, "輸入類型", "單位", "下限", "上限", "額定範圍", "使用範圍", "PV1 偏移量", "PV2 偏移量",
     "感測器斷線時輸出", "輸出方向", "輸出校正"},
    {"SimplifiedChinese", 3, "输入类型", "单位", "下限", "上限", "额定范围", "使用范围", "PV1 偏移量", "PV2 偏移量",
     "传感器断线时输出", "输出方向", "输出校正"},
};

class ChannelTextsTest : public DorvikTest, public ::testing::WithParamInterface<ChannelTexts> {
protected:
    std::string SeenLabel(int control) {
        char label[512] = "";
        GetCtrlAttribute(_vgP1, control, ATTR_LABEL_TEXT, label);
        int charset = CHARSET_DEFAULT;
        GetPanelAttribute(_vhgG31, ATTR_CHARSET, &charset);
        return CharsetToUtf8(charset, label);
    }
};
}  // namespace

TEST_P(ChannelTextsTest, BothChannelsInTheLanguage) {
    const ChannelTexts& t = GetParam();
    StartDorvik(Module());
    UiTest_SelectMenu(_vhgMenu, 6 + t.language);
    ASSERT_EQ(_vgLGG, t.language);
    for (int ch : {1, 2}) {
        SCOPED_TRACE("channel " + std::to_string(ch));
        EXPECT_EQ(SeenLabel(ch == 1 ? P1_TYPE1 : P1_TYPE2), t.type);
        EXPECT_EQ(SeenLabel(ch == 1 ? P1_UNIT1 : P1_UNIT2), t.unit);
        EXPECT_EQ(SeenLabel(ch == 1 ? P1_CH1_LO : P1_CH2_LO), t.lower);
        EXPECT_EQ(SeenLabel(ch == 1 ? P1_CH1_HI : P1_CH2_HI), t.upper);
        EXPECT_EQ(Seen(ch == 1 ? P1_CH1_TEXT1 : P1_CH2_TEXT1), t.rated);
        EXPECT_EQ(Seen(ch == 1 ? P1_CH1_TEXT2 : P1_CH2_TEXT2), t.user);
        EXPECT_EQ(SeenLabel(ch == 1 ? P1_PV1_OS : P1_PV2_OS), ch == 1 ? t.offset1 : t.offset2);
        EXPECT_EQ(SeenLabel(ch == 1 ? P1_FAULT1 : P1_FAULT2), t.fault);
        EXPECT_EQ(SeenLabel(ch == 1 ? P1_DIR1 : P1_DIR2), t.direction);
        EXPECT_EQ(Seen(ch == 1 ? P1_HEAD_OC1 : P1_HEAD_OC2), t.outputCalibration);
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, ChannelTextsTest, ::testing::ValuesIn(kChannelTexts),
                         [](const ::testing::TestParamInfo<ChannelTexts>& i) { return std::string(i.param.name); });
