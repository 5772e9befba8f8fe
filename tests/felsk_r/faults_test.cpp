// The faults Felsk_R mends: each test fails when its mend is taken back.
#include "felsk_r_fixture.h"
#include "../support/fifo.h"

using namespace fr;

// A write that fails leaves "Write Fail" and the Modbus controls dimmed
// until the technician scans again: the direction is never taken, the
// offset stays written, the fault signal is not sent.
TEST_F(FelskRTest, FailedWriteKeepsTheControlsDimmed) {
    StartFelskR(Module(0x05, 5));
    SetCtrlVal(_vgP1, P1_OS, 7.0);
    SetCtrlVal(_vgP1, P1_DIR, 1);
    sim->injectFault({SimFaultKind::Silent, 3, 0, 1});
    const size_t from = sim->frameCount();
    UiTest_Commit(_vgP1, P1_WRITE);
    EXPECT_EQ(Status(), "Write Fail");
    EXPECT_TRUE(PopupShown("Modbus write parameter to device fail.", "ev03Write()"));
    EXPECT_EQ(Requests(from).size(), 4u);
    EXPECT_EQ(sim->holding(4), 7);
    EXPECT_EQ(ReadFile("Write_EEPROM.txt"), "0x0000 \t        7 \t\t Offset_usr\n0x0001 \t        1 \t\t dir\n");
    for (int c : {P1_READ, P1_WRITE, P1_MEASURE, P1_OC_4, P1_OC_20, P1_OC_NORMAL, P1_TB_BUTTON})
        EXPECT_EQ(Attr(c, ATTR_DIMMED), 1) << c;
    EXPECT_EQ(Attr(P2_NOP, ATTR_DIMMED, _vgP2), 1);
    EXPECT_EQ(UiTest_WhyMenuNotUsable(_vhgMenu, MENU_SCAN_START), "");
}

// The report holds what the module took: a write the module refuses
// (error word not 0) leaves the report of the last read.
TEST_F(FelskRTest, ReportOnlyAfterTheModuleTookTheWrite) {
    StartFelskR(Module(0x05, 5));
    ASSERT_NE(ReadFile("info/40123.txt").find("Offset Correction              : 0\n"), std::string::npos);
    SetCtrlVal(_vgP1, P1_OS, 9.0);
    sim->setInput(0x1006, 0x10);
    UiTest_Commit(_vgP1, P1_WRITE);
    EXPECT_EQ(Status(), "Write Fail");
    EXPECT_NE(ReadFile("info/40123.txt").find("Offset Correction              : 0\n"), std::string::npos);
    sim->setInput(0x1006, 0);
    UiTest_Commit(_vgP1, P1_WRITE);
    EXPECT_EQ(Status(), "Write Success");
    EXPECT_NE(ReadFile("info/40123.txt").find("Offset Correction              : 9\n"), std::string::npos);
}

// The serial and firmware shown and reported are the module's, read at each
// read, not the ones of HW.txt.
TEST_F(FelskRTest, IdentityShownIsTheModules) {
    SimModule m = Module(0x05, 5);
    StartSim(m);
    WriteFile("COM.txt", "COM9\n0");
    WriteHw(0x0503, 99999);
    ASSERT_EQ(Startup(), -1);
    ASSERT_NO_FATAL_FAILURE(StartupReadDone());
    EXPECT_EQ(Text(P1_SERIAL), "40123");
    EXPECT_EQ(Text(P1_FW), "V05");
    EXPECT_TRUE(Exists("info/40123.txt"));
    EXPECT_FALSE(Exists("info/99999.txt"));
    EXPECT_NE(ReadFile("info/40123.txt").find("FW Version                     : V05\n"), std::string::npos);
}

