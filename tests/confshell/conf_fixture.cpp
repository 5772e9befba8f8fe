/*
 * Describes the configuration program whose shell the confshell tests install with ConfInstall,
 * holding its help files, controls, messages and hot timers as constant data.
 */
#include "conf_fixture.h"

namespace ct {

// The fixture fills the panel and menu handles after loading panels/Conf.json; the description
// holds their addresses, so it sees each test's handles, and gExits counts exit calls.
int gMain = 0, gMenu = 0, gExits = 0;

namespace {
const ConfProgram kProgram = {
    .shell =
        {
            .helpFiles = {"rsc\\Test_E.chm::", "rsc\\Test_T.chm::", "rsc\\Test_S.chm::"},
            .language = &_vgLGG,
            .exitByte = nullptr,
            .exitInt = &_vgExit,
            .mainPanel = &gMain,
            .escTimer = ESC_TIMER,
            .armedColour = 0xFF00FF,
            .idleColour = 0xECE9D8,
            .exitProgram = [] { ++gExits; },
            .loadTexts = nullptr,
            .beforeLanguage = nullptr,
            .exitMenu = nullptr,
            .clickMenuLanguage = nullptr,
        },
    .menuBar = &gMenu,
    .statusControl = STATUS,
    .noticeControl = NOTICE,
    .noticeTimer = NOTICE_TIMER,
    .quitCode = 42,
    .comMissingPopup = "Open file \"COM.txt\" NG",
    .portFailException = "99.1001",
    .portFailText = "G99 open COM port fail",
    .timeoutLogLine = "Set COM Time-out vTM: %f\n\n",
    .closeEventLog = " user click close window G99 \n",
    .focusP1 = {OFFSET, COEFF, FILTER},
    .focusP2 = {TOGGLE_LO, TOGGLE_HI},
    .extraKey = nullptr,
};
}  // namespace

// Returns the one static description, so a pointer handed to ConfInstall stays valid between
// installs.
const ConfProgram& TestProgram() { return kProgram; }

}  // namespace ct
