// The configuration-program frame on the test program: its literals reach
// the program shell, the main-panel keys and close event, and the exit.
#include <csignal>
#include <ostream>

#include "conf_fixture.h"

using namespace ct;

TEST_F(ConfTest, InstallHandsTheShellItsLiterals) {
    EXPECT_EQ(ShellInstalled(), &TestProgram().shell);
    ConfMainPanelEvent(gMain, EVENT_KEYPRESS, KEY_ESC);
    EXPECT_EQ(_vgExit, 1);
    int colour = 0;
    GetPanelAttribute(gMain, ATTR_BACKCOLOR, &colour);
    EXPECT_EQ(colour, 0xFF00FF);
    EXPECT_EQ(Attr(gMain, ESC_TIMER, ATTR_ENABLED), 1);
    EXPECT_EQ(gExits, 0);
    ConfMainPanelEvent(gMain, EVENT_KEYPRESS, KEY_ESC);
    EXPECT_EQ(_vgExit, 0);
    EXPECT_EQ(gExits, 1);
    // The close event: its log line, then the program's exit.
    _pgLog = std::fopen("log.txt", "w");
    ConfMainPanelEvent(gMain, EVENT_CLOSE, 0);
    EXPECT_EQ(gExits, 2);
    LogClose();
    EXPECT_EQ(ReadFile("log.txt"), std::string(MARK_ACTION) + " user click close window G99 \n");
    // Nothing installed: the callback does nothing.
    ConfInstall(nullptr);
    EXPECT_EQ(ShellInstalled(), nullptr);
    EXPECT_EQ(ConfMainPanelEvent(gMain, EVENT_CLOSE, 0), 0);
    EXPECT_EQ(gExits, 2);
}

TEST_F(ConfTest, FocusKeyFollowsThePageLists) {
    SetActiveCtrl(_vgP1, COEFF);
    _fn_Tab_Next_Ctrl(EVENT_KEYPRESS, KEY_ENTER, _vgP1, FILTER);  // wraps to the first
    EXPECT_EQ(GetActiveCtrl(_vgP1), OFFSET);
    _fn_Tab_Next_Ctrl(EVENT_KEYPRESS, KEY_ENTER, _vgP2, TOGGLE_LO);
    EXPECT_EQ(GetActiveCtrl(_vgP2), TOGGLE_HI);
    // A control outside the list, or another key, leaves the focus.
    _fn_Tab_Next_Ctrl(EVENT_KEYPRESS, KEY_ENTER, _vgP1, MODEL);
    _fn_Tab_Next_Ctrl(EVENT_KEYPRESS, KEY_ESC, _vgP1, OFFSET);
    EXPECT_EQ(GetActiveCtrl(_vgP1), OFFSET);
}

TEST_F(ConfTest, ExitQuitsWithTheProgramsCodeAndReleasesEverything) {
    _pFg_CAo = std::fopen("CALIBRATION_o.txt", "w");
    _pFg_CAi = std::fopen("CALIBRATION_i.txt", "w");
    _pgLog = std::fopen("log.txt", "w");
    int ended = -1;
    try {
        ConfExit();
    } catch (const ProcessEnded& e) {
        ended = e.code;
    }
    EXPECT_EQ(ended, 0);
    int code = 0;
    EXPECT_TRUE(UiTest_QuitRequested(&code));
    EXPECT_EQ(code, 42);
    EXPECT_EQ(_pFg_CAo, nullptr);
    EXPECT_EQ(_pFg_CAi, nullptr);
    EXPECT_EQ(_pgLog, nullptr);
    EXPECT_EQ(gMain, 0);  // discarded
    EXPECT_EQ(gMenu, 0);
}

// ---- a stop signal at the way out ----------------------------------------------------------------

// A stop signal noted before a configuration program leaves on its own
// (File > Exit, the window closed and double Esc all end in ConfExit) or
// goes back to the scanner: the program ends by the signal, the line that
// names it the last of its log, its calibration logs closed, and the scanner
// is not started. Each case runs in a child process (a death test), which
// runs this test from its start and takes the working folder of the parent
// from the environment.
struct LeaveCase {
    const char* name;
    void (*leave)();
};

const LeaveCase kLeaveCases[] = {
    {"exit", [] { ConfExit(); }},
    {"back_to_the_scanner", [] { _fn_To_G1(); }},
};

void PrintTo(const LeaveCase& c, std::ostream* out) { *out << c.name; }

