// Read From Device: the 26 registers into their fields, the dump, the range
// marking, a changed module and a failed read.
#include "brenta_fixture.h"

using namespace bt;

namespace {
// Each pair is (register, value); the casts turn a negative value into its 16-bit two's-complement
// word, so -50 is stored as 0xFFCE.
void SetBlock(SimServer& s, const std::vector<std::pair<int, int>>& regs) {
    for (auto [r, v] : regs) s.setHolding(static_cast<uint16_t>(r), static_cast<uint16_t>(v));
}
}  // namespace

// The coding of each input type: register words and what the fields show.
struct TypeCase {
    // Written to registers 0 and 1; they pick the expected scaling, decimals and rated limits of
    // the case.
    int type, unit;
    // Raw words for registers 2, 3, 6 and 7, as the module would hold them.
    int lo, hi, os1, os2;          // register words
    double showLo, showHi;         // input range shown
    double showOs1, showOs2;       // offsets shown
    // Decimals of the input range fields and of both offset fields; for type 9 the word 150 is
    // shown as 1.5 with 2 decimals, for type 0 the word 15 is shown as 1.5 with 1 decimal.
    int irngDecimals, osDecimals;
    // Expected rated input range (P1_IRNG_RMIN, P1_IRNG_RMAX) and offset limit (P1_OS_RAT) once
    // the type and unit are read.
    double ratedMin, ratedMax;
    double osLimit;
};

// Runs one read for each TypeCase of the instantiation below.
class ReadTypeTest : public BrentaTest, public ::testing::WithParamInterface<TypeCase> {};

// Starts a firmware-11 module, overwrites only the registers the case names and reads; the other
// registers keep the simulator's values.
TEST_P(ReadTypeTest, RegistersReachTheirFields) {
    const TypeCase& c = GetParam();
    SimModule m = Module(11);
    StartBrenta(m);
    SetBlock(*sim, {{0, c.type}, {1, c.unit}, {2, c.lo}, {3, c.hi}, {6, c.os1}, {7, c.os2}});
    PressRead();
    ASSERT_EQ(Status(), "Read Success");
    EXPECT_EQ(Int(P1_TYPE), c.type);
    EXPECT_EQ(Int(P1_UNIT), c.unit);
    EXPECT_NEAR(Num(P1_IRNG_LO), c.showLo, 1e-6);
    EXPECT_NEAR(Num(P1_IRNG_HI), c.showHi, 1e-6);
    EXPECT_NEAR(Num(P1_PV1_OS), c.showOs1, 1e-6);
    EXPECT_NEAR(Num(P1_PV2_OS), c.showOs2, 1e-6);
    EXPECT_EQ(Precision(P1_IRNG_LO), c.irngDecimals);
    EXPECT_EQ(Precision(P1_PV1_OS), c.osDecimals);
    EXPECT_EQ(Precision(P1_PV2_OS), c.osDecimals);
    EXPECT_NEAR(Num(P1_IRNG_RMIN), c.ratedMin, 1e-3);
    EXPECT_NEAR(Num(P1_IRNG_RMAX), c.ratedMax, 1e-3);
    EXPECT_NEAR(Num(P1_OS_RAT), c.osLimit, 1e-3);
    // Each value within its rated limits.
    for (int ctl : {int(P1_IRNG_LO), int(P1_IRNG_HI), int(P1_PV1_OS), int(P1_PV2_OS)})
        EXPECT_EQ(Bg(ctl), COLOR_WHITE) << ctl;
}

