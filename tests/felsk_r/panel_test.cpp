// The looks of the calibration tables, measuring and the user mask, the
// output trim, the settings report, the texts and the keys of the main
// panel, and the dimming of the controls that start Modbus traffic.
#include <functional>
#include <string>

#include "../support/dimming.h"
#include "felsk_r_fixture.h"

using namespace fr;

// Measured value by firmware: firmware 4 signed with 0x7FFF open; firmware 5
// unsigned with bit 15 open.
// The three calibration tables (52, 53, 54) each take their looks at start,
// the last one too: frame and background transparent, the cell cursor
// drawn, no grid; the progress table keeps its scroll bars (1522 = 3).
TEST_F(FelskRTest, EachCalibrationTableTakesItsLooks) {
    StartFelskR(Module(0x05, 5));
    for (int table : {52, 53, 54}) {
        SCOPED_TRACE("table " + std::to_string(table));
        EXPECT_EQ(Attr(table, ATTR_550), COLOR_TRANSPARENT);
        EXPECT_EQ(Attr(table, ATTR_1513), COLOR_TRANSPARENT);
        EXPECT_EQ(Attr(table, ATTR_1919), 1);
        EXPECT_EQ(Attr(table, ATTR_1524), 0);
    }
    EXPECT_EQ(Attr(52, ATTR_1522), 3);
}

TEST_F(FelskRTest, MeasuringRulesByFirmware) {
    const struct {
        int firmware;
        uint16_t word;
        double value;
        bool open;
    } cases[] = {{4, 0x7FFF, 32767, true}, {4, 0xFFFF, -1, false}, {4, 500, 500, false},
                 {5, 0x8000, 32768, true}, {5, 0x7FFF, 32767, false}, {5, 0xFFFF, 65535, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "firmware " << c.firmware << " word " << c.word);
        _vgFW = static_cast<unsigned char>(c.firmware);
        if (_vhgG03 == 0) StartFelskR(Module(0x05, 5));
        _vgFW = static_cast<unsigned char>(c.firmware);
        _mf_03_MSPV__fr_FILE_to_GUI(static_cast<short>(c.word));
        EXPECT_EQ(Num(P1_PV), c.value);
        EXPECT_EQ(Attr(P1_PV, ATTR_TEXT_COLOR), c.open ? COLOR_RED : COLOR_BLUE);
        EXPECT_EQ(Attr(P1_OPEN, ATTR_TEXT_COLOR), COLOR_RED);
    }
}

TEST_F(FelskRTest, MeasuringOnTicksOff) {
    SimModule m = Module(0x05, 5);
    m.measured[0] = 0x8000 | 1234;
    StartFelskR(m);
    SetCtrlVal(_vgP1, P1_MEASURE, 1);
    UiTest_Commit(_vgP1, P1_MEASURE);
    EXPECT_TRUE(sim->measuring());
    EXPECT_EQ(sim->calCommands().back().code, 40);
    EXPECT_EQ(Attr(P1_READ, ATTR_DIMMED), 1);
    EXPECT_EQ(Attr(P1_MEASURE, ATTR_DIMMED), 0);
    EXPECT_EQ(Attr(P1_T_MEASURE, ATTR_ENABLED), 1);
    ASSERT_EQ(Tick(P1_T_MEASURE), 1);
    EXPECT_EQ(Num(P1_PV), 0x8000 | 1234);
    EXPECT_EQ(Attr(P1_PV, ATTR_TEXT_COLOR), COLOR_RED);
    const size_t frames = sim->frameCount();
    SetCtrlVal(_vgP1, P1_MEASURE, 0);
    UiTest_Commit(_vgP1, P1_MEASURE);
    EXPECT_EQ(sim->frameCount(), frames) << "no command at the stop";
    EXPECT_EQ(Attr(P1_T_MEASURE, ATTR_ENABLED), 0);
    EXPECT_EQ(Attr(P1_READ, ATTR_DIMMED), 0);
    EXPECT_EQ(Attr(P1_PV, ATTR_TEXT_COLOR), COLOR_BLACK);
    EXPECT_NE(ReadFile("Measure.txt").find("\tS 01 04 10 00 00 01 "), std::string::npos);
}