// Register 5/6 values outside the selectors: the selector is marked, no mark
// of a value is shown, and the value is not written back until the user
// chooses one.
TEST_F(FelskRTest, SelectorValuesOutsideTheItems) {
    SimModule m = Module(0x05, 5);
    m.holding[5] = 4;
    m.holding[6] = 9;
    StartFelskR(m);
    EXPECT_EQ(Attr(P1_FAULT, ATTR_TEXT_BGCOLOR), COLOR_RED);
    EXPECT_EQ(Attr(P1_DIR, ATTR_TEXT_BGCOLOR), COLOR_RED);
    for (int mark : {34, 28, 27, 25, 26}) EXPECT_EQ(Attr(mark, ATTR_VISIBLE), 0) << mark;
    // The report names no value the module does not hold.
    const std::string report = ReadFile("info/40123.txt");
    EXPECT_NE(report.find("Fault Signal on Sensor Break   : \n"), std::string::npos) << report;
    EXPECT_NE(report.find("Output Direction               : \n"), std::string::npos) << report;
    const size_t from = sim->frameCount();
    UiTest_Commit(_vgP1, P1_WRITE);
    std::vector<std::vector<uint8_t>> w = Writes(from);
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(w[0][3], 4) << "only the offset";
    EXPECT_EQ(sim->holding(6), 9);
    SetCtrlVal(_vgP1, P1_FAULT, 1);
    UiTest_Commit(_vgP1, P1_FAULT);
    EXPECT_EQ(Attr(P1_FAULT, ATTR_TEXT_BGCOLOR), COLOR_WHITE);
    EXPECT_EQ(Attr(28, ATTR_VISIBLE), 1);
    UiTest_Commit(_vgP1, P1_WRITE);
    EXPECT_EQ(sim->holding(6), 1);
    EXPECT_EQ(sim->holding(5), 4);
}

// A module whose firmware does not offer its mode (25 points on firmware 4):
// a warning, the ring keeps an item it has, no calibration can start.
TEST_F(FelskRTest, ModeTheFirmwareDoesNotOffer) {
    SimModule m = Module(0x07, 4);
    // The warning of the read the program starts from is kept.
    StartProgram(m, "COM9\n0");
    StartupReadDone();
    bool warned = false;
    for (const PopupRecord& p : UiTest_Popups())
        warned = warned || p.text.find("does not fit firmware V04") != std::string::npos;
    EXPECT_TRUE(warned);
    int index = -1;
    GetCtrlIndex(_vgP2, P2_NOP, &index);
    EXPECT_GE(index, 0);
    EXPECT_NE(Int(P2_NOP, _vgP2), 25);
    EXPECT_EQ(Attr(P2_NOP, ATTR_TEXT_BGCOLOR, _vgP2), COLOR_RED);
    EXPECT_EQ(Int(P2_NOP_NOW, _vgP2), 25);
    for (int r = 1; r <= 25; r++) EXPECT_TRUE(Locked(r)) << r;
}

// Unlocking after a store stops at the last row of the mode.
TEST_F(FelskRTest, UnlockingStopsAtTheLastRow) {
    StartFelskR(Module(0x05, 5));   // 20 points in a table of 25 rows
    for (int r = 1; r <= 20; r++) SetCell(P1_TB_SP, 1, r, 1000 * r);
    Click(1);
    Click(1);
    for (int r = 2; r <= 20; r++) EXPECT_FALSE(Locked(r)) << r;
    for (int r = 21; r <= 25; r++) EXPECT_TRUE(Locked(r)) << r;
    // Firmware 4, 5 points: the block of a store in rows 1 .. 5 ends at row 5.
    _vgFW = 4;
    _vgNOP = 5;
    for (int r = 1; r <= 25; r++) SetCell(P1_TB_PROGRESS, TB_COL_STATE, r, ROW_IDLE);
    FelskRLayout(5, false);
    Click(1);
    Click(1);
    for (int r = 2; r <= 5; r++) EXPECT_FALSE(Locked(r)) << r;
    EXPECT_TRUE(Locked(6));
}

