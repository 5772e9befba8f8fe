// The frame each configuration program puts around its work, with its own
// literals: the start that fails back to the scanner (no COM.txt, a port
// that cannot be opened) with the program's popup and log lines, the log at
// start, the ways out (File > Exit, the close box, Esc twice within the
// reset timer's interval) with the program's quit code, Esc after the reset
// timer keeping the program, Scan > Start back to the scanner (Brenta's does
// nothing), and the log hot keys of the main panel. Built once per program
// (PROGRAM_<name>).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>

#include "../support/start_folder.h"
#include "log.h"
#include "program_under_test.h"

namespace {

// The log hot keys open log.txt in the folder the program started in: the
// process starts in a temporary folder of its own (start_folder.h), so that
// the five programs' tests never share a log nor write into the build tree.
char g_shellStartFolder[PATH_MAX];
__attribute__((constructor(101))) void ShellStartInATemporaryFolder() {
    testsupport::StartInATemporaryFolder("shell_start_XXXXXX", g_shellStartFolder);
}
__attribute__((destructor(101))) void ShellRemoveTheStartFolder() { testsupport::RemoveTheStartFolder(g_shellStartFolder); }

using namespace programtest;
using testsupport::ReadFile;
using testsupport::WriteFile;

// What the program shows and logs of its shell, by program.
struct ShellLiterals {
    int quitCode;               // the event loop's end code on the ways out
    const char* noComPopup;     // the popup when COM.txt is missing
    const char* portException;  // title of the popup, and the log's exception, when the port fails
    const char* portText;       // text of that popup
    bool logAtStart;            // log.txt appended from the start
    const char* banner;         // the start's banner line, when the log is open at start
    const char* scanStartLine;  // the second log line of Scan > Start; nullptr: Scan > Start does nothing
    const char* exitLines;      // what File > Exit logs; nullptr: nothing
    const char* closeLine;      // what the close box logs after the action mark; nullptr: nothing
    bool exitMenuReleases;      // File > Exit closes the port and discards the panels before the end
};
#if defined(PROGRAM_brenta)
const ShellLiterals kShell = {20,
                              "Open file \"COM.txt\" fail",
                              "20.1001",
                              "G20 open COM port fail, Program will return to scan device",
                              false,
                              "mG20.c main () :: Brenta activate",
                              nullptr,
                              " user click menu File \\ Exit \nmG20.c :: evMN2011 () \n\n",
                              " user click close window G20 (Brenta) \n",
                              true};
#elif defined(PROGRAM_calvo)
const ShellLiterals kShell = {32,
                              "Open file \"COM.txt\" NG \n Program will return to Sondrel.exe",
                              "32.1001",
                              "G32 open COM port fail, Program will return to scan device",
                              true,
                              "mG32.c main () :: Calvo activate",
                              "mG32.c :: evM31 () \n\n",
                              nullptr,
                              nullptr,
                              true};
#elif defined(PROGRAM_dorvik)
const ShellLiterals kShell = {31,
                              "Open file \"COM.txt\" NG \n Program will return to Sondrel.exe",
                              "31.1001",
                              "G31 open COM port fail, Program will return to scan device",
                              true,
                              "mG31.c main () :: Dorvik activate",
                              "mG31.c :: evM31 () \n\n",
                              nullptr,
                              nullptr,
                              false};
#elif defined(PROGRAM_felsk_r)
const ShellLiterals kShell = {3,
                              "Open file \"COM.txt\" NG \n Program will return to Sondrel.exe",
                              "03.1001",
                              "G03 open COM port fail, Program will return to scan device",
                              true,
                              "mG03.c main () :: Felsk-R activate",
                              "mG03.c :: evM31 () \n\n",
                              nullptr,
                              nullptr,
                              true};
#elif defined(PROGRAM_felsk_m)
const ShellLiterals kShell = {2,
                              "Open file \"COM.txt\" NG \n Program will return to Sondrel.exe",
                              "02.1001",
                              "G02 open COM port fail, Program will return to scan device",
                              false,
                              "mG02.c main () :: Felsk-M activate",
                              "mG02.c :: evM31 () \n\n",
                              nullptr,
                              nullptr,
                              true};
#endif

const char kShellRule[] = "================================================";
const int kShellEscTimer = 3;  // the main panel's timer that ends the Esc window
const int kShellPanelColour = 0xECE9D8, kShellArmedColour = 0xFF00FF;

class ProgramShellTest : public ProgramUnderTest {
protected:
    ProgramShellTest() : ProgramUnderTest("shell_test") {}

