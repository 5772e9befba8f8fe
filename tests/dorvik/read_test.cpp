// Read From Device: the 32 registers into both channels' fields, the dump,
// the device check, and register values the panel cannot show.
#include <algorithm>

#include "dorvik_fixture.h"

using namespace dt;

class ReadTest : public DorvikTest {};

TEST_F(ReadTest, BothChannelsAreDecoded) {
    SimModule m = Module(0x31, 3);
    StartSim(m);
    const int block[][2] = {{0, 1},   {1, 1},    {2, -50},  {3, 900}, {6, -25}, {7, 15},
                            {8, 1},   {9, 2},    {10, 500}, {11, 26000}, {12, 600}, {13, 27000},
                            {23, 9},  {24, 1},   {25, -5000}, {26, 5000}, {27, 0}, {28, 1},
                            {29, 4}};
    for (auto [reg, value] : block) Hr(reg, value);
    WriteCom("COM9\n2");
    WriteHwFor(m);
    ASSERT_EQ(Startup(), -1);
    ASSERT_NO_FATAL_FAILURE(StartupReadDone());
    // Channel 1: thermocouple K in deg.F, offset x 10.
    EXPECT_EQ(Int(P1_TYPE1), 1);
    EXPECT_EQ(Int(P1_UNIT1), 1);
    EXPECT_EQ(Num(P1_CH1_LO), -50);
    EXPECT_EQ(Num(P1_CH1_HI), 900);
    EXPECT_EQ(Precision(P1_CH1_LO), 0);
    EXPECT_EQ(Num(P1_CH1_RMIN), -58);
    EXPECT_EQ(Num(P1_CH1_RMAX), 2498);
    EXPECT_NEAR(Num(P1_PV1_OS), -2.5, 1e-6);
    EXPECT_EQ(Int(P1_DIR1), 1);
    EXPECT_EQ(Int(P1_FAULT1), 2);
    EXPECT_EQ(Int(P1_CNT1_4), 500);
    EXPECT_EQ(Int(P1_CNT1_20), 26000);
    EXPECT_EQ(Text(P1_CAPTION1), "Thermocouple K");
    // Channel 2: mV, two decimals, its own offset scale.
    EXPECT_EQ(Int(P1_TYPE2), 9);
    EXPECT_DOUBLE_EQ(Num(P1_CH2_LO), -50.0);
    EXPECT_DOUBLE_EQ(Num(P1_CH2_HI), 50.0);
    EXPECT_EQ(Precision(P1_CH2_HI), 2);
    EXPECT_NEAR(Num(P1_PV2_OS), 0.15, 1e-6);
    EXPECT_EQ(Int(P1_DIR2), 0);
    EXPECT_EQ(Int(P1_FAULT2), 1);
    EXPECT_EQ(Int(P1_CNT2_4), 600);
    EXPECT_EQ(Int(P1_CNT2_20), 27000);
    EXPECT_EQ(Text(P1_CAPTION2), "mV");
    // The marks follow the selectors; the filter is shown from firmware 3.
    EXPECT_EQ(Attr(104, ATTR_VISIBLE), 1);
    EXPECT_EQ(Attr(102, ATTR_VISIBLE), 0);
    EXPECT_EQ(Attr(101, ATTR_VISIBLE), 1);
    EXPECT_EQ(Attr(108, ATTR_VISIBLE), 1);
    EXPECT_EQ(Attr(105, ATTR_VISIBLE), 1);
    EXPECT_EQ(Attr(P1_FILTER, ATTR_VISIBLE), 1);
    EXPECT_EQ(Int(P1_FILTER), 4);
    // The detail text of each channel's type is the one visible.
    EXPECT_EQ(Attr(45, ATTR_VISIBLE), 1);
    EXPECT_EQ(Attr(44, ATTR_VISIBLE), 0);
    EXPECT_EQ(Attr(39, ATTR_VISIBLE), 1);
    EXPECT_EQ(Attr(31, ATTR_VISIBLE), 0);
    // Each channel's unit picture: deg.F for channel 1, com- for channel 2.
    EXPECT_EQ(UiTest_FrontOf(_vgP1, {21, 22, 23, 24}), 22);
    EXPECT_EQ(UiTest_FrontOf(_vgP1, {17, 18, 19, 20}), 20);
    EXPECT_EQ(_gvCH, 2);
}

// Firmware 3 shows the filter ring; firmware 2 keeps it hidden, holding the
// module's filter for the write.
TEST_F(ReadTest, FilterShownFromFirmware3) {
    for (int fw : {2, 3}) {
        SimModule m = Module(0x31, fw);
        m.holding[29] = 4;
        StartDorvik(m);
        EXPECT_EQ(Attr(P1_FILTER, ATTR_VISIBLE), fw >= 3 ? 1 : 0) << fw;
        EXPECT_EQ(Int(P1_FILTER), 4) << fw;
        TearDown();
        SetUp();
    }
}