// The third case gives the low word as 0xFF38, which is 65336; read as signed 16 bits it is 65336
// - 65536 = -200, the shown value. Type 9 appears twice: unit 0 scales -6000 to -60, while unit 1
// scales -100 to -1.
INSTANTIATE_TEST_SUITE_P(
    Brenta, ReadTypeTest,
    ::testing::Values(
        TypeCase{0, 0, -50, 1000, 15, -20, -50, 1000, 1.5, -2.0, 0, 1, -50, 1000, 52.5},
        TypeCase{1, 1, 0, 2498, 0, 5, 0, 2498, 0, 0.5, 0, 1, -58, 2498, 127.8},
        TypeCase{2, 0, 0xFF38, 400, 1, 0, -200, 400, 0.1, 0, 0, 1, -270, 400, 33.5},
        TypeCase{3, 0, -50, 700, 12, -7, -50, 700, 1.2, -0.7, 0, 1, -50, 700, 37.5},
        TypeCase{4, 1, 32, 3182, 7, -8, 32, 3182, 0.7, -0.8, 0, 1, 32, 3182, 157.5},
        TypeCase{5, 1, -58, 3182, -33, 44, -58, 3182, -3.3, 4.4, 0, 1, -58, 3182, 162},
        TypeCase{6, 0, 100, 1750, 900, -900, 100, 1750, 90, -90, 0, 1, -50, 1750, 90},
        TypeCase{7, 1, 0, 2372, -1215, 1205, 0, 2372, -121.5, 120.5, 0, 1, -58, 2372, 121.5},
        TypeCase{8, 1, -58, 3272, -1665, 1665, -58, 3272, -166.5, 166.5, 0, 1, -58, 3272, 166.5},
        TypeCase{9, 0, -6000, 6000, 150, -25, -60, 60, 1.5, -0.25, 2, 2, -60, 60, 6},
        TypeCase{9, 1, -100, 500, 25, -40, -1, 5, 0.25, -0.4, 2, 2, -60, 60, 6},
        TypeCase{10, 1, -328, 1112, 10, 0, -328, 1112, 1, 0, 0, 1, -328, 1112, 72},
        TypeCase{11, 0, -10000, 10000, 250, -1, -10, 10, 0.25, -0.001, 3, 3, -10, 10, 1},
        TypeCase{12, 0, 4000, 20000, 100, 0, 4, 20, 0.1, 0, 3, 3, 0, 24, 1.2}),
    [](const ::testing::TestParamInfo<TypeCase>& i) {
        // Type 9 has two cases, so the unit is part of the name to keep the test names unique.
        return "type" + std::to_string(i.param.type) + "_unit" + std::to_string(i.param.unit);
    });

// The read marks the fault-signal item and the output direction the module
// holds, each by its own register: items 0 and 2 of the fault signal, both
// directions.
TEST_F(BrentaTest, ReadMarksTheHeldFaultSignalAndDirection) {
    // A single read per case rewrites registers 8 and 9; the fault-signal and direction marks must
    // follow each new pair, not the previous one.
    StartBrenta(Module(11));
    struct Case {
        int direction, fault;
    };
    // Marks beside fault-signal items 0, 1, 2 and directions 0, 1.
    const int faultMarks[3] = {17, 16, 15}, dirMarks[2] = {13, 14};
    // Together the three cases cover both directions and every fault-signal item.
    for (Case c : {Case{1, 2}, Case{0, 1}, Case{1, 0}}) {
        SCOPED_TRACE("direction " + std::to_string(c.direction) + " fault " + std::to_string(c.fault));
        SetBlock(*sim, {{8, c.direction}, {9, c.fault}});
        PressRead();
        ASSERT_EQ(Status(), "Read Success");
        EXPECT_EQ(Int(P1_DIR), c.direction);
        EXPECT_EQ(Int(P1_FAULT), c.fault);
        for (int i = 0; i < 3; i++) {
            // Starting at -1 means a failed attribute query cannot pass as a hidden mark (0).
            int v = -1;
            GetCtrlAttribute(_vgP1, faultMarks[i], ATTR_VISIBLE, &v);
            EXPECT_EQ(v, i == c.fault ? 1 : 0) << "fault mark " << faultMarks[i];
        }
        for (int i = 0; i < 2; i++) {
            int v = -1;
            GetCtrlAttribute(_vgP1, dirMarks[i], ATTR_VISIBLE, &v);
            EXPECT_EQ(v, i == c.direction ? 1 : 0) << "direction mark " << dirMarks[i];
        }
    }
}

