// The calibration-point modes: the point code of every row, the rows of each
// mode and firmware form, the nine table layouts and the mode change.
#include <QTableWidget>

#include "felsk_r_fixture.h"
#include "../support/panel_widgets.h"

using namespace fr;

namespace {
// Point codes by row, as the modes list them.
struct CodeCase {
    const char* what;
    int points;
    bool v05;
    std::vector<int> codes;
};
const CodeCase kCodes[] = {
    {"2 points", 2, true, {20, 21}},
    {"2 points, firmware 4", 2, false, {20, 21}},
    {"5 points", 5, true, {20, 22, 23, 24, 21}},
    {"15 points, firmware 5", 15, true, {20, 22, 23, 24, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 21}},
    {"15 points, firmware 4 (16 rows)", 15, false, {20, 22, 23, 24, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 21}},
    {"20 points, firmware 5", 20, true,
     {20, 22, 23, 24, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 21}},
    {"20 points, firmware 4 (21 rows)", 20, false,
     {20, 22, 23, 24, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 21}},
    {"25 points", 25, true,
     {20, 22, 23, 24, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 35, 36, 37, 38, 21}},
};
}  // namespace

TEST(FelskRPoints, PointCodeOfEveryRow) {
    for (const CodeCase& c : kCodes) {
        const int rows = FelskRRows(c.points, c.v05);
        ASSERT_EQ(rows, static_cast<int>(c.codes.size())) << c.what;
        for (int r = 1; r <= rows; r++)
            EXPECT_EQ(FelskRPointCode(r, rows, c.points, c.v05), c.codes[static_cast<size_t>(r - 1)])
                << c.what << ", row " << r;
        EXPECT_EQ(FelskRPointCode(rows + 1, rows, c.points, c.v05), -1) << c.what;
        EXPECT_EQ(FelskRPointCode(0, rows, c.points, c.v05), -1) << c.what;
    }
    EXPECT_EQ(FelskRRows(25, false), 0) << "firmware 4 has no 25-point mode";
    EXPECT_EQ(FelskRRows(10, true), 0);
}

TEST(FelskRPoints, ModelBytesAndTexts) {
    const struct {
        int model, points;
        const char* text;
    } cases[] = {{3, 2, "Mardo-Felsk-R  2"}, {4, 5, "Mardo-Felsk-R  5"}, {5, 20, "Mardo-Felsk-R 20"},
                 {6, 15, "Mardo-Felsk-R 15"}, {7, 25, "Mardo-Felsk-R 25"}};
    for (const auto& c : cases) {
        const FelskRMode* m = FelskRModeOfModel(c.model);
        ASSERT_NE(m, nullptr) << c.model;
        EXPECT_EQ(m->points, c.points);
        EXPECT_STREQ(m->modelText, c.text);
        EXPECT_EQ(FelskRModeOfPoints(c.points), m);
    }
    EXPECT_EQ(FelskRModeOfModel(8), nullptr);
    EXPECT_EQ(FelskRModeOfModel(2), nullptr);
}

// Each layout: the rule and the frame follow the rows, only row 1 can start,
// only the set points of the mode can be edited, firmware 4 fixes its first
// and last set points.
TEST_F(FelskRTest, NineLayouts) {
    StartFelskR(Module(0x05, 5));
    struct Layout {
        int (*routine)();
        int rows, rule, frame, firstEditable, lastEditable;
        bool v05;
    } const layouts[] = {
        {_fn_2P_Cali_Mode_V04, 2, 68, 130, 2, 1, false},   {_fn_5P_Cali_Mode_V04, 5, 128, 190, 2, 4, false},
        {_fn_15P_Cali_Mode_V04, 16, 348, 410, 2, 15, false}, {_fn_20P_Cali_Mode_V04, 21, 448, 510, 2, 20, false},
        {_fn_2P_Cali_Mode_V05, 2, 68, 130, 1, 2, true},    {_fn_5P_Cali_Mode_V05, 5, 128, 190, 1, 5, true},
        {_fn_15P_Cali_Mode_V05, 15, 328, 390, 1, 15, true}, {_fn_20P_Cali_Mode_V05, 20, 428, 490, 1, 20, true},
        {_fn_25P_Cali_Mode_V05, 25, 528, 590, 1, 25, true},
    };
    const int n = FelskRTableRows();
    ASSERT_EQ(n, 25);
    const int top = Attr(P1_TB_PROGRESS, ATTR_TOP);
    for (const Layout& l : layouts) {
        SCOPED_TRACE(l.rows);
        // A run in progress elsewhere does not survive a layout.
        for (int r = 1; r <= n; r++) SetTableCellAttribute(_vgP1, P1_TB_BUTTON, MakePoint(1, r), ATTR_CELL_DIMMED, 0);
        SetCell(P1_TB_SP, 1, 1, 77);
        ASSERT_EQ(l.routine(), 0);
        EXPECT_EQ(Attr(P1_RULE, ATTR_TOP), top + l.rule);
        EXPECT_EQ(Attr(P1_CAL_FRAME, ATTR_HEIGHT), l.frame);
        for (int r = 1; r <= n; r++) {
            EXPECT_EQ(Locked(r), r != 1) << "button of row " << r;
            const bool editable = r >= l.firstEditable && r <= l.lastEditable;
            EXPECT_EQ(CellAttr(P1_TB_SP, 1, r, ATTR_CELL_DIMMED) == 0, editable) << "set point of row " << r;
        }
        if (!l.v05) {
            EXPECT_EQ(Cell(P1_TB_SP, 1, 1), 0);
            EXPECT_EQ(Cell(P1_TB_SP, 1, l.rows), 1000);
        } else {
            EXPECT_EQ(Cell(P1_TB_SP, 1, 1), 77);
        }
    }
}

