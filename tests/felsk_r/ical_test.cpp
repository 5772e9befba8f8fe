// The per-point calibration: both state machines, the set-point checks, the
// AD timer, the row-1 re-check and the end of a run.
#include "felsk_r_fixture.h"

using namespace fr;

namespace {
// The SetCalFg codes the module received.
std::vector<int> StoreCodes(SimServer& sim) {
    std::vector<int> out;
    for (const SimCalCommand& c : sim.calCommands())
        if (c.kind == SimCalKind::Store) out.push_back(c.code);
    return out;
}
}  // namespace

// A firmware-5 run of 5 points in order: set point, readings, store, the next
// rows unlocked, the run ends with the last row.
TEST_F(FelskRTest, V05RunInOrder) {
    SimModule m = Module(0x04, 5);
    StartFelskR(m);
    const int sp[] = {0, 7000, 15000, 22000, 30000};
    for (int r = 1; r <= 5; r++) SetCell(P1_TB_SP, 1, r, sp[r - 1]);
    for (int r = 1; r <= 5; r++) {
        SCOPED_TRACE(r);
        ASSERT_FALSE(Locked(r));
        Click(r);
        EXPECT_EQ(State(r), ROW_READING);
        EXPECT_EQ(static_cast<int16_t>(sim->holding(10)), sp[r - 1]);
        EXPECT_EQ(Attr(P1_T_AD, ATTR_ENABLED), 1);
        EXPECT_EQ(Attr(P1_READ, ATTR_DIMMED), 1);
        for (int o = 1; o <= 25; o++) EXPECT_EQ(Locked(o), o != r) << "row " << o;
        ASSERT_EQ(Tick(P1_T_AD), 1);
        EXPECT_EQ(Cell(P1_TB_PROGRESS, TB_COL_AD, r), 1000 + 2 * sp[r - 1]);
        EXPECT_EQ(CellAttr(P1_TB_PROGRESS, TB_COL_AD, r, ATTR_TEXT_COLOR), COLOR_BLUE);
        EXPECT_EQ(CellAttr(P1_TB_BUTTON, 1, r, ATTR_TEXT_BGCOLOR), COLOR_YELLOW);
        Click(r);
        EXPECT_EQ(Attr(P1_T_AD, ATTR_ENABLED), 0);
        if (r < 5) {
            EXPECT_EQ(State(r), ROW_STORED);
            EXPECT_TRUE(Locked(r));
            for (int o = r + 1; o <= 5; o++) EXPECT_FALSE(Locked(o)) << "row " << o;
            EXPECT_EQ(_vgADpre, 1000 + 2 * sp[r - 1]);
        }
    }
    EXPECT_EQ(StoreCodes(*sim), (std::vector<int>{20, 22, 23, 24, 21}));
    // The run is over: all idle, only row 1, the row number 0, the controls
    // back, the focus on the measuring switch.
    for (int r = 1; r <= 25; r++) {
        EXPECT_EQ(State(r), 0);
        EXPECT_EQ(Locked(r), r != 1) << r;
    }
    EXPECT_EQ(Int(P1_ROW), 0);
    EXPECT_EQ(_vgADpre, 0);
    EXPECT_EQ(Attr(P1_READ, ATTR_DIMMED), 0);
    EXPECT_EQ(GetActiveCtrl(_vgP1), P1_MEASURE);
}

// 25 points: rows 21 .. 24 store 35 .. 38, row 25 stores 21; rows may be skipped.
TEST_F(FelskRTest, V05TwentyFivePointsStoreCodes) {
    StartFelskR(Module(0x07, 5));
    for (int r = 1; r <= 25; r++) SetCell(P1_TB_SP, 1, r, 1000 * r);
    for (int r : {1, 21, 22, 23, 24, 25}) {
        Click(r);
        // While a row runs, every other row of the table is locked, the last too.
        for (int o = 1; o <= 25; o++) EXPECT_EQ(Locked(o), o != r) << "row " << r << " runs, row " << o;
        Tick(P1_T_AD);
        Click(r);
    }
    EXPECT_EQ(StoreCodes(*sim), (std::vector<int>{20, 35, 36, 37, 38, 21}));
    EXPECT_EQ(State(25), 0) << "the run ended although rows were skipped";
}

