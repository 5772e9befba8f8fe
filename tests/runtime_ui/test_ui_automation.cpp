// Automation scripts drive a real program started as a process to its end;
// panelshot draws a panel file's panels.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>

#include <QImage>

#include "../support/link_in_place.h"
#include "ui_fixture.h"

extern char** environ;

namespace {

struct DemoRun {
    int status = -1;  // exit code, or -1 when it did not end normally
    std::string transcript;
};

std::string ReadAll(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// Starts argv with extra environment variables and waits (up to two minutes
// on a slow machine) for it to end.
int Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
          const std::vector<std::string>& dropEnv = {}) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string kv = *e;
        bool drop = false;
        for (const auto& d : dropEnv) drop = drop || kv.rfind(d + "=", 0) == 0;
        for (const auto& x : extraEnv) drop = drop || kv.rfind(x.substr(0, x.find('=') + 1), 0) == 0;
        if (!drop) env.push_back(kv);
    }
    for (const auto& x : extraEnv) env.push_back(x);
    std::vector<char*> a, e;
    for (const auto& s : argv) a.push_back(const_cast<char*>(s.c_str()));
    a.push_back(nullptr);
    for (const auto& s : env) e.push_back(const_cast<char*>(s.c_str()));
    e.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, a[0], nullptr, nullptr, a.data(), e.data()) != 0) return -2;
    for (int i = 0; i < 1200; ++i) {
        int st = 0;
        pid_t r = waitpid(pid, &st, WNOHANG);
        if (r == pid) return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -3;
}

