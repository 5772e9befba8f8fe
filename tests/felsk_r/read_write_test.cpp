// Start-up, Read From Device for both firmware forms, 20P.txt, the dump, and
// Write To Device with and without the error-word check.
#include "felsk_r_fixture.h"

using namespace fr;

namespace {
std::string Lines(const std::vector<int>& v) {
    std::string s;
    for (int x : v) s += std::to_string(x) + "\n";
    return s;
}
}  // namespace

TEST_F(FelskRTest, StartupReadsBeforeThePanelIsShownAtAddress1) {
    WriteFile("language.txt", "2");
    SimModule m = Module(0x07, 5);
    StartProgram(m, "COM9\n0");
    EXPECT_EQ(_vgLGG, 2);
    EXPECT_EQ(Status(), "\xC5\xAA\xA8\xFA\xA6\xA8\xA5\x5C");  // Read Success in Big5
    for (const auto& r : Requests()) EXPECT_EQ(r[0], 1) << "every request goes to slave address 1";
    EXPECT_EQ(Requests()[0], SimRequest(1, 4, 0x1F00, 4));
    EXPECT_EQ(Text(P1_MODEL), "Mardo-Felsk-R 25");
    EXPECT_EQ(Text(P1_FW), "V05");
    EXPECT_EQ(Text(P1_SERIAL), "40123");
    // The column heads of the progress table come from the database.
    EXPECT_TRUE(Exists("CALIBRATION_i.txt"));
    EXPECT_TRUE(Exists("CALIBRATION_o.txt"));
}

TEST_F(FelskRTest, MissingHwTxtReturnsToTheScannerWithoutShowingThePanel) {
    StartSim(Module());
    WriteFile("COM.txt", "COM9\n0");
    EXPECT_EQ(Startup(), 0);
    EXPECT_TRUE(PopupShown("Open file \"HW.txt\" fail", ""));
    EXPECT_EQ(_vhgG03, 0);
}

// Firmware 5, 25 points: 36 words; rows 1 .. 24 from registers 11 .. 34, row
// 25 from register 35; the ring offers all five modes.
TEST_F(FelskRTest, ReadFirmware5With25Points) {
    SimModule m = Module(0x07, 5);
    for (int k = 11; k <= 34; k++) m.holding[static_cast<size_t>(k)] = static_cast<uint16_t>(100 * k);
    m.holding[35] = 29999;
    StartFelskR(m);
    EXPECT_EQ(Requests()[1], SimRequest(1, 3, 0, 36));
    for (int row = 1; row <= 24; row++) EXPECT_EQ(Cell(P1_TB_SP, 1, row), 100 * (row + 10)) << row;
    EXPECT_EQ(Cell(P1_TB_SP, 1, 25), 29999);
    int items = 0;
    GetNumListItems(_vgP2, P2_NOP, &items);
    EXPECT_EQ(items, 5);
    EXPECT_EQ(Int(P2_NOP, _vgP2), 25);
    EXPECT_EQ(Text(P1_CAL_RANGE), "0 ~ 30000");
    std::vector<int> sp;
    for (int k = 11; k <= 34; k++) sp.push_back(100 * k);
    sp.push_back(29999);
    EXPECT_EQ(ReadFile("20P.txt"), Lines(sp));
    // The dump: no address line, 36 lines with the names.
    std::string dump = ReadFile("dump_EEPROM.txt");
    EXPECT_EQ(dump.find("addr "), std::string::npos);
    EXPECT_NE(dump.find("mG03.c\tfnLog_Dump_EEPROM() open this file\n"), std::string::npos);
    EXPECT_NE(dump.find("0x0023 \t 29999 \t\tSetPointTable_Last\n"), std::string::npos) << dump;
}