// A capture whose reading lies below the point stored last is refused until
// the reading rises; the reading shows red meanwhile.
TEST_F(FelskRTest, V05ReadingBelowThePreviousPoint) {
    StartFelskR(Module(0x04, 5));
    for (int r = 1; r <= 5; r++) SetCell(P1_TB_SP, 1, r, 5000 * r);
    Click(1);
    Tick(P1_T_AD);
    Click(1);
    const int stored = _vgADpre;
    Click(2);
    sim->setInput(0x1004, static_cast<uint16_t>(stored - 10));
    Tick(P1_T_AD);
    EXPECT_EQ(CellAttr(P1_TB_PROGRESS, TB_COL_AD, 2, ATTR_TEXT_COLOR), COLOR_RED);
    EXPECT_EQ(_fn_Calibration_V05(2), -1);
    EXPECT_EQ(State(2), ROW_BELOW_PREVIOUS);
    EXPECT_EQ(Attr(P1_T_AD, ATTR_ENABLED), 1) << "the readings go on";
    EXPECT_EQ(StoreCodes(*sim).size(), 1u);
    // A reading equal to the point stored last is no lower: blue, and stored.
    sim->setInput(0x1004, static_cast<uint16_t>(stored));
    Tick(P1_T_AD);
    EXPECT_EQ(CellAttr(P1_TB_PROGRESS, TB_COL_AD, 2, ATTR_TEXT_COLOR), COLOR_BLUE);
    EXPECT_EQ(_fn_Calibration_V05(2), 0);
    EXPECT_EQ(State(2), ROW_STORED);
    EXPECT_EQ(_vgADpre, stored);
    // The next row reads higher and is stored as ever.
    Click(3);
    sim->setInput(0x1004, static_cast<uint16_t>(stored + 10));
    Tick(P1_T_AD);
    EXPECT_EQ(CellAttr(P1_TB_PROGRESS, TB_COL_AD, 3, ATTR_TEXT_COLOR), COLOR_BLUE);
    EXPECT_EQ(_fn_Calibration_V05(3), 0);
    EXPECT_EQ(State(3), ROW_STORED);
    EXPECT_EQ(StoreCodes(*sim), (std::vector<int>{20, 22, 23}));
}

// A set point below an earlier row is refused and turns red.
TEST_F(FelskRTest, V05SetPointOrder) {
    StartFelskR(Module(0x04, 5));
    SetCell(P1_TB_SP, 1, 1, 500);
    SetCell(P1_TB_SP, 1, 2, 400);
    Click(1);
    Tick(P1_T_AD);
    Click(1);
    const size_t from = sim->frameCount();
    EXPECT_EQ(_fn_Calibration_V05(2), -1);
    EXPECT_EQ(CellAttr(P1_TB_SP, 1, 2, ATTR_TEXT_BGCOLOR), COLOR_RED);
    EXPECT_EQ(State(2), ROW_IDLE);
    EXPECT_TRUE(Requests(from).empty());
    // The edit check says the same.
    EXPECT_LT(_fn_OOR_Input_Cali_SP_V05(2), 0);
    SetCell(P1_TB_SP, 1, 2, 600);
    EXPECT_EQ(_fn_OOR_Input_Cali_SP_V05(2), 0);
    EXPECT_EQ(CellAttr(P1_TB_SP, 1, 2, ATTR_TEXT_BGCOLOR), COLOR_WHITE);
    EXPECT_EQ(_fn_Calibration_V05(2), 1);
}