// Runs ui_demo with the script, its script and transcript in the folder dir;
// args put parts of its panel out of the user's reach at start (see
// ui_demo.cpp).
DemoRun RunDemoIn(const std::string& dir, const std::string& script, const std::vector<std::string>& args = {}) {
    const std::string scriptPath = dir + "/script.txt";
    const std::string logPath = dir + "/transcript.txt";
    std::ofstream(scriptPath) << script;
    // A transcript of an earlier run goes; a link planted under its name stays.
    if (!std::filesystem::is_symlink(logPath)) std::remove(logPath.c_str());
    std::vector<std::string> argv{UI_DEMO_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    DemoRun r;
    r.status = Spawn(argv,
                     {"KELMORA_AUTOMATION=" + scriptPath, "KELMORA_AUTOMATION_LOG=" + logPath,
                      "KELMORA_PANEL_DIR=" + TestPanelDir(), "QT_QPA_PLATFORM=offscreen"});
    r.transcript = ReadAll(logPath);
    return r;
}

DemoRun RunDemo(const TempDir& dir, const std::string& script) { return RunDemoIn(dir.path(), script); }

bool Contains(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

}  // namespace

TEST(Automation, ScriptDrivesTheProgramToItsEnd) {
    TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    const DemoRun r = RunDemo(dir,
                          "# counts three times, types into a tab page, leaves with Esc\n"
                          "[ui_demo]\n"
                          "wait_text UiTest:1 5 Hello\n"
                          "commit UiTest:1 7\n"
                          "commit UiTest:1 7\n"
                          "commit UiTest:1 7\n"
                          "wait_text UiTest:1 5 \"Count 3\"\n"
                          "wait_text 1 2 3\n"
                          "wait_popup Three\n"
                          "enter UiTest:1/18:0 2 77\n"
                          "wait_text UiTest:1/18:0 2 77\n"
                          "select UiTest:1 11 2\n"
                          "wait_text UiTest:1 11 2\n"
                          "shot UiTest:1 " + dir.path() + "/shot.png\n"
                          "key UiTest:1 0 0x300\n");
    EXPECT_EQ(r.status, 5) << r.transcript;
    EXPECT_TRUE(Contains(r.transcript, "ui_demo\tstart\n")) << r.transcript;
    EXPECT_TRUE(Contains(r.transcript, "ui_demo\tpopup\t\tThree\n")) << r.transcript;
    EXPECT_TRUE(Contains(r.transcript, "ui_demo\tok\tkey UiTest:1 0 0x300\n")) << r.transcript;
    EXPECT_FALSE(Contains(r.transcript, "FAIL")) << r.transcript;
    EXPECT_TRUE(std::ifstream(dir.path() + "/shot.png").good());
}

TEST(Automation, MenuItemEndsTheProgram) {
    TempDir dir;
    const DemoRun r = RunDemo(dir, "menu UiTest:1 3\n");
    EXPECT_EQ(r.status, 7) << r.transcript;
}

TEST(Automation, FailingWaitEndsTheProgramWithItsLine) {
    TempDir dir;
    const DemoRun r = RunDemo(dir, "commit UiTest:1 7\nwait_text UiTest:1 5 \"Never shown\" 0.2\nquit 0\n");
    EXPECT_EQ(r.status, 97);
    EXPECT_TRUE(Contains(r.transcript, "ui_demo\tFAIL\tline 2: timed out waiting for \"Never shown\" (now \"Count 1\")"))
        << r.transcript;
}

// A wait for an attribute that times out says what the control shows and
// what was awaited in the panel's words (its text, colours by name and in
// hex, hidden or shown), with the attribute's number and value.
struct AttributeWaitCase {
    const char* name;
    const char* script;
    const char* fail;
};

const AttributeWaitCase kAttributeWaitCases[] = {
    {"TextColourOfAStatus", "commit UiTest:1 7\nwait_text UiTest:1 5 \"Count 1\"\nwait_attr UiTest:1 5 3 0x008000 0.3\n",
     "FAIL\tline 3: timed out waiting for control 5 of UiTest:1 to have text colour green (0x008000); it shows "
     "\"Count 1\" with text colour blue (0x0000FF), attribute 3 = 255\t(wait_attr UiTest:1 5 3 0x008000 0.3)"},
    {"Hidden", "wait_attr UiTest:1 5 2 0 0.3\n",
     "FAIL\tline 1: timed out waiting for control 5 of UiTest:1 to be hidden; it shows \"Hello\" and is shown, "
     "attribute 2 = 1\t"},
    {"AttributeWithoutWords", "wait_attr UiTest:1 5 11 2 0.3\n",
     "FAIL\tline 1: timed out waiting for control 5 of UiTest:1 to have attribute 11 = 2; it shows \"Hello\", "
     "attribute 11 = 0\t"},
    {"PanelNotLoaded", "wait_attr UiTest:9 5 3 0xFF0000 0.3\n",
     "FAIL\tline 1: timed out waiting for control 5 of UiTest:9 to have text colour red (0xFF0000); the panel is not "
     "loaded\t"},
};

void PrintTo(const AttributeWaitCase& c, std::ostream* os) { *os << c.name; }

class AttributeWait : public ::testing::TestWithParam<AttributeWaitCase> {};

TEST_P(AttributeWait, FailureSaysWhatTheControlShows) {
    TempDir dir;
    const DemoRun r = RunDemo(dir, GetParam().script);
    EXPECT_EQ(r.status, 97) << r.transcript;
    EXPECT_TRUE(Contains(r.transcript, GetParam().fail)) << r.transcript;
}

INSTANTIATE_TEST_SUITE_P(Automation, AttributeWait, ::testing::ValuesIn(kAttributeWaitCases),
                         [](const ::testing::TestParamInfo<AttributeWaitCase>& i) { return std::string(i.param.name); });

TEST(Automation, DimmedControlsCannotBeClicked) {
    TempDir dir;
    // Control 22 is dimmed in the panel file: the click waits for it in vain.
    const DemoRun r = RunDemo(dir, "commit UiTest:1 22 0.3\nquit 0\n");
    EXPECT_EQ(r.status, 97);
    EXPECT_TRUE(Contains(r.transcript, "FAIL\tline 1: timed out waiting for control 22 of UiTest:1 to be usable"))
        << r.transcript;
    const DemoRun q = RunDemo(dir, "set UiTest:1 4 x\nwait_text UiTest:1 4 x\nwait_attr UiTest:1 22 1 1\nquit 4\n");
    EXPECT_EQ(q.status, 4) << q.transcript;
}

// Where a user can act: a control that is visible and not dimmed (an
// indicator takes no typed or chosen value), on a panel that is shown and
// not dimmed, inside panels that are; on a tab page the user can open (the
// page shown, or one whose tab can be clicked: a tab control with attribute
// 2202 = 0 opens its first page only), of a tab control that is visible and
// not dimmed; a menu item that is not dimmed, in a menu that is not, on such
// a panel.
struct ReachCase {
    const char* name;
    std::function<void(int main, int bar, int child)> state;
    const char* target;  // "main", "page0", "page1", "child" or "menu"
    int id;              // control, or menu item
    bool typing;
    const char* why;     // "" when the user can act
};

const ReachCase kReachCases[] = {
    {"ShownPanel", nullptr, "main", 7, false, ""},
    {"PanelNotShown", [](int m, int, int) { HidePanel(m); }, "main", 7, false, "panel UiTest:1 is not shown"},
    {"DimmedPanel", [](int m, int, int) { SetPanelAttribute(m, ATTR_DIMMED, 1); }, "main", 0, false,
     "panel UiTest:1 is dimmed"},
    {"HiddenControl", [](int m, int, int) { SetCtrlAttribute(m, 7, ATTR_VISIBLE, 0); }, "main", 7, false, "it is hidden"},
    {"DimmedControl", [](int m, int, int) { SetCtrlAttribute(m, 7, ATTR_DIMMED, 1); }, "main", 7, false, "it is dimmed"},
    {"DimmedInThePanelFile", nullptr, "main", 22, false, "it is dimmed"},
    {"IndicatorTakesNoValue", nullptr, "main", 25, true, "it is an indicator"},
    {"IndicatorIsThere", nullptr, "main", 25, false, ""},
    {"NoSuchControl", nullptr, "main", 99, false, "there is no such control"},
    {"OtherPageWithAccess", nullptr, "page1", 2, true, ""},
    {"OtherPageWithoutAccess", [](int m, int, int) { SetCtrlAttribute(m, 18, ATTR_TAB_ACCESS, 0); }, "page1", 2, false,
     "page 1 of tab control 18 of UiTest:1 is out of reach: the tab control lets the user open its first page only"},
    {"OtherPageItselfWithoutAccess", [](int m, int, int) { SetCtrlAttribute(m, 18, ATTR_TAB_ACCESS, 0); }, "page1", 0,
     false, "page 1 of tab control 18 of UiTest:1 is out of reach"},
    {"OtherPageShownWithoutAccess",
     [](int m, int, int) {
         SetCtrlAttribute(m, 18, ATTR_TAB_ACCESS, 0);
         SetActiveTabPage(m, 18, 1);
     },
     "page1", 2, false, ""},
    {"FirstPageWithoutAccess",
     [](int m, int, int) {
         SetCtrlAttribute(m, 18, ATTR_TAB_ACCESS, 0);
         SetActiveTabPage(m, 18, 1);
     },
     "page0", 2, true, ""},
    {"HiddenPage", [](int m, int, int) { SetTabPageAttribute(m, 18, 1, ATTR_VISIBLE, 0); }, "page1", 2, false,
     "page 1 of tab control 18 of UiTest:1 is hidden"},
    {"DimmedPage", [](int m, int, int) { SetTabPageAttribute(m, 18, 0, ATTR_DIMMED, 1); }, "page0", 3, false,
     "page 0 of tab control 18 of UiTest:1 is dimmed"},
    {"HiddenTabControl", [](int m, int, int) { SetCtrlAttribute(m, 18, ATTR_VISIBLE, 0); }, "page0", 3, false,
     "tab control 18 of UiTest:1 is hidden"},
    {"DimmedTabControl", [](int m, int, int) { SetCtrlAttribute(m, 18, ATTR_DIMMED, 1); }, "page0", 3, false,
     "tab control 18 of UiTest:1 is dimmed"},
    {"PageOfAPanelNotShown", [](int m, int, int) { HidePanel(m); }, "page0", 3, false, "panel UiTest:1 is not shown"},
    {"ChildPanelNotShown", nullptr, "child", 2, false, "panel UiTest:2 is not shown"},
    {"ChildPanelShown", [](int, int, int c) { DisplayPanel(c); }, "child", 2, true, ""},
    {"DimmedChildPanel",
     [](int, int, int c) {
         DisplayPanel(c);
         SetPanelAttribute(c, ATTR_DIMMED, 1);
     },
     "child", 2, false, "panel UiTest:2 is dimmed"},
    {"ChildOfADimmedPanel",
     [](int m, int, int c) {
         DisplayPanel(c);
         SetPanelAttribute(m, ATTR_DIMMED, 1);
     },
     "child", 2, false, "panel UiTest:1 is dimmed"},
    {"ChildOfAPanelNotShown",
     [](int m, int, int c) {
         DisplayPanel(c);
         HidePanel(m);
     },
     "child", 2, false, "panel UiTest:1 is not shown"},
    {"MenuItem", nullptr, "menu", 3, false, ""},
    {"DimmedMenuItem", nullptr, "menu", 4, false, "it is dimmed"},
    {"ItemOfADimmedMenu", [](int, int b, int) { SetMenuBarAttribute(b, 5, ATTR_DIMMED, 1); }, "menu", 6, false,
     "its menu 5 is dimmed"},
    {"MenuOfAPanelNotShown", [](int m, int, int) { HidePanel(m); }, "menu", 3, false, "panel UiTest:1 is not shown"},
    {"MenuOfADimmedPanel", [](int m, int, int) { SetPanelAttribute(m, ATTR_DIMMED, 1); }, "menu", 3, false,
     "panel UiTest:1 is dimmed"},
    {"NoSuchMenuItem", nullptr, "menu", 99, false, "there is no such item"},
};

// Puts back what the cases change: the panel shown, everything in reach.
void ResetReach(int m, int bar, int child) {
    DisplayPanel(m);
    SetPanelAttribute(m, ATTR_DIMMED, 0);
    for (int id : {7, 18}) {
        SetCtrlAttribute(m, id, ATTR_VISIBLE, 1);
        SetCtrlAttribute(m, id, ATTR_DIMMED, 0);
    }
    SetCtrlAttribute(m, 18, ATTR_TAB_ACCESS, 1);
    SetActiveTabPage(m, 18, 0);
    for (int page : {0, 1}) {
        SetTabPageAttribute(m, 18, page, ATTR_VISIBLE, 1);
        SetTabPageAttribute(m, 18, page, ATTR_DIMMED, 0);
    }
    HidePanel(child);
    SetPanelAttribute(child, ATTR_DIMMED, 0);
    SetMenuBarAttribute(bar, 5, ATTR_DIMMED, 0);
}

TEST_F(UiTest, WhereTheUserCanAct) {
    const int bar = LoadMenuBar(panel, "UiTest.uir", 1);
    ASSERT_GT(bar, 0);
    const int child = LoadPanel(panel, "UiTest.uir", 2);
    ASSERT_GT(child, 0);
    for (const ReachCase& c : kReachCases) {
        SCOPED_TRACE(c.name);
        ResetReach(panel, bar, child);
        if (c.state) c.state(panel, bar, child);
        const std::string target = c.target;
        std::string why;
        if (target == "menu") why = UiTest_WhyMenuNotUsable(bar, c.id);
        else {
            const int p = target == "main" ? panel : target == "child" ? child : Page(target == "page0" ? 0 : 1);
            why = UiTest_WhyNotUsable(p, c.id, c.typing);
        }
        if (*c.why == 0) EXPECT_EQ(why, "");
        else EXPECT_EQ(why.rfind(c.why, 0), 0u) << why;
    }
}

// Every step of the user's hand acts only where the user could (above), and
// fails with the reason otherwise; steps that only look take anything.
// ui_demo's arguments put parts of its panel out of reach; its Esc ends it
// with 5, its close box with 6; "quit 3" shows that the steps before it
// were carried out.
struct HandCase {
    const char* name;
    std::vector<std::string> args;  // ui_demo's start-up state
    const char* script;
    int status;
    const char* fail;  // the FAIL line's text; nullptr when none
};

const HandCase kHandCases[] = {
    {"EveryStepWhereTheUserCan", {},
     "commit UiTest:1/18:1 2\nset UiTest:1/18:1 2 x\nwait_text UiTest:1/18:1 2 x\nenter UiTest:1/18:0 2 77\n"
     "wait_text UiTest:1/18:0 2 77\nselect UiTest:1 11 2\ndblclick UiTest:1 12 1\nclick_cell UiTest:1 13 4 1\n"
     "rightclick UiTest:1 4\nmenu UiTest:1 6\nevent UiTest:1/18:1 0 7 0x301 0\nkey UiTest:1/18:1 2 0x301\n"
     "close UiTest:1\n",
     6, nullptr},
    {"PageShownByTheProgram", {"no-access", "show-page:1"}, "commit UiTest:1/18:1 2\nquit 3\n", 3, nullptr},
    {"CommitWithoutAccess", {"no-access"}, "commit UiTest:1/18:1 2 0.5\nquit 3\n", 97,
     "FAIL\tline 1: timed out waiting for control 2 of UiTest:1/18:1 to be usable (page 1 of tab control 18 of "
     "UiTest:1 is out of reach: the tab control lets the user open its first page only)"},
    {"SetWithoutAccess", {"no-access"}, "set UiTest:1/18:1 2 x 0.5\nquit 3\n", 97,
     "FAIL\tline 1: timed out waiting for control 2 of UiTest:1/18:1 to be usable (page 1 of tab control 18 of "
     "UiTest:1 is out of reach"},
    {"KeyWithoutAccess", {"no-access"}, "key UiTest:1/18:1 2 0x300 0.5\n", 97,
     "FAIL\tline 1: timed out waiting for control 2 of UiTest:1/18:1 to be usable (page 1 of tab control 18 of "
     "UiTest:1 is out of reach"},
    {"EventWithoutAccess", {"no-access"}, "event UiTest:1/18:1 0 7 0x300 0 0.5\n", 97,
     "FAIL\tline 1: timed out waiting for panel UiTest:1/18:1 to be usable (page 1 of tab control 18 of UiTest:1 is "
     "out of reach"},
    {"EnterOnADimmedPage", {"dim-page:0"}, "enter UiTest:1/18:0 2 77 0.5\nquit 3\n", 97,
     "FAIL\tline 1: timed out waiting for control 2 of UiTest:1/18:0 to be usable (page 0 of tab control 18 of "
     "UiTest:1 is dimmed)"},
    {"SelectInAnIndicator", {}, "select UiTest:1 24 1 0.5\nquit 3\n", 97,
     "FAIL\tline 1: timed out waiting for control 24 of UiTest:1 to be usable (it is an indicator)"},
    {"DoubleClickOnADimmedList", {"dim:12"}, "dblclick UiTest:1 12 1 0.5\nquit 3\n", 97,
     "FAIL\tline 1: timed out waiting for control 12 of UiTest:1 to be usable (it is dimmed)"},
    {"CellOfAHiddenTable", {"hide:13"}, "click_cell UiTest:1 13 4 1 0.5\nquit 3\n", 97,
     "FAIL\tline 1: timed out waiting for control 13 of UiTest:1 to be usable (it is hidden)"},
    {"RightClickOnAHiddenControl", {"hide:4"}, "rightclick UiTest:1 4 0.5\nquit 3\n", 97,
     "FAIL\tline 1: timed out waiting for control 4 of UiTest:1 to be usable (it is hidden)"},
    {"ItemOfADimmedMenu", {"dim-menu:5"}, "menu UiTest:1 6 0.5\nquit 3\n", 97,
     "FAIL\tline 1: timed out waiting for menu item 6 of UiTest:1 to be usable (its menu 5 is dimmed)"},
    {"CloseBoxOfAPanelNotShown", {"hide-panel"}, "close UiTest:1 0.5\n", 97,
     "FAIL\tline 1: timed out waiting for panel UiTest:1 to be usable (panel UiTest:1 is not shown)"},
    // Looking takes anything: values, waits and pictures of what is hidden.
    {"ReadingTakesAnything", {"no-access", "hide:5", "hide-panel"},
     "log_value UiTest:1/18:1 2\nwait_text UiTest:1 5 Hello\nwait_attr UiTest:1 5 2 0\nlog_value UiTest:2 2\n"
     "shot UiTest:1 {dir}/hidden.png\nshot UiTest:1/18:1 {dir}/page.png\ntick UiTest:1 17\nquit 3\n",
     3, nullptr},
};

// The cases run at once, each in a folder of its own ("{dir}" in a script).
TEST(Automation, HandStepsActOnlyWhereAUserCould) {
    std::vector<std::string> dirs;
    std::vector<std::future<DemoRun>> runs;
    for (const HandCase& c : kHandCases) {
        char tmpl[] = "/tmp/kelmora_hand_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        const std::string dir = tmpl;
        dirs.push_back(dir);
        std::string script = c.script;
        for (std::size_t at; (at = script.find("{dir}")) != std::string::npos;) script.replace(at, 5, dir);
        runs.push_back(std::async(std::launch::async, [dir, script, &c] { return RunDemoIn(dir, script, c.args); }));
    }
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const HandCase& c = kHandCases[i];
        SCOPED_TRACE(c.name);
        const DemoRun r = runs[i].get();
        EXPECT_EQ(r.status, c.status) << r.transcript;
        if (c.fail) EXPECT_TRUE(Contains(r.transcript, c.fail)) << r.transcript;
        else EXPECT_FALSE(Contains(r.transcript, "FAIL")) << r.transcript;
        // Each "shot <panel> <file>" of the script left its picture.
        std::istringstream lines(c.script);
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("shot ", 0) != 0) continue;
            std::string file = line.substr(line.rfind(' ') + 1);
            file.replace(0, 5, dirs[i]);
            EXPECT_FALSE(QImage(QString::fromStdString(file)).isNull()) << line;
        }
    }
    for (const std::string& d : dirs) {
        std::error_code ec;
        std::filesystem::remove_all(d, ec);
    }
}

