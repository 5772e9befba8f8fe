// Start-up: COM.txt and HW.txt, identity, recovery from firmware 8, the one
// automatic read, and every road back to the scanner.
#include <fcntl.h>

#include "brenta_fixture.h"

using namespace bt;

TEST_F(BrentaTest, StartShowsIdentityAndReadsOnce) {
    SimModule m = Module(11);
    m.serial = 0x0001E240;  // 123456
    StartProgram(m, "COM9\n2");
    EXPECT_EQ(ConfGetText(_vgP1, P1_MODEL), "Mardo-Brenta");
    EXPECT_EQ(ConfGetText(_vgP1, P1_FW), "V11");
    EXPECT_EQ(ConfGetText(_vgP1, P1_SERIAL), "123456");
    EXPECT_EQ(Status(), "Read Success");
    // Firmware 11 runs the recovery, then exactly one block read.
    std::vector<std::vector<uint8_t>> req = Requests();
    ASSERT_FALSE(req.empty());
    EXPECT_EQ(req.back(), SimRequest(1, 3, 0, 26));
    int blockReads = 0;
    for (auto& r : req)
        if (r == SimRequest(_vgID, 3, 0, 26)) blockReads++;
    EXPECT_EQ(blockReads, 1);
    EXPECT_FALSE(ScannerStarted(200));
}

