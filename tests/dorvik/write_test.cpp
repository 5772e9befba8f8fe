// Write To Device: the registers the module receives, in order, with
// write_EEPROM.txt; the checks that refuse the whole write; the slave
// address and the baud code last, and the port that follows them.
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "dorvik_fixture.h"

using namespace dt;

namespace {
// The fixture's Dorvik block (channel 1 thermocouple K 0..1000 in deg.C,
// channel 2 PT-100 -100..400 in deg.F, each with its own offset, direction,
// fault signal and output counts) as the panel collects it, registers 0..29.
std::vector<int> DefaultImage(int filter) {
    std::vector<int> a(30, 0);
    a[0] = 1;
    a[1] = 0;
    a[3] = 1000;
    a[6] = 25;
    a[7] = -15;
    a[8] = 0;
    a[9] = 2;
    a[10] = kOut1Low;
    a[11] = kOut1High;
    a[12] = kOut2Low;
    a[13] = kOut2High;
    a[19] = 1;
    a[20] = 2;
    a[23] = 10;
    a[24] = 1;
    a[25] = -100;
    a[26] = 400;
    a[27] = 1;
    a[28] = 1;
    a[29] = filter;
    return a;
}

std::string Listing(const std::vector<int>& a) {
    std::string t = std::string(57, '=') + "\nmG31.c\t ev031Write button Write open this file\n" +
                    std::string(57, '=') + "\n\n";
    char line[32];
    for (size_t r = 0; r < a.size(); r++) {
        std::snprintf(line, sizeof line, "0x00%02x \t%d \n", static_cast<int>(r), a[r]);
        t += line;
    }
    return t;
}

// The writes of a whole image: registers 0..3, 6..13, 23..28 (and 29 when
// the filter goes out) with function 5, then 19 with 5 and 20 with 6.
std::vector<Write> ImageWrites(const std::vector<int>& a, bool filterSent) {
    std::vector<Write> w;
    for (int r = 0; r < 30; r++) {
        bool skip = r == 4 || r == 5 || (r >= 14 && r <= 22) || (r == 29 && !filterSent);
        if (!skip) w.emplace_back(5, r, a[static_cast<size_t>(r)]);
    }
    w.emplace_back(5, 19, a[19]);
    w.emplace_back(6, 20, a[20]);
    return w;
}

// The module's 32 registers after a write of the image: those sent hold the
// image, the saved pair follows the ID and the baud code, and every other
// register keeps what it held before.
std::vector<int> BlockAfter(std::vector<int> before, const std::vector<int>& image, bool filterSent) {
    for (const Write& w : ImageWrites(image, filterSent)) before[static_cast<size_t>(std::get<1>(w))] = std::get<2>(w);
    before[30] = image[19];
    before[31] = image[20];
    return before;
}

class WriteTest : public DorvikTest {};
}  // namespace

TEST_F(WriteTest, WriteOrderAndListingByFirmware) {
    for (int fw : {1, 2}) {
        SimModule m = Module(0x31, fw);
        for (uint16_t r : {4, 5, 14, 15, 16, 17, 18, 21, 22}) m.holding[r] = static_cast<uint16_t>(100 + r);
        m.holding[29] = 1;
        StartDorvik(m);
        const std::vector<int> held = Block();
        size_t before = sim->frameCount();
        EXPECT_EQ(PressWrite(), 0);
        EXPECT_EQ(Status(), "Write Success") << fw;
        // Firmware 1 lists the filter as 0 and does not send it; firmware 2
        // sends the module's own filter 1 back.
        std::vector<int> image = DefaultImage(fw >= 2 ? 1 : 0);
        EXPECT_EQ(Text(Writes(before)), Text(ImageWrites(image, fw >= 2))) << fw;
        // Every register of the module: the written ones, and the ones the
        // panel does not own left as they were.
        EXPECT_EQ(Block(), BlockAfter(held, image, fw >= 2)) << fw;
        EXPECT_EQ(ReadFile("write_EEPROM.txt"), Listing(image)) << fw;
        EXPECT_EQ(ReadFile("info/this.txt"), "123456");
        TearDown();
        SetUp();
    }
}

