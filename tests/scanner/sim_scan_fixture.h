// The scanner against simulated modules on pseudo-terminals: a working
// folder with stand-ins of the five configuration programs, the simulated
// modules and silent ports the test adds, named as ports by KELMORA_PORTS.
#pragma once
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "mG1.h"
#include "rs232.h"
#include "scan_fixture.h"
#include "sim.h"
#include "uitest.h"
#include "userint.h"

namespace scantest {

// A port where nothing answers: a pty whose other side stays silent.
struct SilentPort {
    int master = -1, slave = -1;
    std::string path;
    SilentPort() {
        char name[128] = {};
        if (::openpty(&master, &slave, name, nullptr, nullptr) == 0) path = name;
        if (slave >= 0) ::close(slave);  // the program opens its own side
        slave = -1;
    }
    ~SilentPort() {
        if (master >= 0) ::close(master);
    }
};

class SimScanTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        for (const char* p : {"Brenta", "Calvo", "Dorvik", "Felsk_R", "Felsk_M"}) MakeStandIn(suite_, p);
        UiTest_SetAutoAnswerPopups(true);
        UiTest_ClearPopups();
        UiTest_ResetQuit();
    }
    void TearDown() override {
        _fn_Exit_G1();
        CloseCom(1);
        UiTest_ResetQuit();
        sims_.clear();
        silent_.clear();
        TempDirTest::TearDown();
    }
    SimServer& AddSim(const SimModule& m) {
        sims_.push_back(std::make_unique<SimServer>(m));
        EXPECT_EQ(sims_.back()->start(), 0);
        return *sims_.back();
    }
    std::string AddSilent() {
        silent_.push_back(std::make_unique<SilentPort>());
        EXPECT_FALSE(silent_.back()->path.empty());
        return silent_.back()->path;
    }
    // Maps "COMn=path" pairs and starts the scanner.
    void Start(const std::string& ports) {
        ::setenv("KELMORA_PORTS", ports.c_str(), 1);
        ASSERT_EQ(_fn_Startup_G1(), 0);
    }
    std::string MainText(int control) {
        char buf[256] = "";
        GetCtrlVal(_vhgG1, control, buf, sizeof buf);
        return buf;
    }
    std::vector<std::unique_ptr<SimServer>> sims_;
    std::vector<std::unique_ptr<SilentPort>> silent_;
};

}  // namespace scantest
