// Dorvik in-process and headless, against the simulator on a pty. Each test
// runs in a temporary working folder with COM.txt, HW.txt, language.txt, the
// register names, the suite's language database and help pages; the return
// to the scanner starts a stand-in "Sondrel" that writes a marker file.
#pragma once
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "Modbus.h"
#include "dorvik.h"
#include "lang.h"
#include "log.h"
#include "rs232.h"
#include "sim.h"
#include "uitest.h"
#include "userint.h"
#include "../support/sim_port.h"
#include "../support/work_folder.h"

namespace dt {

using testsupport::ProcessEnded;
using testsupport::ReadFile;
using testsupport::ThrowEnd;
using testsupport::WriteFile;

// Waits until the file exists (a program started by the one under test writes it).
inline bool WaitForFile(const std::string& path, int timeoutMs = 30000) {
    for (int waited = 0; waited < timeoutMs; waited += 10) {
        if (access(path.c_str(), F_OK) == 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// A write the module received: function, register, value.
using Write = std::tuple<int, int, int>;

class DorvikTest : public ::testing::Test {
protected:
    std::string dir, oldDir, marker;
    std::unique_ptr<SimServer> sim;

    void SetUp() override {
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        oldDir = cwd;
        char tmpl[] = "/tmp/dorvik_test_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        ASSERT_EQ(chdir(dir.c_str()), 0);
        mkdir("suite", 0755);
        marker = dir + "/sondrel_started";
        WriteFile("suite/Sondrel", "#!/bin/sh\necho started > '" + marker + "'\n");
        chmod("suite/Sondrel", 0755);
        setenv("KELMORA_SUITE_DIR", (dir + "/suite").c_str(), 1);
        setenv("KELMORA_PANEL_DIR", SOURCE_DIR "/data/panels", 1);
        setenv("KELMORA_PORTS_DETECT", "0", 1);
        WriteFile("parameter_Dorvik.dat", ReadFile(SOURCE_DIR "/data/parameter_Dorvik.dat"));
        WriteFile("language.txt", "1");
        mkdir("lang", 0755);
        std::string lng = std::string(SUITE_DIR) + "/lang/Wenlo_lang.lng";
        ASSERT_EQ(access(lng.c_str(), R_OK), 0) << lng << " is built with the suite's data";
        WriteFile("lang/Wenlo_lang.lng", ReadFile(lng));
        ASSERT_EQ(_fn_Lang_File_1301_txt_to_dat("lang/Wenlo_lang.lng", "lang/Wenlo_lang.dat"), 0);
        std::error_code ec;
        std::filesystem::create_directory_symlink(std::string(SOURCE_DIR) + "/data/rsc", "rsc", ec);
        ConfSetEndHook(ThrowEnd);
        UiTest_SetAutoAnswerPopups(true);
        UiTest_ClearPopups();
        UiTest_ResetQuit();
        _pgLog = nullptr;
    }

    void TearDown() override {
        if (_vhgMenu > 0) DiscardMenuBar(_vhgMenu);
        if (_vhgG31 > 0) DiscardPanel(_vhgG31);
        _vhgG31 = _vhgMenu = 0;
        CloseCom(1);
        LogClose();
        for (FILE** s : {&_pFg_CAo, &_pFg_CAi, &_pFg_PV}) {
            if (*s) std::fclose(*s);
            *s = nullptr;
        }
        if (sim) sim->stop();
        sim.reset();
        ConfSetEndHook(nullptr);
        unsetenv("KELMORA_PORTS");
        if (!oldDir.empty()) (void)chdir(oldDir.c_str());
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // A module as the scanner leaves it: address 1 at 19200 bit/s, its saved
    // pair the same. Model 0x31 (Dorvik) or 0x3F (Pellin).
    static SimModule Module(int model = 0x31, int firmware = 3) {
        SimModule m = SimModule::ForModel(static_cast<uint8_t>(model), firmware);
        m.serial = 123456;
        m.address = 1;
        m.baudCode = 2;
        m.resetRegisters();
        m.jitter = 0;
        return m;
    }

    void StartSim(const SimModule& m, const char* name = "COM9") { testsupport::StartSimOn(sim, m, name); }
    void WriteCom(const std::string& text) { WriteFile("COM.txt", text); }
    void WriteHwFor(const SimModule& m) { testsupport::WriteHwFor(m); }

    // Runs the start-up; the end code when it ended the process, -1 otherwise.
    int Startup() {
        try {
            _fn_Startup();
        } catch (const ProcessEnded& e) {
            return e.code;
        }
        return -1;
    }
    // A module on COM9 at 19200 and a started Dorvik that has read it once.
    void StartDorvik(const SimModule& m) {
        StartSim(m);
        WriteCom("COM9\n2");
        WriteHwFor(m);
        ASSERT_EQ(Startup(), -1);
        ASSERT_GT(_vhgG31, 0);
        ASSERT_EQ(Status(), "Read Success") << sim->dumpFrames();
        UiTest_ClearPopups();
        // A loaded machine may answer late: a generous time-out keeps a slow
        // reply from turning into a retry.
        SetComTime(1, 1.0);
    }
    // Runs a callback that may end the process; its end code or -1.
    template <typename F>
    int Ends(F&& f) {
        try {
            f();
        } catch (const ProcessEnded& e) {
            return e.code;
        }
        return -1;
    }

    bool PopupShown(const std::string& text, const std::string& title = "\x01") {
        for (const PopupRecord& p : UiTest_Popups())
            if (p.text == text && (title == "\x01" || p.title == title)) return true;
        return false;
    }
    std::string Status() { return ConfGetText(_vgP1, P1_STATUS); }
    std::string Text(int control, int panel = 0) { return ConfGetText(panel ? panel : _vgP1, control); }
    double Num(int control, int panel = 0) { return ConfGetDouble(panel ? panel : _vgP1, control); }
    int Int(int control, int panel = 0) { return ConfGetInt(panel ? panel : _vgP1, control); }
    int Attr(int control, int attribute, int panel = 0) {
        int v = -1;
        GetCtrlAttribute(panel ? panel : _vgP1, control, attribute, &v);
        return v;
    }
    int Bg(int control) { return Attr(control, ATTR_TEXT_BGCOLOR); }
    int Precision(int control, int panel = 0) { return Attr(control, ATTR_PRECISION, panel); }
    int Dimmed(int control, int panel = 0) { return Attr(control, ATTR_DIMMED, panel); }
    void SetNum(int control, double v) { SetCtrlVal(_vgP1, control, v); }
    void SetInt(int control, int v, int panel = 0) { SetCtrlVal(panel ? panel : _vgP1, control, v); }
    // Sets a value and commits it, as the user does.
    int Enter(int control, double v) {
        SetCtrlVal(_vgP1, control, v);
        return UiTest_Commit(_vgP1, control);
    }
    int Choose(int control, int v, int panel = 0) {
        SetCtrlVal(panel ? panel : _vgP1, control, v);
        return UiTest_Commit(panel ? panel : _vgP1, control);
    }

    // Switches a toggle, radio button or switch as a click does.
    int Click(int panel, int control, int value) {
        SetCtrlVal(panel, control, value);
        return UiTest_Commit(panel, control);
    }

    int PressRead() { return UiTest_Commit(_vgP1, P1_READ); }
    int PressWrite() { return UiTest_Commit(_vgP1, P1_WRITE); }

    // The single-register writes the module received from frame `from` on.
    std::vector<Write> Writes(size_t from, bool dropRepeats = true) {
        std::vector<Write> out;
        std::vector<SimFrame> f = sim->frames();
        for (size_t i = from; i < f.size(); i++) {
            const std::vector<uint8_t>& b = f[i].bytes;
            if (b.size() < 8 || (b[1] != 5 && b[1] != 6)) continue;
            Write w{b[1], b[2] << 8 | b[3], static_cast<int16_t>(b[4] << 8 | b[5])};
            if (!dropRepeats || out.empty() || out.back() != w) out.push_back(w);
        }
        return out;
    }
    static std::string Text(const std::vector<Write>& w) {
        std::string s;
        for (auto [fn, reg, value] : w)
            s += "(" + std::to_string(fn) + "," + std::to_string(reg) + "," + std::to_string(value) + ")";
        return s;
    }
    // A file the program may still hold open, as it stands now.
    std::string Flushed(const std::string& path) {
        std::fflush(nullptr);
        return ReadFile(path);
    }
    // The program log, in the test's folder from here on.
    void OpenLog() {
        LogClose();
        _pgLog = std::fopen("log.txt", "w");
        ASSERT_NE(_pgLog, nullptr);
    }
    std::string CloseLog() {
        LogClose();
        return ReadFile("log.txt");
    }
    // The next n requests the module would answer stay unanswered.
    void Silence(int n) { sim->injectFault(SimFault{SimFaultKind::Silent, n, 0}); }
    // Sets a holding register of the module.
    void Hr(int reg, int value) {
        ASSERT_TRUE(sim->setHolding(static_cast<uint16_t>(reg), static_cast<uint16_t>(value)));
    }
};

}  // namespace dt
