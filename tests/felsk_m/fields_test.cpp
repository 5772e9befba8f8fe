// Felsk_M's parameter page: decimals and rated limits by type and unit, the
// type keys, the labels in front, the focus lists, the tab order, the
// selection marks and the dimming.
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../support/dimming.h"
#include "felsk_m_fixture.h"

namespace fm {
namespace {

void ChooseType(int type) {
    SetCtrlVal(_vgP1, P1_TYPE, type);
    UiTest_Commit(_vgP1, P1_TYPE);
}
void ChooseUnit(int unit) {
    SetCtrlVal(_vgP1, P1_UNIT, unit);
    UiTest_Commit(_vgP1, P1_UNIT);
}

// Decimals of the range, the offset and the measured value on both pages,
// and the rated range, by type (unit 0).
TEST_F(FelskMTest, DecimalsAndRatedRangeByType) {
    Start();
    const struct {
        int type;
        int range, offset, pv1, pv2;
        double min, max;
    } cases[] = {
        {0, 0, 1, 0, 1, -50, 1000},   {1, 0, 1, 0, 1, -50, 1370}, {2, 0, 1, 0, 1, -270, 400},
        {3, 0, 1, 0, 1, -50, 700},    {4, 0, 1, 0, 1, 0, 1750},   {5, 0, 1, 0, 1, -50, 1750},
        {6, 0, 1, 0, 1, -50, 1750},   {7, 0, 1, 0, 1, -50, 1300}, {8, 0, 1, 0, 1, -50, 1800},
        {9, 2, 2, 2, 2, -60, 60},
        {10, 0, 1, 1, 1, -200, 600},  {11, 3, 3, 3, 3, -10, 10},  {12, 3, 3, 3, 3, 0, 24},
    };
    SetInt(P1_MEASURE, 1);  // measuring takes its decimals at the start
    for (const auto& c : cases) {
        ChooseType(c.type);
        EXPECT_EQ(Attr(P1_IRNG_LO, ATTR_PRECISION), c.range) << c.type;
        EXPECT_EQ(Attr(P1_IRNG_HI, ATTR_PRECISION), c.range) << c.type;
        EXPECT_EQ(Attr(P1_IRNG_RMIN, ATTR_PRECISION), c.range) << c.type;
        EXPECT_EQ(Attr(P1_OS, ATTR_PRECISION), c.offset) << c.type;
        EXPECT_EQ(Num(P1_IRNG_RMIN), c.min) << c.type;
        EXPECT_EQ(Num(P1_IRNG_RMAX), c.max) << c.type;
        _ff_02_MSPV__Set_Precision();
        EXPECT_EQ(Attr(P1_PV, ATTR_PRECISION), c.pv1) << c.type;
        EXPECT_EQ(Attr(P2_PV, ATTR_PRECISION, _vgP2), c.pv2) << c.type;
        // Offset limit 5 % of the rated span.
        EXPECT_NEAR(Num(P1_OS_RAT), 0.05 * (c.max - c.min), 1e-3) << c.type;
    }
    // Unit 1: the temperature types in deg.F, to the last thermocouple and
    // PT-100; the types of the other unit pair keep their range.
    const struct {
        int type;
        double min, max;
    } fahrenheit[] = {{0, -58, 1832}, {8, -58, 3272}, {9, -60, 60}, {10, -328, 1112}, {11, -10, 10}, {12, 0, 24}};
    ChooseUnit(1);
    for (const auto& c : fahrenheit) {
        ChooseType(c.type);
        EXPECT_NEAR(Num(P1_IRNG_RMIN), c.min, 1e-3) << c.type;
        EXPECT_NEAR(Num(P1_IRNG_RMAX), c.max, 1e-3) << c.type;
    }
}

TEST_F(FelskMTest, TypeKeysSelectByTheirLetter) {
    Start();
    ChooseType(0);
    // p or P selects PT-100; other keys change nothing.
    for (int key : {int('d'), int('1'), int('X'), int(KEY_ENTER)}) {
        UiTest_PressKey(_vgP1, P1_TYPE, key);
        EXPECT_EQ(Int(P1_TYPE), 0) << key;
    }
    for (int key : {int('p'), int('P')}) {
        ChooseType(0);
        UiTest_PressKey(_vgP1, P1_TYPE, key);
        EXPECT_EQ(Int(P1_TYPE), 10);
        EXPECT_EQ(Txt(P1_TYPE_NAME), "PT-100");
        // Only the PT-100 label shows.
        for (int t = 0; t < 13; t++)
            EXPECT_EQ(Attr(P1_TYPE_LABEL0 + t, ATTR_VISIBLE), t == 10 ? 1 : 0) << t;
        EXPECT_EQ(Num(P1_IRNG_RMIN), -200);
        EXPECT_EQ(Num(P1_IRNG_RMAX), 600);
    }
    ChooseUnit(1);
    EXPECT_EQ(Num(P1_IRNG_RMIN), -328);
    EXPECT_EQ(Num(P1_IRNG_RMAX), 1112);
    const struct {
        int key, type;
    } keys[] = {{'j', 0}, {'K', 1}, {'t', 2}, {'E', 3}, {'b', 4}, {'R', 5}, {'s', 6},
                {'N', 7}, {'c', 8}, {'M', 9}, {'V', 11}, {'i', 12}};
    for (const auto& k : keys) {
        UiTest_PressKey(_vgP1, P1_TYPE, k.key);
        EXPECT_EQ(Int(P1_TYPE), k.type) << static_cast<char>(k.key);
        EXPECT_EQ(Attr(P1_TYPE_LABEL0 + k.type, ATTR_VISIBLE), 1);
    }
    // From the last type to the first and back: the label of the type alone
    // shows, whichever end of the list it is at.
    for (const auto& k : {std::pair<int, int>{'j', 0}, {'i', 12}, {'J', 0}}) {
        UiTest_PressKey(_vgP1, P1_TYPE, k.first);
        ASSERT_EQ(Int(P1_TYPE), k.second);
        for (int t = 0; t < 13; t++)
            EXPECT_EQ(Attr(P1_TYPE_LABEL0 + t, ATTR_VISIBLE), t == k.second ? 1 : 0) << "type " << k.second << ", label " << t;
    }
}

// The unit label in front: the pair of the plain types 9, 11, 12 or the
// pair of the temperature types; the unit pictures follow.
TEST_F(FelskMTest, UnitLabelInFront) {
    Start();
    const struct {
        int type, unit, front;
    } cases[] = {{11, 1, P1_UNIT_PLAIN1}, {11, 0, P1_UNIT_PLAIN0}, {0, 0, P1_UNIT_TEMP0},
                 {10, 1, P1_UNIT_TEMP1}, {9, 1, P1_UNIT_PLAIN1}};
    for (const auto& c : cases) {
        ChooseType(c.type);
        ChooseUnit(c.unit);
        EXPECT_EQ(UiTest_FrontOf(_vgP1, {P1_UNIT_TEMP0, P1_UNIT_TEMP1, P1_UNIT_PLAIN0, P1_UNIT_PLAIN1}),
                  c.front)
            << c.type << " " << c.unit;
    }
}

// The three unit pictures in front of the range and the offset (9, 11, 8)
// take the hidden source picture of the type and unit: mV (80) for type 9,
// V (79) for 11, mA (81) for 12, the temperature picture of the unit (77 or
// 78) for the others. Each of the three, the last one too, at every type and
// unit.
TEST_F(FelskMTest, UnitPicturesOfEveryTypeAndUnit) {
    Start();
    const int pictures[3] = {9, 11, 8};
    const std::set<std::string> sources = {UiTest_PictureFile(_vgP1, 77), UiTest_PictureFile(_vgP1, 78),
                                           UiTest_PictureFile(_vgP1, 79), UiTest_PictureFile(_vgP1, 80),
                                           UiTest_PictureFile(_vgP1, 81)};
    ASSERT_EQ(sources.size(), 5u) << "the five source pictures differ";
    for (int type = 0; type <= 12; type++)
        for (int unit : {0, 1}) {
            SCOPED_TRACE("type " + std::to_string(type) + " unit " + std::to_string(unit));
            const int source = type == 9 ? 80 : type == 11 ? 79 : type == 12 ? 81 : unit == 0 ? 77 : 78;
            ChooseType(type);
            ChooseUnit(unit);
            for (int p : pictures) EXPECT_EQ(UiTest_PictureFile(_vgP1, p), UiTest_PictureFile(_vgP1, source)) << p;
        }
}

// Enter moves along each page's focus list; a control off the list keeps
// the focus.
TEST_F(FelskMTest, EnterMovesAlongTheFocusLists) {
    Start();
    const int p1[] = {46, 40, 4, 3, 27, 44, 20, 21, 30, 29, 26, 42, 41};
    const int p2[] = {53, 55, 57, 59, 61, 63, 65, 67, 69, 2, 4, 3, 11};
    for (size_t i = 0; i < std::size(p1); i++) {
        SetActiveCtrl(_vgP1, p1[i]);
        UiTest_PressKey(_vgP1, p1[i], KEY_ENTER);
        EXPECT_EQ(GetActiveCtrl(_vgP1), p1[(i + 1) % std::size(p1)]) << p1[i];
    }
    for (size_t i = 0; i < std::size(p2); i++) {
        _fn_Tab_Next_Ctrl(EVENT_KEYPRESS, KEY_ENTER, _vgP2, p2[i]);
        EXPECT_EQ(GetActiveCtrl(_vgP2), p2[(i + 1) % std::size(p2)]) << p2[i];
    }
    SetActiveCtrl(_vgP1, P1_OS);
    _fn_Tab_Next_Ctrl(EVENT_KEYPRESS, KEY_ENTER, _vgP1, P1_IRNG_RMIN);
    EXPECT_EQ(GetActiveCtrl(_vgP1), P1_OS);
}

// _TEST sets the tab order of both pages, which on the parameter page is not
// the focus list: the measuring switch comes after the output trim.
// _fn_Query_Tab_Position lists the parameter page's order.
TEST_F(FelskMTest, TabOrderOfBothPages) {
    Start();
    const int p1[] = {46, 40, 4, 3, 27, 20, 21, 30, 29, 26, 44, 42, 41};
    const int p2[] = {53, 55, 57, 59, 61, 63, 65, 67, 69, 2, 4, 3, 11};
    // Another event changes nothing.
    std::vector<int> before;
    for (int c : p1) before.push_back(Attr(c, ATTR_CTRL_TAB_POSITION));
    _TEST(_vgP1, 0, EVENT_VAL_CHANGED, nullptr, 0, 0);
    for (size_t i = 0; i < std::size(p1); i++) EXPECT_EQ(Attr(p1[i], ATTR_CTRL_TAB_POSITION), before[i]);
    _TEST(_vgP1, 0, EVENT_COMMIT, nullptr, 0, 0);
    EXPECT_EQ(Attr(2, ATTR_CTRL_TAB_POSITION, _vhgG02), 0);
    for (size_t i = 0; i < std::size(p1); i++)
        EXPECT_EQ(Attr(p1[i], ATTR_CTRL_TAB_POSITION), static_cast<int>(i)) << p1[i];
    for (size_t i = 0; i < std::size(p2); i++)
        EXPECT_EQ(Attr(p2[i], ATTR_CTRL_TAB_POSITION, _vgP2), static_cast<int>(i)) << p2[i];
    EXPECT_EQ(_fn_Query_Tab_Position(), 0);
    EXPECT_EQ(ReadFile("tab_order.txt"), "46 40 4 3 27 20 21 30 29 26 44 42 41 ");
    struct stat st{};
    ASSERT_EQ(stat("tmp33.txt", &st), 0) << "tmp33.txt is created";
    EXPECT_EQ(st.st_size, 0);
    EXPECT_TRUE(UiTest_Popups().empty());
}

// The order the Tab key visits a page's controls, as its picture reads it
// from the running panel (the "Tab:" line).
std::vector<int> TabKeyWalk(int panel) {
    const std::string picture = UiTest_PanelPicture(panel);
    const size_t at = picture.rfind("\nTab: ");
    std::vector<int> walk;
    if (at == std::string::npos) return walk;
    std::istringstream in(picture.substr(at + 6, picture.find('\n', at + 1) - at - 6));
    for (int id; in >> id;) walk.push_back(id);
    return walk;
}

// After the start, the Tab key walks each page in the order of its tab
// positions, from the type list and from the first calibration point, which
// the start-up puts first: on the parameter page the measuring switch after
// the output trim; then only the report buttons, which are on no list.
TEST_F(FelskMTest, TabKeyWalksEachPageByItsTabPositions) {
    Start();
    const std::vector<int> p1 = {46, 40, 4, 3, 27, 20, 21, 30, 29, 26, 44, 42, 41, 84, 85};
    const std::vector<int> p2 = {53, 55, 57, 59, 61, 63, 65, 67, 69, 2, 4, 3, 11};
    EXPECT_EQ(TabKeyWalk(_vgP1), p1);
    EXPECT_EQ(TabKeyWalk(_vgP2), p2);
}

TEST_F(FelskMTest, SelectionMarksOfFaultAndDirection) {
    SimModule m = Module();
    m.holding[5] = 1;
    m.holding[6] = 2;
    Start(m);
    EXPECT_EQ(Attr(P1_FAULT_MARK2, ATTR_VISIBLE), 1);
    EXPECT_EQ(Attr(P1_FAULT_MARK0, ATTR_VISIBLE), 0);
    EXPECT_EQ(Attr(P1_FAULT_MARK1, ATTR_VISIBLE), 0);
    EXPECT_EQ(Attr(P1_FAULT_MARK2, ATTR_TEXT_COLOR), COLOR_BLUE);
    EXPECT_EQ(Attr(P1_DIR_MARK1, ATTR_VISIBLE), 1);
    EXPECT_EQ(Attr(P1_DIR_MARK0, ATTR_VISIBLE), 0);
    SetInt(P1_FAULT, 0);
    UiTest_Commit(_vgP1, P1_FAULT);
    EXPECT_EQ(Attr(P1_FAULT_MARK0, ATTR_VISIBLE), 1);
    EXPECT_EQ(Attr(P1_FAULT_MARK2, ATTR_VISIBLE), 0);
    SetInt(P1_DIR, 0);
    UiTest_Commit(_vgP1, P1_DIR);
    EXPECT_EQ(Attr(P1_DIR_MARK0, ATTR_VISIBLE), 1);
}

// The controls that start Modbus traffic: on the parameter page Read, Write,
// Measure and the three trim radios; on the calibration page the three trim
// radios, the measuring switch and the nine input-calibration toggles. Each
// road that talks to the module dims them all but the controls it works
// with, and leaves them usable when it is done.
TEST_F(FelskMTest, ModbusControlsDimmedOnEveryRoad) {
    using testsupport::PageCtrl;
    const std::vector<PageCtrl> list = {
        {&_vgP1, 42}, {&_vgP1, 41}, {&_vgP1, 44}, {&_vgP1, 30}, {&_vgP1, 29}, {&_vgP1, 26}, {&_vgP2, 4},
        {&_vgP2, 3},  {&_vgP2, 11}, {&_vgP2, 2},  {&_vgP2, 53}, {&_vgP2, 55}, {&_vgP2, 57}, {&_vgP2, 59},
        {&_vgP2, 61}, {&_vgP2, 63}, {&_vgP2, 65}, {&_vgP2, 67}, {&_vgP2, 69},
    };
    const std::vector<int*> pages = {&_vgP1, &_vgP2};
    size_t from = 0;
    struct Road {
        const char* name;
        std::vector<PageCtrl> usable;      // of the list, what the road leaves usable
        std::function<void()> start, end;  // a road that runs on after its click
        std::function<void()> run;         // a road that runs within its click
        std::function<bool()> inside;      // that road under way
    };
    const Road roads[] = {
        // The write first: the input calibration below changes the input type,
        // and the module's range would not pass then. One request goes
        // unanswered and is tried again: the program waits out its time-out
        // on a quiet line, and the panels are drawn meanwhile.
        {"write", {}, nullptr, nullptr,
         [&] {
             from = sim->frames().size();
             sim->injectFault({SimFaultKind::Silent, 1, 0, 1});
             EXPECT_EQ(PressWrite(), 0);
         },
         [&] { return Status() == "Writing" && sim->frames().size() > from; }},
        // Every wait of the read lies between its dimming and its undimming.
        {"read", {}, nullptr, nullptr,
         [&] {
             sim->injectFault({SimFaultKind::Silent, 1, 0});
             PressRead();
         },
         [] { return true; }},
        {"measuring", {{&_vgP1, 44}, {&_vgP2, 2}}, [&] { Click(_vgP1, 44, 1); }, [&] { Click(_vgP2, 2, 0); },
         nullptr, nullptr},
        {"output trim at 4 mA",
         {{&_vgP1, 30}, {&_vgP1, 29}, {&_vgP1, 26}, {&_vgP2, 4}, {&_vgP2, 3}, {&_vgP2, 11}},
         [&] { Click(_vgP1, 30, 1); }, [&] { Click(_vgP2, 11, 1); }, nullptr, nullptr},
        {"input point RTD LO", {{&_vgP2, 53}}, [&] { Click(_vgP2, 53, 1); }, [&] { Click(_vgP2, 53, 0); },
         nullptr, nullptr},
        {"input point V HI", {{&_vgP2, 65}}, [&] { Click(_vgP2, 65, 1); }, [&] { Click(_vgP2, 65, 0); },
         nullptr, nullptr},
    };
    Start();
    for (const Road& r : roads) {
        SCOPED_TRACE(r.name);
        const size_t before = sim->frames().size();
        std::vector<std::vector<int>> during;
        if (r.run) {
            during = testsupport::DimmedDuring(list, r.inside, r.run);
        } else {
            r.start();
            during.push_back(testsupport::DimmedStates(list));
        }
        ASSERT_FALSE(during.empty()) << "the panels were not drawn while the road ran";
        for (const std::vector<int>& states : during)
            EXPECT_EQ(testsupport::DimMismatch(list, states, r.usable, pages), "");
        if (r.end) r.end();
        EXPECT_EQ(testsupport::DimMismatch(list, testsupport::DimmedStates(list), list, pages), "") << "afterwards";
        EXPECT_GT(sim->frames().size(), before) << "the road talked to the module";
    }
    EXPECT_TRUE(UiTest_Popups().empty()) << "no popup on any road";
}

}  // namespace
}  // namespace fm
