// Write To Device: the order of Para_W_tmp.txt, the function codes, fields
// left out, the ID and the baud register, and the failures.
#include <sys/stat.h>

#include "calvo_fixture.h"
#include "../support/immutable_file.h"

using namespace cv;

namespace {
// The registers of Para_W_tmp.txt in file order.
std::vector<int> ParaRegisters() {
    std::vector<int> regs;
    FILE* f = std::fopen("Para_W_tmp.txt", "r");
    if (!f) return regs;
    unsigned r = 0;
    int v = 0;
    while (std::fscanf(f, "%x\t%d\n", &r, &v) == 2) regs.push_back(static_cast<int>(r));
    std::fclose(f);
    return regs;
}
}  // namespace

TEST_F(CalvoTest, RegistersGoOutInOrderWithTheBaudLast) {
    for (int fw : {1, 2, 3}) {
        SCOPED_TRACE(fw);
        TearDown();
        SetUp();
        StartCalvo(Module(fw));
        const std::vector<int> before = Block();
        size_t from = sim->frameCount();
        ASSERT_EQ(PressWrite(), 0);
        EXPECT_EQ(Status(), "Write Success");
        std::vector<int> want = {0, 2, 3, 6, 8, 9, 23, 25, 26, 7, 27, 28, 4, 5, 14, 15, 16, 17, 18, 19, 20};
        if (fw >= 2) want.insert(want.begin(), 29);
        EXPECT_EQ(ParaRegisters(), want);
        // The same registers reach the module, function 5 and 6 for the baud,
        // which is sent three times.
        std::vector<int> sent;
        for (const SimFrame& f : FramesFrom(from)) {
            if (Fn(f) != 5 && Fn(f) != 6) continue;
            sent.push_back(Reg(f));
            EXPECT_EQ(Fn(f), Reg(f) == 20 ? 6 : 5) << Reg(f);
        }
        std::vector<int> wantSent = want;
        wantSent.insert(wantSent.end(), {20, 20});
        EXPECT_EQ(sent, wantSent);
        const std::string para = ReadFile("Para_W_tmp.txt");
        EXPECT_EQ(para.rfind(fw >= 2 ? "001d\t" : "0000\t", 0), 0u) << para;
        EXPECT_EQ(para.substr(para.size() - 7), "0014\t2\n");
        // Nothing changed on the panel: each register written gets its own
        // word back (the two channels hold different words), and the block
        // is as it was.
        ExpectBlock(before);
    }
}

// Firmware 2 writes register 29 although the filter is not shown: Read then
// Write with nothing changed gives the module its own filter back.
TEST_F(CalvoTest, Firmware2WritesTheModulesOwnFilterBack) {
    for (int filter : {5, 9}) {
        SCOPED_TRACE(filter);
        TearDown();
        SetUp();
        SimModule m = Module(2);
        m.holding[29] = static_cast<uint16_t>(filter);
        StartCalvo(m);
        PressRead();
        ASSERT_EQ(Status(), "Read Success");
        EXPECT_EQ(Attr(P1_FILTER, ATTR_VISIBLE), 0);
        size_t from = sim->frameCount();
        ASSERT_EQ(PressWrite(), 0);
        EXPECT_EQ(Status(), "Write Success");
        int sent = 0;
        for (const SimFrame& f : FramesFrom(from)) {
            if (Reg(f) != 29 || (Fn(f) != 5 && Fn(f) != 6)) continue;
            sent++;
            EXPECT_EQ(Fn(f), 5);
            EXPECT_EQ(Value(f), filter);
        }
        EXPECT_EQ(sent, 1);
        EXPECT_EQ(sim->holding(29), filter);
        // Register 29 is still the first line.
        EXPECT_EQ(ReadFile("Para_W_tmp.txt").rfind("001d\t" + std::to_string(filter) + "\n", 0), 0u);
    }
}

