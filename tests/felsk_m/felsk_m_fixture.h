// Felsk_M in-process and headless, against the simulator on a pty. Each test
// runs in a temporary working folder with COM.txt, HW.txt, language.txt, the
// register names and the suite's language database; the return to the
// scanner starts a stand-in "Sondrel" that writes a marker file.
#pragma once
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "../support/encode.h"
#include "../support/work_folder.h"
#include "Modbus.h"
#include "felsk_m.h"
#include "lang.h"
#include "log.h"
#include "panel.h"
#include "rs232.h"
#include "sim.h"
#include "uitest.h"
#include "userint.h"

namespace fm {

using testsupport::Encode;
using testsupport::ProcessEnded;
using testsupport::ReadFile;
using testsupport::ThrowEnd;
using testsupport::WriteFile;

// A write the module received: function, register, value.
using Write = std::tuple<int, int, int>;

class FelskMTest : public ::testing::Test {
protected:
    testsupport::WorkFolder folder;
    std::string dir, marker;
    std::unique_ptr<SimServer> sim;

    void SetUp() override {
        ASSERT_TRUE(folder.Enter("felsk_m_test"));
        dir = folder.dir;
        // Stand-in scanner in a suite folder of its own.
        mkdir("suite", 0755);
        marker = dir + "/sondrel_started";
        WriteFile("suite/Sondrel", "#!/bin/sh\necho started > '" + marker + "'\n");
        chmod("suite/Sondrel", 0755);
        setenv("KELMORA_SUITE_DIR", (dir + "/suite").c_str(), 1);
        setenv("KELMORA_PANEL_DIR", SOURCE_DIR "/data/panels", 1);
        setenv("KELMORA_PORTS_DETECT", "0", 1);
        WriteFile("parameter_Felsk_M.dat", ReadFile(SOURCE_DIR "/data/parameter_Felsk_M.dat"));
        WriteFile("language.txt", "1");
        mkdir("lang", 0755);
        std::string lng = std::string(SUITE_DIR) + "/lang/Wenlo_lang.lng";
        ASSERT_EQ(access(lng.c_str(), R_OK), 0) << lng << " is built with the suite's data";
        WriteFile("lang/Wenlo_lang.lng", ReadFile(lng));
        ASSERT_EQ(_fn_Lang_File_1301_txt_to_dat("lang/Wenlo_lang.lng", "lang/Wenlo_lang.dat"), 0);
        ConfSetEndHook(ThrowEnd);
        UiTest_SetAutoAnswerPopups(true);
        UiTest_ClearPopups();
        UiTest_ResetQuit();
        _pgLog = nullptr;
        _vgID = 1;
    }

    void TearDown() override {
        if (_vhgMenu > 0) DiscardMenuBar(_vhgMenu);
        if (_vhgG02 > 0) DiscardPanel(_vhgG02);
        _vhgG02 = _vhgMenu = 0;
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
        unsetenv("KELMORA_SUITE_DIR");
        folder.Leave();
    }

    // A Felsk-M module as the scanner leaves it: address 1 at 4800 bit/s,
    // serial number 65538 (words 1 and 2), quiet readings.
    static SimModule Module(int firmware = 4, int model = 2) {
        SimModule m = SimModule::Make(SimFamily::FelskM);
        m.model = static_cast<uint8_t>(model);
        m.firmware = static_cast<uint8_t>(firmware);
        m.serial = 65538;
        m.resetRegisters();
        m.jitter = 0;
        return m;
    }

    void StartSim(const SimModule& m) {
        sim = std::make_unique<SimServer>(m);
        ASSERT_EQ(sim->start(), 0);
        setenv("KELMORA_PORTS", ("COM9=" + sim->devicePath()).c_str(), 1);
    }
    static void WriteHw(unsigned w0, unsigned w2, unsigned w3) {
        char text[128];
        std::snprintf(text, sizeof text, "%u\n0\n%u\n%u\n\n0x%04x\n0x0000\n0x%04x\n0x%04x\n", w0,
                      w2, w3, w0 & 0xFFFF, w2, w3);
        WriteFile("HW.txt", text);
    }
    static void WriteHwFor(const SimModule& m) { WriteHw(m.mcode(), m.serial >> 16, m.serial & 0xFFFF); }