TEST(Automation, SectionsOfOtherProgramsAreSkipped) {
    TempDir dir;
    const DemoRun r = RunDemo(dir, "[Sondrel]\nquit 1\n[*]\nquit 2\n[ui_demo]\nsleep 0.05\n");
    EXPECT_EQ(r.status, 2) << r.transcript;
    EXPECT_FALSE(Contains(r.transcript, "quit 1")) << r.transcript;
}

TEST(Automation, BadScriptLinesAreReported) {
    TempDir dir;
    const DemoRun r = RunDemo(dir, "frobnicate UiTest:1 7\n");
    EXPECT_EQ(r.status, 97);
    EXPECT_TRUE(Contains(r.transcript, "FAIL\tline 1: unknown command \"frobnicate\"")) << r.transcript;
    const DemoRun q = RunDemo(dir, "wait_text UiTest:1 5 \"open\n");
    EXPECT_EQ(q.status, 97);
    EXPECT_TRUE(Contains(q.transcript, "unclosed quote")) << q.transcript;
}

TEST(Automation, WithoutADisplayTheProgramRunsOffscreen) {
    TempDir dir;
    const std::string script = dir.path() + "/script.txt";
    std::ofstream(script) << "wait_text UiTest:1 5 Hello\nquit 3\n";
    EXPECT_EQ(Spawn({UI_DEMO_PATH}, {"KELMORA_AUTOMATION=" + script, "KELMORA_PANEL_DIR=" + TestPanelDir()},
                    {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}),
              3);
}