// A read copies a reversed pair (500 above 100) as it is held; only a commit puts it in order.
TEST_F(BrentaTest, ReversedInputRangeIsShownAsHeld) {
    StartBrenta(Module(11));
    SetBlock(*sim, {{0, 0}, {1, 0}, {2, 500}, {3, 100}});
    PressRead();
    EXPECT_EQ(Num(P1_IRNG_LO), 500);
    EXPECT_EQ(Num(P1_IRNG_HI), 100);
    EXPECT_EQ(Status(), "Read Success");
}

// The dump must list all 26 registers with their names from the name list, with signed values.
TEST_F(BrentaTest, DumpFileIsExact) {
    StartBrenta(Module(11));
    std::vector<uint16_t> block = sim->holdingBlock();
    // -100 is stored as the word 65436; the dump has to print it back as -100.
    block[5] = static_cast<uint16_t>(-100);
    // 40000 does not fit in a signed 16-bit value, so the dump prints 40000 - 65536 = -25536.
    block[10] = 40000;
    sim->setHolding(5, block[5]);
    sim->setHolding(10, block[10]);
    // Removing the file first makes sure the comparison reads the file this read wrote.
    std::remove("dump_EEPROM.txt");
    PressRead();
    const char* names[26] = {"InputType", "Unit", "InputLowLimit", "InputHighLimit",
                             "Output1LowLimit", "Output1HighLimit", "PV1Offset", "PV2Offset",
                             "OutputDirection", "FaultSignal", "Out1Count_0_4mA", "Out1Count_20mA",
                             "Out2Count_0_4mA", "Out2Count_20mA", "Coefficient_A", "Coefficient_B",
                             "Coefficient_C", "Output1Mode", "SquareRoot", "SlaveID", "BaudRate",
                             "SetCalFg", "SetPoint", "Filter", "ID_b", "BAUD_b"};
    std::string expect =
        "===================================================\n"
        "mG20.c\tfnLog_Dump_EEPROM() open this file\n"
        "===================================================\n\n"
        "addr 0x0000 ~ 0x0019 \n";
    for (int i = 0; i < 26; i++) {
        char line[96];
        // Address as two hex digits after "0x00", value right-aligned in 6 columns; the int16_t
        // cast gives the signed reading.
        std::snprintf(line, sizeof line, "0x00%02x \t%6d \t\t%s\n", i,
                      static_cast<int>(static_cast<int16_t>(block[i])), names[i]);
        expect += line;
    }
    EXPECT_EQ(ReadFile("dump_EEPROM.txt"), expect);
    EXPECT_NE(expect.find("0x0005 \t  -100 \t\tOutput1HighLimit\n"), std::string::npos);
    EXPECT_NE(expect.find("-25536"), std::string::npos);
}

// Without parameter_Brenta.dat the read still succeeds and still dumps addresses and values, only
// without names.
TEST_F(BrentaTest, DumpWithoutNameListHasNoNames) {
    StartBrenta(Module(11));
    std::remove("parameter_Brenta.dat");
    std::remove("dump_EEPROM.txt");
    UiTest_ClearPopups();
    PressRead();
    EXPECT_TRUE(PopupShown("Open file \"parameter_Brenta.dat\" fail", ""));
    std::string dump = ReadFile("dump_EEPROM.txt");
    EXPECT_NE(dump.find("0x0000 \t"), std::string::npos);
    EXPECT_EQ(dump.find("InputType"), std::string::npos);
    EXPECT_EQ(Status(), "Read Success");
}

