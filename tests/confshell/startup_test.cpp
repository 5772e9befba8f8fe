// The shared start-up on the tests' own program: the order of the steps by
// where the panel is shown, the log, the panel that cannot load, and the
// roads back to the scanner from the identity and the recovery.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "conf_fixture.h"
#include "startup.h"

using namespace ct;

namespace {

// What the program's own steps saw, one word per step; '*' when the main
// panel was shown at that moment.
std::string gSteps;
int gIdentity = 0;  // what the identity step returns
int gRecovery = 0;  // what the recovery returns

bool shown() {
    int visible = 0;
    return gMain > 0 && GetPanelAttribute(gMain, ATTR_VISIBLE, &visible) == 0 && visible != 0;
}
void step(const char* name) {
    if (!gSteps.empty()) gSteps += ' ';
    gSteps += name;
    if (shown()) gSteps += '*';
}

ConfStartupSteps Steps() {
    return {
        .program = &TestProgram(),
        .openLog = true,
        .activateLine = "mG99.c main () :: Test activate",
        .reset =
            [] {
                // Installed first; nothing loaded yet.
                step(ConfInstalled() == &TestProgram() && gMain == 0 ? "reset" : "reset-early");
            },
        .registerCallbacks =
            [] {
                RegisterCallbacks(ShellCallbackEntries());
                RegisterCallbacks({{"_evT88", _evT88}});
                step("callbacks");
            },
        .panelFile = "Conf.uir",
        .sourceName = "mG99.c",
        .init =
            [] {
                // The panel and the port are there before the initialisation.
                step(gMain > 0 && gMenu > 0 && FlushInQ(1) >= 0 ? "init" : "init-early");
            },
        .identity =
            [] {
                step("identity");
                return gIdentity;
            },
        .identityFail = ConfIdentityFail::Is255,
        .recovery =
            [] {
                step("recovery");
                return gRecovery;
            },
        .recoveryFromFirmware = 0,
        .recoveryBeginLog = nullptr,
        .recoveryEndLog = nullptr,
        .readLog = nullptr,
        .read =
            [] {
                step("read");
                return 0;
            },
        .show = ConfShowPanel::BeforeIdentity,
    };
}

bool WaitForFile(const std::string& path) {
    for (int i = 0; i < 2000; i++) {
        if (access(path.c_str(), F_OK) == 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

class StartupTest : public ConfTest {
protected:
    std::string marker;

    void SetUp() override {
        ConfTest::SetUp();
        // The start-up loads the panel itself.
        DiscardMenuBar(gMenu);
        DiscardPanel(gMain);
        gMain = gMenu = 0;
        ConfInstall(nullptr);
        // A stand-in scanner that leaves a mark when it is started.
        mkdir("suite", 0755);
        marker = dir + "/sondrel_started";
        WriteFile("suite/Sondrel", "#!/bin/sh\necho started > '" + marker + "'\n");
        chmod("suite/Sondrel", 0755);
        setenv("KELMORA_SUITE_DIR", (dir + "/suite").c_str(), 1);
        // A module on COM9 at 19200 bit/s for the port opening.
        SimModule m = SimModule::Make(SimFamily::Brenta);
        m.address = 1;
        m.baudCode = 2;
        m.resetRegisters();
        sim = std::make_unique<SimServer>(m);
        ASSERT_EQ(sim->start(), 0);
        setenv("KELMORA_PORTS", ("COM9=" + sim->devicePath()).c_str(), 1);
        WriteFile("COM.txt", "COM9\n2");
        gSteps.clear();
        gIdentity = 0;
        gRecovery = 0;
        _vgFW = 0;
    }

    // Runs the start-up; the end code when it ended the process, -1 otherwise.
    int Start(const ConfStartupSteps& s) {
        try {
            ConfStartup(s);
        } catch (const ProcessEnded& e) {
            return e.code;
        }
        return -1;
    }
    std::string Log() {
        LogClose();
        return ReadFile("log.txt");
    }
};
}  // namespace

TEST_F(StartupTest, StepsInOrderWithThePanelShownWhereTheTableSays) {
    struct Case {
        ConfShowPanel show;
        const char* steps;
    };
    const Case cases[] = {
        {ConfShowPanel::BeforeIdentity, "reset callbacks init identity* recovery* read*"},
        {ConfShowPanel::BeforeRead, "reset callbacks init identity recovery read*"},
        {ConfShowPanel::AfterRead, "reset callbacks init identity recovery read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        gSteps.clear();
        ConfStartupSteps s = Steps();
        s.show = c.show;
        ASSERT_EQ(Start(s), -1);
        EXPECT_EQ(gSteps, c.steps);
        EXPECT_TRUE(shown());
        EXPECT_EQ(ConfInstalled(), &TestProgram());
        DiscardMenuBar(gMenu);
        DiscardPanel(gMain);
        gMain = gMenu = 0;
        CloseCom(1);
    }
}

TEST_F(StartupTest, BannerAndLogLinesInTheAppendedLog) {
    WriteFile("log.txt", "before\n");
    _vgFW = 8;
    ConfStartupSteps s = Steps();
    s.recoveryFromFirmware = 8;
    s.recoveryBeginLog = "BEGIN FW version >= 8 \n\n";
    s.recoveryEndLog = "END FW version >= 8 \n\n";
    s.readLog = "mG99.c :: simulate click button read. Check dump_EEPROM.txt\n\n";
    ASSERT_EQ(Start(s), -1);
    const std::string rule(48, '=');
    const std::string log = Log();
    EXPECT_EQ(log.rfind("before\n" + rule + "\nmG99.c main () :: Test activate\n" + rule + "\n\n", 0),
              0u)
        << log;
    const std::size_t begin = log.find("BEGIN FW version >= 8 \n\n");
    const std::size_t end = log.find("END FW version >= 8 \n\n");
    const std::size_t read = log.find("mG99.c :: simulate click button read. Check dump_EEPROM.txt\n\n");
    ASSERT_NE(begin, std::string::npos) << log;
    ASSERT_NE(end, std::string::npos) << log;
    ASSERT_NE(read, std::string::npos) << log;
    EXPECT_LT(begin, end);
    EXPECT_LT(end, read);
}

TEST_F(StartupTest, AClosedLogStaysClosed) {
    ConfStartupSteps s = Steps();
    s.openLog = false;
    ASSERT_EQ(Start(s), -1);
    EXPECT_EQ(_pgLog, nullptr);
    EXPECT_NE(access("log.txt", F_OK), 0);
}

// A FIFO under the log's name (its reader already there) is no log file:
// the program runs without a log and says so on its standard error.
TEST_F(StartupTest, ALogThatIsNoRegularFileIsNotTaken) {
    ASSERT_EQ(mkfifo("log.txt", 0644), 0);
    const int reader = open("log.txt", O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(Start(Steps()), -1);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(_pgLog, nullptr);
    EXPECT_NE(err.find(": log.txt cannot be opened (not a regular file): this run keeps no log\n"),
              std::string::npos)
        << err;
    EXPECT_EQ(gSteps, "reset callbacks init identity* recovery* read*");
    close(reader);
}

TEST_F(StartupTest, APanelThatCannotLoadEndsWithItsError) {
    ConfStartupSteps s = Steps();
    s.panelFile = "Missing.uir";
    ASSERT_EQ(Start(s), 1);
    ASSERT_EQ(UiTest_Popups().size(), 1u);
    EXPECT_EQ(UiTest_Popups()[0].title, "mG99.c");
    EXPECT_EQ(UiTest_Popups()[0].text.rfind("Missing.uir: Missing.uir: panel file not found", 0), 0u)
        << UiTest_Popups()[0].text;
    EXPECT_EQ(gSteps, "reset callbacks");  // no port, no initialisation
    EXPECT_EQ(gMain, 0);
    EXPECT_LT(FlushInQ(1), 0);  // port closed
}

// A failed identity or recovery hands the bench back to the scanner: the
// port and the panel are gone, the scanner is started, the read never runs.
TEST_F(StartupTest, FailuresHandBackToTheScanner) {
    struct Case {
        const char* name;
        ConfIdentityFail fail;
        int identity, firmware, fromFirmware, recovery;
        bool handsBack;
        const char* steps;
    };
    const char* kWhole = "reset callbacks init identity* recovery* read*";
    const Case cases[] = {
        {"255 fails", ConfIdentityFail::Is255, 255, 8, 0, 0, true, "reset callbacks init identity*"},
        {"1 passes 255", ConfIdentityFail::Is255, 1, 8, 0, 0, false, kWhole},
        {"1 fails non-zero", ConfIdentityFail::NonZero, 1, 8, 0, 0, true,
         "reset callbacks init identity*"},
        {"0 passes non-zero", ConfIdentityFail::NonZero, 0, 8, 0, 0, false, kWhole},
        {"recovery fails", ConfIdentityFail::NonZero, 0, 8, 8, -1, true,
         "reset callbacks init identity* recovery*"},
        {"older firmware skips the recovery", ConfIdentityFail::NonZero, 0, 7, 8, -1, false,
         "reset callbacks init identity* read*"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gSteps.clear();
        unlink(marker.c_str());
        gIdentity = c.identity;
        gRecovery = c.recovery;
        // The identity step sets the firmware in the programs.
        _vgFW = static_cast<unsigned char>(c.firmware);
        ConfStartupSteps s = Steps();
        s.identityFail = c.fail;
        s.recoveryFromFirmware = c.fromFirmware;
        const int end = Start(s);
        EXPECT_EQ(gSteps, c.steps);
        if (!c.handsBack) {
            EXPECT_EQ(end, -1);
            DiscardMenuBar(gMenu);
            DiscardPanel(gMain);
            gMain = gMenu = 0;
            CloseCom(1);
            continue;
        }
        EXPECT_EQ(end, 0);
        EXPECT_EQ(gMain, 0);
        EXPECT_EQ(gMenu, 0);
        EXPECT_LT(FlushInQ(1), 0);  // port closed
        EXPECT_TRUE(WaitForFile(marker));
    }
}

TEST_F(StartupTest, LanguageAtStartThenTheProgramsTexts) {
    ConfProgram program = TestProgram();
    program.shell.loadTexts = [] {
        step(_vgLGG == 3 ? "texts-3" : _vgLGG == 2 ? "texts-2" : _vgLGG == 1 ? "texts-1" : "texts-?");
    };
    struct Case {
        const char* file;  // nullptr: no language.txt
        const char* steps;
        bool popup;
    };
    // The three languages, and the numbers one past each end of them.
    const Case cases[] = {
        {"1", "texts-1", false},
        {"2", "texts-2", false},
        {"3", "texts-3", false},
        {"0", "texts-1", false},
        {"4", "texts-1", false},
        {"7", "texts-1", false},  // anything but 1, 2, 3 counts as English
        {nullptr, "texts-1", true},
    };
    WriteFile("log.txt", "");
    _pgLog = std::fopen("log.txt", "a");
    ConfInstall(&program);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file ? c.file : "(none)");
        gSteps.clear();
        UiTest_ClearPopups();
        _vgLGG = 0;  // none of the languages: only the start-up sets one
        if (c.file)
            WriteFile("language.txt", c.file);
        else
            unlink("language.txt");
        ConfStartLanguage();
        EXPECT_EQ(gSteps, c.steps);
        EXPECT_EQ(PopupShown("Open file \"language.txt\" fail", ""), c.popup);
    }
    EXPECT_EQ(Log(), "Open file \"lanugage.txt\" fail \n\n");
}

TEST_F(StartupTest, PanelHoldsItsTabControl) {
    ConfInstall(&TestProgram());
    gMain = LoadPanel(0, "Conf.uir", 1);
    ASSERT_GT(gMain, 0);
    SetPanelAttribute(gMain, ATTR_WIDTH, 300);
    SetPanelAttribute(gMain, ATTR_HEIGHT, 200);
    SetCtrlAttribute(gMain, TAB, ATTR_LEFT, 4);
    SetCtrlAttribute(gMain, TAB, ATTR_TOP, 6);
    EXPECT_EQ(ConfFitPanelToTab(gMain, TAB), 760);
    int width = 0, height = 0;
    GetPanelAttribute(gMain, ATTR_WIDTH, &width);
    GetPanelAttribute(gMain, ATTR_HEIGHT, &height);
    EXPECT_EQ(width, 764);
    EXPECT_EQ(height, 526);
}

TEST_F(StartupTest, ScanStartLogsAndHandsBackToTheScanner) {
    ASSERT_EQ(Start(Steps()), -1);
    int end = -1;
    try {
        ConfScanStart("mG99.c");
    } catch (const ProcessEnded& e) {
        end = e.code;
    }
    EXPECT_EQ(end, 0);
    EXPECT_EQ(gMain, 0);
    EXPECT_TRUE(WaitForFile(marker));
    const std::string log = ReadFile("log.txt");
    EXPECT_NE(log.find(MARK_ACTION " user click menu Scan \\ Start \nmG99.c :: evM31 () \n\n"),
              std::string::npos)
        << log;
}

TEST_F(StartupTest, HwFileOfTheIdentityStep) {
    WriteFile("log.txt", "");
    _pgLog = std::fopen("log.txt", "a");
    WriteFile("HW.txt", "8459 0 1 57920\n");
    int w[4] = {0, 0, 0, 0};
    ASSERT_EQ(ConfHwInfoFile(w), 0);
    EXPECT_EQ(w[0], 8459);
    EXPECT_EQ(w[3], 57920);
    EXPECT_TRUE(UiTest_Popups().empty());
    unlink("HW.txt");
    EXPECT_EQ(ConfHwInfoFile(w), -1);
    EXPECT_TRUE(PopupShown("Open file \"HW.txt\" fail", ""));
    EXPECT_EQ(Log(), MARK_ACTION MARK_ACTION MARK_ACTION " fn_HW_info () :: open file \"HW.txt\" fail");
}
