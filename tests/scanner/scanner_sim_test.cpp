// Sondrel against simulated modules on pseudo-terminals: the Start-button
// scan (solutions 235 and 802) and the timer-driven scan page.
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <memory>
#include <vector>

#include "mG1.h"
#include "rs232.h"
#include "scan_fixture.h"
#include "sim.h"
#include "uitest.h"
#include "userint.h"

using namespace scantest;

namespace {

// A port where nothing answers: a pty whose other side stays silent.
struct SilentPort {
    int master = -1, slave = -1;
    std::string path;
    SilentPort() {
        char name[128] = {};
        if (::openpty(&master, &slave, name, nullptr, nullptr) == 0) path = name;
        if (slave >= 0) ::close(slave);  // the program opens its own side
        slave = -1;
    }
    ~SilentPort() {
        if (master >= 0) ::close(master);
    }
};

class SimScanTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        for (const char* p : {"Brenta", "Calvo", "Dorvik", "Felsk_R", "Felsk_M"}) MakeStandIn(suite_, p);
        UiTest_SetAutoAnswerPopups(true);
        UiTest_ClearPopups();
        UiTest_ResetQuit();
    }
    void TearDown() override {
        _fn_Exit_G1();
        CloseCom(1);
        UiTest_ResetQuit();
        sims_.clear();
        silent_.clear();
        TempDirTest::TearDown();
    }
    SimServer& AddSim(const SimModule& m) {
        sims_.push_back(std::make_unique<SimServer>(m));
        EXPECT_EQ(sims_.back()->start(), 0);
        return *sims_.back();
    }
    std::string AddSilent() {
        silent_.push_back(std::make_unique<SilentPort>());
        EXPECT_FALSE(silent_.back()->path.empty());
        return silent_.back()->path;
    }
    // Maps "COMn=path" pairs and starts the scanner.
    void Start(const std::string& ports) {
        ::setenv("KELMORA_PORTS", ports.c_str(), 1);
        ASSERT_EQ(_fn_Startup_G1(), 0);
    }
    std::string MainText(int control) {
        char buf[256] = "";
        GetCtrlVal(_vhgG1, control, buf, sizeof buf);
        return buf;
    }
    std::vector<std::unique_ptr<SimServer>> sims_;
    std::vector<std::unique_ptr<SilentPort>> silent_;
};

TEST_F(SimScanTest, FelskAt4800FoundBySolution235) {
    SimModule m = SimModule::Make(SimFamily::FelskM);
    SimServer& sim = AddSim(m);
    std::string p5 = AddSilent(), p6 = AddSilent();
    Start("COM4=" + sim.devicePath() + ";COM5=" + p5 + ";COM6=" + p6);

    UiTest_Commit(_vhgG1, G1_START);

    EXPECT_EQ(ReadFile("COM.txt"), "COM4\n0");
    EXPECT_TRUE(WaitForFile("started_Felsk_M"));
    EXPECT_TRUE(UiTest_QuitRequested());
    std::string log = ReadFile("log.txt");
    // The list is walked from the highest port; COM6 and COM5 fail first.
    size_t c6 = log.find("\tCOM6\tBAUD = 4800 bps\n");
    size_t c5 = log.find("\tCOM5\tBAUD = 4800 bps\n");
    size_t c4 = log.find("\tCOM4\tBAUD = 4800 bps\n");
    ASSERT_NE(c4, std::string::npos);
    EXPECT_LT(c6, c5);
    EXPECT_LT(c5, c4);
    EXPECT_EQ(log.find("Communication Solution 802"), std::string::npos);
    EXPECT_NE(log.find("mG1.c :: Device Found \n\n"), std::string::npos);
    EXPECT_NE(log.find("HW identify result: Felsk-M\n"), std::string::npos);
}

