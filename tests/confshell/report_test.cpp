// The settings report on the test program's panel: every kind of line, the
// unit texts, two modules, serial texts that cannot name a report, and
// FIFOs in place of the report files.
#include <sys/stat.h>
#include <unistd.h>

#include "conf_fixture.h"
#include "report.h"

using namespace ct;

namespace {
// "%-30s : %s\n"
std::string Line(const std::string& key, const std::string& value) {
    // Pads the key on the right to 30 characters, as the width in the format above does: "A" gets
    // 29 spaces before " : ".
    return key + std::string(30 - key.size(), ' ') + " : " + value + "\n";
}

// A non-zero first field starts a section and prints its heading, after a blank line except at the
// top. HEAD_DEVICE comes twice, so "--- Device" is expected twice. RV_UNIT reads two controls
// (type and unit), and RV_FIXED prints the row's own text.
const ReportLine kLines[] = {
    {HEAD_DEVICE, "HW Model", RV_TEXT, MODEL, 0, nullptr},
    {0, "Serial No.", RV_TEXT, SERIAL, 0, nullptr},
    {HEAD_OUTPUT, "PV1 Offset", RV_NUMBER, OFFSET, 0, nullptr},
    {0, "A", RV_INT, COEFF, 0, nullptr},
    {0, "Filter", RV_ITEM, FILTER, 0, nullptr},
    {0, "Output Direction", RV_SWITCH, DIR, 0, nullptr},
    {0, "Square Root", RV_ONOFF, ROOT, 0, nullptr},
    {0, "Unit", RV_UNIT, TYPE, UNIT, nullptr},
    {HEAD_DEVICE, "Type", RV_FIXED, 0, 0, "200 ~ 60K ( ohm )"},
};
// The SERIAL control's text names the report file; 9 is the row count of kLines.
const ReportLiterals kReport = {&_vgP1, SERIAL, kLines, 9};
}  // namespace

TEST_F(ConfTest, ReportHasEveryKindOfLine) {
    SetCtrlVal(_vgP1, OFFSET, -2.0);
    SetCtrlVal(_vgP1, COEFF, -3);
    SetCtrlVal(_vgP1, DIR, 1);
    SetCtrlVal(_vgP1, ROOT, 0);
    SetCtrlVal(_vgP1, TYPE, 10);
    SetCtrlVal(_vgP1, UNIT, 1);
    // The serial 123456 names info/123456.txt, and info/this.txt holds that serial alone, with no
    // newline.
    EXPECT_EQ(ConfWriteReport(kReport), 0);
    EXPECT_EQ(ReadFile("info/this.txt"), "123456");
    // Traced from the values set above: OFFSET -2.0 becomes "-2.00", DIR 1 "Reverse", ROOT 0
    // "OFF", and TYPE 10 with UNIT 1 "deg.F".
    EXPECT_EQ(ReadFile("info/123456.txt"),
              "--- Device\n" + Line("HW Model", "Test-Model") + Line("Serial No.", "123456") +
                  "\n--- Output\n" + Line("PV1 Offset", "-2.00") + Line("A", "-3") +
                  Line("Filter", "Fast") + Line("Output Direction", "Reverse") +
                  Line("Square Root", "OFF") + Line("Unit", "deg.F") + "\n--- Device\n" +
                  Line("Type", "200 ~ 60K ( ohm )"));
    // The number follows the decimals its control shows.
    SetCtrlAttribute(_vgP1, OFFSET, ATTR_PRECISION, 0);
    // At precision 0, 12.0 is expected as "12", not "12.00".
    SetCtrlVal(_vgP1, OFFSET, 12.0);
    ConfWriteReport(kReport);
    EXPECT_NE(ReadFile("info/123456.txt").find(Line("PV1 Offset", "12")), std::string::npos);
}

TEST_F(ConfTest, ReportUnitByTypeAndUnitIndex) {
    const struct {
        int type, unit;
        const char* text;
    } cases[] = {{0, 0, "deg.C"}, {8, 1, "deg.F"}, {10, 0, "deg.C"}, {9, 0, "com+"},
                 {11, 1, "com-"}, {12, 0, "com+"}};
    const ReportLine unitLine[] = {{HEAD_DEVICE, "Unit", RV_UNIT, TYPE, UNIT, nullptr}};
    const ReportLiterals report = {&_vgP1, SERIAL, unitLine, 1};
    for (const auto& c : cases) {
        SetCtrlVal(_vgP1, TYPE, c.type);
        SetCtrlVal(_vgP1, UNIT, c.unit);
        // Each write replaces the whole file, so only this one heading and line are expected.
        ConfWriteReport(report);
        EXPECT_EQ(ReadFile("info/123456.txt"), "--- Device\n" + Line("Unit", c.text))
            << c.type << " " << c.unit;
    }
}

TEST_F(ConfTest, ReportPerModuleAndThisNamesTheLast) {
    ConfWriteReport(kReport);
    // A leading minus still counts as a number, so this serial names its own file.
    SetCtrlVal(_vgP1, SERIAL, "-2147483647");
    ConfWriteReport(kReport);
    EXPECT_TRUE(std::filesystem::exists("info/123456.txt"));
    EXPECT_TRUE(std::filesystem::exists("info/-2147483647.txt"));
    EXPECT_EQ(ReadFile("info/this.txt"), "-2147483647");
}

// A FIFO in place of a report file is not written: the program does not
// wait for a reader, and the other file is still written.
TEST_F(ConfTest, ReportFilesThatAreFifosAreNotWaitedOn) {
    ConfWriteReport(kReport);
    for (const char* name : {"info/this.txt", "info/123456.txt"}) {
        SCOPED_TRACE(name);
        std::filesystem::remove("info/this.txt");
        std::filesystem::remove("info/123456.txt");
        // Both files are removed first, so only the named one is a FIFO in this round.
        ASSERT_EQ(::mkfifo(name, 0600), 0);
        ::alarm(30);  // a write waiting on the FIFO ends the test
        // If a write blocks on the FIFO, SIGALRM ends the test process after 30 s.
        EXPECT_EQ(ConfWriteReport(kReport), 0);
        ::alarm(0);
        struct stat st {};
        ASSERT_EQ(::stat(name, &st), 0);
        // The FIFO must be left in place, not replaced by a regular file.
        EXPECT_TRUE(S_ISFIFO(st.st_mode));
        const std::string other = std::string(name) == "info/this.txt" ? "info/123456.txt" : "info/this.txt";
        EXPECT_TRUE(std::filesystem::is_regular_file(other));
    }
}

TEST_F(ConfTest, SerialThatIsNoNumberWritesNoReport) {
    ConfWriteReport(kReport);
    // A slash, letters or an inner minus each make the serial no number. The call still returns 0,
    // but writes neither file, so this.txt keeps 123456.
    for (const char* serial : {"../outside", "12/34", "abc", "1-2"}) {
        SetCtrlVal(_vgP1, SERIAL, serial);
        EXPECT_EQ(ConfWriteReport(kReport), 0) << serial;
        EXPECT_EQ(ReadFile("info/this.txt"), "123456") << serial;
    }
    EXPECT_FALSE(std::filesystem::exists("outside.txt"));
    EXPECT_FALSE(std::filesystem::exists("info/12"));
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    // The working folder must still be the fixture's dir after these writes.
    EXPECT_EQ(std::string(cwd), dir);
}
