// Write To Device: the registers the module receives, in order, with
// Para_W_tmp.txt; fields left out; a new address and a new speed followed.
#include "brenta_fixture.h"

using namespace bt;

namespace {
struct Reg {
    int reg, value;
};
std::string ParaText(const std::vector<Reg>& regs) {
    std::string t;
    char line[32];
    for (Reg r : regs) {
        std::snprintf(line, sizeof line, "%04x\t%d\n", r.reg, r.value);
        t += line;
    }
    return t;
}

class WriteTest : public BrentaTest {
protected:
    // Every two of a kind hold different values: type and unit, the two
    // limits of each range, the input and the output range, the offsets of
    // PV1 and PV2, direction and fault signal, the coefficients, mode and
    // square root, and the four output-calibration counts. Thermocouple E in
    // deg.F (rated -58 .. 1292); out = (3 PV1 - 2 PV2) / 5 over -40 .. 800
    // reaches -344 .. 496, around the output range -100.0 .. 450.0.
    static std::vector<Reg> KnownBlock() {
        return {{0, 3},  {1, 1},  {2, -40}, {3, 800},   {4, -1000}, {5, 4500}, {6, 15},
                {7, -20}, {8, 1}, {9, 2},   {10, 3210}, {11, 29870}, {12, 3350}, {13, 30120},
                {14, 3}, {15, -2}, {16, 5}, {17, 1},    {18, 0},     {23, 3}};
    }
    // Every register of the module's block against what it must hold: the
    // block before the write with `changed` put in.
    void ExpectBlock(const std::vector<uint16_t>& before, const std::vector<Reg>& changed) {
        std::vector<uint16_t> want = before;
        for (Reg r : changed) want[static_cast<size_t>(r.reg)] = static_cast<uint16_t>(r.value);
        const std::vector<uint16_t> now = sim->holdingBlock();
        ASSERT_EQ(now.size(), 26u);
        for (size_t i = 0; i < 26; i++)
            EXPECT_EQ(static_cast<int16_t>(now[i]), static_cast<int16_t>(want[i])) << "register " << i;
    }
    // A module with a known, valid block.
    void StartKnown(int firmware) {
        SimModule m = Module(firmware);
        StartSim(m);
        for (Reg r : KnownBlock()) sim->setHolding(static_cast<uint16_t>(r.reg), static_cast<uint16_t>(r.value));
        WriteCom("COM9\n2");
        WriteHwFor(m);
        ASSERT_EQ(Startup(), -1);
        ASSERT_NO_FATAL_FAILURE(StartupReadDone());
    }
    // The expected lines for the known block, with the panel unchanged.
    std::vector<Reg> KnownLines(int firmware, int id = 1, int baud = 2) {
        std::vector<Reg> r;
        if (firmware >= 11) r.push_back({23, 3});
        std::vector<Reg> rest = {{0, 3},  {1, 1},  {2, -40}, {3, 800}, {4, -1000}, {5, 4500},
                                 {6, 15}, {7, -20}, {8, 1},  {9, 2},   {14, 3},    {15, -2},
                                 {16, 5}, {17, 1},  {18, 0}};
        r.insert(r.end(), rest.begin(), rest.end());
        if (firmware >= 5) {
            if (id >= 1 && id <= 255) r.push_back({19, id});
            r.push_back({20, baud});
        }
        return r;
    }
    std::vector<std::vector<uint8_t>> Frames(const std::vector<Reg>& regs, int slave) {
        std::vector<std::vector<uint8_t>> f;
        for (Reg r : regs)
            f.push_back(SimRequest(static_cast<uint8_t>(slave), r.reg == 20 ? 6 : 5,
                                   static_cast<uint16_t>(r.reg), static_cast<uint16_t>(r.value)));
        return f;
    }
};
}  // namespace