TEST_F(SimScanTest, BrentaAt9600Address7FoundBySolution802) {
    SimModule m = SimModule::Make(SimFamily::Brenta);
    m.address = 7;
    m.baudCode = 1;  // 9600
    SimServer& sim = AddSim(m);
    Start("COM3=" + sim.devicePath());

    UiTest_Commit(_vhgG1, G1_START);

    EXPECT_EQ(ReadFile("COM.txt"), "COM3\n2");
    EXPECT_EQ(sim.address(), 1);
    EXPECT_EQ(sim.baudCode(), 2);
    EXPECT_TRUE(WaitForFile("started_Brenta"));

    // What reached the module at 9600: the six broadcast writes, exactly.
    const std::vector<uint8_t> id = SimRequest(0, 5, 19, 1);
    const std::vector<uint8_t> br = SimRequest(0, 6, 20, 2);
    std::vector<std::vector<uint8_t>> at9600;
    bool readAt19200 = false;
    for (const SimFrame& f : sim.frames()) {
        if (f.lineBaud == 9600) at9600.push_back(f.bytes);
        if (f.lineBaud == 19200 && f.bytes == SimRequest(1, 3, 0, 1) && f.status == SimFrameStatus::Answered)
            readAt19200 = true;
    }
    std::vector<std::vector<uint8_t>> expected = {id, id, id, br, br, br};
    EXPECT_EQ(at9600, expected);
    EXPECT_TRUE(readAt19200);
    const std::vector<uint8_t> wire = {0x00, 0x05, 0x00, 0x13, 0x00, 0x01};
    EXPECT_TRUE(std::equal(wire.begin(), wire.end(), id.begin()));
    std::string log = ReadFile("log.txt");
    EXPECT_NE(log.find("Current COMx store in file \"COM.txt\"\n\n"), std::string::npos);
    EXPECT_NE(log.find("HW identify result: Brenta\n\n"), std::string::npos);
}

TEST_F(SimScanTest, NoModuleGivesDeviceNotFound) {
    std::string p = AddSilent();
    Start("COM2=" + p);
    UiTest_Commit(_vhgG1, G1_START);
    EXPECT_EQ(MainText(G1_STATUS), "Device Not Found");
    EXPECT_FALSE(Exists("COM.txt"));
    EXPECT_FALSE(UiTest_QuitRequested());
    EXPECT_NE(ReadFile("log.txt").find("mG1.c :: Device Not Found \n\n"), std::string::npos);
    // Port 1 is free again.
    EXPECT_GE(OpenComConfig(2, "COM2", 9600, 0, 8, 1, 512, 512), 0);
    CloseCom(2);
}

TEST_F(SimScanTest, StartTwiceListsEachPortOnce) {
    std::string a = AddSilent(), b = AddSilent();
    Start("COM2=" + a + ";COM9=" + b);
    _fnDetectCOM();
    _fnDetectCOM();
    int count = 0;
    GetNumListItems(_vhgG1, G1_LIST, &count);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(ReadFile("COM__Exist.txt"), "2\n9\n");
    char value[32] = "";
    GetValueFromIndex(_vhgG1, G1_LIST, 1, value, sizeof value);
    EXPECT_STREQ(value, "COM9");
}

TEST_F(SimScanTest, UnknownModelReleasesThePort) {
    SimModule m = SimModule::ForModel(0x33);
    m.baudCode = 0;  // answers solution 235
    SimServer& sim = AddSim(m);
    Start("COM3=" + sim.devicePath());
    UiTest_Commit(_vhgG1, G1_START);
    EXPECT_EQ(ReadFile("COM.txt"), "COM3\n0");
    ASSERT_EQ(UiTest_Popups().size(), 2u);
    EXPECT_EQ(UiTest_Popups()[0].text, "HW was not identified");
    EXPECT_FALSE(UiTest_QuitRequested());
    // The next listing finds the port: port 1 no longer holds it.
    EXPECT_GE(OpenComConfig(2, "COM3", 4800, 0, 8, 1, 512, 512), 0);
    CloseCom(2);
}

// Ticks whichever scan timer is on until both are off (bounded).
int RunTimerScan(int maxTicks = 200) {
    int ticks = 0;
    while (ticks < maxTicks && _gvtpScan != 0) {
        if (UiTest_TickTimer(_gvtpScan, SCAN_T235) == 1 || UiTest_TickTimer(_gvtpScan, SCAN_T802) == 1)
            ++ticks;
        else
            break;
    }
    return ticks;
}

