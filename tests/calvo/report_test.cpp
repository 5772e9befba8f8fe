// The settings report in each of the three languages, as the characters the
// reader sees; the language menu.
#include "calvo_fixture.h"
#include "charset.h"

using namespace cv;

namespace {
// Channel 1 and 2 differ in every line of their sections, and so do A and B
// and the two offsets.
SimModule ReportModule() {
    SimModule m = CalvoTest::Module();
    m.serial = 987654;
    m.holding[0] = 15;   // channel 1 0~22mA, 4.00 .. 20.00
    m.holding[2] = 400;
    m.holding[3] = 2000;
    m.holding[23] = 14;  // channel 2 0~44mA, 2.50 .. 12.75
    m.holding[25] = 250;
    m.holding[26] = 1275;
    m.holding[6] = 50;   // PV1 offset 0.50
    m.holding[7] = static_cast<uint16_t>(-25);  // PV2 offset -0.25
    m.holding[8] = 1;    // directions
    m.holding[27] = 0;
    m.holding[9] = 2;    // fault signals
    m.holding[28] = 1;
    m.holding[14] = 3;   // A, B, C
    m.holding[15] = static_cast<uint16_t>(-2);
    m.holding[16] = 5;
    m.holding[17] = 1;   // mode: the function
    m.holding[18] = 1;   // square root on
    m.holding[4] = 15;   // output-1 range 1.5 .. 10.0
    m.holding[5] = 100;
    m.holding[29] = 3;
    return m;
}

std::string Key(const char* k) {
    char b[64];
    std::snprintf(b, sizeof b, "%-30s", k);
    return b;
}

// The whole report, its four language heads given.
std::string Report(const std::string& info, const std::string& function, const std::string& osf,
                   const std::string& idBaud) {
    std::string r = "--- " + info + "\n";
    r += Key("HW Model") + " : Mardo-Calvo\n";
    r += Key("FW Version") + " : V03\n";
    r += Key("Serial No.") + " : 987654\n";
    r += "\n--- Channel 1\n";
    r += Key("Type") + " : 0~22mA\n";
    r += Key("Lower Limit") + " : 4.00\n";
    r += Key("Upper Limit") + " : 20.00\n";
    r += Key("Fault Signal on Sensor Break") + " : Cut\n";
    r += Key("Output Direction") + " : 20mA~0/4mA\n";
    r += "\n--- Channel 2\n";
    r += Key("Type") + " : 0~44mA\n";
    r += Key("Lower Limit") + " : 2.50\n";
    r += Key("Upper Limit") + " : 12.75\n";
    r += Key("Fault Signal on Sensor Break") + " : Up Scale\n";
    r += Key("Output Direction") + " : 0/4mA~20mA\n";
    r += "\n--- " + function + "\n";
    r += Key("Output-1 Mode") + " : Function\n";
    r += Key("Square Root") + " : ON\n";
    r += Key("A") + " : 3\n";
    r += Key("B") + " : -2\n";
    r += Key("C") + " : 5\n";
    r += Key("Lower Limit") + " : 1.5\n";
    r += Key("Upper Limit") + " : 10.0\n";
    r += "\n--- " + osf + "\n";
    r += Key("PV1 Offset") + " : 0.50\n";
    r += Key("PV2 Offset") + " : -0.25\n";
    r += Key("Filter") + " : 3\n";
    r += "\n--- " + idBaud + "\n";
    r += Key("ID") + " : 1\n";
    r += Key("Baud Rate") + " : 19200\n";
    return r;
}

// What each language shows, in UTF-8: the panel's character set, the
// report's four heads, and the labels that each channel's fields carry.
struct CalvoLanguageCase {
    const char* name;
    int language, charset;
    const char *info, *function, *osf, *idBaud;
    const char *typeLabel, *os1Label, *os2Label, *faultLabel, *dirLabel;
    // Status texts: the first and last states of their table, and the two
    // successes.
    const char *configuration, *readSuccess, *writeSuccess, *transmission;
    // The first and the last text the program loads: the name of the first
    // menu and the head of the input calibration on the calibration page.
    const char *firstMenu, *inputCalibration;
};
const CalvoLanguageCase kCalvoLanguages[] = {
    {"English", 1, -1, "Device Information", "Output-1 Function", "Measurement", "Modbus ID and Baud Rate",
     "Input Type", "PV1 Offset", "PV2 Offset", "Fault Signal on Sensor Break", "Output Direction",
     "Configuration", "Read Success", "Write Success", "Transmission (Write)", "__File", "Input Calibration"},
    {"TraditionalChinese", 2, 136, "裝置資訊", "輸出1 函數", "量測", "Modbus 站號與鮑率", "輸入類型",
     "PV1 偏移量", "PV2 偏移量", "感測器斷線時輸出", "輸出方向", "組態", "讀取成功", "寫入成功", "傳輸中(寫入)",
     "檔案(__F)", "輸入校正"},
    {"SimplifiedChinese", 3, 134, "装置信息", "输出1 函数", "测量", "Modbus 站号与鲍率", "输入类型",
     "PV1 偏移量", "PV2 偏移量", "传感器断线时输出", "输出方向", "组态", "读取成功", "写入成功", "传输中(写入)",
     "文件(__F)", "输入校正"},
};

class CalvoLanguage : public CalvoTest, public ::testing::WithParamInterface<CalvoLanguageCase> {
protected:
    // A control's label as the characters the panel draws.
    std::string Label(int control, int charset) {
        char b[512] = "";
        GetCtrlAttribute(_vgP1, control, ATTR_LABEL_TEXT, b);
        return CharsetToUtf8(charset, b);
    }
};
}  // namespace

