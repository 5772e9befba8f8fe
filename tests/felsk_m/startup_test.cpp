// Felsk_M's start-up, identity from HW.txt, menus and exit.
#include "felsk_m_fixture.h"
#include "../support/fifo.h"

namespace fm {
namespace {

std::string Title() {
    char buf[128] = "";
    GetPanelAttribute(_vhgG02, ATTR_TITLE, buf, sizeof buf);
    return buf;
}

TEST_F(FelskMTest, StartReadsTheModuleOnceWithoutALog) {
    Start();
    EXPECT_EQ(Txt(P1_MODEL), "Mardo-Felsk-M");
    EXPECT_EQ(Txt(P1_FW), "V04");
    EXPECT_EQ(Txt(P1_SERIAL), "65538");
    EXPECT_EQ(Title(), "Orbel Configurator");
    EXPECT_EQ(Int(P1_TYPE), 1);
    EXPECT_EQ(Num(P1_IRNG_HI), 1000);
    // Felsk_M writes no log file until the user opens it.
    EXPECT_NE(access("log.txt", F_OK), 0);
    EXPECT_TRUE(UiTest_Popups().empty());
    // No calibration log is made at start.
    EXPECT_NE(access("CALIBRATION_o.txt", F_OK), 0);
    EXPECT_NE(access("CALIBRATION_i.txt", F_OK), 0);
    // Every request of the start went to slave 1 at 4800 bit/s.
    for (const SimFrame& f : sim->frames()) {
        EXPECT_EQ(f.bytes[0], 1);
        EXPECT_EQ(f.lineBaud, 4800);
    }
}

// The model table: identity word 0 of HW.txt to model name, firmware text
// and title, and the popups of a model outside the family.
TEST_F(FelskMTest, IdentityFromHwTxt) {
    Start();
    const struct {
        unsigned word0;
        const char* name;
        const char* firmware;
        const char* title;
        int popups;
    } cases[] = {
        {3110, "Mardo-Felsk-E", "V38", "Orbel Configurator", 0},  // 0x0C26: model 12, firmware 38
        {3086, "", "V14", "", 0},                                 // model 12, firmware 14
        {769, "", "V01", "", 2},                                  // model 3
        {0x0104, "Mardo-Felsk-E", "V04", "Orbel Configurator", 0},
        {0x0205, "Mardo-Felsk-M", "V05", "Orbel Configurator", 0},
        {0x0003, "", "V03", "", 2},                               // model 0
        {0x0D26, "", "V38", "", 2},                               // model 13
        {0x10C26, "Mardo-Felsk-E", "V38", "Orbel Configurator", 0},  // only the low 16 bits count
        {0x027B, "Mardo-Felsk-M", "V123", "Orbel Configurator", 0},  // firmware 123 in decimal
    };
    for (const auto& c : cases) {
        UiTest_ClearPopups();
        WriteHw(c.word0, 1, 2);
        EXPECT_EQ(_fn_HW_info_from_File(), 0);
        EXPECT_EQ(Txt(P1_MODEL), c.name) << c.word0;
        EXPECT_EQ(Txt(P1_FW), c.firmware) << c.word0;
        EXPECT_EQ(Title(), c.title) << c.word0;
        EXPECT_EQ(Txt(P1_SERIAL), "65538") << c.word0;
        ASSERT_EQ(static_cast<int>(UiTest_Popups().size()), c.popups) << c.word0;
        for (const PopupRecord& p : UiTest_Popups()) EXPECT_EQ(p.title, "mG02.c");
    }
    // Serial words 0x8000 and 0x0001 give a signed number.
    WriteHw(0x0205, 0x8000, 1);
    _fn_HW_info_from_File();
    EXPECT_EQ(Txt(P1_SERIAL), "-2147483647");
}

// HW.txt missing, or holding fewer than four numbers, sends the technician
// back to the scanner.
TEST_F(FelskMTest, UnusableHwTxtReturnsToTheScanner) {
    for (const char* hw : {static_cast<const char*>(nullptr), "3110\n0\n1\n", "", "3110 x 1 2\n"}) {
        UiTest_ClearPopups();
        std::remove(marker.c_str());
        SimModule m = Module();
        StartSim(m);
        WriteFile("COM.txt", "COM9\n0");
        std::remove("HW.txt");
        if (hw) WriteFile("HW.txt", hw);
        EXPECT_EQ(Startup(), 0) << (hw ? hw : "(none)");
        EXPECT_TRUE(PopupShown("Open file \"HW.txt\" fail", ""));
        EXPECT_TRUE(ScannerStarted()) << "Sondrel not started";
        EXPECT_EQ(_vhgG02, 0);
        sim->stop();
    }
}

TEST_F(FelskMTest, MissingComTxtReturnsToTheScanner) {
    StartSim(Module());
    WriteHwFor(Module());
    EXPECT_EQ(Startup(), 0);
    EXPECT_TRUE(PopupShown("Open file \"COM.txt\" NG \n Program will return to Sondrel.exe", ""));
    EXPECT_TRUE(ScannerStarted());
}

TEST_F(FelskMTest, PortThatCannotOpenReturnsToTheScanner) {
    WriteFile("COM.txt", "COM9\n0");
    WriteHwFor(Module());
    setenv("KELMORA_PORTS", "COM9=/nonexistent/tty", 1);
    EXPECT_EQ(Startup(), 0);
    EXPECT_TRUE(PopupShown("G02 open COM port fail, Program will return to scan device", "02.1001"));
    EXPECT_TRUE(ScannerStarted());
}

TEST_F(FelskMTest, ScanStartExitAndDoubleEsc) {
    Start();
    // Double Esc: the panel turns magenta, then the program ends with code 0.
    UiTest_PressKey(_vhgG02, 0, KEY_ESC);
    int colour = 0;
    GetPanelAttribute(_vhgG02, ATTR_BACKCOLOR, &colour);
    EXPECT_EQ(colour, 0xFF00FF);
    try {
        UiTest_PressKey(_vhgG02, 0, KEY_ESC);
        ADD_FAILURE() << "the second Esc did not end the program";
    } catch (const ProcessEnded& e) {
        EXPECT_EQ(e.code, 0);
    }
    int code = 0;
    EXPECT_TRUE(UiTest_QuitRequested(&code));
    EXPECT_EQ(code, 2);
    sim->stop();

    // Scan > Start: back to the scanner.
    Start();
    EXPECT_FALSE(ScannerStarted(200)) << "the double Esc started the scanner";
    try {
        UiTest_SelectMenu(_vhgMenu, 11);
        ADD_FAILURE() << "Scan > Start did not end the program";
    } catch (const ProcessEnded& e) {
        EXPECT_EQ(e.code, 0);
    }
    EXPECT_TRUE(ScannerStarted());
}

// The tab-order query neither waits on nor writes into a FIFO under either
// of its file names. tab_order.txt then cannot be read back: "1188" and -1,
// as for a file that cannot be made. tmp33.txt is only left out. Each
// refused file is named in the log.
TEST_F(FelskMTest, TabOrderQueryDoesNotWaitOnAFifo) {
    Start();
    OpenLog();
    const struct Case {
        const char* file;
        bool reader;
        int result;
        bool popup;
    } cases[] = {
        {"tab_order.txt", false, -1, true},
        {"tab_order.txt", true, -1, true},
        {"tmp33.txt", false, 0, false},
        {"tmp33.txt", true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.reader ? " with a reader" : " without a reader"));
        UiTest_ClearPopups();
        testsupport::FifoInPlace fifo(c.file, c.reader);
        ASSERT_TRUE(fifo.made());
        const size_t before = Log().size();
        {
            testsupport::OpenWatchdog watchdog(20);
            EXPECT_EQ(_fn_Query_Tab_Position(), c.result);
        }
        EXPECT_EQ(Log().substr(before), std::string("Open file \"") + c.file +
                                            "\" fail (not a regular file): going on without it \n\n");
        EXPECT_EQ(PopupShown("1188", ""), c.popup);
        EXPECT_TRUE(fifo.stillThere());
        std::remove("tab_order.txt");
        std::remove("tmp33.txt");
    }
}

}  // namespace
}  // namespace fm