// What the technician sees of each layout: the rows of the mode whole, in
// all three tables, inside the frame, nothing of the rows beyond them, and the
// rule right under the last row without covering any row that is seen.
TEST_F(FelskRTest, EachLayoutShowsOnlyItsRowsAboveTheRule) {
    StartFelskR(Module(0x05, 5));
    const struct {
        int (*routine)();
        int rows;
    } layouts[] = {
        {_fn_2P_Cali_Mode_V04, 2},  {_fn_5P_Cali_Mode_V04, 5},  {_fn_15P_Cali_Mode_V04, 16},
        {_fn_20P_Cali_Mode_V04, 21}, {_fn_2P_Cali_Mode_V05, 2},  {_fn_5P_Cali_Mode_V05, 5},
        {_fn_15P_Cali_Mode_V05, 15}, {_fn_20P_Cali_Mode_V05, 20}, {_fn_25P_Cali_Mode_V05, 25},
    };
    QWidget* rule = testsupport::CtrlWidget(_vgP1, P1_RULE);
    QWidget* frame = testsupport::CtrlWidget(_vgP1, P1_CAL_FRAME);
    ASSERT_NE(rule, nullptr);
    ASSERT_NE(frame, nullptr);
    for (const auto& l : layouts) {
        SCOPED_TRACE(::testing::Message() << l.rows << " rows");
        ASSERT_EQ(l.routine(), 0);
        ProcessSystemEvents();
        ASSERT_TRUE(rule->isVisible());
        for (int table : {P1_TB_PROGRESS, P1_TB_SP, P1_TB_BUTTON}) {
            SCOPED_TRACE(::testing::Message() << "table " << table);
            auto* tw = qobject_cast<QTableWidget*>(testsupport::CtrlWidget(_vgP1, table));
            ASSERT_NE(tw, nullptr);
            ASSERT_EQ(tw->rowCount(), 25);
            const QRegion seen = testsupport::SeenRegion(tw);
            int lastBottom = 0;
            for (int r = 0; r < tw->rowCount(); r++) {
                // The row as drawn in the page, across the table.
                const QPoint at = tw->viewport()->mapTo(tw->parentWidget(), QPoint(0, tw->rowViewportPosition(r)));
                const QRect row(at.x(), at.y(), tw->viewport()->width(), tw->rowHeight(r));
                const QRegion shown = seen.intersected(row);
                if (r < l.rows) {
                    EXPECT_EQ(shown, QRegion(row)) << "row " << r + 1 << " is seen whole";
                    EXPECT_TRUE(frame->geometry().contains(row)) << "row " << r + 1 << " lies inside the frame";
                    lastBottom = row.bottom();
                } else {
                    EXPECT_TRUE(shown.isEmpty()) << "nothing of row " << r + 1 << " is seen";
                }
                EXPECT_TRUE(shown.intersected(rule->geometry()).isEmpty()) << "the rule lies over row " << r + 1;
            }
            EXPECT_EQ(rule->geometry().top(), lastBottom + 1) << "the rule lies right under the last row";
        }
    }
}