TEST_F(FelskRTest, MeasuringStartRefused) {
    StartFelskR(Module(0x05, 5));
    sim->injectFault({SimFaultKind::Silent, 3, 0});
    SetCtrlVal(_vgP1, P1_MEASURE, 1);
    UiTest_Commit(_vgP1, P1_MEASURE);
    EXPECT_TRUE(PopupShown("Modbus write Set Calibration Flag fail", "Read PV"));
    EXPECT_EQ(Int(P1_MEASURE), 0);
    EXPECT_EQ(Attr(P1_READ, ATTR_DIMMED), 0);
}

TEST_F(FelskRTest, UserMaskByAccessLevel) {
    StartFelskR(Module(0x05, 5));
    for (int level = 0; level <= 3; level++) {
        _gvUser = level;
        UiTest_PressKey(_vhgG03, 0, 0x50055);
        EXPECT_EQ(Attr(P1_OPEN, ATTR_VISIBLE), level == 3 ? 1 : 0) << level;
    }
}

// The trim: 0/4 mA sends 27, the timer writes register 7; 20 mA sends 28 and
// the timer writes register 8; Normal sends 31 with function 6.
TEST_F(FelskRTest, OutputTrim) {
    StartFelskR(Module(0x05, 5));
    const std::vector<uint16_t> before = sim->holdingBlock();
    ASSERT_NE(before[7], before[8]) << "the module's two counts differ";
    size_t from = sim->frameCount();
    SetCtrlVal(_vgP1, P1_OC_4, 1);
    UiTest_Commit(_vgP1, P1_OC_4);
    EXPECT_EQ(Writes(from), (std::vector<std::vector<uint8_t>>{SimRequest(1, 5, 9, 27)}));
    EXPECT_EQ(sim->calCommands().back().code, 27);
    EXPECT_EQ(Status(), "Transmission (Write)");
    EXPECT_EQ(GetActiveCtrl(_vgP1), P1_CNT_4);
    SetCtrlVal(_vgP1, P1_CNT_4, 6000);
    UiTest_Commit(_vgP1, P1_CNT_4);
    ASSERT_EQ(Tick(P1_T_TRIM), 1);
    EXPECT_EQ(sim->holding(7), 6000);
    EXPECT_EQ(sim->holding(8), before[8]);
    from = sim->frameCount();
    SetCtrlVal(_vgP1, P1_OC_20, 1);
    UiTest_Commit(_vgP1, P1_OC_20);
    EXPECT_EQ(Writes(from), (std::vector<std::vector<uint8_t>>{SimRequest(1, 5, 9, 28)}));
    EXPECT_EQ(sim->calCommands().back().code, 28);
    EXPECT_EQ(Int(P1_OC_4), 0);
    SetCtrlVal(_vgP1, P1_CNT_20, 27000);
    UiTest_Commit(_vgP1, P1_CNT_20);
    Tick(P1_T_TRIM);
    EXPECT_EQ(sim->holding(8), 27000);
    EXPECT_EQ(sim->holding(7), 6000);
    from = sim->frameCount();
    SetCtrlVal(_vgP1, P1_OC_NORMAL, 1);
    UiTest_Commit(_vgP1, P1_OC_NORMAL);
    EXPECT_EQ(Requests(from)[0], SimRequest(1, 6, 9, 31));
    EXPECT_EQ(Status(), "Configuration");
    EXPECT_EQ(Attr(P1_T_TRIM, ATTR_ENABLED), 0);
    EXPECT_EQ(Attr(P1_READ, ATTR_DIMMED), 0);
    EXPECT_NE(ReadFile("CALIBRATION_o.txt").find("\tS 01 05 00 07 17 70 "), std::string::npos);
    // Of the whole block only the two counts changed (and the command register).
    const std::vector<uint16_t> after = sim->holdingBlock();
    for (size_t k = 0; k < before.size(); k++) {
        if (k == 9) continue;
        EXPECT_EQ(after[k], k == 7 ? 6000 : k == 8 ? 27000 : before[k]) << "register " << k;
    }
    // Each click in the log with its point's own words.
    const std::string log = Log();
    for (const char* point : {" 0/4mA ", "  20mA ", "Normal "})
        EXPECT_NE(log.find(std::string(MARK_ACTION " user click radio button ") + point +
                           "\t\t check \"CALIBRATION_o.txt\" \n\n"),
                  std::string::npos)
            << point;
}

