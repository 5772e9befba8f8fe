// Brenta's output calibration: each radio button's command and function
// code, the trim timer writing the count register, the count keys at their
// limits, typed counts, the sync between the pages, "Normal" and a failed
// command.
#include "brenta2_fixture.h"

using namespace b2;

namespace {
// One row per radio button: the page it sits on, the code the click leaves in _vgOCcode, the
// command written to register 21 with its function code, and the point's controls on both pages
// that the test checks afterwards.
struct RadioCase {
    bool secondPage;
    int radio;
    int code;              // _vgOCcode afterwards
    int command, function;
    int countRegister;     // -1: Normal
    int radio1, radio2;    // the point's radio buttons on page 0 and page 1
    int count1, count2;    // its count fields (0: none)
    int normal1;           // the output's Normal button on page 0
};
// The page 1 rows repeat the page 0 rows point for point, and differ only in the clicked radio and
// the hundreds digit of the code. Points go out with function 5 and commands 27 to 30; the Normal
// rows go out with function 6 and commands 31 and 32, and have no count register or count field.
const RadioCase kRadios[] = {
    {false, 54, 111, 27, 5, 10, 54, 26, 58, 30, 52}, {false, 53, 112, 28, 5, 11, 53, 25, 57, 29, 52},
    {false, 52, 113, 31, 6, -1, 52, 24, 0, 0, 52},   {false, 51, 121, 29, 5, 12, 51, 12, 56, 16, 49},
    {false, 50, 122, 30, 5, 13, 50, 13, 55, 15, 49}, {false, 49, 123, 32, 6, -1, 49, 14, 0, 0, 49},
    {true, 26, 311, 27, 5, 10, 54, 26, 58, 30, 52},  {true, 25, 312, 28, 5, 11, 53, 25, 57, 29, 52},
    {true, 24, 313, 31, 6, -1, 52, 24, 0, 0, 52},    {true, 12, 321, 29, 5, 12, 51, 12, 56, 16, 49},
    {true, 13, 322, 30, 5, 13, 50, 13, 55, 15, 49},  {true, 14, 323, 32, 6, -1, 49, 14, 0, 0, 49},
};
// Count fields of registers 10 to 13 in the same order, page 0 and page 1.
const int kCount1[] = {58, 57, 56, 55}, kCount2[] = {30, 29, 16, 15};
const int kRadio1[] = {54, 53, 52, 51, 50, 49}, kRadio2[] = {26, 25, 24, 12, 13, 14};

// StatusText also yields a colour, which is dropped here; only the text is compared with Status().
std::string StatusOf(int state) {
    int colour = 0;
    return StatusText(state, 1, &colour);
}
}  // namespace

