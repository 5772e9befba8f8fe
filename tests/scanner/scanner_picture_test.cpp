// What the technician reads on the scanner, in each language: Sondrel started
// as the launcher leaves the folder (the language, the listing method 11)
// with a simulated module named as a port, its main panel shown, then each
// page pictured as drawn (tests/support/picture.h) with the Enter key's walk
// read from the running program: the scan page after the start and after
// "Get Available COM Port ", the settings page, the scan page after a Start
// scan the module does not answer, and the scan page at the moment the Auto
// Scan found the module and hands it over. Then the windows it opens: the
// help viewer from Help > Content and from a right click, and the popups of
// an identity read the module does not answer. Each picture is compared with
// the one kept in tests/pictures/Sondrel/.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../support/picture.h"
#include "sim_scan_fixture.h"

namespace {

using namespace scantest;
using testsupport::MatchesPicture;

struct ScanPictureLanguage {
    const char* code;  // as the pictures are named
    int language;
};
const ScanPictureLanguage kScanPictureLanguages[] = {{"en", 1}, {"zh-tw", 2}, {"zh-cn", 3}};

class ScannerPictureTest : public SimScanTest, public ::testing::WithParamInterface<ScanPictureLanguage> {
protected:
    // The help pages as the suite folder holds them: copies, not links to
    // the sources, since the help viewer shows nothing from outside the
    // folder the help was found in.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(SimScanTest::SetUp());
        std::error_code ec;
        std::filesystem::remove_all("rsc", ec);
        std::filesystem::create_directory("rsc", ec);
        for (const char* h : {"SCAN_E", "SCAN_T", "SCAN_S"})
            std::filesystem::copy(std::string(SOURCE_DIR) + "/data/rsc/" + h, std::string("rsc/") + h,
                                  std::filesystem::copy_options::recursive, ec);
        ASSERT_FALSE(ec) << ec.message();
    }
    void TearDown() override {
        UiTest_SetDrawHook(nullptr);
        SimScanTest::TearDown();
    }

    static std::string Name(const char* page) { return std::string("Sondrel/") + page + "_" + GetParam().code; }
    // A panel as drawn, the control the user is on, and its Enter walk.
    static std::string Walked(int panel) { return Drawn(panel) + UiTest_EnterWalk(panel); }
    static std::string Drawn(int panel) {
        return UiTest_PanelPicture(panel) + "active control: " + std::to_string(GetActiveCtrl(panel)) + "\n";
    }
    // The window as the technician sees it: the main panel and the page shown.
    static std::string Window(int page) { return Walked(_vhgG1) + Walked(page); }
    // A file's text on one line, its line ends written as \n.
    static std::string OneLine(std::string s) {
        for (size_t at; (at = s.find('\n')) != std::string::npos;) s.replace(at, 1, "\\n");
        return "\"" + s + "\"";
    }
    std::string ScanStatus() {
        char text[256] = "";
        if (_gvtpScan != 0) GetCtrlVal(_gvtpScan, SCAN_STATUS, text, sizeof text);
        return text;
    }
};

TEST_P(ScannerPictureTest, EveryPageAndWindow) {
    const ScanPictureLanguage& l = GetParam();
    // The folder as the launcher leaves it.
    WriteFile("language.txt", std::to_string(l.language));
    WriteFile("Get_COM_method.txt", "11");
    SimServer& sim = AddSim(SimModule::Make(SimFamily::FelskM));  // answers at 4800
    ASSERT_NO_FATAL_FAILURE(Start("COM3=" + sim.devicePath()));
    ASSERT_EQ(DisplayPanel(_vhgG1), 0);

    // (a) The scan page after the start, then with its port list built.
    std::string scan = "after the start:\n" + Window(_gvtpScan);
    UiTest_Commit(_gvtpScan, SCAN_GETLIST);
    scan += "after Get Available COM Port:\n" + Window(_gvtpScan);
    EXPECT_TRUE(MatchesPicture(Name("scan"), scan));

    // (b) The settings page, from File > Settings.
    ASSERT_EQ(UiTest_SelectMenu(_vhgMenu1, MENU_SETTINGS), 0);
    EXPECT_TRUE(MatchesPicture(Name("settings"), Window(_gvtpSet)));
    ASSERT_EQ(UiTest_ClickTab(_vhgG1, G1_TAB, 0), 0);

    // (c) A Start scan the module does not answer: both solutions over the
    // listed port, then "Device Not Found".
    sim.injectFault(SimFault{SimFaultKind::Silent, 1000000, 0, 0});
    UiTest_Commit(_vhgG1, G1_START);
    sim.clearFaults();
    EXPECT_TRUE(MatchesPicture(Name("start-not-found"), Window(_gvtpScan)));

    // The windows it opens.
    std::string windows = "Help > Content:\n";
    UiTest_SelectMenu(_vhgMenu1, MENU_CONTENT);
    windows += UiTest_HelpPicture();
    windows += "right click on Start:\n";
    UiTest_RightClick(_vhgG1, G1_START);
    windows += UiTest_HelpPicture(false);
    // Start finds the module, which then answers no identity request.
    UiTest_ClearPopups();
    sim.injectFault(SimFault{SimFaultKind::Silent, 6, 0, 1});
    UiTest_Commit(_vhgG1, G1_START);
    sim.clearFaults();
    windows += "Start, the module silent after it was found: the popups\n";
    for (const PopupRecord& p : UiTest_Popups()) windows += "  \"" + p.seenTitle + "\" \"" + p.seenText + "\"\n";
    EXPECT_TRUE(MatchesPicture(Name("windows"), windows));

    // (d) Auto Scan finds the module at 4800 and hands it over. The module
    // misses the first identity request, so the screen is drawn while the
    // scanner asks again: the window at the moment it found the module.
    // User input waits until the tick ends, and the panel is gone by then:
    // there is no Enter walk in this state.
    UiTest_Commit(_gvtpScan, SCAN_AUTO);
    std::string found;
    UiTest_SetDrawHook([&] {
        if (found.empty() && ScanStatus() == "Device was found")
            found = Drawn(_vhgG1) + Drawn(_gvtpScan);
    });
    sim.injectFault(SimFault{SimFaultKind::Silent, 1, 0, 1});
    EXPECT_EQ(UiTest_TickTimer(_gvtpScan, SCAN_T235), 1);
    UiTest_SetDrawHook(nullptr);
    found += std::string("then the scanner ends: ") + (UiTest_QuitRequested() && _vhgG1 == 0 ? "yes" : "no") +
             ", COM.txt " + OneLine(ReadFile("COM.txt")) + ", Felsk_M started: " +
             (WaitForFile("started_Felsk_M") ? "yes" : "no") + "\n";
    EXPECT_TRUE(MatchesPicture(Name("scan-found"), found));
}

INSTANTIATE_TEST_SUITE_P(Pictures, ScannerPictureTest, ::testing::ValuesIn(kScanPictureLanguages),
                         [](const ::testing::TestParamInfo<ScanPictureLanguage>& info) {
                             std::string n = std::string("Sondrel_") + info.param.code;
                             for (char& c : n)
                                 if (c == '-') c = '_';
                             return n;
                         });

}  // namespace