    int PanelColour() {
        int colour = 0;
        GetPanelAttribute(*kMainPanel, ATTR_BACKCOLOR, &colour);
        return colour;
    }
    // The banner the start writes when the log is open from the start.
    static std::string Banner() { return std::string(kShellRule) + "\n" + kShell.banner + "\n" + kShellRule + "\n\n"; }
};

class PROGRAM_FIXTURE(ShellTest) : public ProgramShellTest {};

// A start that cannot reach the module goes back to the scanner, with the
// program's popup; a program whose log is open from the start logs its
// banner and, for the port, the exception.
struct ShellStartFailure {
    const char* name;
    bool comTxt;  // COM.txt is there (naming a port that cannot be opened)
};
const ShellStartFailure kShellStartFailures[] = {{"NoComTxt", false}, {"PortCannotBeOpened", true}};

class ProgramShellStartFailure : public ProgramShellTest,
                                 public ::testing::WithParamInterface<ShellStartFailure> {};

TEST_P(ProgramShellStartFailure, ReturnsToTheScannerWithTheProgramsPopup) {
    const ShellStartFailure& c = GetParam();
    const SimModule m = Module();
    WriteHwFor(m);
    if (c.comTxt) {
        WriteCom(kCom);
        setenv("KELMORA_PORTS", "COM9=/nonexistent/tty", 1);
    }
    EXPECT_EQ(Startup(), 0);
    EXPECT_TRUE(ScannerStarted()) << "the scanner was not started";
    ASSERT_EQ(UiTest_Popups().size(), 1u);
    const PopupRecord& p = UiTest_Popups().front();
    EXPECT_EQ(p.title, c.comTxt ? kShell.portException : "");
    EXPECT_EQ(p.text, c.comTxt ? kShell.portText : kShell.noComPopup);
    const std::string log = ReadFile("log.txt");
    if (!kShell.logAtStart) {
        EXPECT_EQ(log, "") << "nothing is logged before a log hot key";
        return;
    }
    EXPECT_EQ(log.rfind(Banner(), 0), 0u) << log;
    const std::string exception =
        std::string(MARK_EXCEPTION MARK_EXCEPTION MARK_EXCEPTION "\tException ") + kShell.portException + "\n";
    EXPECT_EQ(log.find(exception) != std::string::npos, c.comTxt) << log;
}

INSTANTIATE_TEST_SUITE_P(Shell, ProgramShellStartFailure, ::testing::ValuesIn(kShellStartFailures),
                         [](const ::testing::TestParamInfo<ShellStartFailure>& info) {
                             return std::string(kProgram) + "_" + info.param.name;
                         });

// The start: the version text on the menu bar; the banner and the port's
// time-out in a log open from the start, nothing written before a log hot
// key otherwise.
TEST_F(PROGRAM_FIXTURE(ShellTest), LogOfTheStart) {
    ASSERT_NO_FATAL_FAILURE(StartProgramRead(Module(), kCom));
    // The suite's version on the menu bar.
    char version[64] = "";
    GetMenuBarAttribute(*kMenuBar, MENU_VERSION, ATTR_ITEM_NAME, version, sizeof version);
    EXPECT_STREQ(version, "Ver.2017-11-22.A");
    const std::string log = ReadFile("log.txt");
    if (!kShell.logAtStart) {
        EXPECT_EQ(access("log.txt", F_OK), -1) << log;
        return;
    }
    EXPECT_EQ(log.rfind(Banner(), 0), 0u) << log;
    // The port as COM.txt names it ("COM9", then the speed index), then its
    // time-out.
    const std::string com = kCom;
    const long rate = 2400L << (std::stoi(com.substr(com.find('\n') + 1)) + 1);
    const std::string opened =
        "Open " + com.substr(0, com.find('\n')) + "\t  " + std::to_string(rate) + " bps\n\n";
    EXPECT_NE(log.find(opened + "Set COM Time-out vTM: 0.200000\n\n"), std::string::npos) << log;
}

// The ways out: each ends the event loop with the program's code and the
// process with 0, and none starts the scanner.
struct ShellWayOut {
    const char* name;
    void (*act)();
    bool closeBox;
};
const ShellWayOut kShellWaysOut[] = {
    {"FileExit", [] { UiTest_SelectMenu(*kMenuBar, MENU_EXIT); }, false},
    {"CloseBox", [] { UiTest_ClosePanel(*kMainPanel); }, true},
    {"EscTwice",
     [] {
         UiTest_PressKey(*kMainPanel, 0, KEY_ESC);
         UiTest_PressKey(*kMainPanel, 0, KEY_ESC);
     },
     false},
};

class ProgramShellWayOut : public ProgramShellTest, public ::testing::WithParamInterface<ShellWayOut> {};

TEST_P(ProgramShellWayOut, EndsWithTheProgramsCode) {
    const ShellWayOut& w = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartProgramRead(Module(), kCom));
    OpenLog();
    const std::string before = ReadFile("log.txt");
    UiTest_ResetQuit();
    EXPECT_EQ(Ends(w.act), 0) << "the program did not end";
    int code = -1;
    EXPECT_TRUE(UiTest_QuitRequested(&code));
    EXPECT_EQ(code, kShell.quitCode);
    // Dorvik's File > Exit ends the process at once and leaves the port and
    // the panel to the process end.
    if (std::string(w.name) != "FileExit" || kShell.exitMenuReleases) {
        EXPECT_EQ(*kMainPanel, 0) << "the main panel is discarded";
    }
    EXPECT_FALSE(ScannerStarted(200)) << "the scanner was started";
    // What the way out logged.
    const std::string log = ReadFile("log.txt").substr(before.size());
    const char* lines = w.closeBox ? kShell.closeLine : std::string(w.name) == "FileExit" ? kShell.exitLines : nullptr;
    if (lines) {
        const std::string want = std::string(MARK_ACTION) + lines;
        EXPECT_EQ(log.find(want), 0u) << log;
    } else {
        EXPECT_EQ(log.find("user click"), std::string::npos) << log;
    }
}

