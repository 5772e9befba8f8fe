// Felsk_R in-process and headless, against the simulator on a pty. Each test
// runs in a temporary working folder with COM.txt, HW.txt, language.txt, the
// register names and a language database of its own; the return to the
// scanner starts a stand-in "Sondrel" that writes a marker file.
#pragma once
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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
#include "felsk_r.h"
#include "lang.h"
#include "log.h"
#include "rs232.h"
#include "sim.h"
#include "uitest.h"
#include "userint.h"
#include "../support/work_folder.h"

namespace fr {

using testsupport::ProcessEnded;
using testsupport::ReadFile;
using testsupport::ThrowEnd;
using testsupport::WriteFile;
inline bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// The texts the tests look at, in English, Big5 and GB2312 bytes.
inline std::string TestLanguageTextForm() {
    struct E {
        int id;
        const char* en;
        const char* big5;
        const char* gb;
    };
    const E entries[] = {
        {16803, "Point", "\xAE\xD5\xA5\xBF\xC2\x49", "\xD0\xA3\xD5\xFD\xB5\xE3"},
        {51702, "Calibration", "\xAE\xD5\xA5\xBF", "\xD0\xA3\xD5\xFD"},
        {61501, "Input", "\xBF\xE9\xA4\x4A", "\xCA\xE4\xC8\xEB"},
        {63301, "Output", "\xBF\xE9\xA5\x58", "\xCA\xE4\xB3\xF6"},
        {63601, "Device Information", "\xB8\xCB\xB8\x6D\xB8\xEA\xB0\x54", "\xD7\xB0\xD6\xC3\xD0\xC5\xCF\xA2"},
        {80201, "Measurement", "\xB6\x71\xB4\xFA", "\xB2\xE2\xC1\xBF"},
    };
    std::string t;
    for (const E& e : entries)
        t += "#" + std::to_string(e.id) + "\n=1\t" + e.en + "\n=2\t" + e.big5 + "\n=3\t" + e.gb + "\n";
    t += "#-1\n";
    return t;
}

class FelskRTest : public ::testing::Test {
protected:
    std::string dir, oldDir, marker;
    std::unique_ptr<SimServer> sim;

    void SetUp() override {
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        oldDir = cwd;
        char tmpl[] = "/tmp/felsk_r_test_XXXXXX";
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
        std::error_code ec;
        std::filesystem::create_directory_symlink(std::string(SOURCE_DIR) + "/data/rsc", "rsc", ec);
        WriteFile("parameter_Felsk_R.dat", ReadFile(SOURCE_DIR "/data/parameter_Felsk_R.dat"));
        WriteFile("language.txt", "1");
        mkdir("lang", 0755);
        WriteFile("lang/Wenlo_lang.lng", TestLanguageTextForm());
        ASSERT_EQ(_fn_Lang_File_1301_txt_to_dat("lang/Wenlo_lang.lng", "lang/Wenlo_lang.dat"), 0);
        ConfSetEndHook(ThrowEnd);
        UiTest_SetAutoAnswerPopups(true);
        UiTest_ClearPopups();
        UiTest_ResetQuit();
        _pgLog = nullptr;
    }

    void TearDown() override {
        if (_vhgMenu > 0) DiscardMenuBar(_vhgMenu);
        if (_vhgG03 > 0) DiscardPanel(_vhgG03);
        _vhgG03 = _vhgMenu = 0;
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

    // A Felsk_R module of a model byte and firmware as the scanner leaves it.
    static SimModule Module(int model = 0x05, int firmware = 5) {
        SimModule m = SimModule::ForModel(static_cast<uint8_t>(model), firmware);
        m.serial = 40123;
        m.jitter = 0;
        return m;
    }

    void StartSim(const SimModule& m) {
        sim = std::make_unique<SimServer>(m);
        ASSERT_EQ(sim->start(), 0);
        setenv("KELMORA_PORTS", ("COM9=" + sim->devicePath()).c_str(), 1);
    }
    void WriteHw(unsigned mcode, unsigned serial) {
        char text[128];
        std::snprintf(text, sizeof text, "%u\n0\n%u\n%u\n\n0x%04x\n0x0000\n0x%04x\n0x%04x\n", mcode,
                      serial >> 16, serial & 0xFFFF, mcode, serial >> 16, serial & 0xFFFF);
        WriteFile("HW.txt", text);
    }
    void WriteHwFor(const SimModule& m) { WriteHw(m.mcode(), m.serial); }

    int Startup() {
        try {
            FelskRStartup();
        } catch (const ProcessEnded& e) {
            return e.code;
        }
        return -1;
    }
    // A module on COM9 at 4800 bit/s and a started Felsk_R that has read it once.
    void StartFelskR(const SimModule& m) {
        StartSim(m);
        WriteFile("COM.txt", "COM9\n0");
        WriteHwFor(m);
        ASSERT_EQ(Startup(), -1);
        ASSERT_GT(_vhgG03, 0);
    }
    // Runs a callback that may end the process; its end code, or -1.
    template <class F> int Ends(F f) {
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
    std::string Text(int control, int panel = 0) { return ConfGetText(panel ? panel : _vgP1, control); }
    double Num(int control, int panel = 0) { return ConfGetDouble(panel ? panel : _vgP1, control); }
    int Int(int control, int panel = 0) { return ConfGetInt(panel ? panel : _vgP1, control); }
    int Attr(int control, int attribute, int panel = 0) {
        int v = 0;
        GetCtrlAttribute(panel ? panel : _vgP1, control, attribute, &v);
        return v;
    }
    int Cell(int table, int column, int row) {
        int v = 0;
        GetTableCellVal(_vgP1, table, MakePoint(column, row), &v);
        return v;
    }
    int CellAttr(int table, int column, int row, int attribute) {
        int v = 0;
        GetTableCellAttribute(_vgP1, table, MakePoint(column, row), attribute, &v);
        return v;
    }
    void SetCell(int table, int column, int row, int value) {
        SetTableCellVal(_vgP1, table, MakePoint(column, row), value);
    }
    int State(int row) { return Cell(P1_TB_PROGRESS, TB_COL_STATE, row); }
    bool Locked(int row) { return CellAttr(P1_TB_BUTTON, 1, row, ATTR_CELL_DIMMED) != 0; }
    // A click on a row's button, as the user makes it.
    int Click(int row) { return UiTest_FireEvent(_vgP1, P1_TB_BUTTON, EVENT_COMMIT, row, 1); }
    int Tick(int timer) { return UiTest_TickTimer(_vgP1, timer); }

    // The requests the module received from frame `from` on.
    std::vector<std::vector<uint8_t>> Requests(size_t from = 0) {
        std::vector<std::vector<uint8_t>> out;
        std::vector<SimFrame> f = sim->frames();
        for (size_t i = from; i < f.size(); i++) out.push_back(f[i].bytes);
        return out;
    }
    // The write requests (function 5 or 6) from frame `from` on.
    std::vector<std::vector<uint8_t>> Writes(size_t from = 0) {
        std::vector<std::vector<uint8_t>> out;
        for (const auto& r : Requests(from))
            if (r.size() == 8 && (r[1] == 5 || r[1] == 6)) out.push_back(r);
        return out;
    }
};

}  // namespace fr
