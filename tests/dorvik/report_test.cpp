// The settings report info/<serial>.txt and info/this.txt.
#include <ostream>

#include "dorvik_fixture.h"

using namespace dt;

namespace {
class ReportTest : public DorvikTest {};

std::string Line(const char* key, const std::string& value) {
    char text[128];
    std::snprintf(text, sizeof text, "%-30s : %s\n", key, value.c_str());
    return text;
}
}  // namespace

// The fixture's module: channel 1 thermocouple K 0..1000 in deg.C, channel 2
// PT-100 -100..400 in deg.F, each with its own offset, fault signal and
// direction; filter 1, ID 1 at 19200 bit/s.
TEST_F(ReportTest, ReportOfBothChannels) {
    StartDorvik(Module(0x31, 3));
    std::string expect = "--- Device Information\n" + Line("HW Model", "Mardo-Dorvik") +
                         Line("FW Version", "V03") + Line("Serial No.", "123456") +
                         "\n--- Channel 1\n" + Line("Type", "Thermocouple K") + Line("Unit", "deg.C") +
                         Line("Lower Limit", "0") + Line("Upper Limit", "1000") +
                         Line("Fault Signal on Sensor Break", "Cut") +
                         Line("Output Direction", "Normal") + "\n--- Channel 2\n" +
                         Line("Type", "PT-100") + Line("Unit", "deg.F") + Line("Lower Limit", "-100") +
                         Line("Upper Limit", "400") + Line("Fault Signal on Sensor Break", "Up Scale") +
                         Line("Output Direction", "Reverse") + "\n--- Measurement\n" +
                         Line("PV1 Offset", "2.5") + Line("PV2 Offset", "-1.5") + Line("Filter", "1") +
                         "\n--- Modbus ID and Baud Rate\n" + Line("ID", "1") + Line("Baud Rate", "19200");
    EXPECT_EQ(ReadFile("info/123456.txt"), expect);
    EXPECT_EQ(ReadFile("info/this.txt"), "123456");
    // Rewritten, not appended.
    PressRead();
    EXPECT_EQ(ReadFile("info/123456.txt"), expect);
}

// The same registers on a Dorvik and a Pellin module: the model, and channel
// 1 on type 11 (Pellin: the 0~300 mV range, 2 decimals; Dorvik: volts, 3
// decimals); channel 2 on PT-100 in deg.F.
namespace {
struct ModelReport {
    const char* name;
    int model;
    const char* modelText;
    const char* lower;
    const char* upper;
};
void PrintTo(const ModelReport& m, std::ostream* os) { *os << m.name; }
const ModelReport kModelReports[] = {
    {"Pellin", 0x3F, "Pellin-C-T-S-M-C", "0.00", "25.00"},
    {"Dorvik", 0x31, "Mardo-Dorvik", "0.000", "2.500"},
};
class ModelReportTest : public DorvikTest, public ::testing::WithParamInterface<ModelReport> {};
}  // namespace

TEST_P(ModelReportTest, UnitsAndTheModel) {
    const ModelReport& c = GetParam();
    SimModule m = Module(c.model, 3);
    StartSim(m);
    Hr(0, 11);     // channel 1 on type 11, unit 0
    Hr(1, 0);
    Hr(2, 0);
    Hr(3, 2500);
    Hr(23, 10);    // channel 2 PT-100 in deg.F
    Hr(24, 1);
    Hr(25, 0);
    Hr(26, 1000);
    WriteCom("COM9\n2");
    WriteHwFor(m);
    ASSERT_EQ(Startup(), -1);
    ASSERT_NO_FATAL_FAILURE(StartupReadDone());
    std::string r = ReadFile("info/123456.txt");
    EXPECT_NE(r.find(Line("HW Model", c.modelText)), std::string::npos) << r;
    EXPECT_NE(r.find("--- Channel 1\n" + Line("Type", "Voltage") + Line("Unit", "com+") +
                     Line("Lower Limit", c.lower) + Line("Upper Limit", c.upper)),
              std::string::npos)
        << r;
    EXPECT_NE(r.find("--- Channel 2\n" + Line("Type", "PT-100") + Line("Unit", "deg.F") +
                     Line("Lower Limit", "0") + Line("Upper Limit", "1000")),
              std::string::npos)
        << r;
}