// A set point that is not accepted: state 100, the next click starts again;
// a store that is not accepted: state 201, the readings go on, the next
// click stores again.
TEST_F(FelskRTest, V05SetPointAndStoreFailures) {
    StartFelskR(Module(0x04, 5));
    for (int r = 1; r <= 5; r++) SetCell(P1_TB_SP, 1, r, 5000 * r);
    sim->injectFault({SimFaultKind::Silent, 3, 0, 1});   // row 1 reads the identity first
    EXPECT_EQ(_fn_Calibration_V05(1), -1);
    EXPECT_EQ(State(1), ROW_SP_REFUSED);
    EXPECT_TRUE(PopupShown("30531 Modbus w SP fail", "mG03.c"));
    EXPECT_EQ(Attr(P1_T_AD, ATTR_ENABLED), 0);
    EXPECT_EQ(_fn_Calibration_V05(1), 1);
    EXPECT_EQ(State(1), ROW_READING);
    Tick(P1_T_AD);
    sim->injectFault({SimFaultKind::Silent, 3, 0});
    EXPECT_EQ(_fn_Calibration_V05(1), -1);
    EXPECT_EQ(State(1), ROW_STORE_REFUSED);
    EXPECT_TRUE(PopupShown("Modbus SetCalFg fail", "mG03.c"));
    EXPECT_EQ(Attr(P1_T_AD, ATTR_ENABLED), 1);
    EXPECT_EQ(CellAttr(P1_TB_PROGRESS, TB_COL_AD, 1, ATTR_TEXT_COLOR), COLOR_BLUE);
    EXPECT_EQ(_fn_Calibration_V05(1), 0);
    EXPECT_EQ(State(1), ROW_STORED);
}

// Row 1 checks the module again: another mode or a firmware below 5 stops
// the run before anything is sent.
TEST_F(FelskRTest, V05RowOneRecheck) {
    StartFelskR(Module(0x04, 5));
    const struct {
        uint16_t mcode;
        const char* popup;
    } cases[] = {{0x0505, "Hardware version not match, please re-scan device"},
                 {0x0404, "Firmware version not match, please re-scan device"},
                 {0x0905, "Hardware version not match, please re-scan device"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mcode);
        sim->setInput(0x1F00, c.mcode);
        UiTest_ClearPopups();
        const size_t from = sim->frameCount();
        EXPECT_EQ(_fn_Calibration_V05(1), -1);
        EXPECT_TRUE(PopupShown(c.popup, ""));
        EXPECT_EQ(Writes(from).size(), 0u);
        EXPECT_EQ(State(1), ROW_IDLE);
    }
    // The mode in force (P2 control 3) is what the module must be in, not
    // what the ring shows before its change is committed.
    sim->setInput(0x1F00, 0x0405);
    SetCtrlVal(_vgP2, P2_NOP, 25);
    ASSERT_EQ(Int(P2_NOP_NOW, _vgP2), 5);
    EXPECT_EQ(_fn_Calibration_V05(1), 1);
    std::string log = Log();
    EXPECT_NE(log.find("vPreNOP == 5 \nvHW     == 4 \nvNOP    == 5 \n"), std::string::npos);
}

// Firmware 4, 15 points (16 rows): the first and last rows send no set
// point; rows 5 .. 15 store 1 .. 11, row 16 stores 21; a store unlocks the
// block of the rows that may follow.
TEST_F(FelskRTest, V04RunAndBlocks) {
    StartFelskR(Module(0x06, 4));
    for (int r = 2; r <= 15; r++) SetCell(P1_TB_SP, 1, r, 60 * r);
    size_t from = sim->frameCount();
    Click(1);
    EXPECT_EQ(State(1), ROW_READING);
    EXPECT_TRUE(Writes(from).empty()) << "no set point for the first row";
    Click(1);
    for (int r = 2; r <= 6; r++) EXPECT_FALSE(Locked(r)) << r;
    EXPECT_TRUE(Locked(7));
    Click(3);
    EXPECT_EQ(sim->holding(10), 180);
    Click(3);
    EXPECT_TRUE(Locked(3));
    EXPECT_FALSE(Locked(2));
    EXPECT_TRUE(Locked(7)) << "row 7 waits for a store in rows 6 .. 10";
    for (int r : {2, 4, 5, 6}) {
        Click(r);
        Click(r);
    }
    EXPECT_FALSE(Locked(7));
    EXPECT_FALSE(Locked(11));
    EXPECT_TRUE(Locked(12));
    for (int r = 7; r <= 15; r++) {
        Click(r);
        Click(r);
    }
    from = sim->frameCount();
    Click(16);
    EXPECT_TRUE(Writes(from).empty()) << "no set point for the last row";
    Click(16);
    EXPECT_EQ(StoreCodes(*sim),
              (std::vector<int>{20, 23, 22, 24, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 21}));
    EXPECT_EQ(State(16), 0);
    EXPECT_FALSE(Locked(1));
    EXPECT_TRUE(Locked(2));
}