TEST_P(CalvoLanguage, ReportAndChannelLabels) {
    const CalvoLanguageCase& c = GetParam();
    WriteFile("language.txt", std::to_string(c.language));
    StartCalvo(ReportModule());
    EXPECT_EQ(_vgLGG, c.language);
    int charset = 0;
    GetPanelAttribute(_vhgG32, ATTR_CHARSET, &charset);
    EXPECT_EQ(charset, c.charset);
    EXPECT_EQ(ReadFile("info/this.txt"), "987654");
    const std::string report = ReadFile("info/987654.txt");
    EXPECT_EQ(CharsetToUtf8(c.charset, report), Report(c.info, c.function, c.osf, c.idBaud));
    // The bytes are those of the language's own set.
    EXPECT_EQ(report, Utf8ToCharset(c.charset, Report(c.info, c.function, c.osf, c.idBaud)));
    // Each channel's fields carry their labels, the two offsets each its own.
    for (int ring : {P1_TYPE1, P1_TYPE2}) EXPECT_EQ(Label(ring, c.charset), c.typeLabel) << ring;
    EXPECT_EQ(Label(P1_PV1_OS, c.charset), c.os1Label);
    EXPECT_EQ(Label(P1_PV2_OS, c.charset), c.os2Label);
    for (int ring : {P1_ERR1, P1_ERR2}) EXPECT_EQ(Label(ring, c.charset), c.faultLabel) << ring;
    for (int sw : {P1_DIR1, P1_DIR2}) EXPECT_EQ(Label(sw, c.charset), c.dirLabel) << sw;
    char menu[256] = "";
    GetMenuBarAttribute(_vhgMenu, 2, ATTR_MENU_NAME, menu);
    EXPECT_EQ(CharsetToUtf8(c.charset, menu), c.firstMenu);
    EXPECT_EQ(CharsetToUtf8(c.charset, Text(P2_ICAL_HEAD, _vgP2)), c.inputCalibration);
    // The range captions are the same in every language.
    EXPECT_EQ(CharsetToUtf8(c.charset, Text(P1_CAPTION1)), "0~22mA");
    EXPECT_EQ(CharsetToUtf8(c.charset, Text(P1_CAPTION2)), "0~44mA");
    // The status line in the language: after the read, while output 2 is
    // driven at 20 mA, back at normal, after a write.
    EXPECT_EQ(CharsetToUtf8(c.charset, Status()), c.readSuccess);
    EXPECT_EQ(TextColour(P1_STATUS), 0x008000);
    Click(_vgP1, P1_OC2_20, 1);
    EXPECT_EQ(CharsetToUtf8(c.charset, Status()), c.transmission);
    EXPECT_EQ(TextColour(P1_STATUS), COLOR_BLUE);
    Click(_vgP1, P1_OC2_NORMAL, 1);
    EXPECT_EQ(CharsetToUtf8(c.charset, Status()), c.configuration);
    EXPECT_EQ(TextColour(P1_STATUS), COLOR_BLACK);
    ASSERT_EQ(PressWrite(), 0);
    EXPECT_EQ(CharsetToUtf8(c.charset, Status()), c.writeSuccess);
    EXPECT_EQ(TextColour(P1_STATUS), 0x008000);
}