// Type 0 unit 0 gives rated -50 .. 1000, so -51 and 1001 are red; register 6 = 600 is shown as
// 60.0, above the offset limit 52.5.
TEST_F(BrentaTest, OutOfRangeFieldsAreRed) {
    StartBrenta(Module(11));
    SetBlock(*sim, {{0, 0}, {1, 0}, {2, -51}, {3, 1001}, {10, 40000}, {6, 600},
                     {14, 1}, {15, 0}, {16, 1}, {17, 0}});
    PressRead();
    EXPECT_EQ(Status(), "Read Success");
    // The count field shows 40000 as -25536, which lies outside 0 .. 32767; the same value appears
    // in control 30 of the second panel.
    EXPECT_EQ(Int(P1_CNT1_4), -25536);
    EXPECT_EQ(Int(30, _vgP2), -25536);
    EXPECT_EQ(Bg(P1_CNT1_4), COLOR_RED);
    EXPECT_EQ(Bg(P1_CNT1_20), COLOR_WHITE);
    EXPECT_EQ(Bg(P1_ID), COLOR_WHITE);
    EXPECT_EQ(Bg(P1_IRNG_LO), COLOR_RED);
    EXPECT_EQ(Bg(P1_IRNG_HI), COLOR_RED);
    EXPECT_EQ(Bg(P1_PV1_OS), COLOR_RED);   // 60.0 beyond 52.5
    EXPECT_EQ(Bg(P1_PV2_OS), COLOR_WHITE);
    // The test expects -3 with these four red fields; the next step shows that one more red field
    // lowers the result by one.
    EXPECT_EQ(_fn_OOR_All(), -3);
    // A slave address of 0 (the module never holds one; the field can) is red too.
    SetInt(P1_ID, 0);
    // Only the address changed, so the result drops from -3 to -4.
    EXPECT_EQ(_fn_OOR_All(), -4);
    EXPECT_EQ(Bg(P1_ID), COLOR_RED);
}

// The range check over the fields of the block, each checked field alone out
// of its range in a row of its own (first and last of each walk included):
// only that field turns red and the check counts one failure. Type J (0),
// rated -50 .. 1000 deg.C, offset limit 52.5, coefficients A and B within
// -128 .. 127, C within -30000 .. 30000 and not 0, counts 0 .. 32767, the
// address 1 .. 255.
struct OorCase {
    // Also used as the test name.
    const char* name;
    int reg, word;  // the one register out of range, its word (-1: the field
                    // takes the word after the read: the module holds no address 0)
    int field;      // the field that turns red
};

class OorFieldTest : public BrentaTest, public ::testing::WithParamInterface<OorCase> {};

// The baseline block holds every checked field within range, so any red field can come only from
// the single change the case makes.
TEST_P(OorFieldTest, OnlyThatFieldIsRed) {
    const OorCase& c = GetParam();
    StartBrenta(Module(11));
    // Every checked field inside its range, twins with values of their own.
    SetBlock(*sim, {{0, 0}, {1, 0}, {2, -20}, {3, 900}, {6, 15}, {7, -20}, {10, 5461}, {11, 27301},
                     {12, 5520}, {13, 27240}, {14, 1}, {15, 2}, {16, 3}, {17, 0}});
    if (c.reg >= 0) sim->setHolding(static_cast<uint16_t>(c.reg), static_cast<uint16_t>(c.word));
    PressRead();
    ASSERT_EQ(Status(), "Read Success");
    // The address case has no register to change; instead the field is set to 0 after the read.
    if (c.reg < 0) SetInt(c.field, c.word);
    const int fields[] = {P1_IRNG_LO, P1_IRNG_HI, P1_PV1_OS, P1_PV2_OS, P1_A,  P1_B,
                          P1_C,       P1_CNT1_4,  P1_CNT1_20, P1_CNT2_4, P1_CNT2_20, P1_ID};
    EXPECT_EQ(_fn_OOR_All(), -1);
    for (int f : fields) EXPECT_EQ(Bg(f), f == c.field ? COLOR_RED : COLOR_WHITE) << "field " << f;
}

