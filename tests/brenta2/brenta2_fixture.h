// Brenta's panel work beyond read and write, in-process and headless against
// the simulator: the Brenta fixture with the suite's own language database
// and help pages in the working folder.
#pragma once
#include <set>
#include <tuple>

#include "../brenta/brenta_fixture.h"
#include "../support/encode.h"
#include "brenta2.h"
#include "status.h"

namespace b2 {
using namespace bt;

using testsupport::Encode;

// A write the module received: function, register, value.
using Write = std::tuple<int, int, int>;

class Brenta2Test : public BrentaTest {
protected:
    void SetUp() override {
        BrentaTest::SetUp();
        // The suite's language database and help pages.
        std::string lng = std::string(SUITE_DIR) + "/lang/Wenlo_lang.lng";
        ASSERT_EQ(access(lng.c_str(), R_OK), 0) << lng << " is built with the suite's data";
        WriteFile("lang/Wenlo_lang.lng", ReadFile(lng));
        ASSERT_EQ(_fn_Lang_File_1301_txt_to_dat("lang/Wenlo_lang.lng", "lang/Wenlo_lang.dat"), 0);
        std::error_code ec;
        std::filesystem::create_directory_symlink(std::string(SOURCE_DIR) + "/data/rsc", "rsc", ec);
    }
    void TearDown() override {
        if (_pFg_PV) std::fclose(_pFg_PV);
        _pFg_PV = nullptr;
        BrentaTest::TearDown();
    }

    // A started Brenta on a quiet module (no noise on the measured values).
    void Start(int firmware = 11) {
        SimModule m = Module(firmware);
        m.jitter = 0;
        StartBrenta(m);
        ASSERT_EQ(Status(), "Read Success");
        UiTest_ClearPopups();
        // A loaded machine may answer late: a generous time-out keeps a slow
        // reply from turning into a retry or a failed tick.
        SetComTime(1, 1.0);
    }

    // The single-register writes the module received from frame `from` on;
    // a write repeated right after itself (a retry) counts once.
    std::vector<Write> Writes(size_t from) {
        std::vector<Write> out;
        std::vector<SimFrame> f = sim->frames();
        for (size_t i = from; i < f.size(); i++) {
            const std::vector<uint8_t>& b = f[i].bytes;
            if (b.size() < 8 || (b[1] != 5 && b[1] != 6)) continue;
            Write w{b[1], b[2] << 8 | b[3], static_cast<int16_t>(b[4] << 8 | b[5])};
            if (out.empty() || out.back() != w) out.push_back(w);
        }
        return out;
    }
    // The register writes of a whole set of writes in text, for messages.
    static std::string Text(const std::vector<Write>& w) {
        std::string s;
        for (auto [fn, reg, value] : w)
            s += "(" + std::to_string(fn) + "," + std::to_string(reg) + "," + std::to_string(value) + ")";
        return s;
    }

    int Dimmed(int panel, int control) {
        int d = -1;
        GetCtrlAttribute(panel, control, ATTR_DIMMED, &d);
        return d;
    }
    int TimerOn(int panel, int control) {
        int on = -1;
        GetCtrlAttribute(panel, control, ATTR_ENABLED, &on);
        return on;
    }
    int Colour(int panel, int control) {
        int c = -1;
        GetCtrlAttribute(panel, control, ATTR_TEXT_COLOR, &c);
        return c;
    }
    // The program log in the working folder (the program opens it with a hot key).
    void OpenLog() {
        LogClose();
        _pgLog = std::fopen("log.txt", "w");
        ASSERT_NE(_pgLog, nullptr);
    }
    std::string CloseLog() {
        LogClose();
        return ReadFile("log.txt");
    }
    // A file the program may still hold open, as it stands now.
    std::string Flushed(const std::string& path) {
        std::fflush(nullptr);
        return ReadFile(path);
    }
    // Switches a toggle, radio button or switch as a click does.
    int Click(int panel, int control, int value) {
        SetCtrlVal(panel, control, value);
        return UiTest_Commit(panel, control);
    }
    // The next n requests the module would answer stay unanswered.
    void Silence(int n) { sim->injectFault(SimFault{SimFaultKind::Silent, n, 0}); }
};

}  // namespace b2