    // Runs the start-up; the end code when it ended the process, -1 otherwise.
    int Startup() {
        try {
            _fn_Startup();
        } catch (const ProcessEnded& e) {
            return e.code;
        }
        return -1;
    }
    // A module on COM9 at 4800 bit/s and a started Felsk_M that has read it once.
    void Start(const SimModule& m) {
        StartSim(m);
        WriteFile("COM.txt", "COM9\n0");
        WriteHwFor(m);
        ASSERT_EQ(Startup(), -1);
        ASSERT_GT(_vhgG02, 0);
        ASSERT_EQ(Status(), "Read Success");
        UiTest_ClearPopups();
        // A loaded machine may answer late: a generous time-out keeps a slow
        // reply from turning into a retry or a failed tick.
        SetComTime(1, 2.0);
    }
    void Start(int firmware = 4) { Start(Module(firmware)); }

    // The stand-in scanner runs on its own: wait for its marker, with a bound.
    bool ScannerStarted(int timeoutMs = 20000) {
        for (int waited = 0; waited < timeoutMs; waited += 10) {
            if (access(marker.c_str(), F_OK) == 0) return true;
            usleep(10000);
        }
        return false;
    }
    bool PopupShown(const std::string& text, const std::string& title = "\x01") {
        for (const PopupRecord& p : UiTest_Popups())
            if (p.text == text && (title == "\x01" || p.title == title)) return true;
        return false;
    }
    std::string Status() { return ConfGetText(_vgP1, P1_STATUS); }
    double Num(int control, int panel = 0) { return ConfGetDouble(panel ? panel : _vgP1, control); }
    int Int(int control, int panel = 0) { return ConfGetInt(panel ? panel : _vgP1, control); }
    std::string Txt(int control, int panel = 0) { return ConfGetText(panel ? panel : _vgP1, control); }
    int Attr(int control, int attribute, int panel = 0) {
        int v = 0;
        GetCtrlAttribute(panel ? panel : _vgP1, control, attribute, &v);
        return v;
    }
    std::string AttrText(int control, int attribute, int panel = 0) {
        char buf[256] = "";
        GetCtrlAttribute(panel ? panel : _vgP1, control, attribute, buf);
        return buf;
    }
    void SetNum(int control, double v, int panel = 0) { SetCtrlVal(panel ? panel : _vgP1, control, v); }
    void SetInt(int control, int v, int panel = 0) { SetCtrlVal(panel ? panel : _vgP1, control, v); }

    int PressRead() { return UiTest_Commit(_vgP1, P1_READ); }
    int PressWrite() { return UiTest_Commit(_vgP1, P1_WRITE); }

    // The single-register writes the module received from frame `from` on;
    // with `retries` false a write repeated right after itself counts once.
    std::vector<Write> Writes(size_t from, bool retries = false) {
        std::vector<Write> out;
        std::vector<SimFrame> f = sim->frames();
        for (size_t i = from; i < f.size(); i++) {
            const std::vector<uint8_t>& b = f[i].bytes;
            if (b.size() < 8 || (b[1] != 5 && b[1] != 6)) continue;
            Write w{b[1], b[2] << 8 | b[3], static_cast<int16_t>(b[4] << 8 | b[5])};
            if (retries || out.empty() || out.back() != w) out.push_back(w);
        }
        return out;
    }
    static std::string Text(const std::vector<Write>& w) {
        std::string s;
        for (auto [fn, reg, value] : w)
            s += "fc" + std::to_string(fn) + " r" + std::to_string(reg) + "=" + std::to_string(value) + " ";
        return s;
    }
};

}  // namespace fm