TEST_F(ReadTest, SignedWordsAndThePellinRange) {
    SimModule m = Module(0x3F, 3);
    StartSim(m);
    Hr(0, 11);
    Hr(2, 0);
    Hr(3, 30000);
    Hr(23, 0);     // thermocouple J
    Hr(25, 0xFFCE);
    Hr(26, 800);
    WriteCom("COM9\n2");
    WriteHwFor(m);
    ASSERT_EQ(Startup(), -1);
    ASSERT_NO_FATAL_FAILURE(StartupReadDone());
    EXPECT_DOUBLE_EQ(Num(P1_CH1_HI), 300.0);
    EXPECT_EQ(Precision(P1_CH1_HI), 2);
    EXPECT_EQ(Num(P1_CH2_LO), -50);
}

TEST_F(ReadTest, DumpWithTheRegisterNames) {
    StartDorvik(Module());
    std::string dump = ReadFile("dump_EEPROM.txt");
    std::string head = std::string(51, '=') + "\nmG31.c\tfnLog_Dump_EEPROM() open this file\n" +
                       std::string(51, '=') + "\n\naddr 0x0000 ~ 0x001f \n";
    ASSERT_EQ(dump.rfind(head, 0), 0u) << dump;
    EXPECT_NE(dump.find("0x0017 \t    10 \t\tCH2_InputType\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("0x001f \t     2 \t\tBAUD_b\n"), std::string::npos);
    // 4 head lines (one empty) and 32 register lines per read.
    EXPECT_EQ(std::count(dump.begin(), dump.end(), '\n'), 37);
    PressRead();
    std::string twice = ReadFile("dump_EEPROM.txt");
    EXPECT_EQ(std::count(twice.begin(), twice.end(), '\n'), 74);
}

// What the scanner saw differs from the module on the port: another
// firmware.
TEST_F(ReadTest, AnotherModuleIsNotRead) {
    StartDorvik(Module(0x31, 3));
    const char* cases[] = {"12548\n0\n1\n57920\n"};
    for (const char* hw : cases) {
        SCOPED_TRACE(hw);
        size_t before = sim->frameCount();
        WriteFile("HW.txt", hw);
        UiTest_ClearPopups();
        // The Read button comes back usable even when something had dimmed it.
        SetCtrlAttribute(_vgP1, P1_READ, ATTR_DIMMED, 1);
        PressRead();
        EXPECT_TRUE(PopupShown("Device has been changed.\n Please re-scan device.", ""));
        EXPECT_EQ(Dimmed(P1_WRITE), 1);
        EXPECT_EQ(Dimmed(P1_READ), 0);
        for (size_t i = before; i < sim->frames().size(); i++)
            EXPECT_NE(sim->frames()[i].bytes, SimRequest(1, 3, 0, 32));
    }
}

// A register value that indexes a table of the panel (type, unit, fault,
// direction, filter, baud) and that the table does not have: the field is
// marked red, the type caption names no type, and nothing is written until
// the field is set. Each selector the write's check walks has a row, the
// first (channel 1 type) and the last (baud) included.
TEST_F(ReadTest, ImpossibleRegisterValuesAreMarked) {
    const struct {
        int reg, value, control;
    } cases[] = {{0, 13, P1_TYPE1},  {23, -1, P1_TYPE2}, {1, 2, P1_UNIT1},  {24, 2, P1_UNIT2},
                 {9, 3, P1_FAULT1},  {28, 3, P1_FAULT2}, {8, 2, P1_DIR1},   {27, 2, P1_DIR2},
                 {29, 10, P1_FILTER}, {20, 4, P1_BAUD}};
    for (const auto& c : cases) {
        SimModule m = Module();
        StartSim(m);
        // The module answers at its baud code, so register 20 holds one the
        // ring has: the read's own step takes the word the ring does not have.
        if (c.reg != 20) Hr(c.reg, c.value);
        WriteCom("COM9\n2");
        WriteHwFor(m);
        ASSERT_EQ(Startup(), -1);
        ASSERT_NO_FATAL_FAILURE(StartupReadDone()) << c.reg;
        if (c.reg == 20) {
            EXPECT_FALSE(DorvikShowChoice(P1_BAUD, c.value, false));
        }
        EXPECT_EQ(Bg(c.control), COLOR_RED) << c.reg;
        // A type one past either end of the table: no caption on that
        // channel; the other channel keeps its own caption and detail text.
        if (c.control == P1_TYPE1) {
            EXPECT_EQ(Text(P1_CAPTION1), "");
            EXPECT_EQ(Text(P1_CAPTION2), "PT-100");
            EXPECT_EQ(Attr(54, ATTR_VISIBLE), 0);
            EXPECT_EQ(Attr(40, ATTR_VISIBLE), 1);
        }
        if (c.control == P1_TYPE2) {
            EXPECT_EQ(Text(P1_CAPTION2), "");
            EXPECT_EQ(Text(P1_CAPTION1), "Thermocouple K");
            EXPECT_EQ(Attr(45, ATTR_VISIBLE), 1);
        }
        size_t before = sim->frameCount();
        PressWrite();
        EXPECT_TRUE(Writes(before).empty()) << c.reg << " " << Text(Writes(before));
        TearDown();
        SetUp();
    }
}
