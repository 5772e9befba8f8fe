// Sondrel against simulated modules on pseudo-terminals: the Start-button
// scan (solutions 235 and 802) and the timer-driven scan page.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <ostream>
#include <vector>

#include "comtest.h"
#include "mG1.h"
#include "portmap.h"
#include "rs232.h"
#include "sim_scan_fixture.h"
#include "sim.h"
#include "uitest.h"
#include "userint.h"

using namespace scantest;

namespace {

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

// Solution 802 forces address 1 and 19200 bit/s with broadcasts at each
// speed in turn and reads at 19200 after each: a newer module is found at
// whatever speed and address it was set to, from the first speed (4800) to
// the last (38400). The broadcasts at its own speed are six, three of each
// register; it then answers the read at 19200, and its program is started.
// The ports are walked from the highest: a silent port above the module's is
// tried first, one below it is never reached.
struct ForcedModule {
    const char* name;
    SimFamily family;
    int baudCode;  // the module's own speed, 0..3
    long baud;
    int address;
    const char* program;
    const char* port;        // the module's port
    const char* silentPort;  // a port where nothing answers; nullptr: none
};

const ForcedModule kForcedModules[] = {
    {"Brenta_at_4800_on_COM1_below_COM256", SimFamily::Brenta, 0, 4800, 7, "Brenta", "COM1", "COM256"},
    {"Brenta_at_9600", SimFamily::Brenta, 1, 9600, 7, "Brenta", "COM3", nullptr},
    {"Calvo_at_19200", SimFamily::Calvo, 2, 19200, 5, "Calvo", "COM3", nullptr},
    {"Dorvik_at_38400_on_COM256_above_COM1", SimFamily::Dorvik, 3, 38400, 9, "Dorvik", "COM256", "COM1"},
};

void PrintTo(const ForcedModule& c, std::ostream* out) { *out << c.name; }

class ForcedByBroadcast : public SimScanTest, public ::testing::WithParamInterface<ForcedModule> {};

TEST_P(ForcedByBroadcast, FoundAtAddress1And19200BySolution802) {
    const ForcedModule& c = GetParam();
    SimModule m = SimModule::Make(c.family);
    m.address = static_cast<uint8_t>(c.address);
    m.baudCode = static_cast<uint8_t>(c.baudCode);
    SimServer& sim = AddSim(m);
    std::string ports = std::string(c.port) + "=" + sim.devicePath();
    if (c.silentPort) ports += std::string(";") + c.silentPort + "=" + AddSilent();
    Start(ports);

    UiTest_Commit(_vhgG1, G1_START);

    EXPECT_EQ(ReadFile("COM.txt"), std::string(c.port) + "\n2");
    EXPECT_EQ(sim.address(), 1);
    EXPECT_EQ(sim.baudCode(), 2);
    EXPECT_TRUE(WaitForFile(std::string("started_") + c.program));

    const std::vector<uint8_t> id = SimRequest(0, 5, 19, 1);
    const std::vector<uint8_t> br = SimRequest(0, 6, 20, 2);
    // The broadcasts sent at its speed (the first write of the speed moves
    // it to 19200 at once, the two after it still went out at its old speed).
    std::vector<std::vector<uint8_t>> atItsSpeed;
    bool readAt19200 = false;
    for (const SimFrame& f : sim.frames()) {
        if (f.lineBaud == c.baud && !f.bytes.empty() && f.bytes[0] == 0) atItsSpeed.push_back(f.bytes);
        if (f.lineBaud == 19200 && f.bytes == SimRequest(1, 3, 0, 1) && f.status == SimFrameStatus::Answered)
            readAt19200 = true;
    }
    const std::vector<std::vector<uint8_t>> expected = {id, id, id, br, br, br};
    EXPECT_EQ(atItsSpeed, expected);
    EXPECT_TRUE(readAt19200);
    const std::vector<uint8_t> wire = {0x00, 0x05, 0x00, 0x13, 0x00, 0x01};
    EXPECT_TRUE(std::equal(wire.begin(), wire.end(), id.begin()));
    const std::string log = ReadFile("log.txt");
    EXPECT_NE(log.find("\tBaud = " + std::to_string(c.baud) + " bps \n"), std::string::npos) << log;
    EXPECT_NE(log.find("Current COMx store in file \"COM.txt\"\n\n"), std::string::npos);
    EXPECT_NE(log.find("mG1.c :: Device Found \n\n"), std::string::npos) << log;
    // Solution 802 over the ports: a silent port above the module's is tried
    // before it, one below it is not reached.
    const size_t s802 = log.find("Communication Solution 802");
    ASSERT_NE(s802, std::string::npos);
    const size_t module = log.find(std::string("\t") + c.port + "\n", s802);
    EXPECT_NE(module, std::string::npos) << log;
    if (c.silentPort) {
        const size_t silent = log.find(std::string("\t") + c.silentPort + "\n", s802);
        if (PortNumberFromName(c.silentPort) > PortNumberFromName(c.port)) {
            EXPECT_LT(silent, module) << log;
        } else {
            EXPECT_EQ(silent, std::string::npos) << log;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(StartScan, ForcedByBroadcast, ::testing::ValuesIn(kForcedModules),
                         [](const ::testing::TestParamInfo<ForcedModule>& info) {
                             return std::string(info.param.name);
                         });

// Without a module both solutions run to their ends: solution 235 at 4800,
// then solution 802 at each speed from 4800 to 38400, each shown while it is
// under test.
TEST_F(SimScanTest, NoModuleGivesDeviceNotFound) {
    std::string p = AddSilent();
    Start("COM2=" + p);
    ASSERT_EQ(DisplayPanel(_vhgG1), 0);
    std::vector<int> shown;
    UiTest_SetDrawHook([&] {
        int baud = 0;
        if (_vhgG1 != 0 && GetCtrlVal(_vhgG1, G1_BAUD, &baud) >= 0 && (shown.empty() || shown.back() != baud))
            shown.push_back(baud);
    });
    UiTest_Commit(_vhgG1, G1_START);
    UiTest_SetDrawHook(nullptr);
    EXPECT_EQ(shown, (std::vector<int>{4800, 9600, 19200, 38400}));
    std::string log = ReadFile("log.txt");
    size_t at = log.find("Communication Solution 802");
    for (long baud : {4800L, 9600L, 19200L, 38400L}) {
        at = log.find("\tBaud = " + std::to_string(baud) + " bps \n", at);
        EXPECT_NE(at, std::string::npos) << baud << "\n" << log;
    }
    EXPECT_EQ(MainText(G1_STATUS), "Device Not Found");
    EXPECT_FALSE(Exists("COM.txt"));
    EXPECT_FALSE(UiTest_QuitRequested());
    EXPECT_NE(ReadFile("log.txt").find("mG1.c :: Device Not Found \n\n"), std::string::npos);
    // Port 1 is free again.
    EXPECT_GE(OpenComConfig(2, "COM2", 9600, 0, 8, 1, 512, 512), 0);
    CloseCom(2);
}

// The listing of the Start button tries COM1 to COM256, both ends included.
TEST_F(SimScanTest, StartTwiceListsEachPortOnce) {
    std::string a = AddSilent(), b = AddSilent(), c = AddSilent();
    Start("COM256=" + a + ";COM1=" + b + ";COM9=" + c);
    _fnDetectCOM();
    _fnDetectCOM();
    int count = 0;
    GetNumListItems(_vhgG1, G1_LIST, &count);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(ReadFile("COM__Exist.txt"), "1\n9\n256\n");
    const char* const names[3] = {"COM1", "COM9", "COM256"};
    for (int i = 0; i < 3; ++i) {
        char label[32] = "", value[32] = "";
        GetLabelFromIndex(_vhgG1, G1_LIST, i, label, sizeof label);
        GetValueFromIndex(_vhgG1, G1_LIST, i, value, sizeof value);
        EXPECT_STREQ(label, names[i]);
        EXPECT_STREQ(value, names[i]);
    }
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

// ---- rulings of the scanner: each test fails when its ruling is reverted

int Enabled(int panel, int control) {
    int on = -1;
    GetCtrlAttribute(panel, control, ATTR_ENABLED, &on);
    return on;
}

std::string CurrentUse(int row) {
    char text[64] = "";
    GetTableCellVal(_gvtpScan, SCAN_TABLE, MakePoint(1, row), text, sizeof text);
    return text;
}

// A port that does not open no longer ends solution 235: the next port is
// tried, and a Felsk module there is found at 4800.
TEST_F(SimScanTest, Solution235SkipsAPortThatDoesNotOpen) {
    SimServer& sim = AddSim(SimModule::Make(SimFamily::FelskM));
    Start("COM4=" + sim.devicePath() + ";COM7=/nonexistent/ttyUSB7");
    // The list as Start left it, COM7 gone since (unplugged): it is tried first.
    ClearListCtrl(_vhgG1, G1_LIST);
    InsertListItem(_vhgG1, G1_LIST, -1, "COM4", "COM4");
    InsertListItem(_vhgG1, G1_LIST, -1, "COM7", "COM7");
    _fn_Scan();
    EXPECT_EQ(ReadFile("COM.txt"), "COM4\n0");
    EXPECT_TRUE(WaitForFile("started_Felsk_M"));
    std::string log = ReadFile("log.txt");
    EXPECT_NE(log.find(" exception 1989\n"), std::string::npos);
    EXPECT_EQ(log.find("Communication Solution 802"), std::string::npos);
}

// Solution 235 writes the port it found and code 0, by the Start button and
// by the scan page (a Felsk module on the second listed port).
TEST_F(SimScanTest, Solution235WritesThePortAndCode0) {
    const struct {
        const char* how;
        bool timerPage;
    } cases[] = {{"Start button", false}, {"scan page", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        SimServer& sim = AddSim(SimModule::Make(SimFamily::FelskM));
        std::string silent = AddSilent();
        Start("COM4=" + sim.devicePath() + ";COM5=" + silent);
        std::filesystem::remove("COM.txt");
        if (c.timerPage) {
            WriteFile("COM__Exist.txt", "5\n4\n");
            UiTest_Commit(_gvtpScan, SCAN_SPECIFIC);
            EXPECT_EQ(RunTimerScan(), 2);  // COM5 fails, COM4 answers
        } else {
            UiTest_Commit(_vhgG1, G1_START);
        }
        EXPECT_EQ(ReadFile("COM.txt"), "COM4\n0");
        EXPECT_TRUE(WaitForFile("started_Felsk_M"));
        std::filesystem::remove("started_Felsk_M");
        _fn_Exit_G1();
        UiTest_ResetQuit();
        sims_.clear();
        silent_.clear();
    }
}

// Every road that does not hand the module over closes port 1, so that the
// next listing finds the port.
TEST_F(SimScanTest, Port1IsClosedWhenNoProgramTakesTheModule) {
    const struct {
        const char* what;
        int model;         // module on COM3 at 4800
        bool silentIdentity;
        bool testButton;
    } cases[] = {
        {"failed identity read", 0x21, true, false},
        {"code 16", 0x10, false, false},
        {"code 17", 0x11, false, false},
        {"code 18", 0x12, false, false},
        {"model without a row", 0x33, false, false},
        {"test button", 0x21, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SimModule m = SimModule::ForModel(static_cast<uint8_t>(c.model));
        m.baudCode = c.testButton ? 2 : 0;
        SimServer& sim = AddSim(m);
        Start("COM3=" + sim.devicePath());
        if (c.testButton) {
            UiTest_Commit(_gvtpScan, SCAN_TEST);
        } else {
            ASSERT_EQ(OpenComConfig(1, "COM3", 4800, 0, 8, 1, 512, 512), 0);
            SetComTime(1, 0.2);
            if (c.silentIdentity) sim.injectFault(SimFault{SimFaultKind::Silent, 6, 0});
            _fnIdentifyHW();
            EXPECT_FALSE(UiTest_QuitRequested());
        }
        EXPECT_EQ(FlushInQ(1), kComErrNotOpen) << "port 1 still holds the module";
        _fn_Exit_G1();
        UiTest_ResetQuit();
        sims_.clear();
    }
}

// A reopen at 19200 that fails on the scan page (the adapter is unplugged
// while the line is forced) stops the scan with one message.
TEST_F(SimScanTest, FailedReopenAt19200StopsTheScanPage) {
    std::string silent = AddSilent();
    Start("COM2=" + silent);
    WriteFile("COM__Exist.txt", "2\n");
    UiTest_Commit(_gvtpScan, SCAN_SPECIFIC);
    ASSERT_EQ(UiTest_TickTimer(_gvtpScan, SCAN_T235), 1);  // no answer at 4800
    ASSERT_EQ(UiTest_TickTimer(_gvtpScan, SCAN_T235), 1);  // end of the list: T802 on
    ASSERT_EQ(Enabled(_gvtpScan, SCAN_T802), 1);
    bool unplugged = false;
    UiTest_SetDrawHook([&] {
        if (!unplugged) ::setenv("KELMORA_PORTS", "COM2=/nonexistent/ttyUSB2", 1);
        unplugged = true;
    });
    UiTest_ClearPopups();
    ASSERT_EQ(UiTest_TickTimer(_gvtpScan, SCAN_T802), 1);
    UiTest_SetDrawHook(nullptr);
    ASSERT_TRUE(unplugged);
    EXPECT_EQ(Enabled(_gvtpScan, SCAN_T802), 0);
    EXPECT_EQ(Enabled(_gvtpScan, SCAN_T235), 0);
    ASSERT_EQ(UiTest_Popups().size(), 1u);
    EXPECT_NE(UiTest_Popups()[0].text.find("Open COM NG :: err code : "), std::string::npos);
    char text[64] = "";
    GetCtrlVal(_gvtpScan, SCAN_STATUS, text, sizeof text);
    EXPECT_STREQ(text, "Please try another USB port");
}

// Stop ends a scan of the scan page at once: both timers off, the table
// dimmed, the status empty; the next Auto Scan starts again at 4800.
TEST_F(SimScanTest, StopEndsTheScanPage) {
    std::string a = AddSilent(), b = AddSilent();
    Start("COM2=" + a + ";COM3=" + b);
    UiTest_Commit(_gvtpScan, SCAN_AUTO);
    for (int i = 0; i < 4; ++i)
        if (UiTest_TickTimer(_gvtpScan, SCAN_T235) != 1) UiTest_TickTimer(_gvtpScan, SCAN_T802);
    ASSERT_EQ(Enabled(_gvtpScan, SCAN_T802), 1);
    UiTest_Commit(_gvtpScan, SCAN_STOP);
    EXPECT_EQ(Enabled(_gvtpScan, SCAN_T802), 0);
    EXPECT_EQ(Enabled(_gvtpScan, SCAN_T235), 0);
    int dimmed = 0;
    GetCtrlAttribute(_gvtpScan, SCAN_TABLE, ATTR_DIMMED, &dimmed);
    EXPECT_EQ(dimmed, 1);
    char text[64] = "x";
    GetCtrlVal(_gvtpScan, SCAN_STATUS, text, sizeof text);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(_gpF1, nullptr);
    EXPECT_EQ(UiTest_TickTimer(_gvtpScan, SCAN_T802), 0);
    UiTest_Commit(_gvtpScan, SCAN_AUTO);
    EXPECT_EQ(Enabled(_gvtpScan, SCAN_T235), 1);
    EXPECT_EQ(Enabled(_gvtpScan, SCAN_T802), 0);
    EXPECT_EQ(_gvBRi, -1);
    _fn_Stop_Txxx();
}

// "Current Use" shows the settings of the last open the table is shown for:
// the 19200 reopen of T802 does not change it.
TEST_F(SimScanTest, CurrentUseShowsTheOpenUnderTest) {
    std::string silent = AddSilent();
    Start("COM5=" + silent);
    WriteFile("COM__Exist.txt", "5\n");
    UiTest_Commit(_gvtpScan, SCAN_SPECIFIC);
    int dimmed = 1;
    GetCtrlAttribute(_gvtpScan, SCAN_TABLE, ATTR_DIMMED, &dimmed);
    EXPECT_EQ(dimmed, 0);
    ASSERT_EQ(UiTest_TickTimer(_gvtpScan, SCAN_T235), 1);
    const char* at4800[5] = {"COM5", "4800", "None", "8", "1"};
    for (int row = 1; row <= 5; ++row) EXPECT_EQ(CurrentUse(row), at4800[row - 1]) << "row " << row;
    ASSERT_EQ(UiTest_TickTimer(_gvtpScan, SCAN_T235), 1);  // switch to T802
    ASSERT_EQ(UiTest_TickTimer(_gvtpScan, SCAN_T802), 1);  // code 0
    ASSERT_EQ(UiTest_TickTimer(_gvtpScan, SCAN_T802), 1);  // code 1, reopened at 19200
    EXPECT_EQ(CurrentUse(1), "COM5");
    EXPECT_EQ(CurrentUse(2), "9600");
    ASSERT_EQ(UiTest_TickTimer(_gvtpScan, SCAN_T802), 1);  // code 2
    EXPECT_EQ(CurrentUse(2), "19200");
    ASSERT_EQ(UiTest_TickTimer(_gvtpScan, SCAN_T802), 1);  // code 3, the last
    EXPECT_EQ(CurrentUse(1), "COM5");
    EXPECT_EQ(CurrentUse(2), "38400");
    ASSERT_EQ(UiTest_TickTimer(_gvtpScan, SCAN_T802), 1);  // the end of the list
    EXPECT_EQ(Enabled(_gvtpScan, SCAN_T802), 0);
    char text[64] = "";
    GetCtrlVal(_gvtpScan, SCAN_STATUS, text, sizeof text);
    EXPECT_STREQ(text, "Device Not Found");
    EXPECT_EQ(CurrentUse(2), "38400");
    _fn_Stop_Txxx();
}

// T802 forces the line with three broadcasts of address 1 (function 5,
// register 19) and three of code 2 (function 6, register 20) at the speed
// under test, then reads at 19200: a newer module at another address is
// found at the code of its own speed, from the first (0, 4800) to the last
// (3, 38400), also on a port listed after a silent one (whose four codes
// come first).
struct TimerForcedCase {
    const char* name;
    SimFamily family;
    int baudCode;  // the module's own speed
    long baud;
    int address;
    const char* program;
    int port;         // the module's port
    int silentPort;   // listed before it; 0: none
    int ticks;        // T235 ticks, the switch, T802 ticks
};

const TimerForcedCase kTimerForcedCases[] = {
    // T235 over both ports, the switch, COM256's four codes, code 0 on COM1.
    {"Brenta_at_4800_on_COM1_after_COM256", SimFamily::Brenta, 0, 4800, 7, "Brenta", 1, 256, 2 + 1 + 4 + 1},
    {"Brenta_at_9600", SimFamily::Brenta, 1, 9600, 7, "Brenta", 3, 0, 1 + 1 + 2},
    {"Dorvik_at_38400_on_COM256", SimFamily::Dorvik, 3, 38400, 9, "Dorvik", 256, 0, 1 + 1 + 4},
};

class ScanPageForcing : public SimScanTest, public ::testing::WithParamInterface<TimerForcedCase> {};

TEST_P(ScanPageForcing, ForcingFramesAtTheModulesSpeed) {
    const TimerForcedCase& c = GetParam();
    SimModule m = SimModule::Make(c.family);
    m.address = static_cast<uint8_t>(c.address);
    m.baudCode = c.baudCode;
    SimServer& sim = AddSim(m);
    std::string ports = "COM" + std::to_string(c.port) + "=" + sim.devicePath();
    std::string list = std::to_string(c.port) + "\n";
    if (c.silentPort) {
        ports += ";COM" + std::to_string(c.silentPort) + "=" + AddSilent();
        list = std::to_string(c.silentPort) + "\n" + list;
    }
    Start(ports);
    WriteFile("COM__Exist.txt", list);
    UiTest_Commit(_gvtpScan, SCAN_SPECIFIC);
    EXPECT_EQ(RunTimerScan(), c.ticks);
    EXPECT_EQ(ReadFile("COM.txt"), "COM" + std::to_string(c.port) + "\n2");
    EXPECT_TRUE(WaitForFile(std::string("started_") + c.program));
    const std::vector<uint8_t> id = SimRequest(0, 5, 19, 1), br = SimRequest(0, 6, 20, 2);
    const std::vector<uint8_t> idHead = {0x00, 0x05, 0x00, 0x13, 0x00, 0x01};
    const std::vector<uint8_t> brHead = {0x00, 0x06, 0x00, 0x14, 0x00, 0x02};
    ASSERT_TRUE(std::equal(idHead.begin(), idHead.end(), id.begin()));
    ASSERT_TRUE(std::equal(brHead.begin(), brHead.end(), br.begin()));
    // The broadcasts at its speed (T235's read there is addressed to slave 1).
    std::vector<std::vector<uint8_t>> atItsSpeed;
    for (const SimFrame& f : sim.frames())
        if (f.lineBaud == c.baud && !f.bytes.empty() && f.bytes[0] == 0) atItsSpeed.push_back(f.bytes);
    std::vector<std::vector<uint8_t>> expected = {id, id, id, br, br, br};
    EXPECT_EQ(atItsSpeed, expected);
    EXPECT_EQ(sim.address(), 1);
    EXPECT_EQ(sim.baudCode(), 2);
    // The table showed the module's port at the code that found it.
    const std::string log = ReadFile("log.txt");
    char open[64];
    std::snprintf(open, sizeof open, "Open COM ( P1, COM%-3d, %6ld, 0, 8, 1 ) ", c.port, c.baud);
    EXPECT_NE(log.find(open), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(TimerScan, ScanPageForcing, ::testing::ValuesIn(kTimerForcedCases),
                         [](const ::testing::TestParamInfo<TimerForcedCase>& info) {
                             return std::string(info.param.name);
                         });

// The scan page walks at most 256 lines of COM__Exist.txt and skips numbers
// outside 1..256: a list whose 256th line is COM256 tries that port and ends
// there, and the module on COM1 in the 257th line is never reached. The
// progress maximum counts the 256 numbers read.
TEST_F(SimScanTest, TimerScanWalksAtMost256Lines) {
    SimServer& sim = AddSim(SimModule::Make(SimFamily::FelskM));  // answers at 4800
    Start("COM1=" + sim.devicePath() + ";COM256=" + AddSilent());
    std::string list = "0\n257\n";
    for (int i = 3; i <= 255; ++i) list += "0\n";
    list += "256\n1\n";
    WriteFile("COM__Exist.txt", list);
    UiTest_Commit(_gvtpScan, SCAN_SPECIFIC);
    int max = 0;
    GetCtrlAttribute(_gvtpScan, SCAN_PROGRESS, ATTR_MAX_VALUE, &max);
    EXPECT_EQ(max, 5 * 256);
    ASSERT_EQ(UiTest_TickTimer(_gvtpScan, SCAN_T235), 1);
    EXPECT_EQ(CurrentUse(1), "COM256");
    EXPECT_EQ(Enabled(_gvtpScan, SCAN_T235), 1);
    ASSERT_EQ(UiTest_TickTimer(_gvtpScan, SCAN_T235), 1);  // the end of the list
    EXPECT_EQ(Enabled(_gvtpScan, SCAN_T235), 0);
    EXPECT_EQ(Enabled(_gvtpScan, SCAN_T802), 1);
    EXPECT_TRUE(sim.frames().empty());
    EXPECT_TRUE(UiTest_Popups().empty());
    EXPECT_FALSE(Exists("COM.txt"));
    _fn_Stop_Txxx();
}

// While the Start scan works, the screen shows "Scanning" and the port under
// test (what a screenshot taken mid-scan shows).
TEST_F(SimScanTest, StartScanIsDrawnWhileItRuns) {
    SimServer& sim = AddSim(SimModule::Make(SimFamily::FelskM));
    std::string silent = AddSilent();
    Start("COM4=" + sim.devicePath() + ";COM5=" + silent);
    ASSERT_EQ(DisplayPanel(_vhgG1), 0);
    ProcessSystemEvents();
    int scanningShown = 0, portShown = 0;
    UiTest_SetDrawHook([&] {
        if (_vhgG1 == 0) return;
        if (MainText(G1_STATUS) == "Scanning" && UiTest_CtrlShownOnScreen(_vhgG1, G1_STATUS) == 1) ++scanningShown;
        if (MainText(G1_PORT) == "COM5" && UiTest_CtrlShownOnScreen(_vhgG1, G1_PORT) == 1) ++portShown;
    });
    UiTest_Commit(_vhgG1, G1_START);
    UiTest_SetDrawHook(nullptr);
    EXPECT_EQ(ReadFile("COM.txt"), "COM4\n0");
    EXPECT_TRUE(WaitForFile("started_Felsk_M"));
    EXPECT_GT(scanningShown, 0) << "\"Scanning\" never reached the screen during the scan";
    EXPECT_GT(portShown, 0) << "the port under test never reached the screen";
}

// The scanner's own port settings as they reach the port layer: the Start
// button opens port 1 with 8 data bits, no parity, 1 stop bit, 512-byte
// queues and a time-out of 0.2 s; the scan page with queues of 0 and a
// time-out of 0.4 s. Each open comes right before its time-out, at each
// speed in the order of the search: 4800 for solution 235 (T235), then for
// solution 802 (T802) each speed from 4800 up with the read at 19200 after
// it, up to the speed the module hears.
struct ScanPortCase {
    const char* name;
    SimFamily family;
    int baudCode;          // the module's speed
    bool page;             // the scan page's timers; else the Start button
    std::vector<long> bauds;  // the opens' speeds, in order
};
void PrintTo(const ScanPortCase& c, std::ostream* out) { *out << c.name; }
const ScanPortCase kScanPortCases[] = {
    {"Start_FelskAt4800", SimFamily::FelskM, 0, false, {4800}},
    {"Start_BrentaAt9600", SimFamily::Brenta, 1, false, {4800, 4800, 19200, 9600, 19200}},
    {"Page_FelskAt4800", SimFamily::FelskM, 0, true, {4800}},
    {"Page_BrentaAt9600", SimFamily::Brenta, 1, true, {4800, 4800, 19200, 9600, 19200}},
};

class ScanPortSettings : public SimScanTest, public ::testing::WithParamInterface<ScanPortCase> {
protected:
    void TearDown() override {
        ComTest_Record(false);
        SimScanTest::TearDown();
    }
};

TEST_P(ScanPortSettings, EachOpenWithTheScansOwnQueuesAndTimeOut) {
    const ScanPortCase& c = GetParam();
    SimModule m = SimModule::Make(c.family);
    m.baudCode = c.baudCode;
    if (c.family == SimFamily::Brenta) m.address = 7;
    SimServer& sim = AddSim(m);
    Start("COM3=" + sim.devicePath());
    ComTest_Record(true);
    if (c.page) {
        UiTest_Commit(_gvtpScan, SCAN_AUTO);
        RunTimerScan();
    } else {
        UiTest_Commit(_vhgG1, G1_START);
    }
    ASSERT_EQ(ReadFile("COM.txt"), c.baudCode == 0 ? "COM3\n0" : "COM3\n2") << "the module was not found";
    const int queue = c.page ? 0 : 512;
    const double timeout = c.page ? 0.4 : 0.2;
    const std::vector<ComCall> calls = ComTest_Calls(1);
    std::string text;
    for (const ComCall& k : calls)
        text += k.kind == ComCall::Open ? "  open " + k.name + " " + std::to_string(k.baud) + " queues " +
                                              std::to_string(k.inputQueue) + "/" + std::to_string(k.outputQueue) + "\n"
                                        : "  time-out " + std::to_string(k.seconds) + "\n";
    SCOPED_TRACE(text);
    ASSERT_EQ(calls.size(), 2 * c.bauds.size());
    for (size_t i = 0; i < c.bauds.size(); i++) {
        const ComCall& open = calls[2 * i];
        const ComCall& time = calls[2 * i + 1];
        EXPECT_EQ(open.kind, ComCall::Open) << i;
        EXPECT_EQ(open.name, "COM3") << i;
        EXPECT_EQ(open.device, sim.devicePath()) << i;
        EXPECT_EQ(open.baud, c.bauds[i]) << i;
        EXPECT_EQ(open.parity, 0) << i;
        EXPECT_EQ(open.dataBits, 8) << i;
        EXPECT_EQ(open.stopBits, 1) << i;
        EXPECT_EQ(open.inputQueue, queue) << i;
        EXPECT_EQ(open.outputQueue, queue) << i;
        EXPECT_EQ(open.result, 0) << i;
        EXPECT_EQ(time.kind, ComCall::TimeOut) << i;
        EXPECT_DOUBLE_EQ(time.seconds, timeout) << i;
        EXPECT_EQ(time.result, 0) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Scans, ScanPortSettings, ::testing::ValuesIn(kScanPortCases),
                         [](const ::testing::TestParamInfo<ScanPortCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