// The tab step shows a page as the user's click on its tab does; it fails on
// a page or tab control that is not there. F7 ends ui_demo with 40 + the page
// it shows.
TEST(Automation, TabStepShowsAnotherPage) {
    TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    const DemoRun r = RunDemo(dir,
                              "tab UiTest:1 18 1\n"
                              "shot UiTest:1 " + dir.path() + "/page1.png\n"
                              "key UiTest:1 0 0x1600\n");
    EXPECT_EQ(r.status, 41) << r.transcript;
    EXPECT_TRUE(Contains(r.transcript, "ui_demo\tok\ttab UiTest:1 18 1\n")) << r.transcript;
    const DemoRun back = RunDemo(dir, "tab UiTest:1 18 1\ntab UiTest:1 18 0\nkey UiTest:1 0 0x1600\n");
    EXPECT_EQ(back.status, 40) << back.transcript;
    const struct {
        const char* script;
        const char* why;
    } bad[] = {
        {"tab UiTest:1 18 2\n", "FAIL\tline 1: no page 2"},
        {"tab UiTest:1 7 0\n", "FAIL\tline 1: control 7 is no tab control"},
        {"tab UiTest:1 18\n", "FAIL\tline 1: usage: tab <panel> <tab control> <page> [timeout]"},
        {"tab UiTest:1 55 0 0.2\n", "FAIL\tline 1: timed out waiting for the tab of page 0 of UiTest:1 55 to be usable"},
    };
    for (const auto& b : bad) {
        SCOPED_TRACE(b.script);
        const DemoRun f = RunDemo(dir, b.script);
        EXPECT_EQ(f.status, 97);
        EXPECT_TRUE(Contains(f.transcript, b.why)) << f.transcript;
    }
}

