// The suite end to end, as real processes against the module simulator,
// headless, each program driven by its section of one automation script:
// Wenlo prepares the working folder and starts Sondrel; Start finds a Brenta
// module set to 9600 bit/s and address 7; Brenta opens it, reads it, writes a
// changed field back, keeps its panel when the module stops answering, and
// hands the line back to the scanner when its start-up fails. Every step is
// proven by the files of the working folder, the transcript and the
// simulator's registers; the waits only poll for them.
#include "chain_fixture.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

// Identity of the simulated module: Brenta (0x21), firmware 11, serial 123456.
const char kHwTxt[] = "8459\n0\n1\n57920\n\n0x210b\n0x0000\n0x0001\n0xe240\n";

// The chain of a Brenta module.
class ChainTest : public SuiteChain {
protected:
    void SetUp() override {
        SuiteChain::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(Exists(suite_ + "/Brenta")) << "Brenta is missing from the suite folder " << SUITE_DIR;
        ASSERT_TRUE(Exists(suite_ + "/panels/G20.json"));
    }
};

TEST_F(ChainTest, WenloToBrentaReadWriteAndLostModule) {
    StartSim({"--family", "brenta", "--address", "7", "--baud", "9600", "--serial", "123456", "--firmware", "11"});
    ASSERT_EQ(sim_.Holding(19), 7);
    ASSERT_EQ(sim_.Holding(20), 1);

    // Brenta waits at each go_* file until the test has checked the step before.
    const std::string goScan = dir_ + "/go_scan", goWrite = dir_ + "/go_write", goLost = dir_ + "/go_lost",
                      goExit = dir_ + "/go_exit";
    WriteFile(goScan, "");
    // A scanner started a second time finds no go_scan and fails at once.
    WriteFile(script_,
              "[Sondrel]\n"
              "wait_file \"" + goScan + "\" 5\n"
              "wait_panel G1:1 60\n"
              "commit G1:1 5\n"
              "[Brenta]\n"
              "wait_text G20:1/2:0 74 \"Read Success\" 120\n"
              "log read-done\n"
              "wait_file \"" + goWrite + "\" 600\n"
              "enter G20:1/2:0 59 12\n"
              "commit G20:1/2:0 61\n"
              "wait_text G20:1/2:0 74 \"Write Success\" 120\n"
              "log write-done\n"
              "wait_file \"" + goLost + "\" 600\n"
              "commit G20:1/2:0 62\n"
              "wait_text G20:1/2:0 74 \"Read Fail\" 120\n"
              "log lost-done\n"
              "menu G20:1 11\n"
              "log scan-menu-done\n"
              "wait_file \"" + goExit + "\" 600\n"
              "menu G20:1 5\n");

    // Wenlo prepares the working folder and ends.
    const pid_t wenlo = Run("Wenlo");
    ASSERT_GT(wenlo, 0);
    ASSERT_TRUE(WaitUntil([&] { chain_.Running(); return ExitOf("Wenlo") != nullptr; }, kWait));
    EXPECT_TRUE(WIFEXITED(ExitOf("Wenlo")->status) && WEXITSTATUS(ExitOf("Wenlo")->status) == 0);
    EXPECT_EQ(ReadFile(Path("welcome.txt")), "1");
    EXPECT_EQ(ReadFile(Path("Get_COM_method.txt")), "11");
    EXPECT_TRUE(Exists(Path("lang/Wenlo_lang.dat")));
    EXPECT_TRUE(Exists(Path("lang/Wenlo_lang_dump.txt")));

    // Sondrel's Start finds the module and hands it to Brenta, which reads it.
    ASSERT_TRUE(WaitStep("Brenta", "log\tread-done")) << ReadFile(transcript_);
    fs::remove(goScan);
    Transcript t(transcript_);
    EXPECT_EQ(t.Count("Wenlo", ""), 0) << "Wenlo showed a popup";
    EXPECT_EQ(t.Count("Sondrel", "start"), 1);
    // The scanner ends once it has started Brenta; its exit may take a while.
    EXPECT_TRUE(WaitUntil(
        [&] {
            chain_.Running();
            return ExitOf("Sondrel") != nullptr;
        },
        kWait))
        << "the scanner did not end after starting Brenta";
    EXPECT_EQ(ReadFile(Path("COM.txt")), "COM3\n2");
    EXPECT_EQ(ReadFile(Path("HW.txt")), kHwTxt);
    const std::string log = ReadFile(Path("log.txt"));
    EXPECT_EQ(log.rfind(kSondrelLogHead, 0), 0u) << "log.txt is not the scanner's";
    EXPECT_NE(log.find("HW identify result: Brenta\n\n"), std::string::npos);
    // The scan forced address 1 at 19200 bit/s; Brenta restored the module's
    // saved pair and read its block at address 7.
    EXPECT_EQ(sim_.Holding(19), 7);
    EXPECT_EQ(sim_.Holding(20), 1);
    EXPECT_EQ(sim_.State("baud"), "9600");
    const std::string dump = ReadFile(Path("dump_EEPROM.txt"));
    EXPECT_NE(dump.find("mG20.c\tfnLog_Dump_EEPROM() open this file\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("0x0013 \t     7 \t\t"), std::string::npos) << dump;
    std::string serial = ReadFile(Path("info/this.txt"));
    serial = serial.substr(0, serial.find_first_of(" \r\n"));
    EXPECT_EQ(serial, "123456");
    EXPECT_TRUE(Exists(Path("info/123456.txt")));
    EXPECT_GT(ReadFile(Path("info/123456.txt")).size(), 0u);

    // The new slave address reached the module.
    WriteFile(goWrite, "");
    ASSERT_TRUE(WaitStep("Brenta", "log\twrite-done")) << ReadFile(transcript_);
    EXPECT_EQ(sim_.Holding(19), 12);
    EXPECT_EQ(sim_.State("address"), "12");
    EXPECT_EQ(sim_.Holding(20), 1);
    EXPECT_NE(ReadFile(Path("Para_W_tmp.txt")).find("0013\t12\n"), std::string::npos);

    // The module stops answering: the read fails and Brenta keeps its panel.
    bool ok = false;
    sim_.Command("fault silent:1000000", &ok);
    ASSERT_TRUE(ok);
    WriteFile(goLost, "");
    ASSERT_TRUE(WaitStep("Brenta", "log\tlost-done")) << ReadFile(transcript_);
    EXPECT_TRUE(t.HasPopup("Brenta", "button Read From Device", "Modbus read hardware information fail"))
        << ReadFile(transcript_);
    // Brenta's Scan > Start does nothing: Brenta goes on to its next step.
    ASSERT_TRUE(WaitStep("Brenta", "log\tscan-menu-done")) << ReadFile(transcript_);
    EXPECT_FALSE(chain_.Running().empty());
    sim_.Command("clear-faults", &ok);

    // File > Exit ends the chain; the scanner was started once only.
    WriteFile(goExit, "");
    ASSERT_TRUE(chain_.WaitEnd(kWait)) << "programs still running";
    EXPECT_EQ(t.Count("Sondrel", "start"), 1) << ReadFile(transcript_);
    EXPECT_EQ(t.Count("Brenta", "start"), 1);
    EXPECT_FALSE(t.Failed()) << ReadFile(transcript_);
    ASSERT_NE(ExitOf("Brenta"), nullptr);
    ExpectCleanExits();
    // The register stays as written after the program is gone.
    EXPECT_NE(sim_.Stop().find("HR 19 12 12\n"), std::string::npos);
}

// A start-up that cannot reach the module hands the line back to the scanner.
struct StartupCase {
    const char* name;
    const char* comTxt;  // nullptr: no COM.txt
    bool hwTxt;
    bool moduleSilent;
    const char* title;
    const char* text;
};

const StartupCase kStartupCases[] = {
    {"PortCannotBeOpened", "COM9\n2", true, false, "20.1001", "G20 open COM port fail, Program will return to scan device"},
    {"ModuleSilent", "COM3\n2", true, true, "", "Modbus has read fail for 6 times. \nProgram will return to scan device."},
    {"NoComTxt", nullptr, true, false, "", "Open file \"COM.txt\" fail"},
    {"NoHwTxt", "COM3\n2", false, false, "", "Open file \"HW.txt\" fail"},
};

void PrintTo(const StartupCase& c, std::ostream* os) { *os << c.name; }

class StartupTest : public ChainTest, public ::testing::WithParamInterface<StartupCase> {};

TEST_P(StartupTest, BrentaReturnsToTheScanner) {
    const StartupCase& c = GetParam();
    // The module as the scanner leaves it: address 1 at 19200 bit/s.
    std::vector<std::string> args{"--family", "brenta", "--address", "1", "--baud", "19200",
                                  "--serial", "123456", "--firmware", "11"};
    if (c.moduleSilent) args.insert(args.end(), {"--fault", "silent:1000000"});
    StartSim(args);
    if (c.comTxt) WriteFile(Path("COM.txt"), c.comTxt);
    if (c.hwTxt) WriteFile(Path("HW.txt"), kHwTxt);
    // The scanner ends only after Brenta has ended: a program reaps the
    // programs it started while it runs, so the test sees the scanner's exit
    // only once it is the scanner's parent.
    const std::string goExit = dir_ + "/go_exit";
    WriteFile(script_,
              "[Sondrel]\n"
              "wait_panel G1:1 60\n"
              "log scanner-back\n"
              "wait_file \"" + goExit + "\" 600\n"
              "menu G1:1 3\n"
              "[Brenta]\n"
              "log brenta-went-on\n");

    ASSERT_GT(Run("Brenta"), 0);
    ASSERT_TRUE(WaitUntil(
        [&] {
            chain_.Running();
            return ExitOf("Brenta") != nullptr;
        },
        kWait))
        << "Brenta did not end";
    WriteFile(goExit, "");
    ASSERT_TRUE(chain_.WaitEnd(kWait)) << "programs still running";
    Transcript t(transcript_);
    EXPECT_TRUE(t.HasPopup("Brenta", c.title, c.text)) << t.Text();
    EXPECT_EQ(t.Count("Brenta", "log\tbrenta-went-on"), 0) << "Brenta reached its event loop";
    EXPECT_EQ(t.Count("Sondrel", "start"), 1) << t.Text();
    EXPECT_TRUE(t.Has("Sondrel", "log\tscanner-back"));
    EXPECT_FALSE(t.Failed()) << t.Text();
    EXPECT_EQ(ReadFile(Path("log.txt")).rfind(kSondrelLogHead, 0), 0u) << "log.txt is not the scanner's";
    ASSERT_NE(ExitOf("Brenta"), nullptr);
    ASSERT_NE(ExitOf("Sondrel"), nullptr);
    ExpectCleanExits();
}

INSTANTIATE_TEST_SUITE_P(Cases, StartupTest, ::testing::ValuesIn(kStartupCases),
                         [](const ::testing::TestParamInfo<StartupCase>& i) { return std::string(i.param.name); });

// The calibration page is the technician's from access level 1 on, and a
// script acts only where the technician could: at level 0 choosing output
// 1's 0/4 mA point on the calibration page (control 26) fails, and the
// module receives nothing; at level 1 the module goes into output
// calibration (command 27 to SetCalFg, register 21, function 5).
struct AccessCase {
    const char* name;
    const char* key;  // access.key; nullptr: none
    bool reaches;
};
const AccessCase kAccessCases[] = {
    {"NoKeyFile", nullptr, false},
    {"Level0", "level=0\n", false},
    {"Level1", "level=1\n", true},
};
void PrintTo(const AccessCase& c, std::ostream* os) { *os << c.name; }

class AccessTest : public ChainTest, public ::testing::WithParamInterface<AccessCase> {};

TEST_P(AccessTest, CalibrationPageOnlyFromLevel1) {
    const AccessCase& c = GetParam();
    // The module as the scanner leaves it: address 1 at 19200 bit/s.
    StartSim({"--family", "brenta", "--address", "1", "--baud", "19200", "--serial", "123456", "--firmware", "11"});
    WriteFile(Path("COM.txt"), "COM3\n2");
    WriteFile(Path("HW.txt"), kHwTxt);
    WriteFile(Path("language.txt"), "1");
    if (c.key) WriteFile(Path("access.key"), c.key);
    // The start-up read ends in "Read Success" or, on a busy machine whose
    // simulator answers late, "Read Fail": the calibration page is there
    // either way.
    const std::string goCal = dir_ + "/go_cal";
    WriteFile(script_,
              "[Brenta]\n"
              "wait_contains G20:1/2:0 74 \"Read \" 120\n"
              "log read-done\n"
              "wait_file \"" + goCal + "\" 600\n"
              "commit G20:1/2:1 26 1\n"
              "log cal-done\n"
              "menu G20:1 5\n");
    ASSERT_GT(Run("Brenta"), 0);
    ASSERT_TRUE(WaitStep("Brenta", "log\tread-done")) << ReadFile(transcript_);
    bool ok = false;
    sim_.Command("clear-frames", &ok);
    ASSERT_TRUE(ok);
    WriteFile(goCal, "");
    ASSERT_TRUE(chain_.WaitEnd(kWait)) << "programs still running";
    Transcript t(transcript_);
    ASSERT_NE(ExitOf("Brenta"), nullptr);
    const int status = ExitOf("Brenta")->status;
    const std::string frames = sim_.Command("frames", &ok);
    ASSERT_TRUE(ok);
    const std::string cal = sim_.Command("cal", &ok);
    ASSERT_TRUE(ok);
    if (c.reaches) {
        EXPECT_FALSE(t.Failed()) << t.Text();
        EXPECT_TRUE(t.Has("Brenta", "log\tcal-done")) << t.Text();
        EXPECT_NE(cal.find("CAL code=27 fn=5 "), std::string::npos) << cal;
        EXPECT_EQ(sim_.State("output1"), "low");
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << chain_.Describe();
    } else {
        EXPECT_NE(t.Text().find("Brenta\tFAIL\tline 5: timed out waiting for control 26 of G20:1/2:1 to be usable "
                                "(page 1 of tab control 2 of G20:1 is out of reach"),
                  std::string::npos)
            << t.Text();
        EXPECT_FALSE(t.Has("Brenta", "log\tcal-done"));
        EXPECT_EQ(frames, "") << "the module received frames after the read";
        EXPECT_EQ(cal, "");
        EXPECT_EQ(sim_.State("output1"), "normal");
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 97) << chain_.Describe();
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, AccessTest, ::testing::ValuesIn(kAccessCases),
                         [](const ::testing::TestParamInfo<AccessCase>& i) { return std::string(i.param.name); });

// Dorvik and the model Pellin: the scanner finds the module at its own
// address and speed (Dorvik at 7 and 9600 bit/s, Pellin at 5 and 4800 bit/s,
// the first speed the Start button forces at), Dorvik restores the module's
// saved pair, reads it, writes a new slave address that the module then
// holds, and ends.
struct DorvikCase {
    const char* family;
    const char* identified;  // the scanner's log line
    const char* model;       // the report's model line
    const char* address;     // the module's own slave address and speed
    const char* baud;
};
const DorvikCase kDorvikCases[] = {
    {"dorvik", "HW identify result: Dorvik\n\n", "Mardo-Dorvik", "7", "9600"},
    {"pellin", "HW identify result: Pellin\n\n", "Pellin-C-T-S-M-C", "5", "4800"},
};
void PrintTo(const DorvikCase& c, std::ostream* os) { *os << c.family; }

class DorvikChainTest : public ChainTest, public ::testing::WithParamInterface<DorvikCase> {};

TEST_P(DorvikChainTest, FoundReadAndAnAddressWritten) {
    const DorvikCase& c = GetParam();
    ASSERT_TRUE(Exists(Path("Dorvik"))) << "Dorvik is missing from the suite folder";
    StartSim({"--family", c.family, "--address", c.address, "--baud", c.baud, "--serial", "123456"});
    const std::string goWrite = dir_ + "/go_write";
    WriteFile(script_,
              "[Sondrel]\n"
              "wait_panel G1:1 60\n"
              "commit G1:1 5\n"
              "[Dorvik]\n"
              "wait_text G31:1/2:0 99 \"Read Success\" 120\n"
              "log read-done\n"
              "wait_file \"" + goWrite + "\" 600\n"
              "enter G31:1/2:0 69 12\n"
              "commit G31:1/2:0 97\n"
              "wait_text G31:1/2:0 99 \"Write Success\" 120\n"
              "log write-done\n"
              "menu G31:1 5\n");
    ASSERT_GT(Run("Wenlo"), 0);
    ASSERT_TRUE(WaitStep("Dorvik", "log\tread-done")) << ReadFile(transcript_);
    const std::string log = ReadFile(Path("log.txt"));
    EXPECT_EQ(log.rfind(kSondrelLogHead, 0), 0u) << "log.txt is not the scanner's";
    EXPECT_NE(log.find(c.identified), std::string::npos) << log;
    // Found by the broadcasts at its own speed: the last speed tried.
    const size_t found = log.find("Current COMx store in file \"COM.txt\"\n\n");
    ASSERT_NE(found, std::string::npos) << log;
    const size_t speed = log.rfind("\tBaud = ", found);
    ASSERT_NE(speed, std::string::npos) << log;
    EXPECT_EQ(log.substr(speed, log.find('\n', speed) - speed), std::string("\tBaud = ") + c.baud + " bps ");
    EXPECT_EQ(ReadFile(Path("COM.txt")), "COM3\n2");
    EXPECT_EQ(sim_.State("address"), c.address);
    EXPECT_EQ(sim_.State("baud"), c.baud);
    EXPECT_NE(ReadFile(Path("dump_EEPROM.txt")).find("mG31.c\tfnLog_Dump_EEPROM() open this file\n"),
              std::string::npos);
    const std::string report = ReadFile(Path("info/123456.txt"));
    EXPECT_NE(report.find(c.model), std::string::npos) << report;

    WriteFile(goWrite, "");
    ASSERT_TRUE(WaitStep("Dorvik", "log\twrite-done")) << ReadFile(transcript_);
    EXPECT_EQ(sim_.Holding(19), 12);
    EXPECT_EQ(sim_.State("address"), "12");
    EXPECT_NE(ReadFile(Path("write_EEPROM.txt")).find("0x0013 \t12 \n"), std::string::npos);
    ASSERT_TRUE(chain_.WaitEnd(kWait)) << "programs still running";
    Transcript t(transcript_);
    EXPECT_FALSE(t.Failed()) << t.Text();
    EXPECT_EQ(t.Count("Dorvik", "start"), 1);
    ExpectCleanExits();
    // Dorvik appended its run to the scanner's log, with its banner.
    const std::string all = ReadFile(Path("log.txt"));
    EXPECT_NE(all.find(std::string(48, '=') + "\nmG31.c main () :: Dorvik activate\n" + std::string(48, '=') +
                       "\n\n"),
              std::string::npos);
    EXPECT_NE(sim_.Stop().find("HR 19 12 12\n"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Families, DorvikChainTest, ::testing::ValuesIn(kDorvikCases),
                         [](const ::testing::TestParamInfo<DorvikCase>& i) { return std::string(i.param.family); });

// Calvo: the scanner finds the module at address 7 and 9600 bit/s, Calvo
// restores the module's saved pair, reads it, writes a new slave address that
// the module then holds, and ends.
TEST_F(ChainTest, CalvoFoundReadAndAnAddressWritten) {
    ASSERT_TRUE(Exists(Path("Calvo"))) << "Calvo is missing from the suite folder";
    StartSim({"--family", "calvo", "--address", "7", "--baud", "9600", "--serial", "123456"});
    const std::string goWrite = dir_ + "/go_write";
    WriteFile(script_,
              "[Sondrel]\n"
              "wait_panel G1:1 60\n"
              "commit G1:1 5\n"
              "[Calvo]\n"
              "wait_text G32:1/2:0 144 \"Read Success\" 120\n"
              "log read-done\n"
              "wait_file \"" + goWrite + "\" 600\n"
              "enter G32:1/2:0 118 12\n"
              "commit G32:1/2:0 139\n"
              "wait_text G32:1/2:0 144 \"Write Success\" 120\n"
              "log write-done\n"
              "menu G32:1 5\n");
    ASSERT_GT(Run("Wenlo"), 0);
    ASSERT_TRUE(WaitStep("Calvo", "log\tread-done")) << ReadFile(transcript_);
    const std::string log = ReadFile(Path("log.txt"));
    EXPECT_EQ(log.rfind(kSondrelLogHead, 0), 0u) << "log.txt is not the scanner's";
    EXPECT_NE(log.find("HW identify result: Calvo\n\n"), std::string::npos) << log;
    EXPECT_EQ(sim_.State("address"), "7");
    EXPECT_EQ(sim_.State("baud"), "9600");
    const std::string report = ReadFile(Path("info/123456.txt"));
    EXPECT_NE(report.find("Mardo-Calvo"), std::string::npos) << report;

    WriteFile(goWrite, "");
    ASSERT_TRUE(WaitStep("Calvo", "log\twrite-done")) << ReadFile(transcript_);
    EXPECT_EQ(sim_.Holding(19), 12);
    EXPECT_EQ(sim_.State("address"), "12");
    ASSERT_TRUE(chain_.WaitEnd(kWait)) << "programs still running";
    Transcript t(transcript_);
    EXPECT_FALSE(t.Failed()) << t.Text();
    EXPECT_EQ(t.Count("Calvo", "start"), 1);
    ExpectCleanExits();
    EXPECT_NE(sim_.Stop().find("HR 19 12 12\n"), std::string::npos);
}

// Felsk_M: the scanner finds the Felsk-M module at 4800 bit/s and address 1,
// Felsk_M reads it (no log of its own), writes a new fault signal that the
// module then holds, and ends.
TEST_F(ChainTest, FelskMFoundReadAndAFieldWritten) {
    ASSERT_TRUE(Exists(Path("Felsk_M"))) << "Felsk_M is missing from the suite folder";
    ASSERT_TRUE(Exists(Path("panels/G02.json")));
    StartSim({"--family", "felsk_m", "--serial", "65538"});
    ASSERT_EQ(sim_.Holding(6), 0);
    const std::string goWrite = dir_ + "/go_write";
    WriteFile(script_,
              "[Sondrel]\n"
              "wait_panel G1:1 60\n"
              "commit G1:1 5\n"
              "[Felsk_M]\n"
              "wait_text G02:1/2:0 43 \"Read Success\" 120\n"
              "log read-done\n"
              "wait_file \"" + goWrite + "\" 600\n"
              "select G02:1/2:0 20 2\n"
              "commit G02:1/2:0 41\n"
              "wait_text G02:1/2:0 43 \"Write Success\" 120\n"
              "log write-done\n"
              "menu G02:1 5\n");
    ASSERT_GT(Run("Wenlo"), 0);
    ASSERT_TRUE(WaitStep("Felsk_M", "log\tread-done")) << ReadFile(transcript_);
    // The scanner found the module at 4800 bit/s and handed it over.
    EXPECT_EQ(ReadFile(Path("COM.txt")), "COM3\n0");
    EXPECT_EQ(ReadFile(Path("HW.txt")).rfind("516\n0\n1\n2\n", 0), 0u) << ReadFile(Path("HW.txt"));
    const std::string log = ReadFile(Path("log.txt"));
    EXPECT_EQ(log.rfind(kSondrelLogHead, 0), 0u) << "log.txt is not the scanner's";
    EXPECT_NE(log.find("HW identify result: Felsk-M\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("Felsk-M activate"), std::string::npos) << "Felsk_M wrote to the log";
    EXPECT_NE(ReadFile(Path("dump_EEPROM.txt")).find("mG02.c\tfnLog_Dump_EEPROM() open this file\n"),
              std::string::npos);
    const std::string report = ReadFile(Path("info/65538.txt"));
    EXPECT_NE(report.find("Mardo-Felsk-M"), std::string::npos) << report;

    WriteFile(goWrite, "");
    ASSERT_TRUE(WaitStep("Felsk_M", "log\twrite-done")) << ReadFile(transcript_);
    EXPECT_EQ(sim_.Holding(6), 2);
    EXPECT_NE(ReadFile(Path("write_EEPROM.txt")).find("0x0006 \t2 \n"), std::string::npos);
    ASSERT_TRUE(chain_.WaitEnd(kWait)) << "programs still running";
    Transcript t(transcript_);
    EXPECT_FALSE(t.Failed()) << t.Text();
    EXPECT_EQ(t.Count("Felsk_M", "start"), 1);
    ExpectCleanExits();
    EXPECT_NE(sim_.Stop().find("HR 6 2 2\n"), std::string::npos);
}

}  // namespace