TEST_F(Brenta2Test, EachRadioButtonCommandsItsPoint) {
    Start();
    for (const RadioCase& c : kRadios) {
        SCOPED_TRACE("radio " + std::to_string(c.radio) + (c.secondPage ? " on page 1" : " on page 0"));
        const int panel = c.secondPage ? _vgP2 : _vgP1;
        const bool point = c.countRegister >= 0;
        const int output = c.code % 100 / 10;
        // A count of 1000 + code gives each point its own value, e.g. 1111 for code 111, which the
        // traffic check at the end looks for.
        if (point) SetInt(c.count1, 1000 + c.code);
        size_t from = sim->frameCount();
        Click(panel, c.radio, 1);
        EXPECT_EQ(Writes(from), (std::vector<Write>{{c.function, 21, c.command}})) << Text(Writes(from));
        EXPECT_EQ(_vgOCcode, c.code);
        EXPECT_EQ(Status(), StatusOf(point ? 8 : 0));
        // The point's buttons on both pages, and no other of its output.
        for (int i = 0; i < 6; i++) {
            // Only the clicked output's radios are compared: exactly the point's radio is ticked
            // on each page, and none of them is dimmed.
            const bool sameOutput = (i < 3) == (output == 1);
            if (!sameOutput) continue;
            EXPECT_EQ(Int(kRadio1[i]), kRadio1[i] == c.radio1) << kRadio1[i];
            EXPECT_EQ(Int(kRadio2[i], _vgP2), kRadio2[i] == c.radio2) << kRadio2[i];
            EXPECT_EQ(Dimmed(_vgP1, kRadio1[i]), 0) << kRadio1[i];
        }
        for (int i = 0; i < 4; i++) {
            // Every count field but the point's own is dimmed; a Normal row has 0 for both fields,
            // so all four are dimmed.
            EXPECT_EQ(Dimmed(_vgP1, kCount1[i]), kCount1[i] != c.count1) << kCount1[i];
            EXPECT_EQ(Dimmed(_vgP2, kCount2[i]), kCount2[i] != c.count2) << kCount2[i];
        }
        // The trim timer 86 runs, and the read buttons of both pages are dimmed, only while a
        // point is selected.
        EXPECT_EQ(TimerOn(_vgP1, 86), point);
        EXPECT_EQ(Dimmed(_vgP1, P1_READ), point);
        EXPECT_EQ(Dimmed(_vgP2, 89), point);
        // Focus moves to the point's count field on the page that was clicked; after Normal it
        // stays on the radio.
        EXPECT_EQ(GetActiveCtrl(panel), point ? (c.secondPage ? c.count2 : c.count1) : c.radio);
        // Commands 27 and 29 put the simulated output at Low and 28 and 30 put it at High; the
        // Normal commands return it to Normal.
        EXPECT_EQ(sim->outputMode(output), point ? (c.command == 27 || c.command == 29 ? SimOutputMode::Low
                                                                                       : SimOutputMode::High)
                                                 : SimOutputMode::Normal);
        if (!point) continue;
        EXPECT_EQ(Int(c.count2, _vgP2), 1000 + c.code);  // the pages show one count
        from = sim->frameCount();
        // Each tick writes the count again; the register and value are the same on both ticks.
        ASSERT_EQ(UiTest_TickTimer(_vgP1, 86), 1);
        ASSERT_EQ(UiTest_TickTimer(_vgP1, 86), 1);
        EXPECT_EQ(sim->frameCount() - from, 2u);  // a write on every tick
        EXPECT_EQ(Writes(from), (std::vector<Write>{{5, c.countRegister, 1000 + c.code}}))
            << Text(Writes(from));
        EXPECT_EQ(sim->holding(static_cast<uint16_t>(c.countRegister)), 1000 + c.code);
        // Back to normal for the next case.
        Click(_vgP1, c.normal1, 1);
        EXPECT_EQ(TimerOn(_vgP1, 86), 0);
    }
    std::string traffic = Flushed("CALIBRATION_o.txt");
    // Register 0x000a is 10 and 0x0457 is 1111; in the next check 0x000d is 13 and 0x0462 is 1122.
    EXPECT_NE(traffic.find("\tS 01 05 00 0a 04 57 "), std::string::npos) << traffic;  // 1111 to register 10
    EXPECT_NE(traffic.find("\tS 01 05 00 0d 04 62 "), std::string::npos) << traffic;  // 1122 to register 13
}

// Left takes 16 away and right adds 16, clamped to 0..32767: 17 left gives 1, 10 left gives 0, and
// 32751 right gives 32767. Up changes nothing.
TEST_F(Brenta2Test, CountKeysStepBy16WithinTheLimits) {
    Start();
    // The 0/4 mA point of output 1, so the timer writes register 10 and the count fields are 58
    // and 30.
    Click(_vgP1, 54, 1);
    const struct {
        int start, key, expected;
    } cases[] = {{10, KEY_LEFT, 0},         {16, KEY_LEFT, 0},         {17, KEY_LEFT, 1},
                 {1000, KEY_LEFT, 984},     {32750, KEY_RIGHT, 32766}, {32751, KEY_RIGHT, 32767},
                 {32767, KEY_RIGHT, 32767}, {0, KEY_RIGHT, 16},        {500, KEY_UP, 500}};
    for (const auto& c : cases) {
        for (bool secondPage : {false, true}) {
            const int panel = secondPage ? _vgP2 : _vgP1, field = secondPage ? 30 : 58;
            SetCtrlVal(panel, field, c.start);
            UiTest_PressKey(panel, field, c.key);
            EXPECT_EQ(Int(field, panel), c.expected) << c.start << " key " << c.key;
            if (c.key == KEY_UP) continue;  // other keys change nothing
            // A key on either page updates _vgOCcount and both fields before the next tick writes
            // the value.
            EXPECT_EQ(_vgOCcount, c.expected);
            EXPECT_EQ(Int(58), c.expected);
            EXPECT_EQ(Int(30, _vgP2), c.expected);
            size_t from = sim->frameCount();
            ASSERT_EQ(UiTest_TickTimer(_vgP1, 86), 1);
            EXPECT_EQ(Writes(from), (std::vector<Write>{{5, 10, c.expected}})) << Text(Writes(from));
        }
    }
}