INSTANTIATE_TEST_SUITE_P(Shell, ProgramShellWayOut, ::testing::ValuesIn(kShellWaysOut),
                         [](const ::testing::TestParamInfo<ShellWayOut>& info) {
                             return std::string(kProgram) + "_" + info.param.name;
                         });

// One Esc turns the panel magenta; the reset timer's tick puts the colour
// back and the count to its start, so the next Esc does not end the
// program.
TEST_F(PROGRAM_FIXTURE(ShellTest), EscAfterTheResetTimerKeepsTheProgram) {
    ASSERT_NO_FATAL_FAILURE(StartProgramRead(Module(), kCom));
    EXPECT_EQ(PanelColour(), kShellPanelColour);
    for (int round = 0; round < 2; round++) {
        SCOPED_TRACE(round);
        EXPECT_EQ(Ends([] { UiTest_PressKey(*kMainPanel, 0, KEY_ESC); }), -1);
        EXPECT_EQ(PanelColour(), kShellArmedColour);
        UiTest_TickTimer(*kMainPanel, kShellEscTimer);
        EXPECT_EQ(PanelColour(), kShellPanelColour);
    }
    EXPECT_GT(*kMainPanel, 0);
    EXPECT_FALSE(UiTest_QuitRequested(nullptr));
}

// Scan > Start closes the port and the log, starts the scanner and ends;
// Brenta's does nothing.
TEST_F(PROGRAM_FIXTURE(ShellTest), ScanStart) {
    ASSERT_NO_FATAL_FAILURE(StartProgramRead(Module(), kCom));
    OpenLog();
    const size_t frames = sim->frameCount();
    const int end = Ends([] { UiTest_SelectMenu(*kMenuBar, MENU_SCAN_START); });
    if (!kShell.scanStartLine) {
        EXPECT_EQ(end, -1);
        EXPECT_GT(*kMainPanel, 0);
        EXPECT_EQ(sim->frameCount(), frames);
        EXPECT_EQ(ReadFile("log.txt"), "");
        EXPECT_FALSE(ScannerStarted(200));
        return;
    }
    EXPECT_EQ(end, 0);
    EXPECT_TRUE(ScannerStarted());
    EXPECT_EQ(*kMainPanel, 0);
    EXPECT_EQ(ReadFile("log.txt"),
              std::string(MARK_ACTION " user click menu Scan \\ Start \n") + kShell.scanStartLine);
}

// The log hot keys of the main panel: Ctrl+Shift+X empties the log and the
// program logs on into it; Ctrl+Shift+O starts the editor on it and goes on
// appending behind what it held.
TEST_F(PROGRAM_FIXTURE(ShellTest), LogHotKeys) {
    ASSERT_NE(g_shellStartFolder[0], '\0') << "no temporary start folder";
    const std::string logFile = std::string(g_shellStartFolder) + "/log.txt";
    ASSERT_NO_FATAL_FAILURE(StartProgramRead(Module(), kCom));
    // The editor: a script that notes the file it was given.
    const std::string edited = dir + "/edited";
    WriteFile("editor", "#!/bin/sh\necho \"$1\" > '" + edited + "'\n");
    chmod("editor", 0755);
    setenv("VISUAL", (dir + "/editor").c_str(), 1);
    WriteFile(logFile, "an earlier line\n");
    UiTest_PressKey(*kMainPanel, 0, 0x50058);  // Ctrl+Shift+X
    EXPECT_EQ(ReadFile(logFile), "");
    ASSERT_EQ(PressRead(), 0);
    ASSERT_TRUE(ReadSucceeded());
    std::fflush(nullptr);
    const std::string afterRead = ReadFile(logFile);
    EXPECT_NE(afterRead, "") << "the read logs into the emptied log";
    UiTest_PressKey(*kMainPanel, 0, 0x5004F);  // Ctrl+Shift+O
    // The editor writes its line in its own time, after the file is there.
    EXPECT_TRUE(testsupport::WaitForContent(edited, testsupport::LineWritten)) << "the editor was not started";
    EXPECT_EQ(ReadFile(edited), logFile + "\n");
    ASSERT_EQ(PressRead(), 0);
    std::fflush(nullptr);
    const std::string log = ReadFile(logFile);
    EXPECT_EQ(log.rfind(afterRead, 0), 0u) << "the log goes on behind what it held";
    EXPECT_GT(log.size(), afterRead.size());
    LogClose();
    std::remove(logFile.c_str());
    unsetenv("VISUAL");
}

}  // namespace