// The limits are exceeded by one step: 526 is 52.6 against 52.5, A = 128 against 127, B = -129
// against -128, and the count word 40000 is read as -25536.
INSTANTIATE_TEST_SUITE_P(
    Brenta, OorFieldTest,
    ::testing::Values(OorCase{"InputLow", 2, -51, P1_IRNG_LO}, OorCase{"InputHigh", 3, 1001, P1_IRNG_HI},
                      OorCase{"PV1Offset", 6, 526, P1_PV1_OS}, OorCase{"PV2Offset", 7, -526, P1_PV2_OS},
                      OorCase{"CoefficientA", 14, 128, P1_A}, OorCase{"CoefficientB", 15, -129, P1_B},
                      OorCase{"CoefficientC", 16, 0, P1_C}, OorCase{"Output1Count4mA", 10, 40000, P1_CNT1_4},
                      OorCase{"Output2Count20mA", 13, 40000, P1_CNT2_20}, OorCase{"Address", -1, 0, P1_ID}),
    [](const ::testing::TestParamInfo<OorCase>& i) { return std::string(i.param.name); });

TEST_F(BrentaTest, ValuesTheListsCannotShowAreMarked) {
    // Beyond firmware 5, registers 0, 1 and 17 are set past their lists: type 13 past the last
    // type 12, unit 2 past 1, and mode 3, which is not offered.
    SimModule m = Module(5);  // firmware 5: mode items 2 and 3 are not offered
    StartBrenta(m);
    SetBlock(*sim, {{0, 13}, {1, 2}, {17, 3}, {8, 1}});
    PressRead();
    EXPECT_EQ(Status(), "Read Success");
    for (int c : {int(P1_TYPE), int(P1_UNIT), int(P1_MODE)}) {
        EXPECT_TRUE(ConfFieldUnshown(_vgP1, c)) << c;
        EXPECT_EQ(Bg(c), COLOR_RED) << c;
    }
    // Direction 1 is within its list, so it stays unmarked.
    EXPECT_FALSE(ConfFieldUnshown(_vgP1, P1_DIR));
    // A later read of values the lists can show clears the marks: the last
    // type and the first, the last unit and the first.
    SetBlock(*sim, {{0, 12}, {1, 1}, {17, 1}});
    PressRead();
    for (int c : {int(P1_TYPE), int(P1_UNIT), int(P1_MODE)}) {
        EXPECT_FALSE(ConfFieldUnshown(_vgP1, c)) << c;
        EXPECT_EQ(Bg(c), COLOR_WHITE) << c;
    }
    EXPECT_EQ(Int(P1_TYPE), 12);
    EXPECT_EQ(Int(P1_UNIT), 1);
    // One below the first: -1 in each register is marked as well.
    SetBlock(*sim, {{0, 0xFFFF}, {1, 0xFFFF}, {17, 0xFFFF}});
    PressRead();
    EXPECT_EQ(Status(), "Read Success");
    for (int c : {int(P1_TYPE), int(P1_UNIT), int(P1_MODE)}) {
        EXPECT_TRUE(ConfFieldUnshown(_vgP1, c)) << c;
        EXPECT_EQ(Bg(c), COLOR_RED) << c;
    }
    SetBlock(*sim, {{0, 0}, {1, 0}, {17, 0}});
    PressRead();
    for (int c : {int(P1_TYPE), int(P1_UNIT), int(P1_MODE)}) {
        EXPECT_FALSE(ConfFieldUnshown(_vgP1, c)) << c;
        EXPECT_EQ(Bg(c), COLOR_WHITE) << c;
        EXPECT_EQ(Int(c), 0) << c;
    }
}

