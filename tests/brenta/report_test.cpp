// The settings report in info/, byte-exact, in English and in Traditional Chinese.
#include "brenta_fixture.h"

using namespace bt;

namespace {
class ReportTest : public BrentaTest {
protected:
    void StartReportModule(int language) {
        WriteFile("language.txt", std::to_string(language));
        SimModule m = Module(11);
        m.serial = 123456;
        m.savedAddress = 7;
        m.savedBaudCode = 2;
        StartSim(m);
        const int regs[][2] = {{0, 0}, {1, 0},  {2, 0},  {3, 800}, {4, 0},  {5, 200},
                               {6, 15}, {7, -20}, {8, 0}, {9, 1},   {14, 1}, {15, 0},
                               {16, 1}, {17, 1}, {18, 1}, {23, 3}};
        for (auto& r : regs) sim->setHolding(static_cast<uint16_t>(r[0]), static_cast<uint16_t>(r[1]));
        WriteCom("COM9\n2");
        WriteHwFor(m);
        ASSERT_EQ(Startup(), -1);
        ASSERT_EQ(_vgID, 7);
        ASSERT_NO_FATAL_FAILURE(StartupReadDone());
    }
    static std::string Body(const std::string& heads0, const std::string& heads1,
                            const std::string& heads2, const std::string& heads3,
                            const std::string& heads4, const std::string& heads5,
                            const std::string& typeName) {
        return "--- " + heads0 + "\n"
               "HW Model                       : Mardo-Brenta\n"
               "FW Version                     : V11\n"
               "Serial No.                     : 123456\n"
               "\n--- " + heads1 + "\n"
               "Type                           : " + typeName + "\n"
               "Unit                           : deg.C\n"
               "Lower Limit                    : 0\n"
               "Upper Limit                    : 800\n"
               "\n--- " + heads2 + "\n"
               "PV1 Offset                     : 1.5\n"
               "PV2 Offset                     : -2.0\n"
               "Filter                         : 3\n"
               "\n--- " + heads3 + "\n"
               "Fault Signal on Sensor Break   : Up Scale\n"
               "Output Direction               : Normal\n"
               "\n--- " + heads4 + "\n"
               "Output-1 Mode                  : Function\n"
               "Square Root                    : ON\n"
               "A                              : 1\n"
               "B                              : 0\n"
               "C                              : 1\n"
               "Lower Limit                    : 0.0\n"
               "Upper Limit                    : 20.0\n"
               "\n--- " + heads5 + "\n"
               "ID                             : 7\n"
               "Baud Rate                      : 19200\n";
    }
};
}  // namespace

TEST_F(ReportTest, EnglishReportIsExact) {
    StartReportModule(1);
    EXPECT_EQ(ReadFile("info/this.txt"), "123456");
    EXPECT_EQ(ReadFile("info/123456.txt"),
              Body("Device Information", "Input", "Measured Value", "Output", "Output Function",
                   "Address and Baud Rate", "Thermocouple J"));
}

TEST_F(ReportTest, TraditionalChineseReportIsExact) {
    StartReportModule(2);
    EXPECT_EQ(ReadFile("info/123456.txt"),
              Body("\xB8\xCB\xB8\x6D\xB8\xEA\xB0\x54", "\xBF\xE9\xA4\x4A", "\xB6\x71\xB4\xFA\xAD\xC8",
                   "\xBF\xE9\xA5\x58", "\xBF\xE9\xA5\x58\xA8\xE7\xBC\xC6",
                   "\xA6\xEC\xA7\x7D\xBB\x50\xC0\x6A\xB2\x76", "\xBC\xF6\xB9\x71\xBD\xA2 J"));
}

TEST_F(ReportTest, UnitTextsAndTwoModules) {
    StartReportModule(1);
    // Voltage (V) with unit index 1 reports com-.
    SetInt(P1_TYPE, 11);
    SetInt(P1_UNIT, 1);
    _fn_Affected_by_Type_only();
    SetCtrlVal(_vgP1, P1_SERIAL, "654321");
    ASSERT_EQ(_fn_Brenta_info__gen(), 0);
    std::string r = ReadFile("info/654321.txt");
    EXPECT_NE(r.find("Unit                           : com-\n"), std::string::npos);
    EXPECT_NE(r.find("Type                           : Voltage(V)\n"), std::string::npos);
    EXPECT_EQ(ReadFile("info/this.txt"), "654321");
    EXPECT_TRUE(WaitForFile("info/123456.txt", 10));
}

TEST_F(ReportTest, WorkingFolderNeverMoves) {
    StartReportModule(1);
    // A file where the folder should be: the report is skipped, the folder stays.
    std::filesystem::remove_all("info");
    WriteFile("info", "not a folder");
    char before[4096], after[4096];
    ASSERT_NE(getcwd(before, sizeof before), nullptr);
    EXPECT_EQ(_fn_Brenta_info__gen(), 0);
    ASSERT_NE(getcwd(after, sizeof after), nullptr);
    EXPECT_STREQ(before, after);
    // A serial text that is not a number never names a path.
    std::filesystem::remove("info");
    SetCtrlVal(_vgP1, P1_SERIAL, "../evil");
    EXPECT_EQ(_fn_Brenta_info__gen(), 0);
    EXPECT_FALSE(std::filesystem::exists("evil.txt"));
    EXPECT_FALSE(std::filesystem::exists("info/this.txt"));
}