// Firmware 4: a failed store leaves state 201 with the readings off.
TEST_F(FelskRTest, V04StoreFailure) {
    StartFelskR(Module(0x03, 4));
    Click(1);
    sim->injectFault({SimFaultKind::Silent, 3, 0});
    Click(1);
    EXPECT_EQ(State(1), ROW_STORE_REFUSED);
    EXPECT_EQ(Attr(P1_T_AD, ATTR_ENABLED), 0);
    EXPECT_EQ(CellAttr(P1_TB_BUTTON, 1, 1, ATTR_TEXT_BGCOLOR), COLOR_YELLOW);
    Click(1);
    EXPECT_EQ(State(1), ROW_STORED);
    EXPECT_EQ(CellAttr(P1_TB_BUTTON, 1, 1, ATTR_TEXT_BGCOLOR), COLOR_PANEL);
}

// The AD timer: a failed read changes nothing; the row of control 48 only.
TEST_F(FelskRTest, AdTimer) {
    StartFelskR(Module(0x04, 5));
    Click(1);
    Tick(P1_T_AD);
    const int shown = Cell(P1_TB_PROGRESS, TB_COL_AD, 1);
    sim->injectFault({SimFaultKind::Silent, 1, 0});
    sim->setInput(0x1004, 4444);
    Tick(P1_T_AD);
    EXPECT_EQ(Cell(P1_TB_PROGRESS, TB_COL_AD, 1), shown);
    std::fflush(_pFg_CAi);
    EXPECT_NE(ReadFile("CALIBRATION_i.txt").find("\tS 01 04 10 04 00 01 "), std::string::npos);
}

// The edit check of a set point by firmware form: 0 .. 1000 up to firmware
// 4, 0 .. 30000 from firmware 5; each bound passes, one step past it fails.
TEST_F(FelskRTest, SetPointEditChecksByFirmware) {
    const struct {
        int firmware;
        int value;
        int colour;
    } cases[] = {
        {4, 0, COLOR_WHITE},   {4, -1, COLOR_RED},    {4, 1000, COLOR_WHITE},
        {4, 1001, COLOR_RED},  {5, 0, COLOR_WHITE},   {5, -1, COLOR_RED},
        {5, 1001, COLOR_WHITE}, {5, 30000, COLOR_WHITE}, {5, 30001, COLOR_RED},
    };
    int started = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "firmware " << c.firmware << ", set point " << c.value);
        if (c.firmware != started) {
            if (started) {
                TearDown();
                SetUp();
            }
            StartFelskR(Module(0x04, c.firmware));
            started = c.firmware;
        }
        // Row 5, the last of the mode, after a row 4 that holds 0: the order
        // check of firmware 5 passes for every value of the range.
        SetCell(P1_TB_SP, 1, 4, 0);
        for (int r = 1; r <= 3; r++) SetCell(P1_TB_SP, 1, r, 0);
        SetCell(P1_TB_SP, 1, 5, c.value);
        UiTest_FireEvent(_vgP1, P1_TB_SP, EVENT_VAL_CHANGED, 5, 1);
        EXPECT_EQ(CellAttr(P1_TB_SP, 1, 5, ATTR_TEXT_BGCOLOR), c.colour);
    }
}

