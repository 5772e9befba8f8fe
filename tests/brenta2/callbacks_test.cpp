// Brenta's parameter callbacks: what each selector refreshes, the type
// letters, the dimming of the controls that start Modbus traffic, the
// calibration page's access level and the right-click help topics.
#include <cstring>

#include "brenta2_fixture.h"
#include "../support/dimming.h"

using namespace b2;

namespace {
bool Visible(int control) {
    int v = -1;
    GetCtrlAttribute(_vgP1, control, ATTR_VISIBLE, &v);
    return v == 1;
}
}  // namespace

TEST_F(Brenta2Test, TypeCommitRefreshesTypeAndRangeFields) {
    Start();
    struct Case {
        int type, unit;
        const char* name;
        int irngDecimals, osDecimals;
        double ratedMin, ratedMax, osLimit;
    };
    const Case cases[] = {
        {9, 0, "Voltage(mV)", 2, 2, -60, 60, 6},
        {1, 1, "Thermocouple K", 0, 1, -58, 2498, 127.8},
        {12, 1, "Current(mA)", 3, 3, 0, 24, 1.2},
        {0, 0, "Thermocouple J", 0, 1, -50, 1000, 52.5},  // the first type of the list
        {10, 1, "PT-100", 0, 1, -328, 1112, 72},
        {12, 0, "Current(mA)", 3, 3, 0, 24, 1.2},  // the last, after the first
    };
    for (const Case& c : cases) {
        SetInt(P1_UNIT, c.unit);
        SetInt(P1_TYPE, c.type);
        UiTest_Commit(_vgP1, P1_TYPE);
        EXPECT_EQ(ConfGetText(_vgP1, P1_TYPE_NAME), c.name);
        EXPECT_EQ(Precision(P1_IRNG_LO), c.irngDecimals) << c.type;
        EXPECT_EQ(Precision(P1_IRNG_RMAX), c.irngDecimals) << c.type;
        EXPECT_EQ(Precision(P1_PV1_OS), c.osDecimals) << c.type;
        EXPECT_EQ(Precision(P1_PV2_OS), c.osDecimals) << c.type;
        EXPECT_NEAR(Num(P1_IRNG_RMIN), c.ratedMin, 1e-3) << c.type;
        EXPECT_NEAR(Num(P1_IRNG_RMAX), c.ratedMax, 1e-3) << c.type;
        EXPECT_NEAR(Num(P1_OS_RAT), c.osLimit, 1e-3) << c.type;
        for (int t = 0; t <= 12; t++) EXPECT_EQ(Visible(97 + t), t == c.type) << "type mark " << t;
    }
}

TEST_F(Brenta2Test, UnitCommitRefreshesOnlyTheUnitFields) {
    Start();
    SetInt(P1_TYPE, 1);
    UiTest_Commit(_vgP1, P1_TYPE);
    SetNum(P1_IRNG_LO, 0);
    SetNum(P1_IRNG_HI, 2000);
    UiTest_Commit(_vgP1, P1_IRNG_HI);
    EXPECT_EQ(Bg(P1_IRNG_HI), COLOR_RED);  // above 1370 deg.C
    SetInt(P1_UNIT, 1);
    UiTest_Commit(_vgP1, P1_UNIT);
    EXPECT_NEAR(Num(P1_IRNG_RMIN), -58, 1e-3);
    EXPECT_NEAR(Num(P1_IRNG_RMAX), 2498, 1e-3);
    EXPECT_NEAR(Num(P1_OS_RAT), 127.8, 1e-3);
    EXPECT_EQ(Bg(P1_IRNG_HI), COLOR_WHITE);  // within 2498 deg.F
    EXPECT_EQ(ConfGetText(_vgP1, P1_OS_TEXT), "- 127.8   ~   + 127.8");

    // Each offset is checked again against the new limit, on its own: 71.0
    // in deg.C, 127.8 in deg.F.
    const struct {
        int unit;
        double os1, os2;
        int bg1, bg2;
    } offsets[] = {
        {0, 100, -50, COLOR_RED, COLOR_WHITE},    // PV1 beyond 71.0
        {1, 100, -50, COLOR_WHITE, COLOR_WHITE},  // both within 127.8
        {1, 50, -100, COLOR_WHITE, COLOR_WHITE},
        {0, 50, -100, COLOR_WHITE, COLOR_RED},    // PV2 beyond 71.0
        {1, 50, -130, COLOR_WHITE, COLOR_RED},    // PV2 beyond 127.8
    };
    for (const auto& o : offsets) {
        SCOPED_TRACE("unit " + std::to_string(o.unit) + " offsets " + std::to_string(o.os1) + " " +
                     std::to_string(o.os2));
        SetNum(P1_PV1_OS, o.os1);
        SetNum(P1_PV2_OS, o.os2);
        SetInt(P1_UNIT, o.unit);
        UiTest_Commit(_vgP1, P1_UNIT);
        EXPECT_EQ(Bg(P1_PV1_OS), o.bg1);
        EXPECT_EQ(Bg(P1_PV2_OS), o.bg2);
        EXPECT_NEAR(Num(P1_PV1_OS), o.os1, 1e-4);
        EXPECT_NEAR(Num(P1_PV2_OS), o.os2, 1e-4);
    }
}