// Count limits: 32750 and the up key: 32766, again 32767; 16 and the down
// key: 0, 17: 1; typed 40000 becomes 32767 and -5 becomes 0, neither red.
TEST_F(FelskRTest, TrimCountLimits) {
    StartFelskR(Module(0x05, 5));
    SetCtrlVal(_vgP1, P1_OC_4, 1);
    UiTest_Commit(_vgP1, P1_OC_4);
    const struct {
        int from, key, to;
    } keys[] = {{32750, KEY_RIGHT, 32766}, {32766, KEY_RIGHT, 32767}, {16, KEY_LEFT, 0}, {17, KEY_LEFT, 1}};
    for (const auto& k : keys) {
        SetCtrlVal(_vgP1, P1_CNT_4, k.from);
        UiTest_PressKey(_vgP1, P1_CNT_4, k.key);
        EXPECT_EQ(Int(P1_CNT_4), k.to) << k.from;
    }
    for (const auto& t : {std::pair<int, int>{40000, 32767}, {-5, 0}}) {
        SetCtrlVal(_vgP1, P1_CNT_4, t.first);
        UiTest_Commit(_vgP1, P1_CNT_4);
        EXPECT_EQ(Int(P1_CNT_4), t.second);
        EXPECT_EQ(Attr(P1_CNT_4, ATTR_TEXT_BGCOLOR), COLOR_WHITE);
    }
    SetCtrlVal(_vgP1, P1_OC_NORMAL, 1);
    UiTest_Commit(_vgP1, P1_OC_NORMAL);
}

TEST_F(FelskRTest, TrimCommandRefused) {
    StartFelskR(Module(0x05, 5));
    sim->injectFault({SimFaultKind::Silent, 3, 0});
    SetCtrlVal(_vgP1, P1_OC_20, 1);
    UiTest_Commit(_vgP1, P1_OC_20);
    EXPECT_TRUE(PopupShown("Modbus write Set Calibration Flag fail", ""));
    EXPECT_EQ(Int(P1_OC_20), 0);
    EXPECT_EQ(Attr(P1_T_TRIM, ATTR_ENABLED), 0);
    EXPECT_EQ(Attr(P1_READ, ATTR_DIMMED), 0);
}

// The report after a read, in each language as the technician reads it
// (the bytes in the character set of the panels): the section heads are the
// panel's head texts of the language, the lines are the same in all three,
// the keys padded to 30.
TEST_F(FelskRTest, Report) {
    SimModule m = Module(0x05, 5);
    m.holding[4] = 12;
    m.holding[5] = 1;
    m.holding[6] = 1;
    StartFelskR(m);
    const struct {
        int menuItem, language;
        const char *device, *input, *output, *measurement;
    } languages[] = {
        {8, 2, "裝置資訊", "輸入", "輸出", "量測"},
        {9, 3, "装置信息", "输入", "输出", "测量"},
        {7, 1, "Device Information", "Input", "Output", "Measurement"},
    };
    for (const auto& l : languages) {
        SCOPED_TRACE(::testing::Message() << "language " << l.language);
        UiTest_SelectMenu(_vhgMenu, l.menuItem);
        ASSERT_EQ(_vgLGG, l.language);
        std::remove("info/40123.txt");
        UiTest_Commit(_vgP1, P1_READ);
        ASSERT_EQ(_vgLGG, l.language);
        EXPECT_EQ(ReadFile("info/this.txt"), "40123");
        EXPECT_EQ(Seen(ReadFile("info/40123.txt")),
                  std::string("--- ") + l.device + "\n" +
                      "HW Model                       : Mardo-Felsk-R 20\n"
                      "FW Version                     : V05\n"
                      "Serial No.                     : 40123\n"
                      "\n--- " + l.input + "\n" +
                      "Type                           : 200 ~ 60K ( ohm )\n"
                      "\n--- " + l.output + "\n" +
                      "Fault Signal on Sensor Break   : Up Scale\n"
                      "Output Direction               : Reverse\n"
                      "\n--- " + l.measurement + "\n" +
                      "Offset Correction              : 12\n");
    }
    SetCtrlAttribute(_vgP1, P1_OS, ATTR_PRECISION, 1);
    _fn_FelskR_info__gen();
    EXPECT_NE(ReadFile("info/40123.txt").find("Offset Correction              : 12.0\n"), std::string::npos);
    // Texts from controls are at most 95 characters.
    SetCtrlVal(_vgP1, P1_MODEL, std::string(120, 'M').c_str());
    _fn_FelskR_info__gen();
    EXPECT_NE(ReadFile("info/40123.txt").find("HW Model                       : " + std::string(95, 'M') + "\n"),
              std::string::npos);
}