// A set point outside the range of its form is not sent: it stays red and
// the row idle.
TEST_F(FelskRTest, RedSetPointIsNotSent) {
    StartFelskR(Module(0x04, 5));
    SetCell(P1_TB_SP, 1, 1, 30001);
    size_t from = sim->frameCount();
    EXPECT_EQ(_fn_Calibration_V05(1), -1);
    EXPECT_TRUE(Writes(from).empty());
    EXPECT_EQ(CellAttr(P1_TB_SP, 1, 1, ATTR_TEXT_BGCOLOR), COLOR_RED);
    EXPECT_EQ(State(1), ROW_IDLE);
    // Firmware 4: rows 2 .. N-1 within 0 .. 1000.
    _vgFW = 4;
    _vgNOP = 5;
    FelskRLayout(5, false);
    Click(1);
    Click(1);
    SetCell(P1_TB_SP, 1, 2, -1);
    from = sim->frameCount();
    EXPECT_EQ(_fn_Calibration_V04(2), -1);
    EXPECT_TRUE(Writes(from).empty());
    EXPECT_EQ(State(2), ROW_IDLE);
    SetCell(P1_TB_SP, 1, 2, 1000);
    EXPECT_EQ(_fn_Calibration_V04(2), 1);
    EXPECT_EQ(sim->holding(10), 1000);
}

// A mode the firmware form does not know writes nothing and returns -1.
TEST_F(FelskRTest, UnknownModeWritesNothing) {
    StartFelskR(Module(0x05, 4));
    const size_t from = sim->frameCount();
    EXPECT_EQ(_fn_Cali_Mode_V04(25), -1);
    EXPECT_EQ(_fn_Cali_Mode_V05(10), -1);
    EXPECT_TRUE(Requests(from).empty());
    EXPECT_EQ(sim->model(), 5);
    EXPECT_EQ(_vgNOP, 20);
}

// The report never moves the working folder, also when info/ cannot be entered.
TEST_F(FelskRTest, ReportKeepsTheWorkingFolder) {
    StartFelskR(Module(0x05, 5));
    std::filesystem::remove_all("info");
    WriteFile("info", "a file where the folder should be");
    char before[4096], after[4096];
    ASSERT_NE(getcwd(before, sizeof before), nullptr);
    _fn_FelskR_info__gen();
    ASSERT_NE(getcwd(after, sizeof after), nullptr);
    EXPECT_STREQ(before, after);
    EXPECT_EQ(ReadFile("info"), "a file where the folder should be");
}

// A FIFO in place of a calibration log, with a reader (a plain open would
// take it) or without (a plain open would wait for ever), is neither waited
// on nor taken: Felsk_R starts and reads the module, its log says it goes on
// without that file, and the other calibration log is open as ever.
TEST_F(FelskRTest, ACalibrationFileThatIsAFifoIsNeitherWaitedOnNorTaken) {
    const struct Case {
        const char* file;
        bool reader;
    } cases[] = {
        {"CALIBRATION_i.txt", false},
        {"CALIBRATION_i.txt", true},
        {"CALIBRATION_o.txt", false},
        {"CALIBRATION_o.txt", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.reader ? " with a reader" : " without a reader"));
        TearDown();
        SetUp();
        testsupport::FifoInPlace fifo(c.file, c.reader);
        ASSERT_TRUE(fifo.made());
        {
            testsupport::OpenWatchdog watchdog(testsupport::kStartUpWatchdogSeconds);
            StartFelskR(Module(0x05, 5));
        }
        const std::string log = Log();
        EXPECT_NE(log.find(std::string("Open file \"") + c.file +
                           "\" fail (not a regular file): going on without it \n\n"),
                  std::string::npos)
            << log;
        EXPECT_TRUE(fifo.stillThere());
        const bool input = std::string(c.file) == "CALIBRATION_i.txt";
        EXPECT_EQ(_pFg_CAi == nullptr, input);
        EXPECT_EQ(_pFg_CAo == nullptr, !input);
        EXPECT_EQ(Status(), "Read Success");
    }
}