// Firmware 5, 20 points, ring set to 25: Mcode 0x0700 to 0x1F00 with
// function 5, command 34, a pause of 0.3 s, then the module read again.
TEST_F(FelskRTest, ModeChangeWritesMcodeCommandPausesAndReadsAgain) {
    StartFelskR(Module(0x05, 5));
    ASSERT_EQ(Int(P2_NOP, _vgP2), 20);
    const size_t from = sim->frameCount();
    SetCtrlVal(_vgP2, P2_NOP, 25);
    auto t0 = std::chrono::steady_clock::now();
    UiTest_Commit(_vgP2, P2_NOP);
    auto spent = std::chrono::steady_clock::now() - t0;
    std::vector<std::vector<uint8_t>> req = Requests(from);
    ASSERT_GE(req.size(), 4u);
    EXPECT_EQ(req[0], SimRequest(1, 5, 0x1F00, 0x0700));
    EXPECT_EQ(req[1], SimRequest(1, 5, 9, 34));
    EXPECT_EQ(req[2], SimRequest(1, 4, 0x1F00, 4)) << "the read follows";
    EXPECT_EQ(req[3], SimRequest(1, 3, 0, 36));
    // The pause between the command and the read (and the read's own 0.1 s).
    std::vector<SimFrame> f = sim->frames();
    EXPECT_GE(spent, std::chrono::milliseconds(400));
    EXPECT_EQ(sim->model(), 7);
    EXPECT_EQ(Int(P2_NOP, _vgP2), 25);
    EXPECT_EQ(Int(P2_NOP_NOW, _vgP2), 25);
    EXPECT_EQ(_vgNOP, 25);
    EXPECT_EQ(Text(P1_MODEL), "Mardo-Felsk-R 25");
    EXPECT_EQ(Status(), "Read Success");
    for (int r = 1; r <= 25; r++) EXPECT_EQ(CellAttr(P1_TB_SP, 1, r, ATTR_CELL_DIMMED), 0) << r;
    EXPECT_EQ(Attr(P1_READ, ATTR_DIMMED), 0);
    EXPECT_EQ(Attr(P2_NOP, ATTR_DIMMED, _vgP2), 0);
    EXPECT_NE(Log().find(MARK_ACTION " user click ring NOP to 25P calibration\n\n"), std::string::npos);
}

// Firmware 4, ring set to 15: 16 rows whose first and last set points are 0
// and 1000 and cannot be edited; the AD readings of the former mode go.
TEST_F(FelskRTest, ModeChangeOnFirmware4) {
    StartFelskR(Module(0x05, 4));
    for (int r : {1, 3, 25}) SetCell(P1_TB_PROGRESS, TB_COL_AD, r, 4300 + r);
    SetCtrlVal(_vgP2, P2_NOP, 15);
    UiTest_Commit(_vgP2, P2_NOP);
    EXPECT_EQ(sim->model(), 6);
    EXPECT_EQ(Writes().size(), 2u);
    EXPECT_EQ(Writes()[0], SimRequest(1, 5, 0x1F00, 0x0600));
    for (int r : {1, 3, 25}) EXPECT_EQ(Cell(P1_TB_PROGRESS, TB_COL_AD, r), 0) << "row " << r;
    EXPECT_EQ(Cell(P1_TB_SP, 1, 1), 0);
    EXPECT_EQ(Cell(P1_TB_SP, 1, 16), 1000);
    EXPECT_NE(CellAttr(P1_TB_SP, 1, 1, ATTR_CELL_DIMMED), 0);
    EXPECT_NE(CellAttr(P1_TB_SP, 1, 16, ATTR_CELL_DIMMED), 0);
    EXPECT_EQ(CellAttr(P1_TB_SP, 1, 15, ATTR_CELL_DIMMED), 0);
    EXPECT_EQ(Int(P2_NOP, _vgP2), 15);
}

// The mode write fails: the ring goes back to the mode in force and the
// module is read again (it keeps its mode).
TEST_F(FelskRTest, FailedModeWriteFallsBack) {
    StartFelskR(Module(0x05, 5));
    SetCtrlVal(_vgP2, P2_NOP, 5);
    sim->injectFault({SimFaultKind::Silent, 3, 0});
    const size_t from = sim->frameCount();
    UiTest_Commit(_vgP2, P2_NOP);
    EXPECT_TRUE(PopupShown("Modbus Write Mcode fail", "mG03.c"));
    EXPECT_EQ(sim->model(), 5);
    EXPECT_EQ(Int(P2_NOP, _vgP2), 20);
    EXPECT_EQ(Requests(from).size(), 5u) << "three tries, then the identity and the block";
    EXPECT_EQ(Status(), "Read Success");
}

// The ring offers the modes of the firmware.
TEST_F(FelskRTest, RingByFirmware) {
    const struct {
        int firmware;
        std::vector<int> values;
    } cases[] = {{1, {2}}, {2, {2, 5}}, {3, {2, 5, 15, 20}}, {4, {2, 5, 15, 20}}, {5, {2, 5, 15, 20, 25}}};
    StartFelskR(Module(0x03, 5));
    for (const auto& c : cases) {
        FelskRBuildRing(c.firmware);
        int n = 0;
        GetNumListItems(_vgP2, P2_NOP, &n);
        ASSERT_EQ(n, static_cast<int>(c.values.size())) << c.firmware;
        for (int i = 0; i < n; i++) {
            int v = 0;
            GetValueFromIndex(_vgP2, P2_NOP, i, &v);
            EXPECT_EQ(v, c.values[static_cast<size_t>(i)]) << c.firmware;
        }
    }
}
