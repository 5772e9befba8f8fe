// Calvo's start-up: the identity from HW.txt, the recovery of the module's
// saved address and baud rate, the return to the scanner, the shell.
#include <fstream>

#include "calvo_fixture.h"
#include "../support/fifo.h"
#include "../support/link_in_place.h"

using namespace cv;

namespace {

// The recovery by the module's saved pair, as the module answers the baud
// write: with its echo at 19200 bit/s, at its new speed (something comes
// back, garbled), or not at all.
struct RecoveryCase {
    const char* name;
    int savedId, savedBaud;
    long portBaud;       // the speed Calvo talks at afterwards
};
const RecoveryCase kRecovery[] = {
    {"Baud2Echo", 5, 2, 19200},
    {"Baud0FirstByte", 1, 0, 4800},
    {"Baud3FirstByte", 9, 3, 38400},
};
void PrintTo(const RecoveryCase& c, std::ostream* os) { *os << c.name; }

class Recovery : public CalvoTest, public ::testing::WithParamInterface<RecoveryCase> {};

TEST_P(Recovery, FollowsTheSavedPair) {
    const RecoveryCase& c = GetParam();
    SimModule m = Module(3, c.savedId, c.savedBaud);
    StartSim(m);
    WriteFile("COM.txt", "COM9\n2");
    WriteHwFor(m);
    ASSERT_EQ(Startup(), -1) << Log();
    EXPECT_EQ(_vgID, c.savedId);
    EXPECT_EQ(sim->address(), c.savedId);
    EXPECT_EQ(sim->baudRate(), c.portBaud);
    EXPECT_EQ(sim->lineBaud(), c.portBaud);
    EXPECT_EQ(Status(), "Read Success");
    // The saved pair is read at slave 1, the ID written there, the baud code
    // at the saved address with function 6.
    std::vector<SimFrame> f = sim->frames();
    ASSERT_GE(f.size(), 4u);
    EXPECT_EQ(Slave(f[0]), 1);
    EXPECT_EQ(Fn(f[0]), 3);
    EXPECT_EQ(Reg(f[0]), 30);
    EXPECT_EQ(Slave(f[1]), 1);
    EXPECT_EQ(Fn(f[1]), 5);
    EXPECT_EQ(Reg(f[1]), 19);
    EXPECT_EQ(Value(f[1]), c.savedId);
    EXPECT_EQ(Slave(f[2]), c.savedId);
    EXPECT_EQ(Fn(f[2]), 6);
    EXPECT_EQ(Reg(f[2]), 20);
    const std::string log = Log();
    EXPECT_NE(log.find(c.savedBaud == 2 ? "\tBaud == 19200, aRx[] must be recognized\n"
                                        : "\tBaud != 19200, aRx[] must be un-recognized, CRC must err\n"),
              std::string::npos);
    char line[64];
    std::snprintf(line, sizeof line, "Baud = %ld bps \n\n", c.portBaud);
    EXPECT_NE(log.find(line), std::string::npos) << log;
    EXPECT_NE(log.find("mG32.c :: Try to read after re-open COM\n\n"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Cases, Recovery, ::testing::ValuesIn(kRecovery),
                         [](const ::testing::TestParamInfo<RecoveryCase>& i) { return std::string(i.param.name); });

}  // namespace

// A module that keeps silent on the baud write: four tries, then the port
// is reopened at the saved speed all the same and the try read decides.
TEST_F(CalvoTest, SilentBaudWriteStillReopensAtTheSavedSpeed) {
    SimModule m = Module(3, 1, 1);
    StartSim(m);
    WriteFile("COM.txt", "COM9\n2");
    WriteHwFor(m);
    // The pair read and the ID write are answered, the baud writes swallowed.
    sim->injectFault({SimFaultKind::Delay, 2, 0});
    sim->injectFault({SimFaultKind::Silent, 4, 0});
    EXPECT_EQ(Startup(), 0) << Log();
    int baudWrites = 0, at9600 = 0;
    for (const SimFrame& f : sim->frames()) {
        if (Reg(f) == 20 && Fn(f) == 6) baudWrites++;
        if (f.lineBaud == 9600) at9600++;
    }
    EXPECT_EQ(baudWrites, 4);
    EXPECT_EQ(at9600, 6) << "the try read at 9600 bit/s, six times";
    EXPECT_NE(Log().find("Baud = 9600 bps \n\n"), std::string::npos);
    EXPECT_TRUE(PopupShown("Modbus has write fail for 6 times. \nProgram will return to scan device.", ""));
    EXPECT_TRUE(ScannerStarted());
}

// Only the low byte of each saved word counts: a high byte in the words
// still brings the module back to its address and speed.
TEST_F(CalvoTest, TheLowBytesOfTheSavedWordsAreFollowed) {
    struct Case {
        int id, baud;
    } cases[] = {{0x0105, 0x0103}, {0xFF05, 0x8003}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + "/" + std::to_string(c.baud));
        TearDown();
        SetUp();
        SimModule m = Module(3);
        StartSim(m);
        sim->setHolding(30, static_cast<uint16_t>(c.id));
        sim->setHolding(31, static_cast<uint16_t>(c.baud));
        WriteFile("COM.txt", "COM9\n2");
        WriteHwFor(m);
        ASSERT_EQ(Startup(), -1) << Log();
        EXPECT_EQ(Status(), "Read Success");
        EXPECT_EQ(_vgID, 5);
        EXPECT_EQ(_vgBR, 3);
        EXPECT_EQ(sim->address(), 5);
        EXPECT_EQ(sim->baudCode(), 3);
        EXPECT_EQ(sim->lineBaud(), 38400);
        EXPECT_NE(Log().find("Baud = 38400 bps \n\n"), std::string::npos) << Log();
        // ID 5 to register 19 at slave 1, code 3 to register 20 at slave 5,
        // then the reads at slave 5 and 38400 bit/s.
        std::vector<SimFrame> f = sim->frames();
        ASSERT_GE(f.size(), 4u) << sim->dumpFrames();
        EXPECT_EQ(f[0].bytes, SimRequest(1, 3, 30, 2));
        EXPECT_EQ(f[1].bytes, SimRequest(1, 5, 19, 5));
        size_t i = 2;
        for (; i < f.size() && Fn(f[i]) == 6; i++) EXPECT_EQ(f[i].bytes, SimRequest(5, 6, 20, 3)) << i;
        EXPECT_GT(i, 2u) << "no baud write";
        ASSERT_LT(i, f.size()) << sim->dumpFrames();
        EXPECT_EQ(f[i].bytes, SimRequest(5, 3, 0, 1)) << "the try read";
        for (; i < f.size(); i++) {
            EXPECT_EQ(Slave(f[i]), 5) << i;
            EXPECT_TRUE(Fn(f[i]) == 3 || Fn(f[i]) == 4) << i;
            EXPECT_EQ(f[i].lineBaud, 38400) << i;
        }
    }
}

// A saved pair that cannot be an address and a speed (address byte 0, speed
// code above 3) is not followed.
TEST_F(CalvoTest, SavedPairOutOfRangeIsNotFollowed) {
    struct Case {
        int id, baud;          // the saved words
        int idByte, baudCode;  // what the log line names
    } cases[] = {{0, 2, 0, 2}, {256, 2, 0, 2}, {7, 4, 7, 4}, {7, 255, 7, 255}, {7, 0x0104, 7, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id * 1000 + c.baud);
        TearDown();
        SetUp();
        SimModule m = Module(3);
        StartSim(m);
        sim->setHolding(30, static_cast<uint16_t>(c.id));
        sim->setHolding(31, static_cast<uint16_t>(c.baud));
        WriteFile("COM.txt", "COM9\n2");
        WriteHwFor(m);
        ASSERT_EQ(Startup(), -1) << Log();
        EXPECT_EQ(_vgID, 1);
        EXPECT_EQ(_vgBR, 2);
        EXPECT_EQ(sim->address(), 1);
        EXPECT_EQ(sim->lineBaud(), 19200);
        EXPECT_EQ(Status(), "Read Success");
        char line[96];
        std::snprintf(line, sizeof line, "mG32.c :: saved ID_b %d, BAUD_b %d out of range, recovery skipped\n\n",
                      c.idByte, c.baudCode);
        EXPECT_NE(Log().find(line), std::string::npos) << Log();
        for (const SimFrame& f : sim->frames()) {
            EXPECT_NE(Slave(f), 0) << "a broadcast";
            EXPECT_NE(Reg(f), 19) << "the address was written";
            EXPECT_NE(Reg(f), 20) << "the speed was written";
        }
    }
}

TEST_F(CalvoTest, StartShowsTheIdentity) {
    struct Case {
        int model, firmware;
        uint32_t serial;
        const char *name, *fw, *serialText;
    } cases[] = {
        {0x32, 5, 65538, "Mardo-Calvo", "V05", "65538"},
        {0x34, 3, 123456, "Mardo-Calvo-C", "V03", "123456"},
        {0x35, 12, 123456, "Mardo-Calvo-S", "V12", "123456"},
        {0x36, 3, 0x80000001u, "Mardo-Calvo-D", "V03", "-2147483647"},
        {0x33, 3, 123456, "", "V03", "123456"},
        // One past each end of the model table.
        {0x31, 3, 123456, "", "V03", "123456"},
        {0x37, 3, 123456, "", "V03", "123456"},
        {0x32, 123, 123456, "Mardo-Calvo", "V123", "123456"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        SimModule m = Module(c.firmware);
        m.model = static_cast<uint8_t>(c.model);
        m.serial = c.serial;
        StartCalvo(m);
        EXPECT_EQ(Text(P1_MODEL), c.name);
        EXPECT_EQ(Text(P1_FW), c.fw);
        EXPECT_EQ(Text(P1_SERIAL), c.serialText);
        EXPECT_TRUE(UiTest_Popups().empty());
    }
}

TEST_F(CalvoTest, StartBannerAndOneReadWithoutTheDeviceCheck) {
    WriteFile("log.txt", "before\n");
    StartProgram(Module(), "COM9\n2");
    const std::string log = Log();
    const std::string rule(48, '=');
    EXPECT_EQ(log.rfind("before\n" + rule + "\nmG32.c main () :: Calvo activate\n" + rule + "\n\n", 0), 0u)
        << log;
    // Recovery (5 frames: pair, ID, baud, try read) and one block read; no
    // identity read.
    int identity = 0, blocks = 0;
    for (const SimFrame& f : sim->frames()) {
        if (Fn(f) == 4 && Reg(f) == 0x1F00) identity++;
        if (Fn(f) == 3 && Reg(f) == 0 && Value(f) == 32) blocks++;
    }
    EXPECT_EQ(identity, 0);
    EXPECT_EQ(blocks, 1);
    EXPECT_FALSE(std::filesystem::exists("tab_order.txt"));
    EXPECT_EQ(Attr(P1_READ, ATTR_DIMMED), 0);
}

TEST_F(CalvoTest, PanelIsTheCalvoPanel) {
    StartCalvo(Module());
    int w = 0, h = 0, top = 0, left = 0;
    GetPanelAttribute(_vhgG32, ATTR_WIDTH, &w);
    GetPanelAttribute(_vhgG32, ATTR_HEIGHT, &h);
    GetPanelAttribute(_vhgG32, ATTR_TOP, &top);
    GetPanelAttribute(_vhgG32, ATTR_LEFT, &left);
    EXPECT_EQ(w, 969);
    EXPECT_EQ(h, 720);
    EXPECT_EQ(top, 30);
    EXPECT_EQ(left, 3);
    char item[64] = "";
    GetMenuBarAttribute(_vhgMenu, 14, ATTR_ITEM_NAME, item);
    EXPECT_STREQ(item, "Ver.2017-11-22.A");
    // The tab order of both pages.
    const int p1[] = {68,  67,  65,  4,   8,   93,  50,  49,  2,   6,   126, 130, 125, 129, 124, 131, 133, 128,
                      132, 127, 114, 162, 22,  21,  20,  11,  10,  118, 119, 38,  37,  135, 32,  140, 139};
    for (int i = 0; i < static_cast<int>(std::size(p1)); i++)
        EXPECT_EQ(Attr(p1[i], ATTR_CTRL_TAB_POSITION), i) << p1[i];
    const int p2[] = {48, 49, 50, 51, 52, 53, 54, 55, 56, 58, 60, 62, 64, 66, 57, 59, 61, 63};
    for (int i = 0; i < static_cast<int>(std::size(p2)); i++)
        EXPECT_EQ(Attr(p2[i], ATTR_CTRL_TAB_POSITION, _vgP2), i) << p2[i];
}

// A right click on any panel of Calvo asks for help: the panel callback that
// ends the program on a right click is bound to no panel.
TEST_F(CalvoTest, RightClickNeverEndsTheProgram) {
    std::ifstream in(SOURCE_DIR "/data/panels/G32.json");
    std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(json.find("_evGH"), std::string::npos);
    StartCalvo(Module());
    for (int panel : {_vhgG32, _vgP1, _vgP2}) UiTest_RightClick(panel, 0);
    UiTest_RightClick(_vgP1, P1_BAUD);
    EXPECT_FALSE(UiTest_QuitRequested());
    EXPECT_NE(UiTest_LastHelpFile().find("Calvo_E"), std::string::npos) << UiTest_LastHelpFile();
    // _evGH itself quits on a right click only.
    _evGH(_vgP1, 0, EVENT_COMMIT, nullptr, 0, 0);
    EXPECT_FALSE(UiTest_QuitRequested());
    _evGH(_vgP1, 0, EVENT_RIGHT_CLICK, nullptr, 0, 0);
    int code = 0;
    EXPECT_TRUE(UiTest_QuitRequested(&code));
    EXPECT_EQ(code, 999);
}

TEST_F(CalvoTest, StartFailuresReturnToTheScanner) {
    struct Case {
        const char* name;
        bool com, hw, silent;
        const char* title;
        const char* text;
    } cases[] = {
        {"no COM.txt", false, true, false, "", "Open file \"COM.txt\" NG \n Program will return to Sondrel.exe"},
        {"no HW.txt", true, false, false, "", "Open file \"HW.txt\" fail"},
        {"silent module", true, true, true, "", "Modbus has read fail for 6 times. \nProgram will return to scan device."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        SimModule m = Module();
        StartSim(m);
        if (c.silent) sim->injectFault({SimFaultKind::Silent, 1000, 0});
        if (c.com) WriteFile("COM.txt", "COM9\n2");
        if (c.hw) WriteHwFor(m);
        EXPECT_EQ(Startup(), 0);
        EXPECT_TRUE(PopupShown(c.text, c.title)) << Log();
        EXPECT_TRUE(ScannerStarted()) << "the scanner was not started";
    }
}

TEST_F(CalvoTest, ScanStartReturnsToTheScanner) {
    StartCalvo(Module());
    EXPECT_EQ(Ends([] { _evM31(_vhgMenu, 11, nullptr, _vhgG32); }), 0);
    EXPECT_TRUE(ScannerStarted());
    EXPECT_NE(Log().find(MARK_ACTION " user click menu Scan \\ Start \nmG32.c :: evM31 () \n\n"), std::string::npos);
}

TEST_F(CalvoTest, DoubleEscWithinTheIntervalEnds) {
    StartCalvo(Module());
    EXPECT_EQ(Ends([] { UiTest_PressKey(_vhgG32, 0, 0x300); }), -1);
    int bg = 0;
    GetPanelAttribute(_vhgG32, ATTR_BACKCOLOR, &bg);
    EXPECT_EQ(bg, 0xFF00FF);
    // The reset timer's tick: the panel back to its colour, the count to 2.
    UiTest_TickTimer(_vhgG32, 3);
    GetPanelAttribute(_vhgG32, ATTR_BACKCOLOR, &bg);
    EXPECT_EQ(bg, 0xECE9D8);
    EXPECT_EQ(Ends([] { UiTest_PressKey(_vhgG32, 0, 0x300); }), -1);
    EXPECT_EQ(Ends([] { UiTest_PressKey(_vhgG32, 0, 0x300); }), 0);
    EXPECT_FALSE(ScannerStarted(200));
}

// A FIFO in place of a calibration log, with a reader (a plain open would
// take it) or without (a plain open would wait for ever), is neither waited
// on nor taken: Calvo starts and reads the module, its log says it goes on
// without that file, and the other calibration file is made as ever.
TEST_F(CalvoTest, ACalibrationFileThatIsAFifoIsNeitherWaitedOnNorTaken) {
    const struct Case {
        const char* file;
        const char* other;
        bool reader;
    } cases[] = {
        {"CALIBRATION_i.txt", "CALIBRATION_o.txt", false},
        {"CALIBRATION_i.txt", "CALIBRATION_o.txt", true},
        {"CALIBRATION_o.txt", "CALIBRATION_i.txt", false},
        {"CALIBRATION_o.txt", "CALIBRATION_i.txt", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.reader ? " with a reader" : " without a reader"));
        TearDown();
        SetUp();
        testsupport::FifoInPlace fifo(c.file, c.reader);
        ASSERT_TRUE(fifo.made());
        {
            testsupport::OpenWatchdog watchdog(testsupport::kStartUpWatchdogSeconds);
            StartCalvo(Module());
        }
        const std::string log = Log();
        EXPECT_NE(log.find(std::string("Open file \"") + c.file +
                           "\" fail (not a regular file): going on without it \n\n"),
                  std::string::npos)
            << log;
        EXPECT_TRUE(fifo.stillThere());
        EXPECT_TRUE(testsupport::IsRegularFile(c.other));
        EXPECT_EQ(_pFg_CAi == nullptr, std::string(c.file) == "CALIBRATION_i.txt");
        EXPECT_EQ(Text(P1_MODEL), "Mardo-Calvo");
    }
}

// A symbolic link in place of a file Calvo writes (its log, the calibration
// files, the tab-order file, the dump and the report of the start-up read,
// the parameter file of a write), to a file outside the working folder or
// dangling, or in place of the report folder: nothing is written through it,
// the file outside keeps its bytes, nothing is created outside, and the log
// (for the log itself: the standard error) says the file could not be
// opened. Calvo starts and reads the module all the same.
TEST_F(CalvoTest, AFileItWritesThatIsASymbolicLinkIsNotWrittenThrough) {
    using testsupport::LinkTo;
    auto refused = [](const std::string& name) {
        return "Open file \"" + name + "\" fail (a symbolic link): going on without it \n\n";
    };
    const std::string noLog = "log.txt cannot be opened (a symbolic link): this run keeps no log\n";
    const std::string noPara = "\"Para_W_tmp.txt\" cannot be written, nothing sent\n\n";
    const struct Case {
        const char* link;
        LinkTo kind;
        std::vector<std::string> said;  // in the log, or on the standard error when the log is the link
        bool write = false;             // Write To Device after the start
        bool removed = false;           // the program removes the name afterwards (the link, not its target)
    } cases[] = {
        {"log.txt", LinkTo::File, {noLog}},
        {"log.txt", LinkTo::Nothing, {noLog}},
        {"CALIBRATION_i.txt", LinkTo::File, {refused("CALIBRATION_i.txt")}},
        {"CALIBRATION_o.txt", LinkTo::Nothing, {refused("CALIBRATION_o.txt")}},
        {"tab_order.txt", LinkTo::File, {refused("tab_order.txt")}, false, true},
        {"dump_EEPROM.txt", LinkTo::File, {refused("dump_EEPROM.txt")}},
        {"dump_EEPROM.txt", LinkTo::Nothing, {refused("dump_EEPROM.txt")}},
        {"info/123456.txt", LinkTo::File, {refused("info/123456.txt")}},
        {"info/123456.txt", LinkTo::Nothing, {refused("info/123456.txt")}},
        {"info/this.txt", LinkTo::File, {refused("info/this.txt")}},
        {"info/this.txt", LinkTo::Nothing, {refused("info/this.txt")}},
        {"info", LinkTo::Folder, {refused("info/this.txt"), refused("info/123456.txt")}},
        {"info", LinkTo::NoFolder, {refused("info/this.txt"), refused("info/123456.txt")}},
        {"Para_W_tmp.txt", LinkTo::File, {noPara}, true},
        {"Para_W_tmp.txt", LinkTo::Nothing, {noPara}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.link) + " as " + testsupport::LinkToText(c.kind));
        TearDown();
        SetUp();
        testsupport::OutsideFolder outside;
        if (std::string(c.link).rfind("info/", 0) == 0) {
            ASSERT_TRUE(std::filesystem::create_directory("info"));
        }
        ASSERT_TRUE(outside.Plant(c.link, c.kind));
        ::testing::internal::CaptureStderr();
        StartCalvo(Module());
        if (c.write) PressWrite();
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(Text(P1_MODEL), "Mardo-Calvo");
        EXPECT_TRUE(outside.Untouched());
        EXPECT_NE(testsupport::IsSymbolicLink(c.link), c.removed);
        const std::string said = std::string(c.link) == "log.txt" ? err : Log();
        for (const std::string& line : c.said) EXPECT_NE(said.find(line), std::string::npos) << line << "\n" << said;
    }
}