// popup_shot pictures the next popup before it is answered; the script goes
// on as the popup is answered.
TEST(Automation, PopupShotPicturesThePopupThatComes) {
    TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    const std::string pic = dir.path() + "/popup.png";
    const DemoRun r = RunDemo(dir,
                              "popup_shot " + pic + "\n"
                              "commit UiTest:1 7\n"
                              "commit UiTest:1 7\n"
                              "commit UiTest:1 7\n"
                              "wait_popup Three\n"
                              "wait_file " + pic + "\n"
                              "quit 3\n");
    EXPECT_EQ(r.status, 3) << r.transcript;
    EXPECT_TRUE(Contains(r.transcript, "ui_demo\tpopup\t\tThree\n")) << r.transcript;
    const QImage img(QString::fromStdString(pic));
    ASSERT_FALSE(img.isNull());
    EXPECT_GT(img.width(), 60);
    EXPECT_GT(img.height(), 40);
    int dark = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) dark += qGray(img.pixel(x, y)) < 100;
    EXPECT_GT(dark, 20) << "no text in the picture";

    const DemoRun nowhere = RunDemo(dir, "popup_shot /no/such/folder/popup.png\nquit 3\n");
    EXPECT_EQ(nowhere.status, 97);
    EXPECT_TRUE(Contains(nowhere.transcript, "FAIL\tline 1: no folder for the picture /no/such/folder/popup.png"))
        << nowhere.transcript;
}

