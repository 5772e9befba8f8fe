// Felsk_R end to end, as real processes against the module simulator: Wenlo
// starts Sondrel, Start finds a Felsk_R module (address 1, 4800 bit/s) and
// starts Felsk_R, which reads the module and writes a changed offset that
// the module then holds.
#include "chain_fixture.h"

using namespace e2e;

namespace {

// Fixture that, on top of the shared chain set-up, refuses to run unless the suite folder holds
// the Felsk_R program and its G03 panel.
class FelskRChain : public SuiteChain {
protected:
    void SetUp() override {
        SuiteChain::SetUp();
        // An ASSERT inside the base SetUp only leaves that function, so a fatal failure there must
        // be checked here to stop before the suite checks.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(Exists(suite_ + "/Felsk_R")) << "Felsk_R is missing from the suite folder " << SUITE_DIR;
        ASSERT_TRUE(Exists(suite_ + "/panels/G03.json"));
    }
};

TEST_F(FelskRChain, SondrelFindsFelskRWhichReadsAndWrites) {
    // 25 points, firmware 5, serial 40123.
    StartSim({"--family", "felsk_r", "--model", "7", "--firmware", "5", "--serial", "40123"});
    // Holding register 4 starts at 0, so the 25 seen later can only come from Felsk_R's write.
    ASSERT_EQ(sim_.Holding(4), 0);
    const std::string goWrite = dir_ + "/go_write";
    // The wait_file step holds Felsk_R after its read until goWrite exists, so the read-side files
    // below are checked before anything is written.
    WriteFile(script_,
              "[Sondrel]\n"
              "wait_panel G1:1 60\n"
              "commit G1:1 5\n"
              "[Felsk_R]\n"
              "wait_text G03:1/2:0 37 \"Read Success\" 120\n"
              "log read-done\n"
              "wait_file \"" + goWrite + "\" 600\n"
              "enter G03:1/2:0 6 25\n"
              "commit G03:1/2:0 35\n"
              "wait_text G03:1/2:0 37 \"Write Success\" 120\n"
              "log write-done\n"
              "menu G03:1 5\n");

    ASSERT_GT(Run("Wenlo"), 0);
    ASSERT_TRUE(WaitStep("Felsk_R", "log\tread-done")) << ReadFile(transcript_);
    Transcript t(transcript_);
    EXPECT_EQ(t.Count("Sondrel", "start"), 1);
    // The scanner ends once it has started Felsk_R; its exit may take a while.
    EXPECT_TRUE(WaitUntil(
        [&] {
            chain_.Running();
            return ExitOf("Sondrel") != nullptr;
        },
        kWait))
        << "the scanner did not end after starting Felsk_R";
    EXPECT_EQ(ReadFile(Path("COM.txt")), "COM3\n0");
    // The model and firmware pack into one word: 7 << 8 | 5 = 1797 = 0x0705; the serial splits
    // into a high word 0 and a low word 40123 = 0x9cbb.
    EXPECT_EQ(ReadFile(Path("HW.txt")), "1797\n0\n0\n40123\n\n0x0705\n0x0000\n0x0000\n0x9cbb\n");
    const std::string log = ReadFile(Path("log.txt"));
    EXPECT_EQ(log.rfind(kSondrelLogHead, 0), 0u) << "log.txt is not the scanner's";
    EXPECT_NE(log.find("HW identify result: Felsk-R25\n\n"), std::string::npos);
    EXPECT_NE(ReadFile(Path("dump_EEPROM.txt")).find("mG03.c\tfnLog_Dump_EEPROM() open this file\n"),
              std::string::npos);
    EXPECT_EQ(ReadFile(Path("info/this.txt")), "40123");
    EXPECT_NE(ReadFile(Path("info/40123.txt")).find("HW Model                       : Mardo-Felsk-R 25\n"),
              std::string::npos);

    // Creating the file releases the wait_file step and starts the write.
    WriteFile(goWrite, "");
    ASSERT_TRUE(WaitStep("Felsk_R", "log\twrite-done")) << ReadFile(transcript_);
    // The value 25 entered into control 6 lands in holding register 4.
    EXPECT_EQ(sim_.Holding(4), 25);
    // The exit checks below need every program to have ended first.
    ASSERT_TRUE(chain_.WaitEnd(kWait)) << "programs still running";
    EXPECT_FALSE(t.Failed()) << ReadFile(transcript_);
    EXPECT_EQ(t.Count("Felsk_R", "start"), 1);
    ASSERT_NE(ExitOf("Felsk_R"), nullptr);
    ExpectCleanExits();
    const std::string after = ReadFile(Path("log.txt"));
    EXPECT_EQ(after.rfind(kSondrelLogHead, 0), 0u);
    EXPECT_NE(after.find("mG03.c main () :: Felsk-R activate"), std::string::npos) << "Felsk_R appends its run";
    EXPECT_NE(after.find("user click button Write To Device \n"), std::string::npos);
    // Stopping the simulator returns its final report, which must show register 4 at 25.
    EXPECT_NE(sim_.Stop().find("HR 4 25 25\n"), std::string::npos);
}

}  // namespace
