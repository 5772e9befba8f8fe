// Brenta in-process and headless, against the simulator on a pty. Each test
// runs in a temporary working folder with COM.txt, HW.txt, language.txt, the
// register names and a language database of its own; the return to the
// scanner starts a stand-in "Sondrel" that writes a marker file.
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
#include <vector>

#include "Modbus.h"
#include "brenta.h"
#include "lang.h"
#include "log.h"
#include "rs232.h"
#include "sim.h"
#include "uitest.h"
#include "userint.h"
#include "../support/sim_port.h"
#include "../support/work_folder.h"

namespace bt {

using testsupport::ProcessEnded;
using testsupport::ReadFile;
using testsupport::ThrowEnd;
using testsupport::WriteFile;
inline bool WaitForFile(const std::string& path, int timeoutMs = 20000) {
    for (int waited = 0; waited < timeoutMs; waited += 10) {
        if (access(path.c_str(), F_OK) == 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// The language texts the tests rely on, in English, Big5 and GB2312 bytes.
inline std::string TestLanguageTextForm() {
    struct E {
        int id;
        const char* en;
        const char* big5;
        const char* gb;
    };
    const E entries[] = {
        {63601, "Device Information", "\xB8\xCB\xB8\x6D\xB8\xEA\xB0\x54", "\xD7\xB0\xD6\xC3\xD0\xC5\xCF\xA2"},
        {61501, "Input", "\xBF\xE9\xA4\x4A", "\xCA\xE4\xC8\xEB"},
        {80201, "Measured Value", "\xB6\x71\xB4\xFA\xAD\xC8", "\xB2\xE2\xC1\xBF\xD6\xB5"},
        {63301, "Output", "\xBF\xE9\xA5\x58", "\xCA\xE4\xB3\xF6"},
        {63305, "Output Function", "\xBF\xE9\xA5\x58\xA8\xE7\xBC\xC6", "\xCA\xE4\xB3\xF6\xBA\xAF\xCA\xFD"},
        {23501, "Address and Baud Rate", "\xA6\xEC\xA7\x7D\xBB\x50\xC0\x6A\xB2\x76", "\xB5\xD8\xD6\xB7\xD3\xEB\xB2\xA8\xCC\xD8\xC2\xCA"},
    };
    std::string t;
    for (const E& e : entries) {
        t += "#" + std::to_string(e.id) + "\n=1\t" + e.en + "\n=2\t" + e.big5 + "\n=3\t" + e.gb +
             "\n";
    }
    t += "#-1\n";
    return t;
}

class BrentaTest : public ::testing::Test {
protected:
    std::string dir, oldDir, marker;
    std::unique_ptr<SimServer> sim;

    void SetUp() override {
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        oldDir = cwd;
        char tmpl[] = "/tmp/brenta_test_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        ASSERT_EQ(chdir(dir.c_str()), 0);
        // Stand-in scanner in a suite folder of its own.
        mkdir("suite", 0755);
        marker = dir + "/sondrel_started";
        WriteFile("suite/Sondrel", "#!/bin/sh\necho started > '" + marker + "'\n");
        chmod("suite/Sondrel", 0755);
        setenv("KELMORA_SUITE_DIR", (dir + "/suite").c_str(), 1);
        setenv("KELMORA_PANEL_DIR", SOURCE_DIR "/data/panels", 1);
        setenv("KELMORA_PORTS_DETECT", "0", 1);
        WriteFile("parameter_Brenta.dat", ReadFile(SOURCE_DIR "/data/parameter_Brenta.dat"));
        WriteFile("language.txt", "1");
        mkdir("lang", 0755);
        WriteFile("lang/Wenlo_lang.lng", TestLanguageTextForm());
        ASSERT_EQ(_fn_Lang_File_1301_txt_to_dat("lang/Wenlo_lang.lng", "lang/Wenlo_lang.dat"), 0);
        ConfSetEndHook(ThrowEnd);
        UiTest_SetAutoAnswerPopups(true);
        UiTest_ClearPopups();
        UiTest_ResetQuit();
        _pgLog = nullptr;
        _vgID = 1;
    }

    void TearDown() override {
        if (_vhgMenu20 > 0) DiscardMenuBar(_vhgMenu20);
        if (_vhgG20 > 0) DiscardPanel(_vhgG20);
        _vhgG20 = _vhgMenu20 = 0;
        CloseCom(1);
        LogClose();
        if (_pFg_CAo) std::fclose(_pFg_CAo);
        if (_pFg_CAi) std::fclose(_pFg_CAi);
        _pFg_CAo = _pFg_CAi = nullptr;
        if (sim) sim->stop();
        sim.reset();
        ConfSetEndHook(nullptr);
        unsetenv("KELMORA_PORTS");
        if (!oldDir.empty()) (void)chdir(oldDir.c_str());
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // A Brenta module as the scanner leaves it: address 1 at 19200 bit/s.
    static SimModule Module(int firmware = 11) {
        SimModule m = SimModule::Make(SimFamily::Brenta);
        m.model = 0x21;
        m.firmware = static_cast<uint8_t>(firmware);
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

    // Runs the start-up; returns the end code when it ended the process, -1 otherwise.
    int Startup() {
        try {
            _fn_Startup();
        } catch (const ProcessEnded& e) {
            return e.code;
        }
        return -1;
    }
    // A module on COM9 at 19200 and a started Brenta that has read it once.
    void StartBrenta(const SimModule& m) {
        StartSim(m);
        WriteCom("COM9\n2");
        WriteHwFor(m);
        ASSERT_EQ(Startup(), -1);
        ASSERT_GT(_vhgG20, 0);
    }

    bool PopupShown(const std::string& text, const std::string& title = "\x01") {
        for (const PopupRecord& p : UiTest_Popups())
            if (p.text == text && (title == "\x01" || p.title == title)) return true;
        return false;
    }
    std::string Status() { return ConfGetText(_vgP1, P1_STATUS); }
    double Num(int control, int panel = 0) { return ConfGetDouble(panel ? panel : _vgP1, control); }
    int Int(int control, int panel = 0) { return ConfGetInt(panel ? panel : _vgP1, control); }
    int Bg(int control) {
        int c = 0;
        GetCtrlAttribute(_vgP1, control, ATTR_TEXT_BGCOLOR, &c);
        return c;
    }
    int TextColour(int control) {
        int c = 0;
        GetCtrlAttribute(_vgP1, control, ATTR_TEXT_COLOR, &c);
        return c;
    }
    int Precision(int control) {
        int p = -1;
        GetCtrlAttribute(_vgP1, control, ATTR_PRECISION, &p);
        return p;
    }
    void SetNum(int control, double v) { SetCtrlVal(_vgP1, control, v); }
    void SetInt(int control, int v) { SetCtrlVal(_vgP1, control, v); }

    int PressRead() { return UiTest_Commit(_vgP1, P1_READ); }
    int PressWrite() { return UiTest_Commit(_vgP1, P1_WRITE); }

    // The requests the module received, from frame `from` on.
    std::vector<std::vector<uint8_t>> Requests(size_t from = 0) {
        std::vector<std::vector<uint8_t>> out;
        std::vector<SimFrame> f = sim->frames();
        for (size_t i = from; i < f.size(); i++) out.push_back(f[i].bytes);
        return out;
    }
    static std::string Hex(const std::vector<uint8_t>& b) {
        std::string s;
        char t[4];
        for (uint8_t x : b) {
            std::snprintf(t, sizeof t, "%02x ", x);
            s += t;
        }
        return s;
    }
};

}  // namespace bt