// Each offset's own callback checks its own offset against the limit (71.0
// for thermocouple K in deg.C) and leaves _gvCH at it, on any event.
TEST_F(Brenta2Test, EachOffsetCallbackChecksItsOwnOffset) {
    Start();
    SetInt(P1_TYPE, 1);
    SetInt(P1_UNIT, 0);
    UiTest_Commit(_vgP1, P1_TYPE);
    SetNum(P1_PV1_OS, 0);
    SetNum(P1_PV2_OS, 0);
    UiTest_Commit(_vgP1, P1_PV1_OS);
    UiTest_Commit(_vgP1, P1_PV2_OS);
    const struct {
        int control;
        double value;
        int bg1, bg2;  // afterwards
    } steps[] = {
        {P1_PV1_OS, 100, COLOR_RED, COLOR_WHITE},  {P1_PV2_OS, -100, COLOR_RED, COLOR_RED},
        {P1_PV1_OS, 10, COLOR_WHITE, COLOR_RED},   {P1_PV2_OS, 71, COLOR_WHITE, COLOR_WHITE},
        {P1_PV2_OS, -71.1, COLOR_WHITE, COLOR_RED}, {P1_PV1_OS, -71, COLOR_WHITE, COLOR_RED},
    };
    for (const auto& st : steps) {
        const int pv = st.control == P1_PV1_OS ? 1 : 2;
        SCOPED_TRACE("PV" + std::to_string(pv) + " " + std::to_string(st.value));
        SetNum(st.control, st.value);
        UiTest_Commit(_vgP1, st.control);
        EXPECT_EQ(Bg(P1_PV1_OS), st.bg1);
        EXPECT_EQ(Bg(P1_PV2_OS), st.bg2);
        EXPECT_EQ(_gvCH, pv);
        // Any other event of the control selects its offset too.
        _gvCH = 3 - pv;
        UiTest_FireEvent(_vgP1, st.control, EVENT_GOT_FOCUS);
        EXPECT_EQ(_gvCH, pv);
    }
}

TEST_F(Brenta2Test, TypeLettersSelectTheirTypes) {
    Start();
    const char* letters = "JKTEBRSNCMPVI";
    for (int code = 0; code <= 12; code++)
        for (int k : {letters[code] + 0, letters[code] + ('a' - 'A')}) {
            SetInt(P1_TYPE, code == 0 ? 1 : 0);
            UiTest_PressKey(_vgP1, P1_TYPE, k);
            EXPECT_EQ(Int(P1_TYPE), code) << static_cast<char>(k);
            EXPECT_EQ(ConfGetText(_vgP1, P1_TYPE_NAME), InputTypeName(code, 1));
        }
    // Another key selects nothing but still brings the fields up to date.
    SetInt(P1_TYPE, 9);
    UiTest_PressKey(_vgP1, P1_TYPE, 'X');
    EXPECT_EQ(Int(P1_TYPE), 9);
    EXPECT_EQ(ConfGetText(_vgP1, P1_TYPE_NAME), "Voltage(mV)");
    EXPECT_NEAR(Num(P1_IRNG_RMAX), 60, 1e-3);
}