// Two modules read one after the other: two reports, this.txt names the later.
TEST_F(FelskRTest, ReportPerModule) {
    StartFelskR(Module(0x05, 5));
    sim->setInput(0x1F03, 7);
    sim->setInput(0x1F02, 0);
    UiTest_Commit(_vgP1, P1_READ);
    EXPECT_TRUE(Exists("info/40123.txt"));
    EXPECT_TRUE(Exists("info/7.txt"));
    EXPECT_EQ(ReadFile("info/this.txt"), "7");
}

// Enter on the Normal button goes to the offset; on page P2 nothing moves.
TEST_F(FelskRTest, FocusOrderAndKeys) {
    StartFelskR(Module(0x05, 5));
    SetActiveCtrl(_vgP1, P1_OC_NORMAL);
    UiTest_PressKey(_vgP1, P1_OC_NORMAL, KEY_ENTER);
    EXPECT_EQ(GetActiveCtrl(_vgP1), P1_OS);
    UiTest_PressKey(_vgP1, P1_OS, KEY_ENTER);
    EXPECT_EQ(GetActiveCtrl(_vgP1), P1_MEASURE);
    SetActiveCtrl(_vgP2, P2_NOP);
    UiTest_PressKey(_vgP2, P2_NOP, KEY_ENTER);
    EXPECT_EQ(GetActiveCtrl(_vgP2), P2_NOP);
    const int dbg = _gvdbgYN;
    UiTest_PressKey(_vhgG03, 0, 0x50044);
    UiTest_PressKey(_vhgG03, 0, 0x50044);
    EXPECT_EQ(_gvdbgYN, dbg == 1 ? 1 : 0);
}

TEST_F(FelskRTest, LanguageChangeResetsTheStatusAndTheTexts) {
    StartFelskR(Module(0x05, 5));
    ConfStatus(3);
    UiTest_SelectMenu(_vhgMenu, 9);
    EXPECT_EQ(ReadFile("language.txt"), "3");
    EXPECT_EQ(_vgLGG, 3);
    EXPECT_EQ(Status(), "\xD7\xE9\xCC\xAC");  // Configuration in GB2312
    EXPECT_EQ(Text(31), "\xD7\xB0\xD6\xC3\xD0\xC5\xCF\xA2");
    // Without the database the status is reset all the same.
    std::filesystem::remove("lang/Wenlo_lang.dat");
    ConfStatus(3);
    UiTest_SelectMenu(_vhgMenu, 7);
    EXPECT_TRUE(PopupShown("open file NG", "language"));
    EXPECT_EQ(Status(), "Configuration");
}

TEST_F(FelskRTest, HelpOnRightClickOnly) {
    StartFelskR(Module(0x05, 5));
    UiTest_Commit(_vgP1, 31);
    EXPECT_EQ(UiTest_LastHelpFile(), "");
    _vgLGG = 2;
    UiTest_RightClick(_vgP1, 31);
    EXPECT_NE(UiTest_LastHelpFile().find("Felsk_R_T"), std::string::npos) << UiTest_LastHelpFile();
}

