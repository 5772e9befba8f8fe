// The settings report, byte for byte, in English and Traditional Chinese;
// the language menu.
#include "calvo_fixture.h"

using namespace cv;

namespace {
SimModule ReportModule() {
    SimModule m = CalvoTest::Module();
    m.serial = 987654;
    m.holding[0] = 15;   // channel 1 0~22mA, 4.00 .. 20.00
    m.holding[2] = 400;
    m.holding[3] = 2000;
    m.holding[6] = 50;   // PV1 offset 0.50
    m.holding[7] = static_cast<uint16_t>(-25);  // PV2 offset -0.25
    m.holding[8] = 1;
    m.holding[9] = 2;
    m.holding[14] = 1;   // A, B, C
    m.holding[15] = 1;
    m.holding[16] = 2;
    m.holding[17] = 1;   // mode: the function
    m.holding[18] = 1;   // square root on
    m.holding[4] = 0;
    m.holding[5] = 100;  // output-1 range 0.0 .. 10.0
    m.holding[29] = 3;
    return m;
}

std::string Key(const char* k) {
    char b[64];
    std::snprintf(b, sizeof b, "%-30s", k);
    return b;
}

// The report's lines after its device-information head, as the Part's table
// has them; heads given.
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
    r += Key("Lower Limit") + " : 4.00\n";
    r += Key("Upper Limit") + " : 20.00\n";
    r += Key("Fault Signal on Sensor Break") + " : Down Scale\n";
    r += Key("Output Direction") + " : 0/4mA~20mA\n";
    r += "\n--- " + function + "\n";
    r += Key("Output-1 Mode") + " : Function\n";
    r += Key("Square Root") + " : ON\n";
    r += Key("A") + " : 1\n";
    r += Key("B") + " : 1\n";
    r += Key("C") + " : 2\n";
    r += Key("Lower Limit") + " : 0.0\n";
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
}  // namespace

TEST_F(CalvoTest, ReportInEnglish) {
    StartCalvo(ReportModule());
    EXPECT_EQ(ReadFile("info/this.txt"), "987654");
    EXPECT_EQ(ReadFile("info/987654.txt"),
              Report("Device Information", "Output-1 Function", "Measurement", "Modbus ID and Baud Rate"));
}

TEST_F(CalvoTest, ReportInTraditionalChinese) {
    WriteFile("language.txt", "2");
    StartCalvo(ReportModule());
    EXPECT_EQ(ReadFile("info/987654.txt"),
              Report("\xB8\xCB\xB8\x6D\xB8\xEA\xB0\x54", "\xBF\xE9\xA5\x58\x31\x20\xA8\xE7\xBC\xC6",
                     "\xB6\x71\xB4\xFA", "Modbus \xAF\xB8\xB8\xB9\xBB\x50\xC0\x6A\xB2\x76"));
}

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
    EXPECT_EQ(Text(P1_INFO_HEAD), "\xB8\xCB\xB8\x6D\xB8\xEA\xB0\x54");
    EXPECT_EQ(Text(P1_CAPTION1), "0~22mA");
    int charset = 0;
    GetPanelAttribute(_vhgG32, ATTR_CHARSET, &charset);
    EXPECT_EQ(charset, 136);
    UiTest_RightClick(_vgP1, P1_BAUD);
    EXPECT_NE(UiTest_LastHelpFile().find("Calvo_T"), std::string::npos) << UiTest_LastHelpFile();
    UiTest_SelectMenu(_vhgMenu, 9);
    EXPECT_EQ(ReadFile("language.txt"), "3");
    EXPECT_EQ(Text(P1_INFO_HEAD), "\xD7\xB0\xD6\xC3\xD0\xC5\xCF\xA2");
}