TEST_F(Brenta2Test, ModeSquareRootFaultAndDirectionSelectors) {
    Start();
    SetInt(P1_MODE, 1);
    UiTest_Commit(_vgP1, P1_MODE);
    EXPECT_EQ(TextColour(P1_A), COLOR_BLACK);
    SetInt(P1_A, 1);
    SetInt(P1_B, 1);
    SetInt(P1_C, 2);
    SetNum(P1_IRNG_LO, 0);
    SetNum(P1_IRNG_HI, 100);
    UiTest_Commit(_vgP1, P1_C);
    EXPECT_NEAR(Num(P1_ORNG_RMIN), 0, 1e-4);
    EXPECT_NEAR(Num(P1_ORNG_RMAX), 100, 1e-4);
    SetInt(P1_SQRT, 1);
    UiTest_Commit(_vgP1, P1_SQRT);
    EXPECT_NEAR(Num(P1_ORNG_RMAX), 10, 1e-4);
    SetInt(P1_MODE, 0);
    UiTest_Commit(_vgP1, P1_MODE);
    EXPECT_EQ(TextColour(P1_A), COLOR_GRAY);
    int formulaDimmed = 0;
    GetCtrlAttribute(_vgP1, P1_FORMULA, ATTR_DIMMED, &formulaDimmed);
    EXPECT_EQ(formulaDimmed, 1);

    const struct {
        int control, value;
        std::vector<int> shown, hidden;
    } marks[] = {{P1_FAULT, 2, {15}, {16, 17}},
                 {P1_FAULT, 0, {17}, {15, 16}},
                 {P1_DIR, 1, {14}, {13}},
                 {P1_DIR, 0, {13}, {14}}};
    for (const auto& m : marks) {
        SetInt(m.control, m.value);
        UiTest_Commit(_vgP1, m.control);
        for (int c : m.shown) EXPECT_TRUE(Visible(c)) << m.control << "=" << m.value << " mark " << c;
        for (int c : m.hidden) EXPECT_FALSE(Visible(c)) << m.control << "=" << m.value << " mark " << c;
        for (int c : m.shown) EXPECT_EQ(TextColour(c), COLOR_BLUE);
    }

    for (auto [id, bg] : {std::pair{0, COLOR_RED}, {1, COLOR_WHITE}, {256, COLOR_RED}, {255, COLOR_WHITE}}) {
        SetInt(P1_ID, id);
        UiTest_Commit(_vgP1, P1_ID);
        EXPECT_EQ(Bg(P1_ID), bg) << id;
    }
}

TEST_F(Brenta2Test, ModbusControlsAndCalibrationTogglesDimTogether) {
    Start();
    const std::vector<std::pair<int*, int>> controls = {
        {&_vgP1, 62}, {&_vgP1, 61}, {&_vgP1, 95}, {&_vgP1, 54}, {&_vgP1, 53}, {&_vgP1, 52},
        {&_vgP1, 51}, {&_vgP1, 50}, {&_vgP1, 49}, {&_vgP2, 8},  {&_vgP2, 26}, {&_vgP2, 25},
        {&_vgP2, 24}, {&_vgP2, 12}, {&_vgP2, 13}, {&_vgP2, 14}};
    for (int flag : {0, 1, 0, 1}) {
        _fnModbus_Button_Toggle_G20(flag);
        for (auto [panel, c] : controls)
            EXPECT_EQ(Dimmed(*panel, c), flag == 1 ? 0 : 1) << "control " << c << " flag " << flag;
        for (int t = 89; t <= 106; t++)
            EXPECT_EQ(Dimmed(_vgP2, t), flag == 1 ? 0 : 1) << "toggle " << t << " flag " << flag;
    }
    // The routines no road calls.
    EXPECT_EQ(_fn_Toggle_Dimmed_Output_Funcion(), 0);
}