// 65536 + 100 cut to 16 bits first would become 100; clamping the int first gives 32767. Likewise
// -40000 gives 0.
TEST_F(Brenta2Test, TypedCountsAreClampedBeforeTheyAreNarrowed) {
    Start();
    // Code 322 uses count field 15 on page 1 and field 55 on page 0, and register 13.
    Click(_vgP2, 13, 1);  // output 2, 20 mA, from the second page
    ASSERT_EQ(_vgOCcode, 322);
    const struct {
        int typed, expected;
    } cases[] = {{40000, 32767}, {-5, 0}, {1234, 1234}, {65536 + 100, 32767}, {32767, 32767}, {-40000, 0}};
    for (const auto& c : cases) {
        SetCtrlVal(_vgP2, 15, c.typed);
        UiTest_Commit(_vgP2, 15);
        EXPECT_EQ(Int(15, _vgP2), c.expected) << c.typed;
        EXPECT_EQ(Int(55), c.expected) << c.typed;
        int bg = 0;
        // Even a clamped count leaves the field's background white.
        GetCtrlAttribute(_vgP2, 15, ATTR_TEXT_BGCOLOR, &bg);
        EXPECT_EQ(bg, COLOR_WHITE);
        size_t from = sim->frameCount();
        ASSERT_EQ(UiTest_TickTimer(_vgP1, 86), 1);
        EXPECT_EQ(Writes(from), (std::vector<Write>{{5, 13, c.expected}})) << Text(Writes(from));
    }
    EXPECT_EQ(ConfOcalClamp(40000), 32767);
    EXPECT_EQ(ConfOcalClamp(-1), 0);
}

TEST_F(Brenta2Test, FailedCommandKeepsThePointTheModuleIsAt) {
    Start();
    // From no selection: nothing becomes current.
    Silence(3);
    Click(_vgP1, 54, 1);
    EXPECT_TRUE(PopupShown("Modbus write Set Calibration Flag fail", ""));
    EXPECT_EQ(_vgOCcode, 0);
    EXPECT_EQ(Int(54), 0);
    EXPECT_EQ(TimerOn(_vgP1, 86), 0);
    EXPECT_EQ(Dimmed(_vgP1, P1_READ), 0);

    // From output 1 at 0/4 mA with count 500: the 20 mA command fails.
    SetInt(58, 500);
    Click(_vgP1, 54, 1);
    ASSERT_EQ(_vgOCcode, 111);
    UiTest_ClearPopups();
    Silence(3);
    Click(_vgP1, 53, 1);
    EXPECT_TRUE(PopupShown("Modbus write Set Calibration Flag fail", ""));
    EXPECT_EQ(_vgOCcode, 111);
    EXPECT_EQ(Int(54), 1);
    EXPECT_EQ(Int(53), 0);
    EXPECT_EQ(Int(26, _vgP2), 1);
    EXPECT_EQ(Int(25, _vgP2), 0);
    EXPECT_EQ(TimerOn(_vgP1, 86), 1);
    // The failed 20 mA click leaves the module at the 0/4 mA point, so output 1 stays Low and the
    // timer keeps running.
    EXPECT_EQ(sim->outputMode(1), SimOutputMode::Low);
    FaultsTaken();
    size_t from = sim->frameCount();
    UiTest_PressKey(_vgP1, 58, KEY_RIGHT);
    ASSERT_EQ(UiTest_TickTimer(_vgP1, 86), 1);
    EXPECT_EQ(Writes(from), (std::vector<Write>{{5, 10, 516}})) << Text(Writes(from));

    // Clicking the current point again and failing leaves it ticked.
    UiTest_ClearPopups();
    Silence(3);
    // Clicking a ticked radio passes 0; when the command fails, the radio is ticked again.
    Click(_vgP1, 54, 0);
    EXPECT_EQ(Int(54), 1);
    EXPECT_EQ(_vgOCcode, 111);
}

