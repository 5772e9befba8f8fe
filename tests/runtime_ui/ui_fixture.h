// Shared fixture of the UI layer tests: the test panel file, callbacks that
// record what they are given, and a temporary working folder.
#pragma once
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "uitest.h"
#include "userint.h"

// One entry per recorded callback call, holding its arguments in call order, without the callback
// data pointer.
struct Ev {
    int panel, control, event, d1, d2;
};

// A function-local static, so every callback and test in the process shares one list; SetUp
// empties it before each test.
inline std::vector<Ev>& Events() {
    static std::vector<Ev> ev;
    return ev;
}

// What a callback does besides recording (set by a test, cleared by the fixture).
inline std::function<void(const Ev&)>& OnEvent() {
    static std::function<void(const Ev&)> f;
    return f;
}

// Appends first, then runs the test's hook, so the hook already finds its own event at the end of
// Events(); the return value is always 0.
inline int Record(int panel, int control, int event, void*, int d1, int d2) {
    Ev e{panel, control, event, d1, d2};
    Events().push_back(e);
    if (OnEvent()) OnEvent()(e);
    return 0;
}
// Four names for one recorder, so each can be registered under its own callback name and tests
// tell them apart only by the event fields.
inline int CtrlCb(int p, int c, int e, void* d, int d1, int d2) { return Record(p, c, e, d, d1, d2); }
inline int PanelCb(int p, int c, int e, void* d, int d1, int d2) { return Record(p, c, e, d, d1, d2); }
inline int PageCb(int p, int c, int e, void* d, int d1, int d2) { return Record(p, c, e, d, d1, d2); }
inline int TimerCb(int p, int c, int e, void* d, int d1, int d2) { return Record(p, c, e, d, d1, d2); }

struct MenuEv {
    int bar, item, panel;
};
inline std::vector<MenuEv>& MenuEvents() {
    static std::vector<MenuEv> ev;
    return ev;
}
// Stored as bar, item, panel, with the panel taken from the last argument.
inline void MenuCb(int bar, int item, void*, int panel) { MenuEvents().push_back({bar, item, panel}); }

inline std::string TestPanelDir() { return std::string(SOURCE_DIR) + "/tests/runtime_ui/panels"; }

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before LoadPanel, so "UiTest.uir" is looked up in the tests' own panels folder.
        setenv("KELMORA_PANEL_DIR", TestPanelDir().c_str(), 1);
        ClearCallbacks();
        RegisterCallbacks({{"CtrlCb", CtrlCb},
                           {"PanelCb", PanelCb},
                           {"PageCb", PageCb},
                           {"TimerCb", TimerCb},
                           {"MenuCb", MenuCb}});
        UiTest_SetAutoAnswerPopups(true);
        UiTest_ClearPopups();
        UiTest_ResetQuit();
        UiTest_AllowUnknownCallbacks(false);
        Events().clear();
        MenuEvents().clear();
        // Cleared before the load, so a hook left by an earlier test cannot see this panel's
        // events.
        OnEvent() = nullptr;
        panel = LoadPanel(0, "UiTest.uir", 1);
        ASSERT_GT(panel, 0) << UILastError();
    }
    void TearDown() override {
        OnEvent() = nullptr;
        // Handles a test pushed onto opened go first, then the main panel; pending events are
        // processed before the quit state is reset.
        for (int h : opened) DiscardPanel(h);
        if (panel > 0) DiscardPanel(panel);
        ProcessSystemEvents();
        UiTest_ResetQuit();
    }
    int Page(int index) {
        int h = 0;
        // A failed lookup records a failed expectation and returns 0.
        EXPECT_EQ(GetPanelHandleFromTabPage(panel, 18, index, &h), 0);
        return h;
    }
    int panel = 0;
    std::vector<int> opened;
};

// The widget that shows a control (control 0: the panel's own area).
inline QWidget* WidgetOf(int panel, int control) {
    for (QWidget* w : QApplication::allWidgets()) {
        QVariant p = w->property("kui_panel");
        QVariant c = w->property("kui_ctrl");
        if (!p.isValid() || p.toInt() != panel) continue;
        // Control 0 matches the panel's widget with no kui_ctrl property; the first match wins,
        // and nullptr is returned when none matches.
        if (control == 0 ? !c.isValid() : (c.isValid() && c.toInt() == control)) return w;
    }
    return nullptr;
}

// Also nullptr when the widget is of another type.
template <typename T> T* WidgetAs(int panel, int control) { return qobject_cast<T*>(WidgetOf(panel, control)); }

// A fresh temporary folder; the test's working folder while it lives.
class TempDir {
public:
    TempDir() {
        char tmpl[] = "/tmp/kelmora_ui_XXXXXX";
        char* d = mkdtemp(tmpl);
        if (d) path_ = d;
        char buf[4096];
        if (getcwd(buf, sizeof buf)) old_ = buf;
        // When mkdtemp or chdir fails, path_ stays empty and nothing is removed later; when getcwd
        // fails, old_ stays empty and the destructor does not change folder.
        if (!path_.empty() && chdir(path_.c_str()) != 0) path_.clear();
    }
    ~TempDir() {
        if (!old_.empty() && chdir(old_.c_str()) != 0) {
        }
        std::error_code ec;
        // The error_code overload keeps the destructor from throwing.
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_, old_;
};