class LeaveOnSignal : public ConfTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeaveOnSignal, EndsByTheSignalWithItsLineLastAndStartsNothing) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const char* inherited = std::getenv("CONF_LEAVE_SIGNAL_DIR");
    const std::string shared = inherited != nullptr ? inherited : dir;
    if (inherited == nullptr) {
        setenv("CONF_LEAVE_SIGNAL_DIR", dir.c_str(), 1);
        // A scanner that leaves a mark when it is started.
        WriteFile("Sondrel", "#!/bin/sh\necho started > started_Sondrel\n");
        ASSERT_EQ(::chmod("Sondrel", 0755), 0);
    }
    EXPECT_EXIT(
        {
            if (shared != dir) {
                std::filesystem::current_path(shared);
                std::filesystem::remove_all(dir);
            }
            setenv("KELMORA_SUITE_DIR", shared.c_str(), 1);
            _pgLog = LogOpenFile("log.txt", "w");
            _pFg_CAo = std::fopen("CALIBRATION_o.txt", "w");
            LogPrintf(_pgLog, "before\n");
            std::fputs("calibration\n", _pFg_CAo);
            LogEndOnSignals({&_pFg_CAo, &_pFg_CAi});
            std::raise(SIGTERM);  // noted: the program goes on to its way out
            GetParam().leave();
        },
        ::testing::KilledBySignal(SIGTERM), "");
    unsetenv("CONF_LEAVE_SIGNAL_DIR");
    EXPECT_EQ(ReadFile("log.txt"), "before\nSignal SIGTERM received: the program ends (close COM, close log)\n\n");
    EXPECT_EQ(ReadFile("CALIBRATION_o.txt"), "calibration\n");
    EXPECT_FALSE(std::filesystem::exists("started_Sondrel"));
}

INSTANTIATE_TEST_SUITE_P(WaysOut, LeaveOnSignal, ::testing::ValuesIn(kLeaveCases),
                         [](const ::testing::TestParamInfo<LeaveCase>& info) { return std::string(info.param.name); });

// ---- the notice ---------------------------------------------------------------------------------

// The notice timer hides the notice on its tick and stops; each time the
// notice is shown again, the timer runs again and hides it again.
TEST_F(ConfTest, NoticeTimerHidesTheNoticeEachTimeItIsShown) {
    EXPECT_EQ(Attr(_vgP1, NOTICE, ATTR_VISIBLE), 1) << "visible when the panel loads";
    EXPECT_EQ(Attr(gMain, NOTICE_TIMER, ATTR_ENABLED), 1);
    ASSERT_EQ(UiTest_TickTimer(gMain, NOTICE_TIMER), 1);
    EXPECT_EQ(Attr(_vgP1, NOTICE, ATTR_VISIBLE), 0);
    EXPECT_EQ(UiTest_TickTimer(gMain, NOTICE_TIMER), 0) << "the timer stopped itself";
    for (int shown = 1; shown <= 2; shown++) {
        ConfNoticeShow();
        EXPECT_EQ(Attr(_vgP1, NOTICE, ATTR_VISIBLE), 1) << shown;
        ASSERT_EQ(UiTest_TickTimer(gMain, NOTICE_TIMER), 1) << shown;
        EXPECT_EQ(Attr(_vgP1, NOTICE, ATTR_VISIBLE), 0) << shown;
        EXPECT_EQ(UiTest_TickTimer(gMain, NOTICE_TIMER), 0) << shown;
    }
}

// The notice never stands beside the result of an operation: a result
// hides it (and its timer has nothing left to do); the states of an
// operation under way, and "Configuration", leave it where it is.
TEST_F(ConfTest, NoticeGoesWhenTheStatusShowsAResult) {
    struct Case {
        int state;
        const char* text;
        bool noticeStays;
    };
    const Case cases[] = {
        {0, "Configuration", true},      {1, "Reading", true},
        {2, "Read Success", false},      {3, "Read Fail", false},
        {4, "Writing", true},            {5, "Write Success", false},
        {6, "Write Fail", false},        {7, "Transmission (Read)", true},
        {8, "Transmission (Write)", true},
    };
    for (const Case& c : cases) {
        ConfNoticeShow();
        ConfStatus(c.state);
        EXPECT_EQ(Text(_vgP1, STATUS), c.text);
        EXPECT_EQ(Attr(_vgP1, NOTICE, ATTR_VISIBLE), c.noticeStays ? 1 : 0) << c.text;
        EXPECT_EQ(Attr(gMain, NOTICE_TIMER, ATTR_ENABLED), c.noticeStays ? 1 : 0) << c.text;
    }
    // A state outside 0..8 changes nothing.
    ConfNoticeShow();
    ConfStatus(9);
    EXPECT_EQ(Attr(_vgP1, NOTICE, ATTR_VISIBLE), 1);
}