TEST_F(Brenta2Test, NormalEndsTheCalibration) {
    Start();
    OpenLog();
    // Radio 50 selects output 2 at 20 mA, code 122; the Normal click that follows comes from page
    // 1.
    Click(_vgP1, 50, 1);
    size_t from = sim->frameCount();
    Click(_vgP2, 14, 1);
    // Command 32 with function 6 is output 2's Normal.
    EXPECT_EQ(Writes(from), (std::vector<Write>{{6, 21, 32}})) << Text(Writes(from));
    EXPECT_EQ(_vgOCcode, 323);
    EXPECT_EQ(TimerOn(_vgP1, 86), 0);
    EXPECT_EQ(UiTest_TickTimer(_vgP1, 86), 0);
    // Normal ticks output 2's Normal radio 49 on page 0 and clears its point radio 50.
    EXPECT_EQ(Int(49), 1);
    EXPECT_EQ(Int(50), 0);
    for (int c : {int(P1_READ), int(P1_WRITE), int(P1_MEASURE), 54, 53, 52}) EXPECT_EQ(Dimmed(_vgP1, c), 0) << c;
    for (int c : kCount1) EXPECT_EQ(Dimmed(_vgP1, c), 1) << c;
    EXPECT_EQ(Status(), StatusOf(0));
    std::string log = CloseLog();
    // 0x0015 is register 21 and 0x001e is 30, the 20 mA command of output 2.
    EXPECT_NE(log.find(MARK_ACTION " user click radio button   20mA (CH2)\t\t check \"CALIBRATION_o.txt\" \n\n"
                                   "\tModbus write SetCalFg to MCU\n\tS 01 05 00 15 00 1e "),
              std::string::npos)
        << log;
    EXPECT_NE(log.find(MARK_ACTION " user click radio button Normal (CH2)\t\t check"), std::string::npos);
}

TEST_F(Brenta2Test, CalibrationStreamsThatCannotBeOpenedAreNeverUsed) {
    // fopen for writing fails on a folder.
    mkdir("CALIBRATION_o.txt", 0755);
    mkdir("CALIBRATION_i.txt", 0755);
    Start();
    EXPECT_EQ(_pFg_CAo, nullptr);
    EXPECT_EQ(_pFg_CAi, nullptr);
    SetInt(57, 777);
    Click(_vgP1, 53, 1);
    size_t from = sim->frameCount();
    ASSERT_EQ(UiTest_TickTimer(_vgP1, 86), 1);
    // The trim still reaches the module without a stream: 777 goes to register 11.
    EXPECT_EQ(Writes(from), (std::vector<Write>{{5, 11, 777}})) << Text(Writes(from));
    Click(_vgP1, 52, 1);
    Click(_vgP2, 97, 1);
    ASSERT_EQ(UiTest_TickTimer(_vgP2, 85), 1);
    Click(_vgP2, 97, 0);
    EXPECT_EQ(sim->storedPoints().back().code, 21);
    int code = -1;
    try {
        // The exit ends in ProcessEnded, whose code is caught; the panel handle is back at 0
        // afterwards.
        _fn_Exit_G20(0);
    } catch (const ProcessEnded& e) {
        code = e.code;
    }
    EXPECT_EQ(code, 0);
    EXPECT_EQ(_vhgG20, 0);
}