// Pixels of pure red in a picture.
int RedPixels(const QImage& img) {
    int red = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb px = img.pixel(x, y);
            red += qRed(px) > 240 && qGreen(px) < 16 && qBlue(px) < 16;
        }
    return red;
}

// leave_shot pictures the panel as the program takes it away: a look the
// panel has only inside the callback that discards it (F8 paints the greeting
// red, then discards the menu bar and the panel), menu bar included.
TEST(Automation, LeaveShotPicturesThePanelAsItGoes) {
    TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    const std::string before = dir.path() + "/before.png", pic = dir.path() + "/leaving.png";
    const DemoRun r = RunDemo(dir,
                              "shot UiTest:1 " + before + "\n"
                              "leave_shot UiTest:1 " + pic + "\n"
                              "key UiTest:1 0 0x1700\n");
    EXPECT_EQ(r.status, 8) << r.transcript;
    EXPECT_TRUE(Contains(r.transcript, "ui_demo\tpictured\t" + pic + "\n")) << r.transcript;
    const QImage shot(QString::fromStdString(before)), img(QString::fromStdString(pic));
    ASSERT_FALSE(img.isNull());
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(img.size(), shot.size()) << "the menu bar is part of the picture";
    // The red picture control is in both; the greeting's red ground (120 x 18) only as it goes.
    EXPECT_GT(RedPixels(img), RedPixels(shot) + 1000) << "the greeting's red ground is not in the picture";

    // A folder that is not there fails the step.
    const DemoRun nowhere = RunDemo(dir, "leave_shot UiTest:1 /no/such/folder/p.png\nquit 3\n");
    EXPECT_EQ(nowhere.status, 97);
    EXPECT_TRUE(Contains(nowhere.transcript, "FAIL\tline 1: no folder for the picture /no/such/folder/p.png"))
        << nowhere.transcript;
}