// Firmware 2 hides the filter ring but writes register 29: Read then Write
// with nothing changed gives the module its own filter back. A filter the
// ring cannot show stays out of the write (listed as 0) and the module keeps
// it; the hidden field does not refuse the write.
TEST_F(WriteTest, Firmware2WritesTheModulesOwnFilterBack) {
    const struct {
        int filter;
        bool sent;
    } cases[] = {{5, true}, {9, true}, {10, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        SimModule m = Module(0x31, 2);
        m.holding[29] = static_cast<uint16_t>(c.filter);
        StartDorvik(m);
        PressRead();
        ASSERT_EQ(Status(), "Read Success");
        EXPECT_EQ(Attr(P1_FILTER, ATTR_VISIBLE), 0);
        size_t before = sim->frameCount();
        EXPECT_EQ(PressWrite(), 0);
        EXPECT_EQ(Status(), "Write Success") << sim->dumpFrames();
        int filterWrites = 0;
        for (const Write& w : Writes(before, false)) {
            if (std::get<1>(w) != 29) continue;
            filterWrites++;
            EXPECT_EQ(w, Write(5, 29, c.filter));
        }
        EXPECT_EQ(filterWrites, c.sent ? 1 : 0);
        EXPECT_EQ(sim->holding(29), c.filter);
        // The write order and the listing of registers 0..29 stay as they are.
        std::vector<int> image = DefaultImage(c.sent ? c.filter : 0);
        EXPECT_EQ(Text(Writes(before)), Text(ImageWrites(image, c.sent)));
        EXPECT_EQ(ReadFile("write_EEPROM.txt"), Listing(image));
        TearDown();
        SetUp();
    }
}

// Changes on both channels, each to a value the other channel does not
// hold, reach their own registers; every other register keeps its value.
TEST_F(WriteTest, ChangedFieldsReachTheModule) {
    StartDorvik(Module(0x31, 3));
    const std::vector<int> held = Block();
    _gvCH = 2;
    Choose(P1_TYPE2, 12);         // current, 3 decimals
    SetNum(P1_CH2_LO, 20);        // a reversed pair is put in order
    SetNum(P1_CH2_HI, 4);
    SetNum(P1_PV2_OS, -0.5);
    Choose(P1_UNIT2, 0);
    Choose(P1_DIR2, 0);
    Choose(P1_FAULT2, 2);
    SetInt(P1_CNT2_4, 7000);
    SetInt(P1_CNT2_20, 30000);
    _gvCH = 1;
    Choose(P1_UNIT1, 1);          // thermocouple K in deg.F
    SetNum(P1_CH1_LO, 32);
    SetNum(P1_CH1_HI, 1800);
    SetNum(P1_PV1_OS, 3.5);
    Choose(P1_DIR1, 1);
    Choose(P1_FAULT1, 0);
    SetInt(P1_CNT1_4, 4000);
    SetInt(P1_CNT1_20, 25000);
    Choose(P1_FILTER, 7);
    size_t before = sim->frameCount();
    PressWrite();
    ASSERT_EQ(Status(), "Write Success") << Text(Writes(before));
    std::vector<int> image = DefaultImage(7);
    const int changed[][2] = {{0, 1},  {1, 1},   {2, 32},  {3, 1800},  {6, 35},    {8, 1},     {9, 0},
                              {10, 4000}, {11, 25000}, {12, 7000}, {13, 30000}, {23, 12}, {24, 0},
                              {25, 4000}, {26, 20000}, {7, -500}, {27, 0},    {28, 2}};
    for (auto [reg, value] : changed) image[static_cast<size_t>(reg)] = value;
    EXPECT_EQ(Text(Writes(before)), Text(ImageWrites(image, true)));
    EXPECT_EQ(Block(), BlockAfter(held, image, true));
    EXPECT_EQ(ReadFile("write_EEPROM.txt"), Listing(image));
    EXPECT_DOUBLE_EQ(Num(P1_CH2_LO), 4.0);
    EXPECT_DOUBLE_EQ(Num(P1_CH2_HI), 20.0);
}

// One red field (a limit, an offset, a count or the ID out of range) refuses
// the whole write: nothing is sent, the field stays red. Each field the check
// walks has a row of its own: both limits and the offset of each channel, the
// four counts, the ID.
TEST_F(WriteTest, OneRedFieldRefusesTheWholeWrite) {
    const struct {
        const char* name;
        int control;
        double value;
    } cases[] = {{"CH2 upper limit above PT-100 in deg.F", P1_CH2_HI, 1113},
                 {"CH2 lower limit below PT-100 in deg.F", P1_CH2_LO, -329},
                 {"CH1 lower limit below K", P1_CH1_LO, -51},
                 {"CH1 upper limit above K", P1_CH1_HI, 1371},
                 {"PV1 offset beyond 5 %", P1_PV1_OS, 71.1},
                 {"PV2 offset beyond 5 %", P1_PV2_OS, -72.1},
                 {"output 1 count at 0/4 mA below 0", P1_CNT1_4, -1},
                 {"output 1 count at 20 mA below 0", P1_CNT1_20, -1},
                 {"output 2 count at 0/4 mA below 0", P1_CNT2_4, -1},
                 {"output 2 count at 20 mA below 0", P1_CNT2_20, -1},
                 {"ID 0", P1_ID, 0},
                 {"ID 256", P1_ID, 256}};
    StartDorvik(Module());
    for (const auto& c : cases) {
        double old = Num(c.control);
        SetNum(c.control, c.value);
        size_t before = sim->frameCount();
        PressWrite();
        EXPECT_TRUE(Writes(before).empty()) << c.name << ": " << Text(Writes(before));
        EXPECT_EQ(Bg(c.control), COLOR_RED) << c.name;
        EXPECT_EQ(Status(), "Read Success") << c.name;
        SetNum(c.control, old);
    }
    // All fields good again: the write goes; the last address, 255, too.
    PressWrite();
    EXPECT_EQ(Status(), "Write Success");
    SetNum(P1_ID, 255);
    PressWrite();
    EXPECT_EQ(Status(), "Write Success");
    EXPECT_EQ(sim->address(), 255);
    EXPECT_EQ(Bg(P1_ID), COLOR_WHITE);
}

TEST_F(WriteTest, ForbiddenCombinationIsNotWritten) {
    StartDorvik(Module());
    SetInt(P1_TYPE2, 0);
    SetInt(P1_TYPE1, 10);
    size_t before = sim->frameCount();
    PressWrite();
    EXPECT_TRUE(Writes(before).empty()) << Text(Writes(before));
    EXPECT_TRUE(PopupShown("This combination is forbidden\nCH1 Type = PT-100\nCH2 Type = Thermocouple", ""));
    EXPECT_EQ(Bg(P1_CAPTION1), COLOR_RED);
}

// A new ID with the speed unchanged: the baud write goes to the new address
// and ends at its first clean echo.
TEST_F(WriteTest, NewIdAndTheSameBaud) {
    StartDorvik(Module());
    SetInt(P1_ID, 5);
    size_t before = sim->frameCount();
    PressWrite();
    EXPECT_EQ(Status(), "Write Success");
    std::vector<Write> w = Writes(before, false);
    ASSERT_GE(w.size(), 2u);
    EXPECT_EQ(w[w.size() - 2], Write(5, 19, 5));
    EXPECT_EQ(w.back(), Write(6, 20, 2));
    std::vector<SimFrame> f = sim->frames();
    EXPECT_EQ(f.back().bytes, SimRequest(5, 6, 20, 2));
    EXPECT_EQ(sim->address(), 5);
    EXPECT_EQ(_vgID, 5);
}

// A new baud code: all three baud writes go out at the old speed, the port
// reopens at the new one, the write counts once the module answers there,
// and the next write compares with the new code.
TEST_F(WriteTest, BaudChangeWithThreeSends) {
    StartDorvik(Module());
    OpenLog();
    Choose(P1_BAUD, 3);
    size_t before = sim->frameCount();
    PressWrite();
    EXPECT_EQ(Status(), "Write Success") << sim->dumpFrames();
    int baudWrites = 0;
    for (const Write& w : Writes(before, false)) baudWrites += std::get<1>(w) == 20;
    EXPECT_EQ(baudWrites, 3);
    EXPECT_EQ(sim->baudCode(), 3);
    EXPECT_EQ(sim->lineBaud(), 38400);
    // "Write Success" came after a read the module answered at the new speed.
    bool probed = false;
    for (const SimFrame& f : sim->frames())
        probed |= f.bytes == SimRequest(1, 3, 0, 1) && f.lineBaud == 38400 && f.status == SimFrameStatus::Answered;
    EXPECT_TRUE(probed);
    EXPECT_EQ(_vgBAUD, 3);
    EXPECT_NE(CloseLog().find("BAUD changed, Rx[] will not be recognized.\n\n"),
              std::string::npos);
    // The next Read reaches the module at 38400 bit/s; a second write sends one baud write.
    PressRead();
    EXPECT_EQ(Status(), "Read Success");
    before = sim->frameCount();
    PressWrite();
    EXPECT_EQ(Status(), "Write Success");
    baudWrites = 0;
    for (const Write& w : Writes(before, false)) baudWrites += std::get<1>(w) == 20;
    EXPECT_EQ(baudWrites, 1);
}

// A module that stops answering in the middle: "Write Fail", the popup, and
// the Modbus controls stay dimmed (the module may hold part of the settings);
// the technician scans again from the menu.
TEST_F(WriteTest, AFailedWriteKeepsTheModbusControlsDimmed) {
    StartDorvik(Module());
    sim->injectFault(SimFault{SimFaultKind::Delay, 3, 0});
    Silence(3);
    PressWrite();
    EXPECT_EQ(Status(), "Write Fail");
    EXPECT_TRUE(PopupShown("Modbus write parameter to device fail.", "ev31Write()"));
    EXPECT_EQ(Dimmed(P1_READ), 1);
    EXPECT_EQ(Dimmed(P1_WRITE), 1);
    EXPECT_EQ(UiTest_WhyMenuNotUsable(_vhgMenu, MENU_SCAN_START), "");
}

// The baud writes never reach the module: nothing answers at the new speed,
// the port goes back to the old one where the module still answers, the
// baud field shows it again, "Write Fail", and the program reads on.
TEST_F(WriteTest, ABaudChangeTheModuleDidNotTake) {
    StartDorvik(Module(0x31, 3));
    Choose(P1_BAUD, 3);
    // 19 data registers and the ID go through; the three baud writes are lost.
    sim->injectFault(SimFault{SimFaultKind::Delay, 20, 0});
    Silence(3);
    PressWrite();
    EXPECT_EQ(Status(), "Write Fail") << sim->dumpFrames();
    EXPECT_TRUE(PopupShown("The module did not take the new baud rate.\nThe baud rate was not changed.",
                           "ev031Write()"));
    EXPECT_EQ(sim->baudCode(), 2);
    EXPECT_EQ(_vgBAUD, 2);
    EXPECT_EQ(Int(P1_BAUD), 2);
    // The program goes on at the old speed: both device buttons are usable.
    EXPECT_EQ(Dimmed(P1_READ), 0);
    EXPECT_EQ(Dimmed(P1_WRITE), 0);
    PressRead();
    EXPECT_EQ(Status(), "Read Success");
}

// A port that cannot be opened again after the write: the popup, the program
// stays (no return to the scanner) without a port, and the Modbus controls
// stay dimmed; the technician scans again from the menu.
TEST_F(WriteTest, AFailedReopenKeepsTheModbusControlsDimmed) {
    const std::string link = StartProgramReadOnLink(Module(), "COM9\n2");
    if (HasFailure()) return;
    ASSERT_EQ(std::remove(link.c_str()), 0);
    UiTest_ClearPopups();
    EXPECT_EQ(PressWrite(), -5);
    EXPECT_TRUE(PopupShown("re-open COM fail.", "ev031Write()")) << sim->dumpFrames();
    EXPECT_EQ(Dimmed(P1_READ), 1);
    EXPECT_EQ(Dimmed(P1_WRITE), 1);
    EXPECT_EQ(UiTest_WhyMenuNotUsable(_vhgMenu, MENU_SCAN_START), "");
    EXPECT_FALSE(ScannerStarted(200));
}
