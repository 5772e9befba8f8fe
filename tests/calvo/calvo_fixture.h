// Calvo in-process and headless, against the simulator on a pty. Each test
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
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Modbus.h"
#include "calvo.h"
#include "calvo2.h"
#include "lang.h"
#include "log.h"
#include "rs232.h"
#include "sim.h"
#include "uitest.h"
#include "userint.h"
#include "../support/work_folder.h"

namespace cv {

using testsupport::ProcessEnded;
using testsupport::ReadFile;
using testsupport::ThrowEnd;
using testsupport::WriteFile;

// Waits (with a bound) until done() holds; false when the bound ran out.
inline bool WaitFor(const std::function<bool()>& done, int timeoutMs = 20000) {
    for (int waited = 0; waited < timeoutMs; waited += 10) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

class CalvoTest : public ::testing::Test {
public:
    // A Calvo module as the scanner leaves it: address 1 at 19200 bit/s; its
    // saved pair as given (-1: the same).
    static SimModule Module(int firmware = 3, int savedId = -1, int savedBaud = -1) {
        SimModule m = SimModule::Make(SimFamily::Calvo);
        m.model = 0x32;
        m.firmware = static_cast<uint8_t>(firmware);
        m.serial = 123456;
        m.address = 1;
        m.baudCode = 2;
        m.savedAddress = savedId;
        m.savedBaudCode = savedBaud;
        m.resetRegisters();
        m.jitter = 0;
        return m;
    }

protected:
    testsupport::WorkFolder folder;
    std::string dir, marker;
    std::unique_ptr<SimServer> sim;

    void SetUp() override {
        ASSERT_TRUE(folder.Enter("calvo_test"));
        dir = folder.dir;
        mkdir("suite", 0755);
        marker = dir + "/sondrel_started";
        WriteFile("suite/Sondrel", "#!/bin/sh\necho started > '" + marker + "'\n");
        chmod("suite/Sondrel", 0755);
        setenv("KELMORA_SUITE_DIR", (dir + "/suite").c_str(), 1);
        setenv("KELMORA_PANEL_DIR", SOURCE_DIR "/data/panels", 1);
        setenv("KELMORA_PORTS_DETECT", "0", 1);
        WriteFile("parameter_Calvo.dat", ReadFile(SOURCE_DIR "/data/parameter_Calvo.dat"));
        WriteFile("language.txt", "1");
        std::error_code ec;
        std::filesystem::create_directory_symlink(std::string(SOURCE_DIR) + "/data/rsc", "rsc", ec);
        mkdir("lang", 0755);
        WriteFile("lang/Wenlo_lang.lng", ReadFile(SUITE_DIR "/lang/Wenlo_lang.lng"));
        ASSERT_EQ(_fn_Lang_File_1301_txt_to_dat("lang/Wenlo_lang.lng", "lang/Wenlo_lang.dat"), 0);
        ConfSetEndHook(ThrowEnd);
        UiTest_SetAutoAnswerPopups(true);
        UiTest_ClearPopups();
        UiTest_ResetQuit();
        _pgLog = nullptr;
        _vgID = 1;
        _vgBR = 2;
    }

    void TearDown() override {
        if (_vhgMenu > 0) DiscardMenuBar(_vhgMenu);
        if (_vhgG32 > 0) DiscardPanel(_vhgG32);
        _vhgG32 = _vhgMenu = 0;
        CloseCom(1);
        LogClose();
        for (FILE** f : {&_pFg_CAo, &_pFg_CAi, &_pFg_PV})
            if (*f) std::fclose(*f), *f = nullptr;
        if (sim) sim->stop();
        sim.reset();
        ConfSetEndHook(nullptr);
        unsetenv("KELMORA_PORTS");
        unsetenv("KELMORA_SUITE_DIR");
        folder.Leave();
    }

    void StartSim(const SimModule& m) {
        sim = std::make_unique<SimServer>(m);
        ASSERT_EQ(sim->start(), 0);
        setenv("KELMORA_PORTS", ("COM9=" + sim->devicePath()).c_str(), 1);
    }
    void WriteHwFor(const SimModule& m) {
        unsigned w0 = m.mcode(), w2 = m.serial >> 16, w3 = m.serial & 0xFFFF;
        char text[128];
        std::snprintf(text, sizeof text, "%u\n0\n%u\n%u\n\n0x%04x\n0x0000\n0x%04x\n0x%04x\n", w0, w2, w3, w0,
                      w2, w3);
        WriteFile("HW.txt", text);
    }

    // Runs the start-up; the end code when it ended the process, -1 otherwise.
    int Startup() {
        try {
            _fn_Startup();
        } catch (const ProcessEnded& e) {
            return e.code;
        }
        return -1;
    }
    // A module on COM9 at 19200 and a started Calvo that has read it once.
    void StartCalvo(const SimModule& m) {
        StartSim(m);
        WriteFile("COM.txt", "COM9\n2");
        WriteHwFor(m);
        ASSERT_EQ(Startup(), -1);
        ASSERT_GT(_vhgG32, 0);
    }
    // Runs a callback that may end the process; the end code, or -1.
    int Ends(const std::function<void()>& f) {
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
    std::string Log() {
        if (_pgLog) std::fflush(_pgLog);
        return ReadFile("log.txt");
    }
    std::string Status() { return ConfGetText(_vgP1, P1_STATUS); }
    double Num(int control, int panel = 0) { return ConfGetDouble(panel ? panel : _vgP1, control); }
    int Int(int control, int panel = 0) { return ConfGetInt(panel ? panel : _vgP1, control); }
    std::string Text(int control, int panel = 0) { return ConfGetText(panel ? panel : _vgP1, control); }
    int Attr(int control, int attribute, int panel = 0) {
        int v = 0;
        GetCtrlAttribute(panel ? panel : _vgP1, control, attribute, &v);
        return v;
    }
    int Bg(int control, int panel = 0) { return Attr(control, ATTR_TEXT_BGCOLOR, panel); }
    void SetNum(int control, double v) { SetCtrlVal(_vgP1, control, v); }
    void SetInt(int control, int v, int panel = 0) { SetCtrlVal(panel ? panel : _vgP1, control, v); }

    int PressRead() { return UiTest_Commit(_vgP1, P1_READ); }
    int PressWrite() { return UiTest_Commit(_vgP1, P1_WRITE); }

    // The requests the module received from frame `from` on.
    std::vector<SimFrame> FramesFrom(size_t from) {
        std::vector<SimFrame> f = sim->frames();
        return std::vector<SimFrame>(f.begin() + static_cast<long>(std::min(from, f.size())), f.end());
    }
    static int Reg(const SimFrame& f) { return f.bytes.size() >= 4 ? f.bytes[2] << 8 | f.bytes[3] : -1; }
    static int Value(const SimFrame& f) {
        return f.bytes.size() >= 6 ? static_cast<int16_t>(f.bytes[4] << 8 | f.bytes[5]) : 0;
    }
    static int Fn(const SimFrame& f) { return f.bytes.size() >= 2 ? f.bytes[1] : -1; }
    static int Slave(const SimFrame& f) { return f.bytes.empty() ? -1 : f.bytes[0]; }
};

}  // namespace cv