INSTANTIATE_TEST_SUITE_P(Models, ModelReportTest, ::testing::ValuesIn(kModelReports),
                         [](const ::testing::TestParamInfo<ModelReport>& i) { return std::string(i.param.name); });

// No info folder: the first read creates it.
TEST_F(ReportTest, FolderCreated) {
    StartDorvik(Module());
    struct stat st {};
    EXPECT_EQ(stat("info", &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
}

// ---- the report in each language ---------------------------------------------------------------

namespace {
// The texts of the report that the language chooses, as the characters the
// reader sees: the heads of the device, measurement and ID blocks, and the
// type captions of the first type (thermocouple J, channel 2) and the last
// (current, channel 1).
struct ReportLanguage {
    const char* name;
    int language;  // 1 English, 2 Traditional Chinese (Big5), 3 Simplified Chinese (GB2312)
    const char* device;
    const char* measurement;
    const char* idBaud;
    const char* current;
    const char* thermocoupleJ;
};
void PrintTo(const ReportLanguage& r, std::ostream* os) { *os << r.name; }

const ReportLanguage kReportLanguages[] = {
    {"English", 1, "Device Information", "Measurement", "Modbus ID and Baud Rate", "Current", "Thermocouple J"},
    {"TraditionalChinese", 2, "裝置資訊", "量測", "Modbus 站號與鮑率", "電流", "熱電耦 J"},
    {"SimplifiedChinese", 3, "装置信息", "测量", "Modbus 站号与鲍率", "电流", "热电耦 J"},
};

class ReportLanguageTest : public DorvikTest, public ::testing::WithParamInterface<ReportLanguage> {};
}  // namespace

// The report written after a read in the language chosen in the menu: the
// whole file, read in that language's character set.
TEST_P(ReportLanguageTest, WholeReportInTheLanguage) {
    const ReportLanguage& l = GetParam();
    StartDorvik(Module(0x31, 3));
    UiTest_SelectMenu(_vhgMenu, 6 + l.language);
    ASSERT_EQ(ReadFile("language.txt"), std::to_string(l.language));
    // Channel 1 on current (the last type), channel 2 on thermocouple J
    // (the first).
    Hr(0, 12);
    Hr(1, 1);
    Hr(2, 4000);
    Hr(3, 20000);
    Hr(6, -250);
    Hr(23, 0);
    Hr(24, 0);
    Hr(25, 0);
    Hr(26, 800);
    Hr(7, 15);
    PressRead();
    ASSERT_EQ(Int(P1_TYPE1), 12) << "no read";
    ASSERT_EQ(Int(P1_TYPE2), 0) << "no read";
    const std::string expect = std::string("--- ") + l.device + "\n" + Line("HW Model", "Mardo-Dorvik") +
                               Line("FW Version", "V03") + Line("Serial No.", "123456") +
                               "\n--- Channel 1\n" + Line("Type", l.current) + Line("Unit", "com-") +
                               Line("Lower Limit", "4.000") + Line("Upper Limit", "20.000") +
                               Line("Fault Signal on Sensor Break", "Cut") + Line("Output Direction", "Normal") +
                               "\n--- Channel 2\n" + Line("Type", l.thermocoupleJ) + Line("Unit", "deg.C") +
                               Line("Lower Limit", "0") + Line("Upper Limit", "800") +
                               Line("Fault Signal on Sensor Break", "Up Scale") +
                               Line("Output Direction", "Reverse") + "\n--- " + l.measurement + "\n" +
                               Line("PV1 Offset", "-0.250") + Line("PV2 Offset", "1.5") + Line("Filter", "1") +
                               "\n--- " + l.idBaud + "\n" + Line("ID", "1") + Line("Baud Rate", "19200");
    EXPECT_EQ(CharsetToUtf8(CharsetOf(l.language), ReadFile("info/123456.txt")), expect);
}

INSTANTIATE_TEST_SUITE_P(Languages, ReportLanguageTest, ::testing::ValuesIn(kReportLanguages),
                         [](const ::testing::TestParamInfo<ReportLanguage>& i) { return std::string(i.param.name); });