// Firmware 4, 20 points: no 25P, 30 words, rows 2 .. 20 from registers
// 11 .. 29, 20P.txt with 19 lines.
TEST_F(FelskRTest, ReadFirmware4With20Points) {
    SimModule m = Module(0x05, 4);
    for (int k = 11; k <= 29; k++) m.holding[static_cast<size_t>(k)] = static_cast<uint16_t>(40 * (k - 10));
    StartFelskR(m);
    EXPECT_EQ(Requests()[1], SimRequest(1, 3, 0, 30));
    EXPECT_EQ(Cell(P1_TB_SP, 1, 1), 0);
    for (int row = 2; row <= 20; row++) EXPECT_EQ(Cell(P1_TB_SP, 1, row), 40 * (row - 1)) << row;
    EXPECT_EQ(Cell(P1_TB_SP, 1, 21), 1000);
    int items = 0;
    GetNumListItems(_vgP2, P2_NOP, &items);
    EXPECT_EQ(items, 4);
    EXPECT_EQ(Int(P2_NOP, _vgP2), 20);
    EXPECT_EQ(Text(P1_CAL_RANGE), "0 ~ 1000");
    std::string p20 = ReadFile("20P.txt");
    EXPECT_EQ(std::count(p20.begin(), p20.end(), '\n'), 19);
    EXPECT_EQ(p20.substr(0, 7), "40\n80\n1");
    EXPECT_EQ(Num(P1_IRNG_RMAX), 1000);
    EXPECT_EQ(Num(P1_OS_RAT), 50);
    // The dump lists the 30 registers read, the last of them register 29.
    const std::string all = ReadFile("dump_EEPROM.txt");
    const size_t head = all.rfind("fnLog_Dump_EEPROM() open this file\n");
    ASSERT_NE(head, std::string::npos) << all;
    const std::string dump = all.substr(head);  // the last read's: its rule, an empty line, a line a word
    EXPECT_EQ(std::count(dump.begin(), dump.end(), '\n'), 3 + 30) << dump;
    EXPECT_NE(dump.find("0x001d \t   760 \t\t"), std::string::npos) << dump;
    EXPECT_EQ(dump.find("0x001e "), std::string::npos) << dump;
}

// Firmware 5, 5 points, registers 11 .. 14 = 0, 300, 300, 700, register 35 =
// 30000: the table shows 0, 300, 0, 700, 30000.
TEST_F(FelskRTest, RepeatedSetPointShowsZero) {
    SimModule m = Module(0x04, 5);
    const uint16_t words[] = {0, 300, 300, 700};
    for (int i = 0; i < 4; i++) m.holding[static_cast<size_t>(11 + i)] = words[i];
    m.holding[35] = 30000;
    StartFelskR(m);
    const int shown[] = {0, 300, 0, 700, 30000};
    for (int row = 1; row <= 5; row++) EXPECT_EQ(Cell(P1_TB_SP, 1, row), shown[row - 1]) << row;
    // Row 1 has no row before it: its word shows as it is, also when the
    // register before it (the set point register 10) holds the same.
    ASSERT_TRUE(sim->setHolding(10, 250));
    ASSERT_TRUE(sim->setHolding(11, 250));
    ASSERT_TRUE(sim->setHolding(12, 250));
    UiTest_Commit(_vgP1, P1_READ);
    ASSERT_EQ(Status(), "Read Success");
    const int again[] = {250, 0, 300, 700, 30000};
    for (int row = 1; row <= 5; row++) EXPECT_EQ(Cell(P1_TB_SP, 1, row), again[row - 1]) << row;
}

// The fields: range words as signed numbers, the offset checked and coloured,
// direction, fault signal and counts; the rated range and limit by firmware.
TEST_F(FelskRTest, CommonFields) {
    SimModule m = Module(0x05, 5);
    m.holding[2] = 0xFFFF;
    m.holding[3] = 1000;
    m.holding[4] = static_cast<uint16_t>(-12);
    m.holding[5] = 1;
    m.holding[6] = 2;
    m.holding[7] = 5000;
    m.holding[8] = 26000;
    StartFelskR(m);
    EXPECT_EQ(Num(P1_IRNG_LO), -1);
    EXPECT_EQ(Num(P1_IRNG_HI), 1000);
    EXPECT_EQ(Attr(P1_IRNG_LO, ATTR_TEXT_BGCOLOR), COLOR_WHITE);
    EXPECT_EQ(Num(P1_OS), -12);
    EXPECT_EQ(Int(P1_DIR), 1);
    EXPECT_EQ(Int(P1_FAULT), 2);
    EXPECT_EQ(Int(P1_CNT_4), 5000);
    EXPECT_EQ(Int(P1_CNT_20), 26000);
    EXPECT_EQ(Num(P1_IRNG_RMIN), 0);
    EXPECT_EQ(Num(P1_IRNG_RMAX), 30000);
    EXPECT_EQ(Num(P1_OS_RAT), 1500);
    EXPECT_EQ(Text(P1_OS_TEXT), "- 1500    ~   + 1500 ");
    // The fault mark of value 2 is the only one shown.
    EXPECT_EQ(Attr(27, ATTR_VISIBLE), 1);
    EXPECT_EQ(Attr(28, ATTR_VISIBLE), 0);
    EXPECT_EQ(Attr(34, ATTR_VISIBLE), 0);
    EXPECT_EQ(Attr(26, ATTR_VISIBLE), 1);
    EXPECT_EQ(Attr(25, ATTR_VISIBLE), 0);
    SetCtrlVal(_vgP1, P1_FAULT, 0);
    UiTest_Commit(_vgP1, P1_FAULT);
    EXPECT_EQ(Attr(34, ATTR_VISIBLE), 1);
    EXPECT_EQ(Attr(27, ATTR_VISIBLE), 0);
}

