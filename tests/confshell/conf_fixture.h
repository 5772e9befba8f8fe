// A small configuration program of its own for the tests of confshell: the
// panel file panels/Conf.json (two tab pages), its literals, a temporary
// working folder with a language database, and a simulated module on a pty
// for the pieces that talk to one.
#pragma once
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "confshell.h"
#include "ical.h"
#include "panel.h"
#include "lang.h"
#include "log.h"
#include "rs232.h"
#include "sim.h"
#include "uitest.h"
#include "userint.h"
#include "../support/work_folder.h"

namespace ct {

// Controls of panels/Conf.json.
enum : int {
    TAB = 2, ESC_TIMER = 3, NOTICE_TIMER = 4,
    // page 0
    HEAD_DEVICE = 2, SERIAL = 3, MODEL = 4, OFFSET = 5, COEFF = 6, FILTER = 7, DIR = 8, ROOT = 9,
    TYPE = 10, UNIT = 11, HEAD_OUTPUT = 12, STATUS = 13, NOTICE = 14, FAULT = 18,
    FAULT_MARK2 = 15, FAULT_MARK1 = 16, FAULT_MARK0 = 17, DIR_MARK0 = 19, DIR_MARK1 = 20,
    READ = 21, WRITE = 22, TABLE = 23, MODE = 24, ID = 25, BAUD = 26,
    // page 1
    TOGGLE_LO = 2, TOGGLE_HI = 3, RAW = 4, RAW_TIMER = 5, HEAD_POINTS = 6,
    // menu bar
    MENU_FILE = 2, ITEM_EXIT = 5, MENU_LANGUAGE = 6, ITEM_ENGLISH = 7,
};

using testsupport::ProcessEnded;
using testsupport::ReadFile;
using testsupport::ThrowEnd;
using testsupport::WriteFile;

extern int gMain, gMenu, gExits;
const ConfProgram& TestProgram();

class ConfTest : public ::testing::Test {
protected:
    testsupport::WorkFolder folder;
    std::string dir;
    std::unique_ptr<SimServer> sim;

    void SetUp() override {
        ASSERT_TRUE(folder.Enter("confshell_test"));
        dir = folder.dir;
        setenv("KELMORA_PANEL_DIR", SOURCE_DIR "/tests/confshell/panels", 1);
        setenv("KELMORA_SUITE_DIR", dir.c_str(), 1);
        setenv("KELMORA_PORTS_DETECT", "0", 1);
        WriteFile("language.txt", "1");
        ConfSetEndHook(ThrowEnd);
        UiTest_SetAutoAnswerPopups(true);
        UiTest_ClearPopups();
        UiTest_ResetQuit();
        _pgLog = nullptr;
        _vgID = 1;
        _vgBR = 2;
        _vgLGG = 1;
        _vgExit = 2;
        gExits = 0;
        ConfPanelReset();
        ConfIcalReset();
        ClearCallbacks();
        RegisterCallbacks(ShellCallbackEntries());
        RegisterCallbacks({{"_evT88", _evT88}});
        ConfInstall(&TestProgram());
        gMain = LoadPanel(0, "Conf.uir", 1);
        ASSERT_GT(gMain, 0) << UILastError();
        gMenu = LoadMenuBar(gMain, "Conf.uir", 1);
        ASSERT_GT(gMenu, 0) << UILastError();
        GetPanelHandleFromTabPage(gMain, TAB, 0, &_vgP1);
        GetPanelHandleFromTabPage(gMain, TAB, 1, &_vgP2);
    }
    void TearDown() override {
        if (gMenu > 0) DiscardMenuBar(gMenu);
        if (gMain > 0) DiscardPanel(gMain);
        gMain = gMenu = 0;
        CloseCom(1);
        LogClose();
        if (sim) sim->stop();
        sim.reset();
        ConfInstall(nullptr);
        ConfSetEndHook(nullptr);
        unsetenv("KELMORA_PORTS");
        unsetenv("KELMORA_SUITE_DIR");
        folder.Leave();
    }
    // A module at address 1 on "COM9", the port open at 19200 bit/s.
    void StartModule() {
        SimModule m = SimModule::Make(SimFamily::Brenta);
        m.model = 0x21;
        m.firmware = 11;
        m.serial = 123456;
        m.address = 1;
        m.baudCode = 2;
        m.resetRegisters();
        m.jitter = 0;
        sim = std::make_unique<SimServer>(m);
        ASSERT_EQ(sim->start(), 0);
        setenv("KELMORA_PORTS", ("COM9=" + sim->devicePath()).c_str(), 1);
        WriteFile("COM.txt", "COM9\n2");
        _fn_Open_COM();  // the port the program opened at start, at 19200 bit/s
        ASSERT_EQ(_vgBR, 2);
        // A slow answer on a loaded machine stays an answer (the pieces that
        // open the port again set the program's own 0.2 s once more).
        SetComTime(1, 1.0);
    }

    bool PopupShown(const std::string& text, const std::string& title) {
        for (const PopupRecord& p : UiTest_Popups())
            if (p.text == text && p.title == title) return true;
        return false;
    }
    std::string Text(int panel, int control) { return ConfGetText(panel, control); }
    int Attr(int panel, int control, int attribute) {
        int v = 0;
        GetCtrlAttribute(panel, control, attribute, &v);
        return v;
    }
    std::string AttrText(int panel, int control, int attribute) {
        char buf[256] = "";
        GetCtrlAttribute(panel, control, attribute, buf);
        return buf;
    }
};

}  // namespace ct