// The controls that start Modbus traffic are dimmed while a road that talks
// to the module runs, but for the ones the road itself needs, and usable
// again when it is done. The list: on page 0 Read From Device, Write To
// Device, the measuring button and the six output-calibration selectors; on
// page 1 the measuring button and the six output-calibration selectors.
TEST_F(Brenta2Test, ModbusControlsAreDimmedWhileARoadRuns) {
    using testsupport::PageCtrl;
    const std::vector<PageCtrl> list = {
        {&_vgP1, 62}, {&_vgP1, 61}, {&_vgP1, 95}, {&_vgP1, 54}, {&_vgP1, 53}, {&_vgP1, 52},
        {&_vgP1, 51}, {&_vgP1, 50}, {&_vgP1, 49}, {&_vgP2, 8},  {&_vgP2, 26}, {&_vgP2, 25},
        {&_vgP2, 24}, {&_vgP2, 12}, {&_vgP2, 13}, {&_vgP2, 14},
    };
    const std::vector<int*> pages = {&_vgP1, &_vgP2};
    struct Road {
        const char* name;
        std::vector<PageCtrl> usable;       // of the list, what the road leaves usable
        std::function<void()> start, end;   // a road that runs on after its click
        std::function<void()> run;          // a road that runs within its click
        std::function<bool()> inside;       // that road under way
    };
    const Road roads[] = {
        {"measuring", {{&_vgP1, 95}, {&_vgP2, 8}}, [&] { Click(_vgP1, 95, 1); }, [&] { Click(_vgP1, 95, 0); },
         nullptr, nullptr},
        {"output 1 at 0/4 mA",
         {{&_vgP1, 54}, {&_vgP1, 53}, {&_vgP1, 52}, {&_vgP2, 26}, {&_vgP2, 25}, {&_vgP2, 24}},
         [&] { Click(_vgP1, 54, 1); }, [&] { Click(_vgP1, 52, 1); }, nullptr, nullptr},
        {"output 2 at 20 mA, second page",
         {{&_vgP1, 51}, {&_vgP1, 50}, {&_vgP1, 49}, {&_vgP2, 12}, {&_vgP2, 13}, {&_vgP2, 14}},
         [&] { Click(_vgP2, 13, 1); }, [&] { Click(_vgP2, 14, 1); }, nullptr, nullptr},
        {"input point CH1 RTD LO", {}, [&] { Click(_vgP2, 89, 1); }, [&] { Click(_vgP2, 89, 0); }, nullptr,
         nullptr},
        // A late answer holds the road long enough for the panels to be drawn.
        {"read", {}, nullptr, nullptr,
         [&] {
             sim->injectFault({SimFaultKind::Delay, 1, 100, 1});
             PressRead();
         },
         [&] { return Status() == "Reading"; }},
    };
    Start();
    for (const Road& r : roads) {
        SCOPED_TRACE(r.name);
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
    }
    EXPECT_EQ(UiTest_Popups().size(), 0u) << "no popup on any road";
    EXPECT_EQ(Status(), "Read Success");
}

TEST_F(Brenta2Test, LeftClickOpensNoHelp) {
    Start();
    UiTest_RightClick(_vgP1, 67);
    const std::string before = UiTest_LastHelpFile();
    ASSERT_NE(before.find("220_input.htm"), std::string::npos);
    for (int c : {75, 138, 137, 65, 79, 66, 60, 80, 12, 11, 46})
        UiTest_FireEvent(_vgP1, c, EVENT_COMMIT);
    // Calibration-page buttons have no topic at all.
    UiTest_RightClick(_vgP2, 26);
    UiTest_RightClick(_vgP2, 89);
    EXPECT_EQ(UiTest_LastHelpFile(), before);
    EXPECT_EQ(_fn_Help(EVENT_COMMIT, "221_type.htm"), EVENT_COMMIT);
}

TEST_F(Brenta2Test, ScanStartContentAndVersionItemsDoNothing) {
    Start();
    const size_t frames = sim->frameCount();
    for (int item : {11, 13, 14}) UiTest_SelectMenu(_vhgMenu20, item);
    EXPECT_FALSE(UiTest_QuitRequested());
    EXPECT_FALSE(ScannerStarted(200));  // no return to the scanner
    EXPECT_TRUE(UiTest_Popups().empty());
    EXPECT_EQ(sim->frameCount(), frames);
    EXPECT_GT(_vhgG20, 0);
}
