// What the technician reads, page by page, in each language: the program
// started in the language at access level 1 against the simulator (a module
// of the program's family; Dorvik's Pellin variant in Simplified Chinese),
// its start-up read done, then each page pictured as drawn (tests/support/
// picture.h) with the Enter key's walk read from the running program, and the
// windows it opens: the help viewer from a right click and from Help >
// Content, the two report viewers, and the popups of a read the module does
// not answer. Each picture is compared with the one kept in
// tests/pictures/<Program>/. Built once per program (PROGRAM_<name>).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "../support/picture.h"
#include "../support/seen.h"
#include "charset.h"
#include "program_under_test.h"

namespace {

using namespace programtest;
using testsupport::MatchesPicture;
using testsupport::ReadFile;
using testsupport::WriteFile;

struct PictureLanguage {
    const char* code;  // as the pictures are named
    int language;
};
const PictureLanguage kPictureLanguages[] = {{"en", 1}, {"zh-tw", 2}, {"zh-cn", 3}};

class PictureTest : public ProgramUnderTest, public ::testing::WithParamInterface<PictureLanguage> {
protected:
    PictureTest() : ProgramUnderTest("picture_test") {}

    // The help pages as the suite folder holds them: a copy, not the link to
    // the sources, since the help viewer shows nothing from outside the
    // folder the help was found in.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ProgramUnderTest::SetUp());
        // No help viewer from an earlier test of the same process.
        UiTest_CloseHelp();
        std::error_code ec;
        std::filesystem::remove("rsc", ec);
        std::filesystem::copy(SOURCE_DIR "/data/rsc", "rsc", std::filesystem::copy_options::recursive, ec);
        ASSERT_FALSE(ec) << ec.message();
    }

    void TearDown() override {
        UiTest_CloseHelp();
        ProgramUnderTest::TearDown();
        if (!path_.empty()) setenv("PATH", path_.c_str(), 1);
        unsetenv("VISUAL");
    }

    static std::string Name(const char* page) { return std::string(kProgram) + "/" + page + "_" + GetParam().code; }

    // A page as drawn, with its Enter walk.
    static std::string Page(int panel) { return UiTest_PanelPicture(panel) + UiTest_EnterWalk(panel); }

    // Stand-ins for the desktop's text editor and file browser: each writes
    // what it was given into a file of its own, whole once it is there.
    void StandInViewers() {
        const char* path = std::getenv("PATH");
        path_ = path ? path : "";
        mkdir("bin", 0755);
        for (const char* name : {"editor", "bin/xdg-open"}) {
            WriteFile(name, std::string("#!/bin/sh\necho \"$0 $*\" > '") + dir + "/" + name +
                                ".tmp'\nmv '" + dir + "/" + name + ".tmp' '" + dir + "/" + name + ".said'\n");
            chmod(name, 0755);
        }
        setenv("VISUAL", (dir + "/editor").c_str(), 1);
        setenv("PATH", (dir + "/bin:" + path_).c_str(), 1);
    }
    // What a stand-in viewer was given, the folder of the test written as "<folder>".
    std::string Said(const char* name) {
        const std::string file = dir + "/" + name + ".said";
        if (!testsupport::WaitFor([&] { return access(file.c_str(), F_OK) == 0; }, 20000)) return "(not started)";
        std::string s = ReadFile(file);
        for (size_t at; (at = s.find(dir)) != std::string::npos;) s.replace(at, dir.size(), "<folder>");
        return s;
    }

    std::string path_;
};

TEST_P(PictureTest, EveryPageAndWindow) {
    const PictureLanguage& l = GetParam();
    WriteFile("access.key", "level=1\n");
    WriteFile("language.txt", std::to_string(l.language));
    ASSERT_NO_FATAL_FAILURE(StartProgramRead(Module(kPictureModels[l.language - 1]), kCom, 2.0));

    // The configuration page as the program shows it after its start.
    EXPECT_TRUE(MatchesPicture(Name("configuration"), UiTest_PanelPicture(*kMainPanel) + Page(_vgP1)));
    // The calibration page, its tab clicked.
    ASSERT_EQ(UiTest_ClickTab(*kMainPanel, MAIN_TAB, 1), 0);
    EXPECT_TRUE(MatchesPicture(Name("calibration"), Page(_vgP2)));
    ASSERT_EQ(UiTest_ClickTab(*kMainPanel, MAIN_TAB, 0), 0);

    // The windows it opens.
    std::string windows = "Help > Content:\n";
    UiTest_SelectMenu(*kMenuBar, MENU_CONTENT);
    windows += UiTest_HelpPicture();
    windows += "right click on Read From Device:\n";
    UiTest_RightClick(_vgP1, P1_READ);
    windows += UiTest_HelpPicture(false);
    StandInViewers();
    UiTest_Commit(_vgP1, kReportThis);
    windows += "Last Report: " + Said("editor");
    const std::string serial = ReadFile("info/this.txt");
    windows += "the report info/" + serial + ".txt as the editor reads it in the language's characters:\n";
    windows += CharsetToUtf8(testsupport::LanguageCharset(l.language), ReadFile("info/" + serial + ".txt"));
    UiTest_Commit(_vgP1, kReportFolder);
    windows += "\nReport Folder: " + Said("bin/xdg-open");
    // A read the module does not answer, with the program's own time-out.
    SetComTime(1, 0.2);
    UiTest_ClearPopups();
    Silence(1000);
    const int end = Ends([this] { PressRead(); });
    windows += "Read From Device, the module silent: the popups\n";
    for (const PopupRecord& p : UiTest_Popups()) windows += "  \"" + p.seenTitle + "\" \"" + p.seenText + "\"\n";
    if (end >= 0) windows += "then the program ends (code " + std::to_string(end) + ") and starts the scanner: " +
                             (ScannerStarted() ? "yes" : "no") + "\n";
    EXPECT_TRUE(MatchesPicture(Name("windows"), windows));
}

INSTANTIATE_TEST_SUITE_P(Pictures, PictureTest, ::testing::ValuesIn(kPictureLanguages),
                         [](const ::testing::TestParamInfo<PictureLanguage>& info) {
                             std::string n = std::string(kProgram) + "_" + info.param.code;
                             for (char& c : n)
                                 if (c == '-') c = '_';
                             return n;
                         });

}  // namespace
