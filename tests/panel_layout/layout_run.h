// The layout check of a configuration program's panel file: the program
// started against the simulator, then, in each of the three languages (the
// language menu, so the program's own text loader relabels the panels), the
// panels sampled after loading, after each status text and after each item
// of each ring (the ring's callback sets what the item shows elsewhere: type
// captions, range texts, unit pictures, marks ...), and in whatever further
// states the program's test drives.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "confshell.h"
#include "layout_check.h"
#include "status.h"
#include "uitest.h"
#include "userint.h"

namespace layout {

struct ProgramCase {
    const char* file;  // "G32"
    int* mainPanel;
    int* menuBar;
    std::vector<Allowed> allowed;
    std::set<std::pair<int, int>> ringsNotDriven;  // (page, ring) whose items are not chosen
    // Further states of the program, each followed by sample(state).
    std::function<void(const std::function<void(const std::string&)>& sample, int language)> more;
};

// With LAYOUT_SHOTS=<folder> in the environment, a picture of a page of the
// main panel goes there as <name>.png (for looking at the layouts).
inline void Shot(int mainPanel, int tab, int page, const std::string& name) {
    const char* dir = std::getenv("LAYOUT_SHOTS");
    if (!dir || !*dir) return;
    int active = 0;
    GetActiveTabPage(mainPanel, tab, &active);
    SetActiveTabPage(mainPanel, tab, page);
    ProcessSystemEvents();
    UiTest_SavePanelImage(mainPanel, (std::string(dir) + "/" + name + ".png").c_str());
    SetActiveTabPage(mainPanel, tab, active);
}

// Chooses each item of each ring of the pages, as the user does, sampling after each.
inline void DriveRings(Checker& chk, const ProgramCase& pc, int mainPanel, const std::string& state) {
    for (const Checker::Page& page : PagesOfFile(pc.file)) {
        int handle = mainPanel;
        if (page.index >= 0) GetPanelHandleFromTabPage(mainPanel, 2, page.index, &handle);
        for (const Checker::Ctrl& c : page.ctrls) {
            if (c.kind != "ring" || pc.ringsNotDriven.count({page.index, c.id})) continue;
            int dimmed = 0, count = 0;
            GetCtrlAttribute(handle, c.id, ATTR_DIMMED, &dimmed);
            GetNumListItems(handle, c.id, &count);
            if (dimmed) continue;
            for (int i = 0; i < count; i++) {
                SetCtrlIndex(handle, c.id, i);
                UiTest_Commit(handle, c.id);
                chk.Sample(state + ", ring " + std::to_string(c.id) + " item " + std::to_string(i));
            }
        }
    }
}

inline void CheckProgram(const ProgramCase& pc) {
    Checker chk(pc.file, *pc.mainPanel, 2);
    for (int lang = 1; lang <= 3; lang++) {
        const std::string state = "language " + std::to_string(lang);
        UiTest_SelectMenu(*pc.menuBar, 6 + lang);  // items 7, 8, 9: English, Traditional, Simplified
        chk.Sample(state);
        for (int page = 0; page < 3; page++) {
            int h = 0;
            if (GetPanelHandleFromTabPage(*pc.mainPanel, 2, page, &h) == 0)
                Shot(*pc.mainPanel, 2, page, std::string(pc.file) + "_lang" + std::to_string(lang) + "_page" + std::to_string(page));
        }
        for (int s = 0; s < STATUS_STATES; s++) {
            ConfStatus(s);
            chk.Sample(state + ", status " + std::to_string(s));
        }
        DriveRings(chk, pc, *pc.mainPanel, state);
        if (pc.more) pc.more([&](const std::string& what) { chk.Sample(state + ", " + what); }, lang);
    }
    const auto overlaps = chk.Overlaps(pc.allowed);
    const auto widths = chk.Widths();
    EXPECT_TRUE(overlaps.empty()) << "controls drawn over each other:" << Lines(overlaps);
    EXPECT_TRUE(widths.empty()) << "texts wider than their control:" << Lines(widths);
    for (const Allowed& a : pc.allowed)
        EXPECT_TRUE(chk.Used(a)) << "an overlay of the allow-list that never occurs: " << a.why;
}

}  // namespace layout
