// The settings report in info/, exact in each language as the technician
// reads it, with the unit and type of every input type.
#include "../support/seen.h"
#include "brenta_fixture.h"
#include "charset.h"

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
                               {6, 15}, {7, -20}, {8, 0}, {9, 1},   {14, 3}, {15, -2},
                               {16, 5}, {17, 1}, {18, 1}, {23, 3}};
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
               "A                              : 3\n"
               "B                              : -2\n"
               "C                              : 5\n"
               "Lower Limit                    : 0.0\n"
               "Upper Limit                    : 20.0\n"
               "\n--- " + heads5 + "\n"
               "ID                             : 7\n"
               "Baud Rate                      : 19200\n";
    }
};
}  // namespace

// The report in each language as one table: the section heads follow the
// page, the type name follows the language, the keys stay English. Chinese
// is compared as the characters it stands for in its character set, and as
// its bytes.
struct ReportLanguage {
    const char* name;
    int language, charset;
    const char* heads[6];  // UTF-8
    const char* typeName;  // UTF-8
};

class ReportLanguageTest : public ReportTest, public ::testing::WithParamInterface<ReportLanguage> {};

TEST_P(ReportLanguageTest, ReportIsExact) {
    const ReportLanguage& c = GetParam();
    StartReportModule(c.language);
    EXPECT_EQ(ReadFile("info/this.txt"), "123456");
    const std::string want =
        Body(c.heads[0], c.heads[1], c.heads[2], c.heads[3], c.heads[4], c.heads[5], c.typeName);
    const std::string bytes = ReadFile("info/123456.txt");
    EXPECT_EQ(CharsetToUtf8(c.charset, bytes), want);
    EXPECT_EQ(bytes, Utf8ToCharset(c.charset, want));
}

INSTANTIATE_TEST_SUITE_P(
    Brenta, ReportLanguageTest,
    ::testing::Values(
        ReportLanguage{"English", 1, 0,
                       {"Device Information", "Input", "Measured Value", "Output", "Output Function",
                        "Address and Baud Rate"},
                       "Thermocouple J"},
        ReportLanguage{"TraditionalChinese", 2, 136,
                       {"裝置資訊", "輸入", "量測值", "輸出", "輸出函數", "位址與鮑率"},
                       "熱電耦 J"},
        ReportLanguage{"SimplifiedChinese", 3, 134,
                       {"装置信息", "输入", "测量值", "输出", "输出函数", "地址与波特率"},
                       "热电耦 J"}),
    [](const ::testing::TestParamInfo<ReportLanguage>& i) { return std::string(i.param.name); });

// The Type and Unit lines for every input type, both units, in each
// language: "deg.C"/"deg.F" for the temperature types 0..8 and 10,
// "com+"/"com-" for 9, 11 and 12.
TEST_F(ReportTest, TypeAndUnitOfEveryType) {
    StartReportModule(1);
    const int languageItem[3] = {7, 8, 9};
    for (int lang = 1; lang <= 3; lang++) {
        UiTest_SelectMenu(_vhgMenu20, languageItem[lang - 1]);
        ASSERT_EQ(_vgLGG, lang);
        for (int type = 0; type <= 12; type++)
            for (int unit = 0; unit <= 1; unit++) {
                SCOPED_TRACE("language " + std::to_string(lang) + " type " + std::to_string(type) + " unit " +
                             std::to_string(unit));
                SetInt(P1_TYPE, type);
                SetInt(P1_UNIT, unit);
                _fn_Affected_by_Type_only();
                ASSERT_EQ(_fn_Brenta_info__gen(), 0);
                const std::string r = CharsetToUtf8(testsupport::LanguageCharset(lang), ReadFile("info/123456.txt"));
                const bool temperature = type <= 8 || type == 10;
                const char* unitText = temperature ? (unit == 0 ? "deg.C" : "deg.F") : (unit == 0 ? "com+" : "com-");
                EXPECT_NE(r.find(std::string("Type                           : ") +
                                 testsupport::kInputTypeNames[type][lang - 1] + "\n"),
                          std::string::npos)
                    << r;
                EXPECT_NE(r.find(std::string("Unit                           : ") + unitText + "\n"),
                          std::string::npos)
                    << r;
            }
    }
}

// The items of the lists the module's registers pick, at both ends of each
// list, as the report names them.
TEST_F(ReportTest, ListItemsAtBothEndsAreReported) {
    StartReportModule(1);
    struct Case {
        int baud, filter, fault, mode, direction, root;
        const char* lines;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0, 0,
         "Filter                         : 0\n"
         "\n--- Output\n"
         "Fault Signal on Sensor Break   : Down Scale\n"
         "Output Direction               : Normal\n"
         "\n--- Output Function\n"
         "Output-1 Mode                  : PV1\n"
         "Square Root                    : OFF\n"},
        {3, 9, 2, 3, 1, 1,
         "Filter                         : 9\n"
         "\n--- Output\n"
         "Fault Signal on Sensor Break   : Cut\n"
         "Output Direction               : Reverse\n"
         "\n--- Output Function\n"
         "Output-1 Mode                  : Average\n"
         "Square Root                    : ON\n"},
    };
    const char* const bauds[4] = {"4800", "9600", "19200", "38400"};
    for (const Case& c : cases) {
        SCOPED_TRACE("baud " + std::to_string(c.baud));
        for (auto [reg, value] : {std::pair{23, c.filter}, {9, c.fault}, {17, c.mode}, {8, c.direction},
                                  {18, c.root}})
            sim->setHolding(static_cast<uint16_t>(reg), static_cast<uint16_t>(value));
        PressRead();
        ASSERT_EQ(Status(), "Read Success");
        // The module's speed register is the speed it answers at: the ring
        // is set on the panel (the start at each speed reads it, startup_test).
        SetInt(P1_BAUD, c.baud);
        ASSERT_EQ(_fn_Brenta_info__gen(), 0);
        const std::string r = ReadFile("info/123456.txt");
        EXPECT_NE(r.find(c.lines), std::string::npos) << r;
        EXPECT_NE(r.find(std::string("Baud Rate                      : ") + bauds[c.baud] + "\n"), std::string::npos)
            << r;
    }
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
    EXPECT_TRUE(std::filesystem::exists("info/123456.txt")) << "the first module's report stays";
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