TEST_F(SimScanTest, DorvikAt38400FoundByTheTimerScan) {
    SimModule m = SimModule::Make(SimFamily::Dorvik);
    m.baudCode = 3;
    SimServer& sim = AddSim(m);
    Start("COM2=" + sim.devicePath());

    UiTest_Commit(_gvtpScan, SCAN_AUTO);
    EXPECT_EQ(ReadFile("COM__Exist.txt"), "2\n");
    // One T235 tick, the switch to T802, then codes 0, 1, 2 fail and 3 finds it.
    int ticks = RunTimerScan();
    EXPECT_EQ(ticks, 6);
    EXPECT_EQ(ReadFile("COM.txt"), "COM2\n2");
    EXPECT_EQ(sim.baudCode(), 2);
    EXPECT_TRUE(WaitForFile("started_Dorvik"));
    std::string log = ReadFile("log.txt");
    EXPECT_NE(log.find(" T235 on by button Scan \n\n"), std::string::npos);
    EXPECT_NE(log.find(" T802 on after T235 \n\n"), std::string::npos);
    EXPECT_NE(log.find(" T802 off (self) \n\n"), std::string::npos);
    EXPECT_NE(log.find("HW identify result: Dorvik\n\n"), std::string::npos);
}

TEST_F(SimScanTest, TimerScanWithoutModuleEndsWithDeviceNotFound) {
    std::string p = AddSilent();
    Start("COM4=" + p);
    UiTest_Commit(_gvtpScan, SCAN_AUTO);
    int max = 0;
    GetCtrlAttribute(_gvtpScan, SCAN_PROGRESS, ATTR_MAX_VALUE, &max);
    EXPECT_EQ(max, 5);  // follows the rebuilt list: five steps per port
    RunTimerScan();
    char text[64] = "";
    GetCtrlVal(_gvtpScan, SCAN_STATUS, text, sizeof text);
    EXPECT_STREQ(text, "Device Not Found");
    int value = 0;
    GetCtrlVal(_gvtpScan, SCAN_PROGRESS, &value);
    EXPECT_EQ(value, 5);
    int dimmed = 0;
    GetCtrlAttribute(_gvtpScan, SCAN_TABLE, ATTR_DIMMED, &dimmed);
    EXPECT_EQ(dimmed, 1);
    EXPECT_FALSE(Exists("COM.txt"));
    EXPECT_EQ(_gpF1, nullptr);
}

TEST_F(SimScanTest, ListEventDuringT802RestartsAtT235OnThatPort) {
    std::string a = AddSilent(), b = AddSilent();
    Start("COM2=" + a + ";COM3=" + b);
    UiTest_Commit(_gvtpScan, SCAN_AUTO);
    // T235 over both ports, the switch, one T802 step.
    for (int i = 0; i < 4; ++i)
        if (UiTest_TickTimer(_gvtpScan, SCAN_T235) != 1) UiTest_TickTimer(_gvtpScan, SCAN_T802);
    int on802 = 0;
    GetCtrlAttribute(_gvtpScan, SCAN_T802, ATTR_ENABLED, &on802);
    ASSERT_EQ(on802, 1);

    SetCtrlIndex(_gvtpScan, SCAN_LIST, 1);
    UiTest_FireEvent(_gvtpScan, SCAN_LIST, EVENT_LEFT_DOUBLE_CLICK);
    int on235 = 0;
    GetCtrlAttribute(_gvtpScan, SCAN_T802, ATTR_ENABLED, &on802);
    GetCtrlAttribute(_gvtpScan, SCAN_T235, ATTR_ENABLED, &on235);
    EXPECT_EQ(on802, 0);
    EXPECT_EQ(on235, 1);
    EXPECT_EQ(_gvBRi, -1);
    int value = 0;
    GetValueFromIndex(_gvtpScan, SCAN_LIST, 1, &value);
    EXPECT_EQ(ReadFile("COM__Exist.txt"), std::to_string(value) + "\n");
    int max = 0;
    GetCtrlAttribute(_gvtpScan, SCAN_PROGRESS, ATTR_MAX_VALUE, &max);
    EXPECT_EQ(max, 5);
    _fn_Stop_Txxx();
}

}  // namespace
