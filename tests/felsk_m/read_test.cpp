// Felsk_M's Read From Device: the identity check, the block of eleven
// registers, the dump and what the panel makes of the words.
#include "felsk_m_fixture.h"

namespace fm {
namespace {

const std::string kEq51(51, '=');

int Items(int control) {
    int n = 0;
    GetNumListItems(_vgP1, control, &n);
    return n;
}

TEST_F(FelskMTest, DumpOfElevenRegistersWithTheirNames) {
    Start();
    std::remove("dump_EEPROM.txt");
    const size_t from = sim->frames().size();
    PressRead();
    ASSERT_EQ(Status(), "Read Success");
    const std::string expected = kEq51 + "\nmG02.c\tfnLog_Dump_EEPROM() open this file\n" + kEq51 +
                                 "\n\naddr 0x0000 ~ 0x000a \n"
                                 "0x0000 \t     1 \t\tInputType\n"
                                 "0x0001 \t     0 \t\tUnit\n"
                                 "0x0002 \t     0 \t\tInputLowLimit\n"
                                 "0x0003 \t  1000 \t\tInputHighLimit\n"
                                 "0x0004 \t     0 \t\tPVOffset\n"
                                 "0x0005 \t     0 \t\tOutputDirection\n"
                                 "0x0006 \t     0 \t\tFaultSignal\n"
                                 "0x0007 \t  5460 \t\tOutCount_4mA\n"
                                 "0x0008 \t 27300 \t\tOutCount_20mA\n"
                                 "0x0009 \t     0 \t\tSetCalFg\n"
                                 "0x000a \t     0 \t\tSetPoint\n";
    EXPECT_EQ(ReadFile("dump_EEPROM.txt"), expected);
    // One request of 11 holding registers from 0 with function 3.
    int blockReads = 0;
    const std::vector<SimFrame> frames = sim->frames();
    for (size_t i = from; i < frames.size(); i++) {
        if (frames[i].bytes[1] != 3) continue;
        blockReads++;
        EXPECT_EQ(frames[i].bytes, SimRequest(1, 3, 0, 11));
    }
    EXPECT_EQ(blockReads, 1);
}

// What the panel makes of a read, by input type: the range (registers 2, 3)
// and the offset (register 4) decoded with their type's scale and shown with
// its decimals against the rated range of type and unit, and the two trim
// counts (registers 7, 8) in their fields on both pages. Every register holds
// a value of its own, so a word that lands in another field shows.
TEST_F(FelskMTest, ReadFillsThePanelByType) {
    Start();
    const struct {
        int type, unit;
        int lo, hi, offset, count4, count20;  // register words
        double loShown, hiShown, offsetShown;
        int rangeDecimals, offsetDecimals;
        double ratedMin, ratedMax, offsetLimit;
    } cases[] = {
        // thermocouple K: range x 1, offset x 10
        {1, 0, -25, 875, -37, 5123, 27611, -25, 875, -3.7, 0, 1, -50, 1370, 71.0},
        // mV: both x 100
        {9, 0, -4550, 5025, 125, 6007, 26005, -45.50, 50.25, 1.25, 2, 2, -60, 60, 6.0},
        // PT-100 in deg.F: range x 1, offset x 10
        {10, 1, -150, 450, 55, 4099, 28001, -150, 450, 5.5, 0, 1, -328, 1112, 72.0},
        // V: both x 1000
        {11, 0, -8250, 9125, -375, 5555, 27777, -8.250, 9.125, -0.375, 3, 3, -10, 10, 1.0},
        // mA: both x 1000
        {12, 1, 4000, 19500, 125, 4321, 29876, 4.000, 19.500, 0.125, 3, 3, 0, 24, 1.2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << c.type);
        const int words[] = {c.type, c.unit, c.lo, c.hi, c.offset, 0, 0, c.count4, c.count20};
        for (uint16_t r = 0; r < std::size(words); r++)
            ASSERT_TRUE(sim->setHolding(r, static_cast<uint16_t>(words[r])));
        PressRead();
        ASSERT_EQ(Status(), "Read Success");
        EXPECT_EQ(Int(P1_TYPE), c.type);
        EXPECT_EQ(Int(P1_UNIT), c.unit);
        EXPECT_NEAR(Num(P1_IRNG_LO), c.loShown, 1e-5);
        EXPECT_NEAR(Num(P1_IRNG_HI), c.hiShown, 1e-5);
        EXPECT_NEAR(Num(P1_OS), c.offsetShown, 1e-5);
        for (int f : {P1_IRNG_LO, P1_IRNG_HI, P1_IRNG_RMIN, P1_IRNG_RMAX})
            EXPECT_EQ(Precision(f), c.rangeDecimals) << f;
        for (int f : {P1_OS, P1_OS_RAT}) EXPECT_EQ(Precision(f), c.offsetDecimals) << f;
        EXPECT_NEAR(Num(P1_IRNG_RMIN), c.ratedMin, 1e-4);
        EXPECT_NEAR(Num(P1_IRNG_RMAX), c.ratedMax, 1e-4);
        EXPECT_NEAR(Num(P1_OS_RAT), c.offsetLimit, 1e-4);
        for (int f : {P1_IRNG_LO, P1_IRNG_HI, P1_OS}) EXPECT_EQ(Bg(f), COLOR_WHITE) << f;
        // The 4 mA count in 32 and 6, the 20 mA count in 31 and 5.
        EXPECT_EQ(Int(P1_CNT_4), c.count4);
        EXPECT_EQ(Int(P2_CNT_4, _vgP2), c.count4);
        EXPECT_EQ(Int(P1_CNT_20), c.count20);
        EXPECT_EQ(Int(P2_CNT_20, _vgP2), c.count20);
    }
}

// A name list shorter than the block repeats its last name; names are cut
// to 19 characters; without the list the lines carry no names.
TEST_F(FelskMTest, DumpNamesFromShortLongOrMissingLists) {
    Start();
    WriteFile("parameter_Felsk_M.dat", "Type " + std::string(40, 'N') + "\n");
    std::remove("dump_EEPROM.txt");
    PressRead();
    std::string dump = ReadFile("dump_EEPROM.txt");
    EXPECT_NE(dump.find("0x0000 \t     1 \t\tType\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("0x0001 \t     0 \t\t" + std::string(19, 'N') + "\n"), std::string::npos);
    EXPECT_NE(dump.find("0x000a \t     0 \t\t" + std::string(19, 'N') + "\n"), std::string::npos);
    std::remove("parameter_Felsk_M.dat");
    std::remove("dump_EEPROM.txt");
    UiTest_ClearPopups();
    PressRead();
    EXPECT_TRUE(PopupShown("Open file \"parameter_Felsk_M.dat\" fail", ""));
    EXPECT_NE(ReadFile("dump_EEPROM.txt").find("0x0003 \t  1000 \t\t\n"), std::string::npos);
}

// Firmware below 4 has no third fault signal: the item goes once per run,
// however often the module is read; firmware 4 keeps it.
TEST_F(FelskMTest, ThirdFaultItemGoesOncePerRunBelowFirmware4) {
    Start(3);
    EXPECT_EQ(Items(P1_FAULT), 2);
    EXPECT_EQ(Attr(P1_FAULT, ATTR_HEIGHT), 31);
    for (int i = 0; i < 3; i++) {
        PressRead();
        ASSERT_EQ(Status(), "Read Success");
    }
    EXPECT_EQ(Items(P1_FAULT), 2);
    char label[64] = "";
    GetLabelFromIndex(_vgP1, P1_FAULT, 1, label);
    EXPECT_STREQ(label, "Up Scale");
    sim->stop();
    DiscardMenuBar(_vhgMenu);
    DiscardPanel(_vhgG02);
    _vhgG02 = _vhgMenu = 0;
    CloseCom(1);
    Start(4);
    EXPECT_EQ(Items(P1_FAULT), 3);
}

// Register values a selector cannot show mark it red, leave it as it was,
// and keep it out of the next write until the user chooses.
TEST_F(FelskMTest, ImpossibleRegisterValuesAreMarkedAndNotWritten) {
    SimModule m = Module(3);
    m.holding[0] = 13;  // no such input type
    m.holding[1] = 2;   // no such unit
    m.holding[5] = 2;   // no such direction
    m.holding[6] = 2;   // Cut, which firmware 3 does not offer
    Start(m);
    for (int c : {P1_TYPE, P1_UNIT, P1_DIR, P1_FAULT}) {
        EXPECT_EQ(Attr(c, ATTR_TEXT_BGCOLOR), COLOR_RED) << c;
        EXPECT_TRUE(ConfFieldUnshown(_vgP1, c)) << c;
    }
    EXPECT_EQ(Int(P1_TYPE), 0);
    EXPECT_EQ(Int(P1_FAULT), 0);
    // The write sends range and offset only; the module keeps the rest.
    size_t from = sim->frames().size();
    PressWrite();
    EXPECT_EQ(Status(), "Write Success");
    std::vector<Write> w = Writes(from);
    EXPECT_EQ(w, (std::vector<Write>{{5, 2, 0}, {5, 3, 1000}, {5, 4, 0}})) << Text(w);
    EXPECT_EQ(sim->holding(0), 13);
    EXPECT_EQ(sim->holding(6), 2);
    // The fault ring chosen by the user goes into the next write.
    SetInt(P1_FAULT, 1);
    UiTest_Commit(_vgP1, P1_FAULT);
    EXPECT_EQ(Attr(P1_FAULT, ATTR_TEXT_BGCOLOR), COLOR_WHITE);
    from = sim->frames().size();
    PressWrite();
    w = Writes(from);
    ASSERT_FALSE(w.empty());
    EXPECT_EQ(w.back(), (Write{6, 6, 1})) << Text(w);
    EXPECT_EQ(sim->holding(6), 1);
    // The direction, still not chosen, is not written: the module keeps its 2.
    for (const Write& x : w) EXPECT_NE(std::get<1>(x), 5) << Text(w);
    EXPECT_EQ(sim->holding(5), 2);
    EXPECT_EQ(sim->holding(0), 13);
    EXPECT_EQ(sim->holding(1), 2);
}

TEST_F(FelskMTest, IdentityCheckComparesSixteenBits) {
    Start();
    // HW.txt's first number differs from the module's word only above bit 15.
    WriteHw(0x10000 + sim->mcode(), 1, 2);
    PressRead();
    EXPECT_EQ(Status(), "Read Success");
    EXPECT_TRUE(UiTest_Popups().empty());
    EXPECT_EQ(Attr(P1_WRITE, ATTR_DIMMED), 0);
    // Another module on the line: its block is not read, the buttons stay dimmed.
    WriteHw(0x0104, 1, 2);
    size_t from = sim->frames().size();
    PressRead();
    EXPECT_TRUE(PopupShown("Device has been changed.\n Please re-scan device.", ""));
    for (size_t i = from; i < sim->frames().size(); i++) EXPECT_NE(sim->frames()[i].bytes[1], 3);
    EXPECT_EQ(Attr(P1_READ, ATTR_DIMMED), 1);
    EXPECT_EQ(Attr(P1_WRITE, ATTR_DIMMED), 1);
}

TEST_F(FelskMTest, IdentityReadRetriesWithOnePopup) {
    Start();
    SetComTime(1, 1.0);  // the silent tries end sooner; a slow answer stays an answer
    sim->injectFault({SimFaultKind::Silent, 4, 0});
    PressRead();
    EXPECT_EQ(Status(), "Read Success");
    ASSERT_EQ(UiTest_Popups().size(), 1u);
    EXPECT_EQ(UiTest_Popups()[0].title, "Buttun Read From Device");
    EXPECT_EQ(UiTest_Popups()[0].text, "Modbus has fail for 3 times, Program will try 3 more times");
}

TEST_F(FelskMTest, SilentModuleLeavesOnlyTheReadButton) {
    Start();
    SetComTime(1, 0.3);
    sim->injectFault({SimFaultKind::Silent, 6, 0});
    EXPECT_EQ(PressRead(), -1);
    EXPECT_EQ(Status(), "Read Fail");
    ASSERT_EQ(UiTest_Popups().size(), 3u);
    EXPECT_EQ(UiTest_Popups()[1].text, "Modbus read hardware information fail");
    EXPECT_EQ(UiTest_Popups()[2].title, "button Read From Device");
    EXPECT_EQ(UiTest_Popups()[2].text, "Modbus read hardware information fail, Device maybe changed.");
    EXPECT_EQ(Attr(P1_READ, ATTR_DIMMED), 0);
    EXPECT_EQ(Attr(P1_WRITE, ATTR_DIMMED), 1);
}

TEST_F(FelskMTest, FailedBlockReadIsNotRetried) {
    Start();
    SetComTime(1, 1.0);  // the silent tries end sooner; a slow answer stays an answer
    SetNum(P1_IRNG_HI, 500);
    size_t from = sim->frames().size();
    // The identity read goes through, the block read is swallowed.
    sim->injectFault({SimFaultKind::Delay, 1, 0});
    sim->injectFault({SimFaultKind::Silent, 1, 0});
    PressRead();
    EXPECT_EQ(Status(), "Read Fail");
    EXPECT_TRUE(PopupShown("Modbus read fail, try again", "Read From Device"));
    int blockReads = 0;
    for (size_t i = from; i < sim->frames().size(); i++) blockReads += sim->frames()[i].bytes[1] == 3;
    EXPECT_EQ(blockReads, 1);
    EXPECT_EQ(Num(P1_IRNG_HI), 500);  // the panel keeps its values
    EXPECT_EQ(Attr(P1_WRITE, ATTR_DIMMED), 0);
}

}  // namespace
}  // namespace fm