// Firmware 4: a store unlocks the block of rows after the stored row's block
// of five (rows 1-5 unlock 2-6, 6-10 unlock 7-11, 11-15 unlock 12-16, 16-20
// unlock 17-21); stored rows stay locked, and so do rows beyond the mode's
// last row. Each case stores its rows in its order on a fresh table; the last
// store is looked at: the writes of its two clicks and the rows usable
// afterwards.
TEST_F(FelskRTest, V04UnlockBlocksAtTheirBoundaries) {
    StartFelskR(Module(0x05, 4));
    UiTest_ClearPopups();  // the test's language database lacks texts
    const struct {
        uint16_t mcode;           // 0x0504: 20 points in 21 rows, 0x0404: 5 points, 0x0304: 2 points
        std::vector<int> stores;  // rows stored, in this order
        int setPoint;             // the set point the last row sends; -1: none
        int code;                 // the point code it stores
        std::vector<int> usable;  // rows usable after its store
    } cases[] = {
        {0x0504, {1}, -1, 20, {2, 3, 4, 5, 6}},
        {0x0504, {1, 4}, 180, 24, {2, 3, 5, 6}},
        {0x0504, {1, 5}, 225, 1, {2, 3, 4, 6}},
        {0x0504, {1, 6}, 270, 2, {7, 8, 9, 10, 11}},
        {0x0504, {1, 3, 2}, 90, 22, {4, 5, 6}},
        {0x0504, {1, 6, 10}, 450, 6, {7, 8, 9, 11}},
        {0x0504, {1, 6, 11}, 495, 7, {12, 13, 14, 15, 16}},
        {0x0504, {1, 6, 9, 7}, 315, 3, {8, 10, 11}},
        {0x0504, {1, 6, 11, 15}, 675, 11, {12, 13, 14, 16}},
        {0x0504, {1, 6, 11, 16}, 720, 12, {17, 18, 19, 20, 21}},
        {0x0504, {1, 6, 11, 16, 20}, 900, 16, {17, 18, 19, 21}},
        {0x0504, {1, 6, 11, 16, 21}, -1, 21, {1}},  // the last row ends the run
        {0x0404, {1}, -1, 20, {2, 3, 4, 5}},
        {0x0404, {1, 2, 3, 4}, 180, 24, {5}},
        {0x0404, {1, 5}, -1, 21, {1}},
        {0x0304, {1}, -1, 20, {2}},
    };
    const int n = FelskRTableRows();
    ASSERT_GE(n, 21);
    uint16_t mcode = 0x0504;
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode 0x" << std::hex << c.mcode << std::dec << ", last store "
                                          << c.stores.back());
        // A fresh table: the module's mode read again, every row idle, only row 1
        // usable, set point 45 x row in the rows that send one.
        _fnModbus_Button_Toggle_G03(1);
        if (c.mcode != mcode) {
            mcode = c.mcode;
            sim->setInput(0x1F00, mcode);
            ASSERT_EQ(_fn_Click_Button_Read(), 0);
        }
        for (int r = 1; r <= n; r++) SetCell(P1_TB_PROGRESS, TB_COL_STATE, r, 0);
        ASSERT_EQ(FelskRLayout(_vgNOP, false), 0);
        const int rows = FelskRRows(_vgNOP, false);
        for (int r = 2; r < rows; r++) SetCell(P1_TB_SP, 1, r, 45 * r);
        size_t from = 0;
        for (int r : c.stores) {
            ASSERT_FALSE(Locked(r)) << "row " << r;
            from = sim->frameCount();
            Click(r);
            Tick(P1_T_AD);
            Click(r);
        }
        std::vector<std::vector<uint8_t>> expected;
        if (c.setPoint >= 0) expected.push_back(SimRequest(1, 5, 10, static_cast<uint16_t>(c.setPoint)));
        expected.push_back(SimRequest(1, 5, 9, static_cast<uint16_t>(c.code)));
        EXPECT_EQ(Writes(from), expected);
        for (int r = 1; r <= n; r++)
            EXPECT_EQ(Locked(r), std::find(c.usable.begin(), c.usable.end(), r) == c.usable.end()) << "row " << r;
        EXPECT_TRUE(UiTest_Popups().empty());
    }
}