TEST_F(FelskRTest, ScanStartReturnsToTheScanner) {
    StartFelskR(Module(0x05, 5));
    EXPECT_EQ(Ends([] { UiTest_SelectMenu(_vhgMenu, 11); }), 0);
    EXPECT_NE(Log().find(MARK_ACTION " user click menu Scan \\ Start \nmG03.c :: evM31 () \n\n"), std::string::npos);
}

// The controls that start Modbus traffic: on P1 Read, Write, the three trim
// buttons, the calibration button table and the measuring switch; on P2 the
// point-mode ring. Each road that talks to the module dims them all but the
// controls it works with, and leaves them usable when it is done.
TEST_F(FelskRTest, ModbusControlsDimmedOnEveryRoad) {
    using testsupport::PageCtrl;
    const std::vector<PageCtrl> list = {{&_vgP1, 36}, {&_vgP1, 35}, {&_vgP1, 16}, {&_vgP1, 15},
                                        {&_vgP1, 14}, {&_vgP1, 54}, {&_vgP1, 3},  {&_vgP2, 2}};
    const std::vector<int*> pages = {&_vgP1, &_vgP2};
    auto turn = [](int control, int value) {
        SetCtrlVal(_vgP1, control, value);
        UiTest_Commit(_vgP1, control);
    };
    // A click on a calibration row's button, then a reading.
    auto row = [&](int r) {
        Click(r);
        Tick(P1_T_AD);
    };
    size_t from = 0;
    struct Road {
        const char* name;
        std::vector<PageCtrl> usable;      // of the list, what the road leaves usable
        std::function<void()> start, end;  // a road that runs on after its click
        std::function<void()> run;         // a road that runs within its click
        std::function<bool()> inside;      // that road under way
    };
    const Road roads[] = {
        // One request goes unanswered and is tried again: the program waits out
        // its time-out on a quiet line, and the panels are drawn meanwhile.
        {"write", {}, nullptr, nullptr,
         [&] {
             from = sim->frameCount();
             sim->injectFault({SimFaultKind::Silent, 1, 0, 1});
             UiTest_Commit(_vgP1, P1_WRITE);
         },
         [&] { return Status() == "Writing" && sim->frameCount() > from; }},
        {"read", {}, nullptr, nullptr,
         [&] {
             sim->injectFault({SimFaultKind::Silent, 1, 0});
             UiTest_Commit(_vgP1, P1_READ);
         },
         [&] { return Status() == "Reading"; }},
        {"measuring", {{&_vgP1, 3}}, [&] { turn(3, 1); }, [&] { turn(3, 0); }, nullptr, nullptr},
        {"output trim at 0/4 mA", {{&_vgP1, 16}, {&_vgP1, 15}, {&_vgP1, 14}}, [&] { turn(16, 1); },
         [&] { turn(14, 1); }, nullptr, nullptr},
        // Two points: the run ends with the store of row 2.
        {"input calibration, row 1 reading", {{&_vgP1, 54}}, [&] { row(1); },
         [&] {
             row(1);
             row(2);
             row(2);
         },
         nullptr, nullptr},
        {"input calibration, row 1 stored", {{&_vgP1, 54}},
         [&] {
             row(1);
             row(1);
         },
         [&] {
             row(2);
             row(2);
         },
         nullptr, nullptr},
    };
    StartFelskR(Module(0x03, 5));  // two points
    SetComTime(1, 2.0);             // a late answer on a loaded machine is no failed try
    UiTest_ClearPopups();           // the test's language database lacks texts
    for (const Road& r : roads) {
        SCOPED_TRACE(r.name);
        const size_t before = sim->frameCount();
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
        EXPECT_GT(sim->frameCount(), before) << "the road talked to the module";
    }
    EXPECT_EQ(State(1), 0) << "the calibration run ended";
    EXPECT_TRUE(UiTest_Popups().empty()) << "no popup on any road";
}
