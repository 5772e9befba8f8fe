// The report viewers on Felsk_R's configuration page: Report Folder shows the
// folder info, Last Report opens the report that info/this.txt names, the one
// the read has just written.
#include <unistd.h>

#include <climits>

#include "felsk_r_fixture.h"
#include "info.h"

using namespace fr;

namespace {
std::vector<std::string> gStarted;
int RecordLaunch(const char* commandLine) {
    gStarted.emplace_back(commandLine);
    return 0;
}

class FelskRViewers : public FelskRTest {
protected:
    void SetUp() override {
        FelskRTest::SetUp();
        gStarted.clear();
        InfoSetLauncher(RecordLaunch);
    }
    void TearDown() override {
        InfoSetLauncher(nullptr);
        FelskRTest::TearDown();
    }
    static std::string Here() {
        char path[PATH_MAX] = "";
        return getcwd(path, sizeof path) ? path : "";
    }
};
}  // namespace

TEST_F(FelskRViewers, ButtonsOpenTheFolderAndTheNewestReport) {
    StartFelskR(Module(0x05, 5));
    ASSERT_EQ(ReadFile("info/this.txt"), "40123");
    const std::string here = Here();
    EXPECT_EQ(Attr(P1_INFO_FOLDER, ATTR_DIMMED), 0);
    EXPECT_EQ(Attr(P1_INFO_THIS, ATTR_DIMMED), 0);
    UiTest_Commit(_vgP1, P1_INFO_THIS);
    UiTest_Commit(_vgP1, P1_INFO_FOLDER);
    EXPECT_EQ(gStarted, (std::vector<std::string>{"notepad.exe " + here + "/info/40123.txt",
                                                   "c:\\windows\\explorer.exe " + here + "/info"}));
    EXPECT_EQ(Here(), here);
    // A later read still finds its files in the working folder.
    PressRead();
    EXPECT_EQ(Status(), "Read Success");
}
