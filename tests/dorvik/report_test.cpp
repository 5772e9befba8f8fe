// The settings report info/<serial>.txt and info/this.txt.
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

// The default module: channel 1 thermocouple K 0..1000 in deg.C, channel 2
// PT-100 -100..400, filter 1, ID 1 at 19200 bit/s.
TEST_F(ReportTest, ReportOfBothChannels) {
    StartDorvik(Module(0x31, 3));
    std::string expect = "--- Device Information\n" + Line("HW Model", "Mardo-Dorvik") +
                         Line("FW Version", "V03") + Line("Serial No.", "123456") +
                         "\n--- Channel 1\n" + Line("Type", "Thermocouple K") + Line("Unit", "deg.C") +
                         Line("Lower Limit", "0") + Line("Upper Limit", "1000") +
                         Line("Fault Signal on Sensor Break", "Down Scale") +
                         Line("Output Direction", "Normal") + "\n--- Channel 2\n" +
                         Line("Type", "PT-100") + Line("Unit", "deg.C") + Line("Lower Limit", "-100") +
                         Line("Upper Limit", "400") + Line("Fault Signal on Sensor Break", "Down Scale") +
                         Line("Output Direction", "Normal") + "\n--- Measurement\n" +
                         Line("PV1 Offset", "0.0") + Line("PV2 Offset", "0.0") + Line("Filter", "1") +
                         "\n--- Modbus ID and Baud Rate\n" + Line("ID", "1") + Line("Baud Rate", "19200");
    EXPECT_EQ(ReadFile("info/123456.txt"), expect);
    EXPECT_EQ(ReadFile("info/this.txt"), "123456");
    // Rewritten, not appended.
    PressRead();
    EXPECT_EQ(ReadFile("info/123456.txt"), expect);
}

TEST_F(ReportTest, UnitsAndThePellinModel) {
    SimModule m = Module(0x3F, 3);
    StartSim(m);
    Hr(0, 11);     // channel 1 on the 0~300 mV range, unit 0
    Hr(2, 0);
    Hr(3, 25000);
    Hr(23, 10);    // channel 2 PT-100 in deg.F
    Hr(24, 1);
    Hr(25, 0);
    Hr(26, 1000);
    WriteCom("COM9\n2");
    WriteHwFor(m);
    ASSERT_EQ(Startup(), -1);
    ASSERT_NO_FATAL_FAILURE(StartupReadDone());
    std::string r = ReadFile("info/123456.txt");
    EXPECT_NE(r.find(Line("HW Model", "Pellin-C-T-S-M-C")), std::string::npos) << r;
    EXPECT_NE(r.find("--- Channel 1\n" + Line("Type", "Voltage") + Line("Unit", "com+") +
                     Line("Lower Limit", "0.00") + Line("Upper Limit", "250.00")),
              std::string::npos)
        << r;
    EXPECT_NE(r.find("--- Channel 2\n" + Line("Type", "PT-100") + Line("Unit", "deg.F")),
              std::string::npos)
        << r;
}

// No info folder: the first read creates it.
TEST_F(ReportTest, FolderCreated) {
    StartDorvik(Module());
    struct stat st {};
    EXPECT_EQ(stat("info", &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
}