// log_value writes what a control shows to the transcript, under a label
// or its panel and control.
TEST(Automation, LogValueWritesWhatTheControlShows) {
    TempDir dir;
    const DemoRun r = RunDemo(dir,
                              "log_value UiTest:1 5 Greeting\n"
                              "log_value UiTest:1 25 \"HW Model\"\n"
                              "log_value UiTest:1 3\n"
                              "log_value UiTest:1/18:0 2 ID\n"
                              "quit 3\n");
    EXPECT_EQ(r.status, 3) << r.transcript;
    for (const char* line : {"ui_demo\tvalue\tGreeting\tHello\n", "ui_demo\tvalue\tHW Model\tK-20\n",
                             "ui_demo\tvalue\tUiTest:1 3\t1.50\n", "ui_demo\tvalue\tID\t1\n"})
        EXPECT_TRUE(Contains(r.transcript, line)) << line << r.transcript;
}

TEST(Panelshot, DrawsEveryPanelAndTabPage) {
    TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    const std::string out = dir.path() + "/shots";
    EXPECT_EQ(Spawn({PANELSHOT_PATH, TestPanelDir() + "/UiTest.json", out}, {"QT_QPA_PLATFORM=offscreen"}), 0);
    for (const char* f : {"UiTest_panel1.png", "UiTest_panel1_tab18_page0.png", "UiTest_panel1_tab18_page1.png",
                          "UiTest_panel2.png"}) {
        SCOPED_TRACE(f);
        EXPECT_TRUE(std::ifstream(out + "/" + f).good());
    }
    std::ofstream(dir.path() + "/Broken.json") << "{\"panels\": [{\"id\": 1}]}";
    EXPECT_EQ(Spawn({PANELSHOT_PATH, dir.path() + "/Broken.json", out}, {"QT_QPA_PLATFORM=offscreen"}), 1);
}