TEST_F(FelskRTest, FailedBlockReadIsNotRetried) {
    StartFelskR(Module(0x05, 5));
    const size_t from = sim->frameCount();
    sim->injectFault({SimFaultKind::Silent, 1, 0, 1});
    UiTest_Commit(_vgP1, P1_READ);
    EXPECT_EQ(Requests(from).size(), 2u);
    EXPECT_EQ(Status(), "Read Fail");
    EXPECT_TRUE(PopupShown("Modbus read fail, try again", "Read From Device"));
    EXPECT_EQ(Attr(P1_READ, ATTR_DIMMED), 0);
}

TEST_F(FelskRTest, IdentityAnsweredAfterTwoFailuresNoPopup) {
    StartFelskR(Module(0x05, 5));
    UiTest_ClearPopups();
    sim->injectFault({SimFaultKind::Silent, 2, 0});
    UiTest_Commit(_vgP1, P1_READ);
    EXPECT_TRUE(UiTest_Popups().empty());
    EXPECT_EQ(Status(), "Read Success");
}

TEST_F(FelskRTest, IdentityNeverAnsweredReturnsToTheScanner) {
    StartFelskR(Module(0x05, 5));
    sim->injectFault({SimFaultKind::Silent, 6, 0});
    EXPECT_EQ(Ends([] { _fn_Click_Button_Read(); }), 0);
    EXPECT_EQ(std::count_if(UiTest_Popups().begin(), UiTest_Popups().end(),
                            [](const PopupRecord& p) {
                                return p.text == "Modbus has fail for 3 times, Program will try 3 more times";
                            }),
              2);
    EXPECT_TRUE(PopupShown("Program will return to scan device", ""));
}

// The model byte the module reports, at both ends of the family (3: 2
// points, 7: 25 points) and one step past each (2 and 8): no Felsk_R model
// shows two popups, no model text and the 2-point mode.
TEST_F(FelskRTest, ModelBytesAtBothEndsAndPastThem) {
    StartFelskR(Module(0x05, 5));
    const struct {
        uint16_t mcode;
        const char* model;
        int points;
        size_t popups;
    } cases[] = {
        {0x0205, "", 2, 2},
        {0x0305, "Mardo-Felsk-R  2", 2, 0},
        {0x0705, "Mardo-Felsk-R 25", 25, 0},
        {0x0805, "", 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "Mcode 0x" << std::hex << c.mcode);
        sim->setInput(0x1F00, c.mcode);
        UiTest_ClearPopups();
        UiTest_Commit(_vgP1, P1_READ);
        EXPECT_EQ(UiTest_Popups().size(), c.popups);
        EXPECT_EQ(PopupShown("3020.22", "mG03.c"), c.popups > 0);
        EXPECT_EQ(Text(P1_MODEL), c.model);
        EXPECT_EQ(_vgNOP, c.points);
        EXPECT_EQ(Int(P2_NOP_NOW, _vgP2), c.points);
    }
}

// ---- Write To Device ------------------------------------------------------------------------------
TEST_F(FelskRTest, WriteSendsThreeRegistersAndChecksTheErrorWord) {
    // The module holds other values in the three registers than the panel
    // sends, and every register of the block a value of its own.
    SimModule m = Module(0x05, 5);
    for (int k = 0; k < 36; k++) m.holding[static_cast<size_t>(k)] = static_cast<uint16_t>(700 + 11 * k);
    m.holding[4] = 30;
    m.holding[5] = 0;
    m.holding[6] = 1;
    StartFelskR(m);
    const std::vector<uint16_t> before = sim->holdingBlock();
    ASSERT_EQ(before.size(), 36u);
    SetCtrlVal(_vgP1, P1_OS, -12.7);
    SetCtrlVal(_vgP1, P1_DIR, 1);
    SetCtrlVal(_vgP1, P1_FAULT, 2);
    const size_t from = sim->frameCount();
    UiTest_Commit(_vgP1, P1_WRITE);
    std::vector<std::vector<uint8_t>> req = Requests(from);
    ASSERT_EQ(req.size(), 4u);
    EXPECT_EQ(req[0], SimRequest(1, 5, 4, 0xFFF4));
    EXPECT_EQ(req[1], SimRequest(1, 5, 5, 1));
    EXPECT_EQ(req[2], SimRequest(1, 6, 6, 2));
    EXPECT_EQ(req[3], SimRequest(1, 4, 0x1006, 1));
    EXPECT_EQ(Status(), "Write Success");
    // Every register of the block: the three written hold the new values,
    // all the others what they held.
    std::vector<uint16_t> expected = before;
    expected[4] = 0xFFF4;
    expected[5] = 1;
    expected[6] = 2;
    const std::vector<uint16_t> after = sim->holdingBlock();
    for (size_t k = 0; k < expected.size(); k++) EXPECT_EQ(after[k], expected[k]) << "register " << k;
    const std::string rule(57, '=');
    EXPECT_EQ(ReadFile("write_EEPROM.txt"), rule + "\nmG03.c\t ev002BT button Write open this file\n" + rule +
                                                "\n\n0x0000 \t-12 \n0x0001 \t1 \n0x0002 \t2 \n");
    EXPECT_EQ(ReadFile("Write_EEPROM.txt"),
              "0x0000 \t      -12 \t\t Offset_usr\n0x0001 \t        1 \t\t dir\n0x0002 \t        2 \t\t err\n");
    EXPECT_EQ(Attr(P1_READ, ATTR_DIMMED), 0);
}

