// Sondrel's panel file G1 and Wenlo's G0: nothing drawn over anything else,
// every text within its control. Sondrel sets its texts from its own table
// in each of the three languages (language.txt, read at start-up); Wenlo's
// welcome panel shows the file's texts.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "../support/work_folder.h"
#include "layout_check.h"
#include "mG1.h"
#include "uitest.h"
#include "userint.h"

namespace {

// With LAYOUT_SHOTS=<folder> in the environment, a picture of the panel goes
// there as <name>.png (for looking at the layouts).
void Shot(int panel, const std::string& name) {
    const char* dir = std::getenv("LAYOUT_SHOTS");
    if (!dir || !*dir) return;
    ProcessSystemEvents();
    UiTest_SavePanelImage(panel, (std::string(dir) + "/" + name + ".png").c_str());
}

class ScannerLayout : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.Enter("scanner_layout"));
        setenv("KELMORA_PANEL_DIR", SOURCE_DIR "/data/panels", 1);
        setenv("KELMORA_PORTS", "", 1);
        UiTest_SetAutoAnswerPopups(true);
    }
    void TearDown() override {
        if (_vhgMenu1 > 0) DiscardMenuBar(_vhgMenu1);
        if (_vhgG1 > 0) DiscardPanel(_vhgG1);
        _vhgG1 = _vhgMenu1 = 0;
        unsetenv("KELMORA_PORTS");
        folder.Leave();
    }
    testsupport::WorkFolder folder;
};

TEST_F(ScannerLayout, NothingOverlapsAndEveryTextFits) {
    std::vector<std::string> overlaps, widths;
    for (int lang = 1; lang <= 3; lang++) {
        const std::string state = "language " + std::to_string(lang);
        FILE* f = std::fopen("language.txt", "w");
        ASSERT_NE(f, nullptr);
        std::fprintf(f, "%d", lang);
        std::fclose(f);
        ASSERT_EQ(_fn_Startup_G1(), 0);
        layout::Checker chk("G1", _vhgG1, G1_TAB);
        chk.Sample(state);
        for (int page = 0; page < 2; page++) {
            SetActiveTabPage(_vhgG1, G1_TAB, page);
            Shot(_vhgG1, "G1_lang" + std::to_string(lang) + "_page" + std::to_string(page));
        }
        SetActiveTabPage(_vhgG1, G1_TAB, 0);
        for (int s = 0; s < 3; s++) {
            _fn_G1_Status(s);
            chk.Sample(state + ", status " + std::to_string(s));
        }
        for (int s = 0; s < 5; s++) {
            _fn_G1_Status_1116(s);
            chk.Sample(state + ", scan status " + std::to_string(s));
        }
        for (const std::string& o : chk.Overlaps({})) overlaps.push_back(o);
        for (const std::string& w : chk.Widths()) widths.push_back(w);
        DiscardMenuBar(_vhgMenu1);
        DiscardPanel(_vhgG1);
        _vhgG1 = _vhgMenu1 = 0;
    }
    EXPECT_TRUE(overlaps.empty()) << "controls drawn over each other:" << layout::Lines(overlaps);
    EXPECT_TRUE(widths.empty()) << "texts wider than their control:" << layout::Lines(widths);
}

TEST(LauncherLayout, WelcomePanelTextsFit) {
    setenv("KELMORA_PANEL_DIR", SOURCE_DIR "/data/panels", 1);
    UiTest_AllowUnknownCallbacks(true);
    const int panel = LoadPanel(0, "G0.uir", 1);
    ASSERT_GT(panel, 0) << UILastError();
    layout::Checker chk("G0", panel, 0);
    chk.Sample("as loaded");
    Shot(panel, "G0");
    EXPECT_TRUE(chk.Overlaps({}).empty()) << layout::Lines(chk.Overlaps({}));
    EXPECT_TRUE(chk.Widths().empty()) << layout::Lines(chk.Widths());
    DiscardPanel(panel);
    UiTest_AllowUnknownCallbacks(false);
}

}  // namespace