// The model names by model byte, at both ends of the Brenta bytes 0x20 ..
// 0x25 and one past each; the firmware text at both ends of its two digits;
// the serial number as a signed 32-bit value.
TEST_F(BrentaTest, IdentityTextsAtTheEndsOfTheirTables) {
    StartBrenta(Module(7));
    struct Case {
        int model, firmware, serialHigh, serialLow;
        const char* name;  // "": none, with a popup
        const char* fw;
        const char* serial;
    };
    const Case cases[] = {
        {0x1F, 8, 0, 1, "", "V08", "1"},
        {0x20, 0, 0, 2, "Mardo-Brenta", "V00", "2"},
        {0x21, 12, 1, 3, "Mardo-Brenta", "V12", "65539"},
        {0x22, 5, 0, 4, "Mardo-Brenta", "V05", "4"},
        {0x23, 11, 0x8000, 1, "Mardo-Brenta-S", "V11", "-2147483647"},
        {0x24, 9, 0x7FFF, 0xFFFF, "Mardo-Brenta-D", "V09", "2147483647"},
        {0x25, 99, 0xFFFF, 0xFFFF, "Mardo-Brenta", "V99", "-1"},
        {0x26, 10, 0, 5, "", "V10", "5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("model " + std::to_string(c.model));
        SetCtrlVal(_vgP1, P1_MODEL, "before");
        WriteFile("HW.txt", std::to_string(c.model << 8 | c.firmware) + "\n7\n" + std::to_string(c.serialHigh) +
                                "\n" + std::to_string(c.serialLow) + "\n");
        UiTest_ClearPopups();
        ASSERT_EQ(_fn_HW_info(), 0);
        EXPECT_EQ(ConfGetText(_vgP1, P1_MODEL), c.name);
        bool popup = false;
        for (const PopupRecord& p : UiTest_Popups()) popup = popup || p.title == "mG20.c";
        EXPECT_EQ(popup, *c.name == '\0');
        EXPECT_EQ(_vgFW, c.firmware);
        EXPECT_EQ(ConfGetText(_vgP1, P1_FW), c.fw);
        EXPECT_EQ(ConfGetText(_vgP1, P1_SERIAL), c.serial);
    }
}

TEST_F(BrentaTest, RecoveryFromFirmware8RestoresAddressAndSpeed) {
    SimModule m = Module(8);
    m.savedAddress = 7;
    m.savedBaudCode = 1;  // 9600 bit/s
    StartProgram(m, "COM9\n2");
    std::vector<SimFrame> f = sim->frames();
    ASSERT_EQ(f.size(), 5u) << sim->dumpFrames();
    EXPECT_EQ(f[0].bytes, SimRequest(1, 3, 24, 2));   // ID_b, BAUD_b
    EXPECT_EQ(f[1].bytes, SimRequest(1, 5, 19, 7));   // ID_b into ID
    EXPECT_EQ(f[2].bytes, SimRequest(7, 6, 20, 1));   // BAUD_b into BR, at the new address
    EXPECT_EQ(f[3].bytes, SimRequest(7, 3, 0, 1));    // probe at the restored speed
    EXPECT_EQ(f[4].bytes, SimRequest(7, 3, 0, 26));   // the automatic read
    for (int i = 0; i < 3; i++) EXPECT_EQ(f[i].lineBaud, 19200) << i;
    EXPECT_EQ(f[3].lineBaud, 9600);
    EXPECT_EQ(f[4].lineBaud, 9600);
    EXPECT_EQ(sim->address(), 7);
    EXPECT_EQ(sim->baudCode(), 1);
    EXPECT_EQ(_vgID, 7);
    EXPECT_EQ(Int(P1_ID), 7);
    EXPECT_EQ(Status(), "Read Success");
}

TEST_F(BrentaTest, Firmware7SkipsTheRecovery) {
    SimModule m = Module(7);
    m.savedAddress = 7;
    m.savedBaudCode = 1;
    StartProgram(m, "COM9\n2");
    std::vector<SimFrame> f = sim->frames();
    ASSERT_EQ(f.size(), 1u) << sim->dumpFrames();
    EXPECT_EQ(f[0].bytes, SimRequest(1, 3, 0, 26));
    EXPECT_EQ(_vgID, 1);
}

// The address is the low byte of the saved ID word; the speed word is the
// code as it stands.
TEST_F(BrentaTest, TheLowByteOfTheSavedIdIsFollowed) {
    for (int idWord : {0x0105, 0xFF05}) {
        SCOPED_TRACE(idWord);
        SimModule m = Module(8);
        StartSim(m);
        sim->setHolding(24, static_cast<uint16_t>(idWord));
        sim->setHolding(25, 0x0003);
        WriteCom("COM9\n2");
        WriteHwFor(m);
        ASSERT_EQ(Startup(), -1);
        std::vector<SimFrame> f = sim->frames();
        ASSERT_EQ(f.size(), 5u) << sim->dumpFrames();
        EXPECT_EQ(f[0].bytes, SimRequest(1, 3, 24, 2));   // ID_b, BAUD_b
        EXPECT_EQ(f[1].bytes, SimRequest(1, 5, 19, 5));   // ID 5 at slave 1
        EXPECT_EQ(f[2].bytes, SimRequest(5, 6, 20, 3));   // code 3 at slave 5
        EXPECT_EQ(f[3].bytes, SimRequest(5, 3, 0, 1));    // probe at 38400 bit/s
        EXPECT_EQ(f[4].bytes, SimRequest(5, 3, 0, 26));   // the automatic read
        EXPECT_EQ(f[3].lineBaud, 38400);
        EXPECT_EQ(f[4].lineBaud, 38400);
        EXPECT_EQ(sim->address(), 5);
        EXPECT_EQ(sim->baudCode(), 3);
        EXPECT_EQ(_vgID, 5);
        EXPECT_EQ(Int(P1_ID), 5);
        EXPECT_EQ(Status(), "Read Success");
        TearDown();
        SetUp();
    }
}

// An address byte of 0 or a speed word above 3 is not followed.
TEST_F(BrentaTest, SavedPairOutOfRangeIsNotFollowed) {
    struct Case {
        int idB, baudB;
    };
    for (Case c : {Case{0, 1}, Case{256, 1}, Case{7, 4}, Case{7, 0x0103}, Case{0x0105, 0x0103}}) {
        SCOPED_TRACE(std::to_string(c.idB) + "/" + std::to_string(c.baudB));
        SimModule m = Module(8);
        StartSim(m);
        sim->setHolding(24, static_cast<uint16_t>(c.idB));
        sim->setHolding(25, static_cast<uint16_t>(c.baudB));
        WriteCom("COM9\n2");
        WriteHwFor(m);
        ASSERT_EQ(Startup(), -1);
        std::vector<SimFrame> f = sim->frames();
        ASSERT_EQ(f.size(), 2u) << sim->dumpFrames();
        EXPECT_EQ(f[0].bytes, SimRequest(1, 3, 24, 2));
        EXPECT_EQ(f[1].bytes, SimRequest(1, 3, 0, 26));
        EXPECT_EQ(sim->address(), 1);
        EXPECT_EQ(sim->baudCode(), 2);
        EXPECT_EQ(Status(), "Read Success");
        TearDown();
        SetUp();
    }
}

TEST_F(BrentaTest, ComIndexGivesTheSpeed) {
    struct Case {
        int index;
        long baud;
    };
    for (Case c : {Case{0, 4800}, Case{3, 38400}}) {
        SCOPED_TRACE(c.index);
        SimModule m = Module(7);
        m.baudCode = c.index;
        StartSim(m);
        WriteCom("COM9\n" + std::to_string(c.index));
        WriteHwFor(m);
        ASSERT_EQ(Startup(), -1);
        // The start-up read reached the module at the speed of COM.txt (on
        // a loaded machine its reply may come after the program's own time-
        // out: then the module is read once more).
        ASSERT_TRUE(testsupport::WaitFor([&] { return !sim->frames().empty(); })) << "nothing reached the module";
        ASSERT_EQ(sim->frames().size(), 1u) << sim->dumpFrames();
        EXPECT_EQ(sim->frames()[0].lineBaud, c.baud);
        ASSERT_NO_FATAL_FAILURE(StartupReadDone());
        EXPECT_EQ(Status(), "Read Success");
        // The speed register read back names the same speed, on the panel
        // and in the report.
        EXPECT_EQ(Int(P1_BAUD), c.index);
        EXPECT_NE(ReadFile("info/123456.txt").find("Baud Rate                      : " + std::to_string(c.baud) + "\n"),
                  std::string::npos);
        TearDown();
        SetUp();
    }
}

// Every start-up failure returns to the scanner with its message.
struct StartFailure {
    const char* name;
    const char* com;  // nullptr: no COM.txt
    const char* hw;   // nullptr: no HW.txt; "" : the module's
    const char* title;
    const char* text;
};

class StartFailureTest : public BrentaTest, public ::testing::WithParamInterface<StartFailure> {};

TEST_P(StartFailureTest, ReturnsToTheScanner) {
    const StartFailure& c = GetParam();
    SimModule m = Module(7);
    StartSim(m);
    if (c.com) WriteCom(c.com);
    if (c.hw && !*c.hw) WriteHwFor(m);
    else if (c.hw) WriteFile("HW.txt", c.hw);
    EXPECT_EQ(Startup(), 0);
    EXPECT_TRUE(PopupShown(c.text, c.title)) << c.name;
    EXPECT_TRUE(ScannerStarted()) << "Sondrel was not started";
    EXPECT_EQ(_vhgG20, 0) << "the panel is discarded";
}

INSTANTIATE_TEST_SUITE_P(
    Brenta, StartFailureTest,
    ::testing::Values(
        StartFailure{"no_com", nullptr, "", "", "Open file \"COM.txt\" fail"},
        StartFailure{"empty_com", "", "", "", "Open file \"COM.txt\" fail"},
        StartFailure{"name_only", "COM9\n", "", "", "Open file \"COM.txt\" fail"},
        StartFailure{"index_4", "COM9\n4", "", "", "Open file \"COM.txt\" fail"},
        StartFailure{"index_negative", "COM9\n-1", "", "", "Open file \"COM.txt\" fail"},
        StartFailure{"index_text", "COM9\nx", "", "", "Open file \"COM.txt\" fail"},
        StartFailure{"port_unknown", "COM77\n2", "", "20.1001",
                     "G20 open COM port fail, Program will return to scan device"},
        StartFailure{"no_hw", "COM9\n2", nullptr, "", "Open file \"HW.txt\" fail"},
        StartFailure{"short_hw", "COM9\n2", "8453\n0\n1\n", "", "Open file \"HW.txt\" fail"}),
    [](const ::testing::TestParamInfo<StartFailure>& i) { return std::string(i.param.name); });

TEST_F(BrentaTest, LongPortNameIsReadWhole) {
    // A port name longer than the historic 7 characters reaches the port map.
    SimModule m = Module(7);
    StartSim(m, "COM200");
    WriteCom("COM200\n2");
    WriteHwFor(m);
    ASSERT_EQ(Startup(), -1);
    // The module on that port is read.
    ASSERT_NO_FATAL_FAILURE(StartupReadDone());
}

TEST_F(BrentaTest, SilentModuleDuringRecoveryReturnsToTheScanner) {
    SimModule m = Module(8);
    StartSim(m);
    WriteCom("COM9\n2");
    WriteHwFor(m);
    sim->injectFault(SimFault{SimFaultKind::Silent, 6, 0});
    EXPECT_EQ(Startup(), 0);
    EXPECT_TRUE(PopupShown("Modbus has fail for 3 times, Program will try 3 more times",
                           "Read ID_b, BAUD_b"));
    EXPECT_TRUE(PopupShown("Modbus has read fail for 6 times. \nProgram will return to scan device.", ""));
    EXPECT_TRUE(ScannerStarted());
}

TEST_F(BrentaTest, DoubleEscWithinTheIntervalEnds) {
    StartBrenta(Module(7));
    UiTest_PressKey(_vhgG20, 0, KEY_ESC);
    int bg = 0;
    GetPanelAttribute(_vhgG20, ATTR_BACKCOLOR, &bg);
    EXPECT_EQ(bg, 0xFF00FF);
    // The Esc window closes: the panel turns back and one more Esc does not end.
    UiTest_TickTimer(_vhgG20, 3);
    GetPanelAttribute(_vhgG20, ATTR_BACKCOLOR, &bg);
    EXPECT_EQ(bg, 0xECE9D8);
    UiTest_PressKey(_vhgG20, 0, KEY_ESC);
    EXPECT_GT(_vhgG20, 0);
    bool ended = false;
    try {
        UiTest_PressKey(_vhgG20, 0, KEY_ESC);
    } catch (const ProcessEnded& e) {
        ended = e.code == 0;
    }
    EXPECT_TRUE(ended);
    EXPECT_FALSE(ScannerStarted(200)) << "the exit does not start the scanner";
}

// The focus key walks each page's list from its first control to its last
// and from the last back to the first; a control outside the list keeps the
// focus where it is.
TEST_F(BrentaTest, FocusKeyFollowsThePageLists) {
    StartBrenta(Module(11));
    const std::vector<int> p1 = {44, 46, 33, 32, 26, 25, 80, 95, 117, 94, 123, 122, 121, 3,  2, 11, 12, 54,
                                 53, 52, 51, 50, 49, 62, 61, 59, 60};
    const std::vector<int> p2 = {89, 90, 91, 92, 93, 94, 95, 96, 97, 98, 99, 100, 101,
                                 102, 103, 104, 105, 106, 8, 26, 25, 24, 12, 13, 14};
    for (auto [panel, list] : {std::pair{_vgP1, p1}, std::pair{_vgP2, p2}}) {
        for (size_t i = 0; i < list.size(); i++) {
            UiTest_PressKey(panel, list[i], KEY_ENTER);
            EXPECT_EQ(GetActiveCtrl(panel), list[(i + 1) % list.size()])
                << "after control " << list[i] << " on page " << (panel == _vgP1 ? 0 : 1);
        }
    }
    SetActiveCtrl(_vgP1, 46);
    UiTest_PressKey(_vgP1, 75, KEY_ENTER);  // a head, in no list
    EXPECT_EQ(GetActiveCtrl(_vgP1), 46);
}

TEST_F(BrentaTest, NoticeTimerHidesTheNoticeOnce) {
    StartBrenta(Module(7));
    int visible = -1;
    // The first read's "Read Success" took the notice away, and with it the
    // notice timer's work (control 4 of the main panel).
    GetCtrlAttribute(_vgP1, P1_NOTICE, ATTR_VISIBLE, &visible);
    EXPECT_EQ(visible, 0);
    EXPECT_EQ(UiTest_TickTimer(_vhgG20, 4), 0);
    // Shown again, the notice goes with the timer's next tick.
    ConfNoticeShow();
    GetCtrlAttribute(_vgP1, P1_NOTICE, ATTR_VISIBLE, &visible);
    EXPECT_EQ(visible, 1);
    EXPECT_EQ(UiTest_TickTimer(_vhgG20, 4), 1);
    GetCtrlAttribute(_vgP1, P1_NOTICE, ATTR_VISIBLE, &visible);
    EXPECT_EQ(visible, 0);
    EXPECT_EQ(UiTest_TickTimer(_vhgG20, 4), 0) << "the timer stopped itself";
}

TEST_F(BrentaTest, LanguageMenuRedrawsTheTypeNameAndStoresTheChoice) {
    StartBrenta(Module(7));
    SetInt(P1_TYPE, 9);
    UiTest_SelectMenu(_vhgMenu20, 9);  // Chinese Simplified
    EXPECT_EQ(_vgLGG, 3);
    EXPECT_EQ(ReadFile("language.txt"), "3");
    EXPECT_EQ(ConfGetText(_vgP1, P1_TYPE_NAME), "\xB5\xE7\xD1\xB9(mV)");
    UiTest_SelectMenu(_vhgMenu20, 7);  // English
    EXPECT_EQ(ConfGetText(_vgP1, P1_TYPE_NAME), "Voltage(mV)");
    EXPECT_EQ(ReadFile("language.txt"), "1");
}

// A language.txt outside 1..3 means English; a missing one is named. (The
// start's own texts, whatever its read gave.)
TEST_F(BrentaTest, LanguageFileOutsideOneToThreeMeansEnglish) {
    WriteFile("language.txt", "7");
    StartProgram(Module(7), "COM9\n2");
    EXPECT_EQ(_vgLGG, 1);
    EXPECT_FALSE(PopupShown("Open file \"language.txt\" fail"));
    TearDown();
    SetUp();
    std::remove("language.txt");
    StartProgram(Module(7), "COM9\n2");
    EXPECT_EQ(_vgLGG, 1);
    EXPECT_TRUE(PopupShown("Open file \"language.txt\" fail", ""));
}

TEST_F(BrentaTest, CloseEventEndsWithoutTheScanner) {
    StartBrenta(Module(7));
    bool ended = false;
    try {
        UiTest_ClosePanel(_vhgG20);
    } catch (const ProcessEnded& e) {
        ended = e.code == 0;
    }
    EXPECT_TRUE(ended);
    EXPECT_EQ(_vhgG20, 0);
    EXPECT_TRUE(UiTest_QuitRequested());
    EXPECT_FALSE(ScannerStarted(200));
}

TEST_F(BrentaTest, HandOverFilesAreReadBounded) {
    std::string name;
    int index = -1;
    // The port name has at most 7 characters; a longer word is no port name
    // (cut, it could name another port).
    WriteCom("COM256\n3");
    ASSERT_EQ(ConfReadComFile(&name, &index), 0);
    EXPECT_EQ(name, "COM256");
    EXPECT_EQ(index, 3);
    for (const std::string& word : {std::string("COM2560"), std::string("COM25600"), std::string(300, 'C')}) {
        WriteCom(word + "\n3");
        name = "kept";
        EXPECT_EQ(ConfReadComFile(&name, &index), word.size() <= 7 ? 0 : -1) << word;
        EXPECT_EQ(name, word.size() <= 7 ? word : "kept");
    }
    // A COM.txt of zero bytes without end, or a FIFO, is no COM.txt.
    std::remove("COM.txt");
    ASSERT_EQ(symlink("/dev/zero", "COM.txt"), 0);
    EXPECT_EQ(ConfReadComFile(&name, &index), -1);
    std::remove("COM.txt");
    ASSERT_EQ(mkfifo("COM.txt", 0600), 0);
    {
        // A FIFO with a writer and a port name in it: still no COM.txt, and
        // the read neither blocks nor takes the name.
        const int fifo = open("COM.txt", O_RDWR | O_NONBLOCK);
        ASSERT_GE(fifo, 0);
        ASSERT_EQ(write(fifo, "COM5\n2\n", 7), 7);
        name = "kept";
        EXPECT_EQ(ConfReadComFile(&name, &index), -1);
        EXPECT_EQ(name, "kept");
        close(fifo);
    }
    std::remove("COM.txt");

    WriteCom("   \n");
    EXPECT_EQ(ConfReadComFile(&name, &index), -1);
    int w[4] = {9, 9, 9, 9};
    WriteFile("HW.txt", "8453\n0\n1\nx");
    EXPECT_EQ(ConfReadHwFile(w), -1);
    EXPECT_EQ(w[0], 9);
    WriteFile("HW.txt", "8453\n0\n1\n57920\n\n0x2105\n");
    ASSERT_EQ(ConfReadHwFile(w), 0);
    EXPECT_EQ(w[3], 57920);
    // Register names: at most 19 characters each, missing ones empty.
    WriteFile("names.dat", "Short " + std::string(40, 'N') + "\nThird");
    std::vector<std::string> names;
    ASSERT_TRUE(ConfReadRegisterNames("names.dat", 5, &names));
    ASSERT_EQ(names.size(), 5u);
    EXPECT_EQ(names[0], "Short");
    EXPECT_EQ(names[1], std::string(19, 'N'));
    EXPECT_EQ(names[2], "Third");
    EXPECT_EQ(names[3], "");
    // A list of zero bytes gives no names; one beyond 16 MiB is not read.
    WriteFile("zeros.dat", std::string(100000, '\0'));
    ASSERT_TRUE(ConfReadRegisterNames("zeros.dat", 3, &names));
    EXPECT_EQ(names, std::vector<std::string>(3));
    ASSERT_EQ(truncate("zeros.dat", (16 << 20) + 1), 0);
    EXPECT_FALSE(ConfReadRegisterNames("zeros.dat", 3, &names));
    // Para_W_tmp.txt lines: register in hex, value in decimal; anything else stops.
    WriteFile("para.txt", "0013\t7\n0014\t-1\nzz\n");
    FILE* f = std::fopen("para.txt", "r");
    int reg = 0, value = 0;
    EXPECT_EQ(ConfParaReadLine(f, &reg, &value), 1);
    EXPECT_EQ(reg, 19);
    EXPECT_EQ(ConfParaReadLine(f, &reg, &value), 1);
    EXPECT_EQ(value, -1);
    EXPECT_EQ(ConfParaReadLine(f, &reg, &value), -1);
    EXPECT_EQ(ConfParaReadLine(f, &reg, &value), 0);
    std::fclose(f);
}