TEST_F(FelskRTest, Firmware2WritesWithoutTheErrorWord) {
    StartFelskR(Module(0x05, 2));
    const size_t from = sim->frameCount();
    UiTest_Commit(_vgP1, P1_WRITE);
    EXPECT_EQ(Requests(from).size(), 3u);
    EXPECT_EQ(Status(), "Write Success");
}

TEST_F(FelskRTest, ErrorWordFromTheModuleIsWriteFail) {
    StartFelskR(Module(0x05, 3));
    sim->setInput(0x1006, 5);
    UiTest_Commit(_vgP1, P1_WRITE);
    EXPECT_EQ(Status(), "Write Fail");
    EXPECT_EQ(Attr(P1_READ, ATTR_DIMMED), 0);
    EXPECT_EQ(Attr(P1_WRITE, ATTR_DIMMED), 0);
}

TEST_F(FelskRTest, ErrorWordThatCannotBeReadIsWriteFail) {
    StartFelskR(Module(0x05, 5));
    sim->injectFault({SimFaultKind::Silent, 3, 0, 3});
    UiTest_Commit(_vgP1, P1_WRITE);
    EXPECT_EQ(Status(), "Write Fail");
    EXPECT_TRUE(PopupShown("Modbus Read ErrCheck fail", "mG03.c"));
    // Every register went out: the buttons are usable again.
    EXPECT_EQ(Attr(P1_READ, ATTR_DIMMED), 0);
    EXPECT_EQ(Attr(P1_WRITE, ATTR_DIMMED), 0);
}

// The offset limit is 5 % of the rated span: 50 up to firmware 4, 1500 from
// firmware 5. An offset beyond it on either side is red and nothing is
// written, without a message; the limit itself, on either side, is written.
TEST_F(FelskRTest, OffsetBeyondItsLimitWritesNothing) {
    const struct {
        int firmware;
        double offset;
        bool written;
    } cases[] = {
        {4, 51.0, false},    {4, 50.5, false},    {4, -50.5, false},  {4, 50.0, true},  {4, -50.0, true},
        {5, 1500.5, false},  {5, -1500.5, false}, {5, 1500.0, true},  {5, -1500.0, true}, {5, 51.0, true},
    };
    int started = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "firmware " << c.firmware << ", offset " << c.offset);
        if (c.firmware != started) {
            if (started) {
                TearDown();
                SetUp();
            }
            StartFelskR(Module(0x05, c.firmware));
            started = c.firmware;
        }
        ASSERT_TRUE(sim->setHolding(4, 7));
        SetCtrlVal(_vgP1, P1_OS, c.offset);
        UiTest_ClearPopups();
        const size_t from = sim->frameCount();
        UiTest_Commit(_vgP1, P1_WRITE);
        if (c.written) {
            EXPECT_EQ(Status(), "Write Success");
            EXPECT_EQ(static_cast<int16_t>(sim->holding(4)), static_cast<int16_t>(c.offset));
            EXPECT_EQ(Attr(P1_OS, ATTR_TEXT_BGCOLOR), COLOR_WHITE);
        } else {
            EXPECT_TRUE(Requests(from).empty());
            EXPECT_EQ(sim->holding(4), 7);
            EXPECT_EQ(Attr(P1_OS, ATTR_TEXT_BGCOLOR), COLOR_RED);
            EXPECT_TRUE(UiTest_Popups().empty());
            EXPECT_EQ(Attr(P1_WRITE, ATTR_DIMMED), 0);
        }
    }
}