// Each case checks the list lengths and visible fields for one firmware: the address and baud
// fields appear from firmware 5 on, and the filter field only at 11.
TEST_F(BrentaTest, FirmwareDecidesTheShownFields) {
    struct Case {
        int fw;
        int faultItems, modeItems;
        bool idVisible, filterVisible;
    };
    for (Case c : {Case{3, 2, 2, false, false}, Case{4, 3, 2, false, false},
                   Case{5, 3, 2, true, false}, Case{6, 3, 4, true, false},
                   Case{10, 3, 4, true, false}, Case{11, 3, 4, true, true}}) {
        SCOPED_TRACE(c.fw);
        StartBrenta(Module(c.fw));
        // A second read removes nothing more.
        PressRead();
        int n = 0;
        GetNumListItems(_vgP1, P1_FAULT, &n);
        EXPECT_EQ(n, c.faultItems);
        GetNumListItems(_vgP1, P1_MODE, &n);
        EXPECT_EQ(n, c.modeItems);
        int v = 0;
        GetCtrlAttribute(_vgP1, P1_ID, ATTR_VISIBLE, &v);
        EXPECT_EQ(v, c.idVisible ? 1 : 0);
        GetCtrlAttribute(_vgP1, P1_BAUD, ATTR_VISIBLE, &v);
        EXPECT_EQ(v, c.idVisible ? 1 : 0);
        GetCtrlAttribute(_vgP1, P1_FILTER, ATTR_VISIBLE, &v);
        EXPECT_EQ(v, c.filterVisible ? 1 : 0);
        if (c.filterVisible) {
            EXPECT_EQ(Int(P1_FILTER), sim->holding(23));
        }
        // Tearing down and setting up again gives each firmware a fresh panel and simulator before
        // StartBrenta runs.
        TearDown();
        SetUp();
    }
}

// Changing the identity words at input register 0x1F00 makes the next read see a different module.
TEST_F(BrentaTest, ChangedModuleKeepsThePanelDimmed) {
    StartBrenta(Module(11));
    double lo = Num(P1_IRNG_LO);
    sim->setInput(0x1F00, 0x2305);
    // Register 2 is changed by 7 so that a block read reaching the panel would show in the input
    // low field.
    sim->setHolding(2, static_cast<uint16_t>(lo + 7));
    UiTest_ClearPopups();
    PressRead();
    EXPECT_TRUE(PopupShown("Device has been changed.\n Please re-scan device.", ""));
    EXPECT_EQ(Num(P1_IRNG_LO), lo);
    int dimmed = 0;
    for (int c : {int(P1_READ), int(P1_WRITE), int(P1_MEASURE)}) {
        GetCtrlAttribute(_vgP1, c, ATTR_DIMMED, &dimmed);
        EXPECT_EQ(dimmed, 1) << c;
    }
    // The last frame the simulator received is the identity request at 0x1F00, so no block read
    // followed it.
    EXPECT_EQ(sim->frames().back().bytes, SimRequest(1, 4, 0x1F00, 4));
}

// After a failed identity read the Read button must be enabled again so that the read can be
// retried.
TEST_F(BrentaTest, SilentIdentityReadEnablesTheReadButtonAgain) {
    StartBrenta(Module(11));
    sim->injectFault(SimFault{SimFaultKind::Silent, 6, 0});
    UiTest_ClearPopups();
    PressRead();
    EXPECT_TRUE(PopupShown("Modbus read hardware information fail", "button Read From Device"));
    EXPECT_EQ(Status(), "Read Fail");
    int dimmed = 1;
    GetCtrlAttribute(_vgP1, P1_READ, ATTR_DIMMED, &dimmed);
    EXPECT_EQ(dimmed, 0);
}

// Before the faulty read, registers 0 and 2 are changed, so any value leaking from the failed
// block read would change the checked fields.
TEST_F(BrentaTest, FailedBlockReadLeavesThePanel) {
    StartBrenta(Module(11));
    double lo = Num(P1_IRNG_LO), hi = Num(P1_IRNG_HI);
    int type = Int(P1_TYPE);
    sim->setHolding(0, 9);
    sim->setHolding(2, 1);
    sim->injectFault(SimFault{SimFaultKind::BadCrcLow, 1, 0});
    UiTest_ClearPopups();
    // The read handler reports the failure as -1, and the type and input range fields keep their
    // earlier values.
    EXPECT_EQ(_fn_Click_Button_Read(), -1);
    EXPECT_TRUE(PopupShown("Modbus read fail, try again", "Read From Device"));
    EXPECT_EQ(Status(), "Read Fail");
    EXPECT_EQ(Int(P1_TYPE), type);
    EXPECT_EQ(Num(P1_IRNG_LO), lo);
    EXPECT_EQ(Num(P1_IRNG_HI), hi);
}