// The automation writes its pictures and its transcript never through a
// symbolic link: a link to a file outside the folder, or a dangling one,
// under a picture's name fails that step; under the transcript's name the
// transcript is not written. The file outside keeps its bytes and nothing is
// created outside.
TEST(Automation, PicturesAndTranscriptAreNeverWrittenThroughASymbolicLink) {
    using testsupport::LinkTo;
    TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    const std::string pic = dir.path() + "/picture.png";
    const struct {
        const char* link;  // in the test's folder
        std::string script;
        int status;
        const char* said;  // in the transcript; nullptr: no transcript
    } cases[] = {
        {"picture.png", "shot UiTest:1 " + pic + "\nquit 3\n", 97, "FAIL\tline 1: cannot save the panel image"},
        {"picture.png",
         "popup_shot " + pic + "\ncommit UiTest:1 7\ncommit UiTest:1 7\ncommit UiTest:1 7\nwait_popup Three\nquit 3\n",
         97, "cannot save the picture of the popup to "},
        {"transcript.txt", "quit 3\n", 3, nullptr},
    };
    for (const auto& c : cases) {
        for (LinkTo kind : {LinkTo::File, LinkTo::Nothing}) {
            SCOPED_TRACE(std::string(c.link) + " as " + testsupport::LinkToText(kind) + ": " + c.script);
            testsupport::OutsideFolder outside;
            const std::string link = dir.path() + "/" + c.link;
            ASSERT_TRUE(outside.Plant(link, kind));
            const DemoRun r = RunDemo(dir, c.script);
            EXPECT_EQ(r.status, c.status) << r.transcript;
            if (c.said) {
                EXPECT_TRUE(Contains(r.transcript, c.said)) << r.transcript;
            }
            EXPECT_TRUE(outside.Untouched());
            EXPECT_TRUE(testsupport::IsSymbolicLink(link));
            std::filesystem::remove(link);
            std::filesystem::remove(dir.path() + "/transcript.txt");
        }
    }
}