TEST_F(WriteTest, RegistersGoOutInOrder) {
    StartKnown(11);
    const std::vector<uint16_t> before = sim->holdingBlock();
    size_t from = sim->frameCount();
    PressWrite();
    EXPECT_EQ(Status(), "Write Success");
    std::vector<Reg> lines = KnownLines(11);
    EXPECT_EQ(ReadFile("Para_W_tmp.txt"), ParaText(lines));
    std::vector<std::vector<uint8_t>> req = Requests(from);
    std::vector<std::vector<uint8_t>> expect = Frames(lines, 1);
    ASSERT_EQ(req.size(), expect.size()) << sim->dumpFrames();
    for (size_t i = 0; i < req.size(); i++) EXPECT_EQ(Hex(req[i]), Hex(expect[i])) << i;
    // The report is rewritten by the write.
    EXPECT_EQ(ReadFile("info/this.txt"), "123456");
    // Each register holds its own value again, and the ones the write leaves
    // alone (the counts, the command, the set point, the saved pair) theirs.
    ExpectBlock(before, {});
    for (Reg r : KnownBlock()) EXPECT_EQ(static_cast<int16_t>(before[static_cast<size_t>(r.reg)]), r.value);
}

TEST_F(WriteTest, PanelChangesReachTheModule) {
    StartKnown(11);
    const std::vector<uint16_t> before = sim->holdingBlock();
    SetInt(P1_TYPE, 9);
    SetInt(P1_UNIT, 0);
    SetNum(P1_IRNG_LO, -10.5);
    SetNum(P1_IRNG_HI, 50.25);
    _fn_Affected_by_Type_only();
    _fn_Affected_by_Type_Unit();
    _gvCH = 1;
    SetNum(P1_PV1_OS, 1.25);
    SetNum(P1_PV2_OS, -0.5);
    // out = (-4 PV1 + 7 PV2) / -9 over -10.5 .. 50.25 reaches -43.75 .. 30.5.
    SetInt(P1_A, -4);
    SetInt(P1_B, 7);
    SetInt(P1_C, -9);
    SetNum(P1_ORNG_LO, -20.25);
    SetNum(P1_ORNG_HI, 30.25);
    _ff_20_ORng__rat_MRoR();
    SetInt(P1_DIR, 0);
    SetInt(P1_FAULT, 1);
    SetInt(P1_SQRT, 0);
    SetInt(P1_MODE, 1);
    SetInt(P1_FILTER, 5);
    PressWrite();
    EXPECT_EQ(Status(), "Write Success");
    ExpectBlock(before, {{23, 5},     {0, 9},  {1, 0},    {2, -1050}, {3, 5025}, {4, -2025}, {5, 3025},
                         {6, 125},    {7, -50}, {8, 0},   {9, 1},     {14, -4},  {15, 7},    {16, -9},
                         {17, 1},     {18, 0}, {19, 1},   {20, 2}});
}

TEST_F(WriteTest, BadFieldIsLeftOut) {
    StartKnown(11);
    SetNum(P1_IRNG_LO, 1300);  // above the rated maximum of type E in deg.F (high stays 800)
    SetInt(P1_A, 128);         // coefficient A out of range
    PressWrite();
    EXPECT_EQ(Status(), "Write Success");
    std::string para = ReadFile("Para_W_tmp.txt");
    EXPECT_EQ(para.find("0002\t"), std::string::npos);
    EXPECT_EQ(para.find("0003\t"), std::string::npos);
    EXPECT_EQ(para.find("000e\t"), std::string::npos);
    EXPECT_NE(para.find("0000\t3\n"), std::string::npos);
    // The pair is put in order first: 800 .. 1300, and 1300 is the one too high.
    EXPECT_EQ(Num(P1_IRNG_LO), 800);
    EXPECT_EQ(Bg(P1_IRNG_HI), COLOR_RED);
    EXPECT_EQ(Bg(P1_A), COLOR_RED);
    EXPECT_EQ(static_cast<int16_t>(sim->holding(2)), -40);
    EXPECT_EQ(sim->holding(3), 800);
    EXPECT_EQ(sim->holding(14), 3);
}

TEST_F(WriteTest, ReversedPairsAreWrittenInOrder) {
    StartKnown(11);
    SetNum(P1_IRNG_LO, 500);
    SetNum(P1_IRNG_HI, 100);
    SetNum(P1_ORNG_LO, 20);
    SetNum(P1_ORNG_HI, 4);
    PressWrite();
    EXPECT_EQ(sim->holding(2), 100);
    EXPECT_EQ(sim->holding(3), 500);
    EXPECT_EQ(sim->holding(4), 40);
    EXPECT_EQ(sim->holding(5), 200);
    EXPECT_EQ(Num(P1_IRNG_LO), 100);
    EXPECT_EQ(Num(P1_IRNG_HI), 500);
    EXPECT_EQ(Num(P1_ORNG_LO), 4);
    EXPECT_EQ(Num(P1_ORNG_HI), 20);
}

