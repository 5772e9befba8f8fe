// The fixture the configuration programs' in-process tests share: the
// program headless against the simulator on a pty, in a temporary working
// folder with language.txt, the program's register names and a language
// database; the return to the scanner starts a stand-in "Sondrel" that writes
// a marker file. Each program names its own literals (ProgramLiterals) and
// keeps its own members in a fixture derived from ProgramTest.
#pragma once
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "confshell.h"
#include "lang.h"
#include "log.h"
#include "measure.h"
#include "rs232.h"
#include "sim.h"
#include "sim_port.h"
#include "uitest.h"
#include "userint.h"
#include "work_folder.h"

namespace testsupport {

// Waits (with a bound) until done() holds; false when the bound ran out.
inline bool WaitFor(const std::function<bool()>& done, int timeoutMs = 20000) {
    for (int waited = 0; waited < timeoutMs; waited += 10) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

// Waits (with a bound) until the file holds what ready() looks for; false
// when the bound ran out. A file that another process writes is there before
// what the process writes into it (`echo x > file` creates it, then writes):
// wait for the content the test reads, never only for the file.
inline bool WaitForContent(const std::string& path, const std::function<bool(const std::string&)>& ready,
                           int timeoutMs = 20000) {
    return WaitFor([&] { return ready(ReadFile(path)); }, timeoutMs);
}
// A whole line written: the file ends with a newline.
inline bool LineWritten(const std::string& text) { return !text.empty() && text.back() == '\n'; }

// One text of a test's own language database, in English, Big5 and GB2312 bytes.
struct LangEntry {
    int id;
    const char* en;
    const char* big5;
    const char* gb;
};
// The text form of a language database holding just these entries.
inline std::string LanguageTextForm(std::initializer_list<LangEntry> entries) {
    std::string t;
    for (const LangEntry& e : entries)
        t += "#" + std::to_string(e.id) + "\n=1\t" + e.en + "\n=2\t" + e.big5 + "\n=3\t" + e.gb + "\n";
    t += "#-1\n";
    return t;
}

// A write the module received: function, register, value.
using Write = std::tuple<int, int, int>;

// The single-register writes (function 5 or 6) among the frames from `from`
// on; with `keepRepeats` false a write repeated right after itself counts once.
inline std::vector<Write> SingleWrites(const std::vector<SimFrame>& f, size_t from, bool keepRepeats) {
    std::vector<Write> out;
    for (size_t i = from; i < f.size(); i++) {
        const std::vector<uint8_t>& b = f[i].bytes;
        if (b.size() < 8 || (b[1] != 5 && b[1] != 6)) continue;
        Write w{b[1], b[2] << 8 | b[3], static_cast<int16_t>(b[4] << 8 | b[5])};
        if (keepRepeats || out.empty() || out.back() != w) out.push_back(w);
    }
    return out;
}

// What sets one configuration program's fixture apart from another's.
struct ProgramLiterals {
    const char* folderPrefix;            // the working folder: /tmp/<prefix>_XXXXXX
    const char* parameterFile;           // the register names, copied from data/
    std::string (*languageTextForm)();   // the test's own language texts; nullptr: the suite's database
    bool rscLink;                        // rsc linked to data/rsc (help pages and pictures)
    void (*startup)();                   // the program's start-up
    int* mainPanel;                      // its main panel handle
    int* menuBar;                        // its menu bar handle
    int statusControl, readControl, writeControl;  // on the first tab page
};

class ProgramTest : public ::testing::Test {
protected:
    explicit ProgramTest(const ProgramLiterals& literals) : lit_(literals) {}

    testsupport::WorkFolder folder;
    std::string dir, marker;
    std::unique_ptr<SimServer> sim;
    // What an attribute read gives when the control has no such attribute.
    int attrUnset = 0;

    void SetUp() override {
        ASSERT_TRUE(folder.Enter(lit_.folderPrefix));
        dir = folder.dir;
        // Stand-in scanner in a suite folder of its own.
        mkdir("suite", 0755);
        // The marker comes in one step (written beside it, then renamed): once
        // it is there it holds "started", and the stand-in has done its work
        // in this folder.
        marker = dir + "/sondrel_started";
        WriteFile("suite/Sondrel",
                  "#!/bin/sh\necho started > '" + marker + ".tmp' && mv '" + marker + ".tmp' '" + marker + "'\n");
        chmod("suite/Sondrel", 0755);
        setenv("KELMORA_SUITE_DIR", (dir + "/suite").c_str(), 1);
        setenv("KELMORA_PANEL_DIR", SOURCE_DIR "/data/panels", 1);
        setenv("KELMORA_PORTS_DETECT", "0", 1);
        if (lit_.rscLink) {
            std::error_code ec;
            std::filesystem::create_directory_symlink(std::string(SOURCE_DIR) + "/data/rsc", "rsc", ec);
        }
        WriteFile(lit_.parameterFile, ReadFile(std::string(SOURCE_DIR "/data/") + lit_.parameterFile));
        WriteFile("language.txt", "1");
        mkdir("lang", 0755);
        if (lit_.languageTextForm) {
            WriteFile("lang/Wenlo_lang.lng", lit_.languageTextForm());
        } else {
            std::string lng = std::string(SUITE_DIR) + "/lang/Wenlo_lang.lng";
            ASSERT_EQ(access(lng.c_str(), R_OK), 0) << lng << " is built with the suite's data";
            WriteFile("lang/Wenlo_lang.lng", ReadFile(lng));
        }
        ASSERT_EQ(_fn_Lang_File_1301_txt_to_dat("lang/Wenlo_lang.lng", "lang/Wenlo_lang.dat"), 0);
        ConfSetEndHook(ThrowEnd);
        UiTest_SetAutoAnswerPopups(true);
        UiTest_ClearPopups();
        UiTest_ResetQuit();
        _pgLog = nullptr;
        timeout_ = 0;
    }

    void TearDown() override {
        if (*lit_.menuBar > 0) DiscardMenuBar(*lit_.menuBar);
        if (*lit_.mainPanel > 0) DiscardPanel(*lit_.mainPanel);
        *lit_.mainPanel = *lit_.menuBar = 0;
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

    const ProgramLiterals& Literals() const { return lit_; }
    // The stand-in scanner was started: its marker holds what it writes. The
    // stand-in runs on its own, so the wait is bounded; a short bound tells
    // that it was not started.
    bool ScannerStarted(int timeoutMs = 30000) {
        return WaitForContent(marker, [](const std::string& text) { return text == "started\n"; }, timeoutMs);
    }
    void StartSim(const SimModule& m, const char* name = "COM9") { StartSimOn(sim, m, name); }
    void WriteCom(const std::string& text) { WriteFile("COM.txt", text); }
    void WriteHwFor(const SimModule& m) { testsupport::WriteHwFor(m); }

    // Runs a callback that may end the process; its end code, or -1.
    template <typename F> int Ends(F&& f) {
        try {
            f();
        } catch (const ProcessEnded& e) {
            return e.code;
        }
        return -1;
    }
    // Runs the start-up; the end code when it ended the process, -1 otherwise.
    int Startup() { return Ends(lit_.startup); }
    // The module on COM9, COM.txt `com`, HW.txt, and the program started with
    // its main panel.
    void StartProgram(const SimModule& m, const std::string& com) {
        StartSim(m);
        WriteCom(com);
        WriteHwFor(m);
        ASSERT_EQ(Startup(), -1);
        ASSERT_GT(*lit_.mainPanel, 0);
    }
    // After StartProgram: the module read once. The start-up read runs with
    // the program's own 0.2 s time-out and its block read has no retry, so on
    // a loaded machine a late reply may have failed it: then what that failed
    // read showed goes, its late reply is taken off the line, and the module
    // is read once more. From here on the port has a generous time-out, so a
    // slow reply stays a reply (a test of the time-out itself sets its own).
    // What a start-up read that succeeded showed stays. The program's own
    // time-outs are seen where they reach the port, before this one
    // (tests/progshell/program_port_test.cpp).
    void StartupReadDone(double timeout = 1.0) {
        timeout_ = timeout;
        SetComTime(1, timeout);
        if (ReadSucceeded()) return;
        UiTest_ClearPopups();
        DropLateBlockReply();
        PressRead();
        ASSERT_TRUE(ReadSucceeded()) << "status \"" << Status() << "\"\n" << sim->dumpFrames();
    }
    // StartProgram for a test that starts from a module that was read (see
    // StartupReadDone), with no popup left from the start.
    void StartProgramRead(const SimModule& m, const std::string& com, double timeout = 1.0) {
        ASSERT_NO_FATAL_FAILURE(StartProgram(m, com));
        ASSERT_NO_FATAL_FAILURE(StartupReadDone(timeout));
        UiTest_ClearPopups();
    }
    // StartProgramRead with the module's line known to the program by a link
    // that goes away once the program has opened it (the path of the link is
    // returned; the test removes it): the line stays usable, a new open of
    // the port (the reopen after a write) fails.
    std::string StartProgramReadOnLink(const SimModule& m, const std::string& com) {
        StartSim(m);
        const std::string link = dir + "/com9_line";
        EXPECT_EQ(symlink(sim->devicePath().c_str(), link.c_str()), 0);
        setenv("KELMORA_PORTS", ("COM9=" + link).c_str(), 1);
        WriteCom(com);
        WriteHwFor(m);
        EXPECT_EQ(Startup(), -1) << Log();
        StartupReadDone();
        return link;
    }
    // A read that gave up on its block reply leaves that reply on its way:
    // once the module has answered the block request (a function-3 read of
    // more than one register from register 0, the last request of a read),
    // the reply is read off the line, so that the next read does not take it
    // for one of its own.
    void DropLateBlockReply() {
        SimFrame block;
        const bool answered = WaitFor([&] {
            const std::vector<SimFrame> f = sim->frames();
            if (f.empty()) return false;
            const std::vector<uint8_t>& b = f.back().bytes;
            if (b.size() != 8 || b[1] != 3 || (b[2] << 8 | b[3]) != 0 || (b[4] << 8 | b[5]) < 2) return false;
            block = f.back();
            return true;
        });
        if (answered && !block.reply.empty()) {
            std::vector<uint8_t> late(block.reply.size());
            ComRd(1, late.data(), static_cast<int>(late.size()));
        }
        FlushInQ(1);
    }
    // The status says "Read Success", in the language the program shows.
    bool ReadSucceeded() {
        const std::string s = Status();
        return s == "Read Success" || s == "\xC5\xAA\xA8\xFA\xA6\xA8\xA5\x5C"  // Big5
               || s == "\xB6\xC1\xC8\xA1\xB3\xC9\xB9\xA6";                     // GB2312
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

    std::string Status() { return ConfGetText(_vgP1, lit_.statusControl); }
    std::string Text(int control, int panel = 0) { return ConfGetText(panel ? panel : _vgP1, control); }
    double Num(int control, int panel = 0) { return ConfGetDouble(panel ? panel : _vgP1, control); }
    int Int(int control, int panel = 0) { return ConfGetInt(panel ? panel : _vgP1, control); }
    int Attr(int control, int attribute, int panel = 0) { return AttrOr(attrUnset, control, attribute, panel); }
    int Bg(int control, int panel = 0) { return Attr(control, ATTR_TEXT_BGCOLOR, panel); }
    int TextColour(int control, int panel = 0) { return Attr(control, ATTR_TEXT_COLOR, panel); }
    int Precision(int control, int panel = 0) { return AttrOr(-1, control, ATTR_PRECISION, panel); }
    void SetNum(int control, double v, int panel = 0) { SetCtrlVal(panel ? panel : _vgP1, control, v); }
    void SetInt(int control, int v, int panel = 0) { SetCtrlVal(panel ? panel : _vgP1, control, v); }

    // Switches a toggle, radio button or switch as a click does.
    int Click(int panel, int control, int value) {
        SetCtrlVal(panel, control, value);
        return UiTest_Commit(panel, control);
    }
    int PressRead() { return UiTest_Commit(_vgP1, lit_.readControl); }
    // Write To Device. The write opens the port again after the speed
    // register, with the program's own 0.2 s time-out: a test that started
    // with a generous one has it back for what it does next.
    int PressWrite() {
        const int r = UiTest_Commit(_vgP1, lit_.writeControl);
        KeepSlowAnswers();
        return r;
    }
    // The generous time-out of the start (StartupReadDone) once more, after
    // the program opened the port again with its own 0.2 s.
    void KeepSlowAnswers() {
        if (timeout_ > 0) SetComTime(1, timeout_);
    }

    // The requests the module received, from frame `from` on.
    std::vector<std::vector<uint8_t>> Requests(size_t from = 0) {
        std::vector<std::vector<uint8_t>> out;
        std::vector<SimFrame> f = sim->frames();
        for (size_t i = from; i < f.size(); i++) out.push_back(f[i].bytes);
        return out;
    }
    // The single-register writes from frame `from` on (see SingleWrites).
    std::vector<Write> SingleWritesFrom(size_t from, bool keepRepeats) {
        return SingleWrites(sim->frames(), from, keepRepeats);
    }
    // A set of writes in text, for messages.
    static std::string Text(const std::vector<Write>& w) {
        std::string s;
        for (auto [fn, reg, value] : w)
            s += "(" + std::to_string(fn) + "," + std::to_string(reg) + "," + std::to_string(value) + ")";
        return s;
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

    // The next n requests the module would answer stay unanswered.
    void Silence(int n) { sim->injectFault(SimFault{SimFaultKind::Silent, n, 0}); }
    // Waits until the module has taken every injected fault: a try the
    // program gave up on may still be on its way through the line when the
    // program has already shown the failure, and must not count as traffic
    // of what the test does next.
    void FaultsTaken() {
        ASSERT_TRUE(WaitFor([&] { return sim->pendingFaults() == 0; })) << sim->pendingFaults() << " pending";
    }
    // Sets a holding register of the module.
    void Hr(int reg, int value) {
        ASSERT_TRUE(sim->setHolding(static_cast<uint16_t>(reg), static_cast<uint16_t>(value)));
    }

private:
    int AttrOr(int unset, int control, int attribute, int panel) {
        int v = unset;
        GetCtrlAttribute(panel ? panel : _vgP1, control, attribute, &v);
        return v;
    }

    ProgramLiterals lit_;
    double timeout_ = 0;  // the port's time-out after the start; 0: the program's own
};

}  // namespace testsupport