// Every field the write sends, changed on the panel to a value of its own
// (channel 1 and 2 each to another value, in two rounds so that the
// few-valued selectors differ both ways): after the write every register of
// the block holds what it should, the ones changed and the ones left alone.
TEST_F(CalvoTest, PanelChangesReachTheModule) {
    struct Round {
        const char* name;
        int type1, type2;            // ranges chosen on the rings
        double lo1, hi1, os1;        // channel 1 on its range
        double lo2, hi2, os2;        // channel 2 on its range
        int dir1, dir2, err1, err2;
        int a, b, c, mode, sqrt;
        double outLo, outHi;
        int filter;
        // The words the module then holds.
        int wLo1, wHi1, wOs1, wLo2, wHi2, wOs2, wOutLo, wOutHi;
    };
    const Round rounds[] = {
        {"first", 0, 9, -100.0, 250.5, -12.3, -7.5, 11.25, 0.35, 0, 1, 2, 0, -3, 5, 7, 1, 1, 4.0, 20.5, 6,
         -1000, 2505, -123, -750, 1125, 35, 40, 205},
        {"second", 13, 0, 1.5, 80.25, -3.95, -420.0, 360.5, 47.9, 1, 0, 1, 2, 11, -13, -2, 0, 0, 12.5, 310.0, 2,
         150, 8025, -395, -4200, 3605, 479, 125, 3100},
    };
    for (const Round& r : rounds) {
        SCOPED_TRACE(r.name);
        TearDown();
        SetUp();
        StartCalvo(Module());
        std::vector<int> want = Block();
        SetCtrlIndex(_vgP1, P1_TYPE1, r.type1);
        UiTest_Commit(_vgP1, P1_TYPE1);
        SetCtrlIndex(_vgP1, P1_TYPE2, r.type2);
        UiTest_Commit(_vgP1, P1_TYPE2);
        SetNum(P1_IRNG1_LO, r.lo1);
        SetNum(P1_IRNG1_HI, r.hi1);
        SetNum(P1_PV1_OS, r.os1);
        SetNum(P1_IRNG2_LO, r.lo2);
        SetNum(P1_IRNG2_HI, r.hi2);
        SetNum(P1_PV2_OS, r.os2);
        SetInt(P1_DIR1, r.dir1);
        SetInt(P1_DIR2, r.dir2);
        SetCtrlIndex(_vgP1, P1_ERR1, r.err1);
        SetCtrlIndex(_vgP1, P1_ERR2, r.err2);
        SetInt(P1_A, r.a);
        SetInt(P1_B, r.b);
        SetInt(P1_C, r.c);
        SetCtrlIndex(_vgP1, P1_MODE, r.mode);
        SetInt(P1_SQRT, r.sqrt);
        SetNum(P1_ORNG_LO, r.outLo);
        SetNum(P1_ORNG_HI, r.outHi);
        SetCtrlIndex(_vgP1, P1_FILTER, r.filter);
        ASSERT_EQ(PressWrite(), 0);
        ASSERT_EQ(Status(), "Write Success");
        for (auto [reg, value] : std::initializer_list<std::pair<int, int>>{
                 {0, r.type1},   {2, r.wLo1},    {3, r.wHi1},     {6, r.wOs1},     {8, r.dir1},  {9, r.err1},
                 {23, r.type2},  {25, r.wLo2},   {26, r.wHi2},    {7, r.wOs2},     {27, r.dir2}, {28, r.err2},
                 {4, r.wOutLo},  {5, r.wOutHi},  {14, r.a},       {15, r.b},       {16, r.c},    {17, r.mode},
                 {18, r.sqrt},   {29, r.filter}})
            want[static_cast<size_t>(reg)] = value;
        ExpectBlock(want);
        // Read back, the panel shows what was written.
        PressRead();
        EXPECT_DOUBLE_EQ(Num(P1_ORNG_HI), r.outHi);
        EXPECT_EQ(Text(P1_DIR1_COVER), r.dir1 ? "20mA~0/4mA" : "0/4mA~20mA");
        EXPECT_EQ(Text(P1_DIR2_COVER), r.dir2 ? "20mA~0/4mA" : "0/4mA~20mA");
    }
}

TEST_F(CalvoTest, FieldsFailingTheirCheckAreLeftOut) {
    StartCalvo(Module());
    // Channel 1 upper limit above its rated maximum: both limits left out,
    // everything else written.
    SetNum(P1_IRNG1_HI, 500.0);
    SetInt(P1_C, 0);
    SetNum(P1_ORNG_LO, -3000.1);
    ASSERT_EQ(PressWrite(), 0);
    std::vector<int> regs = ParaRegisters();
    for (int r : {2, 3, 14, 15, 16, 4, 5})
        EXPECT_EQ(std::count(regs.begin(), regs.end(), r), 0) << r;
    for (int r : {0, 6, 8, 9, 23, 25, 26, 7, 27, 28, 17, 18, 19, 20})
        EXPECT_EQ(std::count(regs.begin(), regs.end(), r), 1) << r;
    EXPECT_EQ(Bg(P1_IRNG1_HI), COLOR_RED);
    EXPECT_EQ(Bg(P1_C), COLOR_RED);
    EXPECT_EQ(Bg(P1_ORNG_LO), COLOR_MAGENTA);
}