TEST_F(WriteTest, NewAddressIsFollowed) {
    StartKnown(11);
    SetInt(P1_ID, 7);
    size_t before = sim->frameCount();
    PressWrite();
    EXPECT_EQ(Status(), "Write Success");
    std::vector<std::vector<uint8_t>> req = Requests(before);
    ASSERT_GE(req.size(), 2u);
    EXPECT_EQ(req[req.size() - 2], SimRequest(1, 5, 19, 7));
    EXPECT_EQ(req.back(), SimRequest(7, 6, 20, 2));
    EXPECT_EQ(_vgID, 7);
    EXPECT_EQ(sim->address(), 7);
    PressRead();
    EXPECT_EQ(Status(), "Read Success");
    EXPECT_EQ(sim->frames().back().bytes, SimRequest(7, 3, 0, 26));
}

// The speed codes at both ends of the ring: 0 is 4800 bit/s, 3 is 38400.
TEST_F(WriteTest, NewSpeedIsFollowed) {
    struct Case {
        int code;
        long baud;
    };
    for (Case c : {Case{3, 38400}, Case{0, 4800}}) {
        SCOPED_TRACE(c.code);
        StartKnown(11);
        SetInt(P1_BAUD, c.code);
        size_t before = sim->frameCount();
        PressWrite();
        EXPECT_EQ(Status(), "Write Success");
        std::vector<SimFrame> f = sim->frames();
        ASSERT_GE(f.size(), before + 2);
        EXPECT_EQ(f[f.size() - 2].bytes, SimRequest(1, 6, 20, static_cast<uint16_t>(c.code)));
        EXPECT_EQ(f[f.size() - 2].lineBaud, 19200);
        EXPECT_EQ(f.back().bytes, SimRequest(1, 3, 0, 1));  // confirmed at the new speed
        EXPECT_EQ(f.back().lineBaud, c.baud);
        EXPECT_EQ(sim->baudCode(), c.code);
        EXPECT_EQ(sim->holding(20), c.code);
        PressRead();
        EXPECT_EQ(Status(), "Read Success");
        EXPECT_EQ(sim->frames().back().lineBaud, c.baud);
        EXPECT_EQ(Int(P1_BAUD), c.code);
        TearDown();
        SetUp();
    }
}

TEST_F(WriteTest, ZeroAddressIsLeftOutAndRed) {
    StartKnown(11);
    SetInt(P1_ID, 0);
    PressWrite();
    EXPECT_EQ(ReadFile("Para_W_tmp.txt"), ParaText(KnownLines(11, 0)));
    EXPECT_EQ(Bg(P1_ID), COLOR_RED);
    EXPECT_EQ(sim->address(), 1);
    EXPECT_EQ(Status(), "Write Success");
}

TEST_F(WriteTest, FirmwareBelow5WritesNoAddressNorSpeed) {
    StartKnown(4);
    size_t before = sim->frameCount();
    PressWrite();
    EXPECT_EQ(Status(), "Write Success");
    std::vector<Reg> lines = KnownLines(4);
    EXPECT_EQ(ReadFile("Para_W_tmp.txt"), ParaText(lines));
    std::vector<std::vector<uint8_t>> req = Requests(before);
    EXPECT_EQ(req, Frames(lines, 1)) << sim->dumpFrames();
}

// Below firmware 11 there is no filter line; from firmware 5, the first
// with the address and baud registers, those two end the write.
TEST_F(WriteTest, FirmwareBelow11HasNoFilterLine) {
    for (int firmware : {10, 5}) {
        SCOPED_TRACE(firmware);
        StartKnown(firmware);
        const size_t from = sim->frameCount();
        PressWrite();
        EXPECT_EQ(Status(), "Write Success");
        EXPECT_EQ(ReadFile("Para_W_tmp.txt"), ParaText(KnownLines(firmware)));
        EXPECT_EQ(Requests(from), Frames(KnownLines(firmware), 1)) << sim->dumpFrames();
        TearDown();
        SetUp();
    }
}