INSTANTIATE_TEST_SUITE_P(Languages, CalvoLanguage, ::testing::ValuesIn(kCalvoLanguages),
                         [](const ::testing::TestParamInfo<CalvoLanguageCase>& i) { return std::string(i.param.name); });

// A failed read writes no report: this.txt keeps naming the last module.
TEST_F(CalvoTest, FailedReadWritesNoReport) {
    StartCalvo(ReportModule());
    std::remove("info/987654.txt");
    sim->injectFault({SimFaultKind::Delay, 1, 0});
    sim->injectFault({SimFaultKind::Silent, 1, 0});
    PressRead();
    EXPECT_EQ(Status(), "Read Fail");
    EXPECT_FALSE(std::filesystem::exists("info/987654.txt"));
    EXPECT_EQ(ReadFile("info/this.txt"), "987654");
}

// The language menu stores the choice and reloads the texts in the panel's
// new character set; the range captions stay as they are.
TEST_F(CalvoTest, LanguageMenuReloadsTheTexts) {
    StartCalvo(ReportModule());
    UiTest_SelectMenu(_vhgMenu, 8);
    EXPECT_EQ(ReadFile("language.txt"), "2");
    EXPECT_EQ(_vgLGG, 2);
    EXPECT_EQ(CharsetToUtf8(136, Text(P1_INFO_HEAD)), "裝置資訊");
    EXPECT_EQ(Text(P1_CAPTION1), "0~22mA");
    int charset = 0;
    GetPanelAttribute(_vhgG32, ATTR_CHARSET, &charset);
    EXPECT_EQ(charset, 136);
    UiTest_RightClick(_vgP1, P1_BAUD);
    EXPECT_NE(UiTest_LastHelpFile().find("Calvo_T"), std::string::npos) << UiTest_LastHelpFile();
    UiTest_SelectMenu(_vhgMenu, 9);
    EXPECT_EQ(ReadFile("language.txt"), "3");
    GetPanelAttribute(_vhgG32, ATTR_CHARSET, &charset);
    EXPECT_EQ(charset, 134);
    EXPECT_EQ(CharsetToUtf8(134, Text(P1_INFO_HEAD)), "装置信息");
    EXPECT_EQ(CharsetToUtf8(134, Text(P1_CAPTION1)), "0~22mA");
    // The report follows the language chosen: written again by a read.
    PressRead();
    EXPECT_EQ(CharsetToUtf8(134, ReadFile("info/987654.txt")), Report("装置信息", "输出1 函数", "测量", "Modbus 站号与鲍率"));
    UiTest_SelectMenu(_vhgMenu, 7);
    EXPECT_EQ(ReadFile("language.txt"), "1");
    EXPECT_EQ(Text(P1_INFO_HEAD), "Device Information");
}
