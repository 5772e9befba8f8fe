// What Wenlo shows: its welcome panel as it loads it (never shown, so drawn
// hidden) and the popups of the failures a technician meets at a launch,
// each as drawn. Wenlo's texts do not follow the language: the folder is
// that of a Traditional Chinese user (language.txt 2) and every text stays
// as the program gives it. Compared with the pictures kept in
// tests/pictures/Wenlo/.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>

#include "../support/picture.h"
#include "launcher_fixture.h"
#include "mG0.h"
#include "uitest.h"
#include "userint.h"

namespace {

using namespace launchertest;
using testsupport::MatchesPicture;

class WenloPictureTest : public LauncherTest {};

TEST_F(WenloPictureTest, WelcomePanelAndPopups) {
    WriteFile(Path("language.txt"), "2");
    ASSERT_EQ(_fn_Enter_Suite_Folder_G0(), 0);
    const int panel = _fn_Load_Welcome_Panel_G0();
    ASSERT_GT(panel, 0) << UILastError();
    const std::string welcome = UiTest_PanelPicture(panel) + UiTest_EnterWalk(panel);
    DiscardPanel(panel);
    EXPECT_TRUE(MatchesPicture("Wenlo/welcome", welcome));

    // A launch in a folder with one thing wrong, and the popups it shows.
    const struct {
        const char* what;
        std::function<void()> spoil;
    } launches[] = {
        {"a first launch", [] {}},
        {"the language text form refused (a FIFO in its place)",
         [this] {
             fs::remove(Path("lang/Wenlo_lang.lng"));
             ::mkfifo(Path("lang/Wenlo_lang.lng").c_str(), 0600);
         }},
        {"no language folder", [this] { fs::remove_all(Path("lang")); }},
        {"log.txt cannot be created (a folder in its place)",
         [this] { fs::create_directory(Path("log.txt")); }},
        {"no Sondrel beside it", [this] { fs::remove(Path("Sondrel")); }},
    };
    std::string popups;
    for (const auto& l : launches) {
        TearDown();
        SetUp();
        WriteFile(Path("language.txt"), "2");
        l.spoil();
        ASSERT_EQ(_main(), 0);
        popups += std::string(l.what) + ":" + (UiTest_Popups().empty() ? " no popup" : "") + "\n";
        for (const PopupRecord& p : UiTest_Popups()) popups += "  \"" + p.seenTitle + "\" \"" + p.seenText + "\"\n";
    }
    EXPECT_TRUE(MatchesPicture("Wenlo/popups", popups));
}

}  // namespace