// The address is written only from 1 to 255; the ends of the range are in
// the table, each with its neighbour outside.
TEST_F(CalvoTest, IdOutsideItsRangeIsNotWritten) {
    struct Case {
        int id;
        bool written;
    } cases[] = {{0, false}, {1, true}, {255, true}, {256, false}, {300, false}, {65537, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        TearDown();
        SetUp();
        StartCalvo(Module());
        SetInt(P1_ID, c.id);
        ASSERT_EQ(PressWrite(), 0);
        EXPECT_EQ(Status(), "Write Success");
        std::vector<int> regs = ParaRegisters();
        EXPECT_EQ(std::count(regs.begin(), regs.end(), 19), c.written ? 1 : 0);
        EXPECT_EQ(regs.back(), 20);
        EXPECT_EQ(_vgID, c.written ? c.id : 1);
        EXPECT_EQ(Bg(P1_ID), c.written ? COLOR_WHITE : COLOR_RED);
        EXPECT_EQ(sim->holding(19), c.written ? c.id : 1);
        EXPECT_EQ(sim->address(), c.written ? c.id : 1);
    }
}

TEST_F(CalvoTest, NewAddressIsFollowed) {
    StartCalvo(Module());
    SetInt(P1_ID, 7);
    size_t from = sim->frameCount();
    ASSERT_EQ(PressWrite(), 0);
    EXPECT_EQ(Status(), "Write Success");
    EXPECT_EQ(_vgID, 7);
    EXPECT_EQ(sim->address(), 7);
    std::vector<SimFrame> f = FramesFrom(from);
    for (const SimFrame& x : f) {
        if (Reg(x) == 19) {
            EXPECT_EQ(Slave(x), 1);
        }
        if (Reg(x) == 20) {
            EXPECT_EQ(Slave(x), 7);
        }
    }
    PressRead();
    EXPECT_EQ(Status(), "Read Success");
    EXPECT_EQ(Int(P1_ID), 7);
}

// A changed baud code: sent three times at the old speed, then the port
// follows and the module answers there.
TEST_F(CalvoTest, NewSpeedIsFollowed) {
    StartCalvo(Module());
    SetCtrlIndex(_vgP1, P1_BAUD, 1);  // 9600
    UiTest_Commit(_vgP1, P1_BAUD);
    size_t from = sim->frameCount();
    ASSERT_EQ(PressWrite(), 0);
    EXPECT_EQ(Status(), "Write Success");
    int sends = 0;
    for (const SimFrame& f : FramesFrom(from))
        if (Reg(f) == 20 && Fn(f) == 6) {
            sends++;
            EXPECT_EQ(f.lineBaud, 19200);
        }
    EXPECT_EQ(sends, 3);
    EXPECT_EQ(sim->baudRate(), 9600);
    EXPECT_EQ(sim->lineBaud(), 9600);
    EXPECT_EQ(_vgBR, 1);
    EXPECT_NE(Log().find("Baud changed. aRx[] must be un-recognized.CRC must err.\n\n"), std::string::npos);
    PressRead();
    EXPECT_EQ(Status(), "Read Success");
    EXPECT_EQ(Int(P1_BAUD), 1);
}

// An unchanged baud code needs its echo like any register.
TEST_F(CalvoTest, UnchangedSpeedNeedsItsEcho) {
    StartCalvo(Module());
    // Everything before the baud register answered, the baud register not.
    sim->injectFault({SimFaultKind::Delay, 21, 0});
    sim->injectFault({SimFaultKind::Silent, 3, 0});
    EXPECT_EQ(PressWrite(), -3);
    EXPECT_EQ(Status(), "Write Fail");
    EXPECT_TRUE(PopupShown("Modbus write parameter to device fail.", "ev32Write()"));
    // A failed write: the Modbus controls stay dimmed; the port stays at the
    // speed the module runs at.
    EXPECT_EQ(Attr(P1_READ, ATTR_DIMMED), 1);
    EXPECT_EQ(Attr(P1_WRITE, ATTR_DIMMED), 1);
    EXPECT_EQ(_vgBR, 2);
    EXPECT_EQ(sim->lineBaud(), 19200);
}

// A baud write the module never took: the port goes back to the old speed,
// the baud ring too, the write counts as failed, and the next read works.
TEST_F(CalvoTest, ChangedSpeedNotTakenKeepsTheOldSpeed) {
    StartCalvo(Module());
    SetCtrlIndex(_vgP1, P1_BAUD, 3);  // 38400
    UiTest_Commit(_vgP1, P1_BAUD);
    sim->injectFault({SimFaultKind::Delay, 21, 0});
    sim->injectFault({SimFaultKind::Silent, 3, 0});
    EXPECT_EQ(PressWrite(), -3);
    EXPECT_EQ(Status(), "Write Fail");
    EXPECT_EQ(_vgBR, 2);
    EXPECT_EQ(Int(P1_BAUD), 2);
    EXPECT_EQ(sim->baudRate(), 19200);
    EXPECT_EQ(sim->lineBaud(), 19200);
    EXPECT_EQ(Attr(P1_READ, ATTR_DIMMED), 0);
    EXPECT_FALSE(ScannerStarted(200));
    PressRead();
    EXPECT_EQ(Status(), "Read Success");
}

// A module that stops answering in the middle: the write stops at the first
// register that fails three times, "Write Fail" stays, and the Modbus
// controls stay dimmed until the technician scans again from the menu.
TEST_F(CalvoTest, FailedWriteKeepsTheModbusControlsDimmed) {
    StartCalvo(Module());
    sim->injectFault({SimFaultKind::Delay, 5, 0});
    sim->injectFault({SimFaultKind::Silent, 1000, 0});
    size_t from = sim->frameCount();
    EXPECT_EQ(PressWrite(), -3);
    EXPECT_EQ(Status(), "Write Fail");
    EXPECT_TRUE(PopupShown("Modbus write parameter to device fail.", "ev32Write()"));
    EXPECT_NE(Log().find("\t" MARK_FAULT MARK_FAULT MARK_FAULT "\tModbus write parameter fail\n"), std::string::npos);
    // 5 registers, then three tries of the sixth, and nothing after it.
    EXPECT_EQ(FramesFrom(from).size(), 8u);
    for (int c : {P1_READ, P1_WRITE, P1_MEASURE, P1_OC1_4}) EXPECT_EQ(Attr(c, ATTR_DIMMED), 1) << c;
    EXPECT_EQ(Attr(P2_MEASURE, ATTR_DIMMED, _vgP2), 1);
    EXPECT_EQ(UiTest_WhyMenuNotUsable(_vhgMenu, MENU_SCAN_START), "");
}

// A Para_W_tmp.txt that cannot be written: nothing is sent, not even an
// older file's lines, and the popup names the file. A folder in its place
// stops root too; an older file stays unwritable for root only when it is
// immutable, where the file system allows that.
TEST_F(CalvoTest, ParaFileThatCannotBeWrittenSendsNothing) {
    StartCalvo(Module());
    enum class Place { ReadOnlyFile, Folder };
    for (Place place : {Place::ReadOnlyFile, Place::Folder}) {
        SCOPED_TRACE(place == Place::Folder ? "a folder" : "an older read-only file");
        std::filesystem::remove_all("Para_W_tmp.txt");
        testsupport::ImmutableFile guard;
        if (place == Place::Folder) {
            ASSERT_EQ(mkdir("Para_W_tmp.txt", 0755), 0);
        } else {
            // An address and a speed from an earlier write.
            WriteFile("Para_W_tmp.txt", "0013\t77\n0014\t2\n");
            ASSERT_EQ(chmod("Para_W_tmp.txt", 0444), 0);
            if (access("Para_W_tmp.txt", W_OK) == 0 && !guard.Set("Para_W_tmp.txt")) {
                std::printf("no file here is unwritable for this account: the older file is left out\n");
                continue;
            }
        }
        size_t from = sim->frameCount();
        UiTest_ClearPopups();
        EXPECT_EQ(PressWrite(), -3);
        EXPECT_EQ(Status(), "Write Fail");
        EXPECT_TRUE(FramesFrom(from).empty());
        EXPECT_EQ(sim->holding(19), 1);
        EXPECT_EQ(_vgID, 1);
        EXPECT_TRUE(PopupShown("\"Para_W_tmp.txt\" cannot be written.\nNothing was written to the device.",
                               "ev32Write()"));
        EXPECT_FALSE(PopupShown("Modbus write parameter to device fail."));
        // A failed write: the Modbus controls stay dimmed.
        EXPECT_EQ(Attr(P1_READ, ATTR_DIMMED), 1);
        EXPECT_EQ(Attr(P1_WRITE, ATTR_DIMMED), 1);
        _fnModbus_Button_Toggle(1);  // as a new scan leaves them
    }
    // Once it can be written, the write goes through.
    std::filesystem::remove_all("Para_W_tmp.txt");
    EXPECT_EQ(PressWrite(), 0);
    EXPECT_EQ(Status(), "Write Success");
}

TEST_F(CalvoTest, WriteTestRunsThePanelSideOnly) {
    StartCalvo(Module());
    size_t from = sim->frameCount();
    std::remove("Para_W_tmp.txt");
    _evTEST(_vgP1, 0, EVENT_COMMIT, nullptr, 0, 0);
    for (int i = 0; i < 5; i++) UiTest_TickTimer(_vgP1, P1_T_WPARA);
    EXPECT_EQ(UiTest_TickTimer(_vgP1, P1_T_WPARA), 0) << "the timer stopped itself";
    EXPECT_EQ(Status(), "Write Success");
    EXPECT_TRUE(std::filesystem::exists("Para_W_tmp.txt"));
    EXPECT_TRUE(FramesFrom(from).empty());
    EXPECT_DOUBLE_EQ(Num(P1_PV1), 4.0);
    EXPECT_EQ(Attr(P1_READ, ATTR_DIMMED), 0);
}

// The baud register is sent three times whatever the replies: at an
// unchanged speed the module takes and echoes all three.
TEST_F(CalvoTest, BaudRegisterIsSentThreeTimes) {
    StartCalvo(Module());
    const size_t from = sim->frameCount();
    const size_t logFrom = Log().size();
    ASSERT_EQ(PressWrite(), 0);
    EXPECT_EQ(Status(), "Write Success");
    std::vector<SimFrame> baud;
    for (const SimFrame& f : FramesFrom(from))
        if (Reg(f) == 20 && (Fn(f) == 5 || Fn(f) == 6)) baud.push_back(f);
    ASSERT_EQ(baud.size(), 3u) << sim->dumpFrames();
    for (const SimFrame& f : baud) {
        EXPECT_EQ(f.bytes, SimRequest(1, 6, 20, 2));
        EXPECT_EQ(f.lineBaud, 19200);
        EXPECT_EQ(f.status, SimFrameStatus::Answered);
        EXPECT_EQ(f.reply, f.bytes) << "a clean echo";
        EXPECT_EQ(f.replyBaud, 19200);
    }
    // No try failed.
    EXPECT_EQ(Log().find("Baud changed.", logFrom), std::string::npos);
    EXPECT_EQ(_vgBR, 2);
    PressRead();
    EXPECT_EQ(Status(), "Read Success");
}

// A port that cannot be opened again after the write: the log lines and the
// popup of the program's own reopen, then back to the scanner.
TEST_F(CalvoTest, FailedReopenAfterTheWriteReturnsToTheScanner) {
    const std::string link = StartProgramReadOnLink(Module(), "COM9\n2");
    if (HasFailure()) return;
    ASSERT_EQ(std::remove(link.c_str()), 0);
    SetCtrlIndex(_vgP1, P1_BAUD, 1);  // 9600
    UiTest_Commit(_vgP1, P1_BAUD);
    const size_t logFrom = Log().size();
    UiTest_ClearPopups();
    EXPECT_EQ(Ends([&] { PressWrite(); }), 0);
    EXPECT_TRUE(PopupShown("Re-open COM port fail.\nProgram will return to scan device", "G32.9876"));
    EXPECT_EQ(UiTest_Popups().size(), 1u);
    const std::string log = ReadFile("log.txt").substr(logFrom);
    const std::string lines =
        "mG32.c :: Close COM\n\n"
        "Currently COMx: COM9 \tBaud = 9600 bps \n\n"
        "Open COM\t -- re-open after ID_b, Baud_b\n\n"
        "Open COM fail, err code: ";
    const size_t at = log.find(lines);
    ASSERT_NE(at, std::string::npos) << log;
    int code = 0;
    char tail[3] = {};
    EXPECT_EQ(std::sscanf(log.c_str() + at + lines.size(), "%d%2c", &code, tail), 2) << log;
    EXPECT_LT(code, 0);
    EXPECT_STREQ(tail, "\n\n");
    EXPECT_TRUE(ScannerStarted());
}
