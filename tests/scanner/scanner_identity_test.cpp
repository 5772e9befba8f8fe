// Identity read, model table and program launch, against a module stand-in
// on port 1 (the serial layer's backend hook).
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "Modbus.h"
#include "mG1.h"
#include "rs232.h"
#include "scan_fixture.h"
#include "uitest.h"
#include "userint.h"

using namespace scantest;

namespace {

// Answers the identity read (slave 1, function 4, 0x1F00, 4 words).
struct IdentityModule : ComBackend {
    // Four different words: a word written in its neighbour's place shows.
    unsigned short words[4] = {0, 0x5A0F, 3, 0xE240};
    // When set, write() still reports every byte sent but queues no reply, so each identity read
    // gets nothing back.
    bool silent = false;
    // Bytes of the last reply not yet taken by read(); read() drains it from the front.
    std::deque<unsigned char> pending;
    // Counts only the requests that matched the identity read and were answered.
    int identityReads = 0;

    int write(const unsigned char* d, int n) override {
        // Matches an 8-byte request on slave 1, function 4, address bytes 0x1F and 0, and a low
        // count byte of 4; the high count byte and the trailing two bytes are not looked at.
        if (!silent && n == 8 && d[0] == 1 && d[1] == 4 && d[2] == 0x1F && d[3] == 0 && d[5] == 4) {
            ++identityReads;
            // Reply layout: slave, function, byte count 8, the four words in bytes 3 to 10, and
            // two bytes left at the end; the whole 13-byte frame goes to _GetCRC.
            unsigned char r[13] = {1, 4, 8};
            for (int i = 0; i < 4; ++i) {
                // High byte first: word 1, 0x5A0F, lands as 0x5A in r[5] and 0x0F in r[6].
                r[3 + 2 * i] = static_cast<unsigned char>(words[i] >> 8);
                r[4 + 2 * i] = static_cast<unsigned char>(words[i]);
            }
            _GetCRC(r, 13);
            // assign replaces any unread reply, so a repeated request leaves only one reply
            // queued.
            pending.assign(r, r + 13);
        }
        return n;
    }
    // The wait time is ignored: it returns at once with whatever is queued, or 0 bytes when
    // nothing is.
    int read(unsigned char* d, int n, double) override {
        int k = 0;
        while (k < n && !pending.empty()) {
            d[k++] = pending.front();
            pending.pop_front();
        }
        return k;
    }
    // Dropping the queue here means input flushed before a request never reaches the scanner.
    void flushIn() override { pending.clear(); }
};

// Every program the model table can launch is created in the suite folder by SetUp, so only the
// missing-program test sees a launch fail.
const char* const kPrograms[] = {"Brenta", "Calvo", "Dorvik", "Felsk_R", "Felsk_M"};

class IdentityTest : public TempDirTest {
protected:
    // If startup does not return 0 the ASSERT ends SetUp before the backend is installed; the hook
    // on port 1 sends the scanner's identity traffic to module_.
    void SetUp() override {
        TempDirTest::SetUp();
        for (const char* p : kPrograms) MakeStandIn(suite_, p);
        UiTest_SetAutoAnswerPopups(true);
        UiTest_ClearPopups();
        UiTest_ResetQuit();
        ASSERT_EQ(_fn_Startup_G1(), 0);
        ComInstallBackend(1, &module_);
    }
    void TearDown() override {
        // The hook is removed before the fixture, and module_ with it, goes away.
        ComInstallBackend(1, nullptr);
        _fn_Exit_G1();
        UiTest_ResetQuit();
        TempDirTest::TearDown();
    }
    // Texts in the order the popups were recorded, so comparisons check order as well as content.
    std::vector<std::string> PopupTexts() {
        std::vector<std::string> t;
        for (const PopupRecord& p : UiTest_Popups()) t.push_back(p.text);
        return t;
    }
    IdentityModule module_;
};

// One row per model word: the expected log line after the fixed head, the program whose start must
// be seen, and the exact popups; a null program means the scanner must stay.
struct ModelCase {
    unsigned short mcode;
    const char* logLine;   // nullptr: none
    const char* program;   // stand-in started; nullptr: none
    std::vector<std::string> popups;
};

const char* const kHwTxtTail = "23055\n3\n57920\n\n";

// Rows with a program expect no popup; rows without one expect no log result and either no popup,
// one naming the model, or the two CAUTION popups.
const ModelCase kModelCases[] = {
    {0x0C26, "HW identify result: Felsk-E\n\n", "Felsk_M", {}},
    {0x0105, "HW identify result: Felsk-E\n\n", "Felsk_M", {}},  // the first row by its model byte
    {0x0205, "HW identify result: Felsk-M\n", "Felsk_M", {}},
    {0x0301, "HW identify result: Felsk-R2\n\n", "Felsk_R", {}},
    {0x0401, "HW identify result: Felsk-R5\n\n", "Felsk_R", {}},
    {0x0501, "HW identify result: Felsk-R20\n\n", "Felsk_R", {}},
    {0x0601, "HW identify result: Felsk-R15\n\n", "Felsk_R", {}},
    {0x0701, "HW identify result: Felsk-R25\n\n", "Felsk_R", {}},
    {0x2105, "HW identify result: Brenta\n\n", "Brenta", {}},
    {0x2205, "HW identify result: Brenta-C\n\n", "Brenta", {}},
    {0x2305, "HW identify result: Brenta-S\n\n", "Brenta", {}},
    {0x2405, "HW identify result: Brenta-D\n\n", "Brenta", {}},
    {0x3101, "HW identify result: Dorvik\n\n", "Dorvik", {}},
    {0x3801, "HW identify result: Dorvik-C\n\n", "Dorvik", {}},
    {0x3901, "HW identify result: Dorvik-S\n\n", "Dorvik", {}},
    {0x3A01, "HW identify result: Dorvik-D\n\n", "Dorvik", {}},
    {0x3F0A, "HW identify result: Pellin\n\n", "Dorvik", {}},
    {0x3201, "HW identify result: Calvo\n\n", "Calvo", {}},
    {0x3401, "HW identify result: Calvo-C\n\n", "Calvo", {}},
    {0x3501, "HW identify result: Calvo-S\n\n", "Calvo", {}},
    {0x3601, "HW identify result: Calvo-D\n\n", "Calvo", {}},
    {0x1001, nullptr, nullptr, {"Rusel"}},
    {0x1100, nullptr, nullptr, {}},
    {0x1201, nullptr, nullptr, {"Tobrin-D"}},
    {0x0C27, nullptr, nullptr, {"HW was not identified", "Missing break in switch may also induce this error"}},
    {0x3301, nullptr, nullptr, {"HW was not identified", "Missing break in switch may also induce this error"}},
    {0x0000, nullptr, nullptr, {"HW was not identified", "Missing break in switch may also induce this error"}},
    // The codes next to the rows, below the first and past the last.
    {0x0801, nullptr, nullptr, {"HW was not identified", "Missing break in switch may also induce this error"}},
    {0x0F01, nullptr, nullptr, {"HW was not identified", "Missing break in switch may also induce this error"}},
    {0x1301, nullptr, nullptr, {"HW was not identified", "Missing break in switch may also induce this error"}},
    {0x2001, nullptr, nullptr, {"HW was not identified", "Missing break in switch may also induce this error"}},
    {0x2501, nullptr, nullptr, {"HW was not identified", "Missing break in switch may also induce this error"}},
    {0x3001, nullptr, nullptr, {"HW was not identified", "Missing break in switch may also induce this error"}},
    {0x3701, nullptr, nullptr, {"HW was not identified", "Missing break in switch may also induce this error"}},
    {0x3B01, nullptr, nullptr, {"HW was not identified", "Missing break in switch may also induce this error"}},
    {0x3E01, nullptr, nullptr, {"HW was not identified", "Missing break in switch may also induce this error"}},
    {0x4001, nullptr, nullptr, {"HW was not identified", "Missing break in switch may also induce this error"}},
    {0xFF01, nullptr, nullptr, {"HW was not identified", "Missing break in switch may also induce this error"}},
};

class ModelTableTest : public IdentityTest, public ::testing::WithParamInterface<ModelCase> {};

TEST_P(ModelTableTest, LogLineProgramAndFiles) {
    const ModelCase& c = GetParam();
    // Only word 0 varies, so the rest of HW.txt is the same for every row.
    module_.words[0] = c.mcode;
    int r = _fnIdentifyHW();
    EXPECT_EQ(r, 0);

    char hex[16];
    // For 0x2205 this gives "0x2205\n", and the decimal line before it is "8709".
    std::snprintf(hex, sizeof hex, "0x%04x\n", c.mcode);
    // HW.txt is expected to hold word 0 in decimal, the decimal tail, then all four words as
    // four-digit lowercase hex.
    EXPECT_EQ(ReadFile("HW.txt"), std::to_string(c.mcode) + "\n" + kHwTxtTail + hex +
                                      "0x5a0f\n0x0003\n0xe240\n");
    std::string log = ReadFile("log.txt");
    const std::string head = "HW info store in file \"HW.txt\"\n\nSwitch HW ( Distribution ) \n\n";
    if (c.program) {
        // The log line, then the release of the port and the log.
        EXPECT_NE(log.find(head + c.logLine + "Close COM (fn_Exit_G1) \n"), std::string::npos) << log;
        EXPECT_TRUE(UiTest_QuitRequested());
        EXPECT_TRUE(WaitForFile(std::string("started_") + c.program)) << c.program;
    } else {
        EXPECT_EQ(log.find("HW identify result"), std::string::npos);
        EXPECT_FALSE(UiTest_QuitRequested());
        // A nonzero panel handle shows the scanner window was not closed.
        EXPECT_NE(_vhgG1, 0);  // the scanner stays
        // Only the two-popup rows log the CAUTION block; every other row without a program logs no
        // CAUTION at all.
        if (c.popups.size() == 2) {
            EXPECT_NE(log.find("CAUTION :::: missing break in switch block would induce infinite loop\n"
                               "HW was not identified.\nreturn to scan device\n\n"),
                      std::string::npos);
        } else {
            EXPECT_EQ(log.find("CAUTION"), std::string::npos);
        }
    }
    // Exact comparison, so an extra or reordered popup fails the row.
    EXPECT_EQ(PopupTexts(), c.popups);
    if (c.popups.size() == 2) {
        EXPECT_EQ(UiTest_Popups()[1].title, "CAUTION");
    }
}

// Each case is named by its model word: ModelCode0x2205.
INSTANTIATE_TEST_SUITE_P(HwModels, ModelTableTest, ::testing::ValuesIn(kModelCases),
                         [](const ::testing::TestParamInfo<ModelCase>& info) {
                             char name[24];
                             // Uppercase hex here, e.g. ModelCode0x3A01; every mcode in the table
                             // differs, which keeps the names unique as gtest requires.
                             std::snprintf(name, sizeof name, "ModelCode0x%04X", info.param.mcode);
                             return std::string(name);
                         });

TEST_F(IdentityTest, MissingProgramKeepsTheScannerAndNamesTheProgram) {
    // 0x2205 is a Brenta row, so only its launch fails; HW.txt is still written, starting with
    // 8709.
    std::filesystem::remove(suite_ + "/Brenta");
    module_.words[0] = 0x2205;
    EXPECT_EQ(_fnIdentifyHW(), -1);
    EXPECT_FALSE(UiTest_QuitRequested());
    EXPECT_NE(_vhgG1, 0);
    ASSERT_EQ(UiTest_Popups().size(), 1u);
    EXPECT_EQ(UiTest_Popups()[0].text, "Launch Brenta.exe fail");
    EXPECT_EQ(ReadFile("HW.txt").substr(0, 5), "8709\n");
}

TEST_F(IdentityTest, SilentModuleGivesTwoRoundsAndTheFailurePopups) {
    // Six requests go unanswered in two rounds of three, giving the same retry popup twice and no
    // HW.txt.
    module_.silent = true;
    EXPECT_EQ(_fnIdentifyHW(), -1);
    std::vector<std::string> expected = {
        "Modbus has fail for 3 times, Program will try 3 more times",
        "Modbus has fail for 3 times, Program will try 3 more times",
        "Modbus read hardware information fail", "Program will return to scan device"};
    EXPECT_EQ(PopupTexts(), expected);
    EXPECT_FALSE(Exists("HW.txt"));
    std::string log = ReadFile("log.txt");
    EXPECT_NE(log.find("fn_Read_HW () : fail\n\xA2i\xA2i\xA2i Error 1.11001 \n"
                       "Modbus read hardware information fail\nProgram will goto mG1.c\n\n"),
              std::string::npos);
    // Six tries, each logged with its code.
    size_t n = 0;
    // Each search starts one past the last hit, so every occurrence is counted once.
    for (size_t p = log.find("\tm=-2000\n"); p != std::string::npos; p = log.find("\tm=-2000\n", p + 1)) ++n;
    EXPECT_EQ(n, 6u);
    EXPECT_FALSE(UiTest_QuitRequested());
}

TEST_F(IdentityTest, UnwritableHwTxtKeepsTheScanner) {
    // A directory named HW.txt makes the file fail to open, so nothing is launched and one popup
    // names the file.
    std::filesystem::create_directory("HW.txt");
    module_.words[0] = 0x2105;
    EXPECT_EQ(_fnIdentifyHW(), -1);
    EXPECT_FALSE(UiTest_QuitRequested());
    ASSERT_EQ(UiTest_Popups().size(), 1u);
    EXPECT_EQ(UiTest_Popups()[0].text, "open file NG :: HW.txt");
}

}  // namespace