TEST_F(WriteTest, UnchangedSpeedIsJudgedLikeAnyRegister) {
    StartKnown(11);
    WriteFile("Para_W_tmp.txt", "0014\t2\n");
    sim->injectFault(SimFault{SimFaultKind::Silent, 3, 0});
    UiTest_ClearPopups();
    EXPECT_EQ(_fn_Write_Para_2(), -1);
    EXPECT_EQ(Status(), "Write Fail");
    EXPECT_TRUE(PopupShown("Modbus write parameter to device fail.", "ev20Write()"));
}

TEST_F(WriteTest, ChangedSpeedNotTakenIsAFailure) {
    StartKnown(11);
    SetInt(P1_BAUD, 1);
    WriteFile("Para_W_tmp.txt", "0014\t1\n");
    sim->injectFault(SimFault{SimFaultKind::Silent, 1, 0});
    UiTest_ClearPopups();
    EXPECT_EQ(_fn_Write_Para_2(), 0);
    EXPECT_LT(BrentaFollowBaud(), 0);
    EXPECT_EQ(Status(), "Write Fail");
    EXPECT_EQ(sim->baudCode(), 2);
}

TEST_F(WriteTest, LostBaudFrameKeepsTheProgramAtTheOldSpeed) {
    StartKnown(11);
    SetInt(P1_BAUD, 1);
    WriteFile("Para_W_tmp.txt", "0014\t1\n");
    sim->injectFault(SimFault{SimFaultKind::Silent, 1, 0});  // the register-20 frame is lost
    UiTest_ClearPopups();
    EXPECT_EQ(_fn_Write_Para_2(), 0);
    EXPECT_EQ(BrentaFollowBaud(), CONF_BAUD_KEPT);
    EXPECT_EQ(sim->baudCode(), 2);
    EXPECT_EQ(_vgBR, 2);
    EXPECT_EQ(Int(P1_BAUD), 2);
    EXPECT_EQ(Status(), "Write Fail");
    EXPECT_TRUE(PopupShown("The module did not take the new baud rate.\nThe baud rate was not changed.",
                           "ev20Write()"));
    // The program stays usable at the speed the module runs at.
    KeepSlowAnswers();
    PressRead();
    EXPECT_EQ(Status(), "Read Success");
    EXPECT_EQ(sim->frames().back().bytes, SimRequest(1, 3, 0, 26));
    EXPECT_EQ(sim->frames().back().lineBaud, 19200);
    PressWrite();
    EXPECT_EQ(Status(), "Write Success");
}

TEST_F(WriteTest, RegisterFailingThreeTimesStopsTheWrite) {
    StartKnown(11);
    size_t before = sim->frameCount();
    sim->injectFault(SimFault{SimFaultKind::Silent, 3, 0});
    UiTest_ClearPopups();
    PressWrite();
    EXPECT_EQ(Status(), "Write Fail");
    EXPECT_TRUE(PopupShown("Modbus write parameter to device fail.", "ev20Write()"));
    EXPECT_EQ(Requests(before).size(), 3u);
}

TEST_F(WriteTest, ValueTheListCannotShowIsNotWritten) {
    StartKnown(11);
    sim->setHolding(0, 14);
    sim->setHolding(17, 9);
    PressRead();
    PressWrite();
    std::string para = ReadFile("Para_W_tmp.txt");
    EXPECT_EQ(para.find("0000\t"), std::string::npos);
    EXPECT_EQ(para.find("0011\t"), std::string::npos);
    EXPECT_EQ(sim->holding(0), 14);
    EXPECT_EQ(sim->holding(17), 9);
    // Choosing an item lets the field be written again.
    SetInt(P1_TYPE, 1);
    UiTest_Commit(_vgP1, P1_TYPE);
    PressWrite();
    EXPECT_EQ(sim->holding(0), 1);
}

TEST_F(WriteTest, MissingParaFileIsAnException) {
    StartKnown(11);
    std::remove("Para_W_tmp.txt");
    UiTest_ClearPopups();
    EXPECT_EQ(_fn_Write_Para_2(), 3);
    EXPECT_TRUE(PopupShown("Exception 20.0293", ""));
}
