// Shared pieces of the scanner tests: a temporary working folder with the
// panel files, a suite folder for stand-in programs, file helpers.
#pragma once
#include <dirent.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "mG1.h"
#include "../support/work_folder.h"
#include "uitest.h"

namespace scantest {

// Whole files read and written.
using testsupport::ReadFile;
using testsupport::WriteFile;

inline bool Exists(const std::string& path) { return std::filesystem::exists(path); }

// Polls for a file (other processes write it); generous for a loaded machine.
inline bool WaitForFile(const std::string& path, double seconds = 20.0) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (Exists(path)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return Exists(path);
}

// Whether a process other than this one works in the folder (its working
// folder is the folder or one inside it): a program a test started there
// (a stand-in, the port-listing helper) that has not ended yet.
inline bool ProgramWorksIn(const std::string& folder) {
    DIR* proc = ::opendir("/proc");
    if (proc == nullptr) return false;
    const std::string self = std::to_string(::getpid());
    bool found = false;
    while (dirent* e = ::readdir(proc)) {
        if (e->d_name[0] < '0' || e->d_name[0] > '9' || self == e->d_name) continue;
        char cwd[PATH_MAX];
        ssize_t n = ::readlink((std::string("/proc/") + e->d_name + "/cwd").c_str(), cwd, sizeof cwd);
        if (n <= 0 || n >= static_cast<ssize_t>(sizeof cwd)) continue;
        std::string path(cwd, static_cast<size_t>(n));
        if (path == folder || path.rfind(folder + "/", 0) == 0) {
            found = true;
            break;
        }
    }
    ::closedir(proc);
    return found;
}

// Waits until no program started in the folder runs any more (bounded).
inline bool WaitForProgramsToLeave(const std::string& folder, double seconds = 60.0) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (ProgramWorksIn(folder)) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Ends the test process (SIGALRM) when a call that must not block has not
// returned within the bound: a test of a reader that hangs fails instead of
// waiting for the test runner's time-out.
struct Watchdog {
    explicit Watchdog(unsigned seconds) { ::alarm(seconds); }
    ~Watchdog() { ::alarm(0); }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;
};

// A stand-in for a configuration program: a script that records its start
// in the working folder ("started_<Name>").
inline void MakeStandIn(const std::string& suiteDir, const std::string& name) {
    std::string path = suiteDir + "/" + name;
    WriteFile(path, "#!/bin/sh\necho started > started_" + name + "\n");
    ::chmod(path.c_str(), 0755);
}

// Each test runs in a fresh temporary working folder with the panel files, a
// suite folder of its own (KELMORA_SUITE_DIR) and no detected ports. The
// folder goes when the programs the test started there (the scanner starts
// them without waiting) have ended: a stand-in that wrote its marker after
// the folder was emptied would leave it behind.
class TempDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/scanner_test_XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        realDir_ = std::filesystem::canonical(dir_).string();
        oldDir_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
        std::filesystem::create_symlink(std::string(SOURCE_DIR) + "/data/panels", dir_ + "/panels");
        // The scanner's help pages; other programs' help folders may be added.
        std::filesystem::create_directory(dir_ + "/rsc");
        for (const char* h : {"SCAN_E", "SCAN_T", "SCAN_S"})
            std::filesystem::create_directory_symlink(std::string(SOURCE_DIR) + "/data/rsc/" + h,
                                                      dir_ + "/rsc/" + h);
        suite_ = dir_ + "/suite";
        std::filesystem::create_directory(suite_);
        ::setenv("KELMORA_SUITE_DIR", suite_.c_str(), 1);
        ::setenv("KELMORA_PORTS_DETECT", "0", 1);
        ::setenv("KELMORA_PORTS", "", 1);
        ::setenv("KELMORA_SYSFS_ROOT", (dir_ + "/nosys").c_str(), 1);
    }
    void TearDown() override {
        std::filesystem::current_path(oldDir_);
        if (!realDir_.empty()) {
            EXPECT_TRUE(WaitForProgramsToLeave(realDir_)) << "a program started in " << dir_ << " still runs";
        }
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
        ::unsetenv("KELMORA_SUITE_DIR");
        ::unsetenv("KELMORA_PORTS");
        ::unsetenv("KELMORA_SYSFS_ROOT");
    }
    std::string dir_, realDir_, suite_;
    std::filesystem::path oldDir_;
};

// The scanner in that folder, its popups answered at once and recorded:
// started by the test (StartScanner), ended after it.
class ScannerTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        UiTest_SetAutoAnswerPopups(true);
        UiTest_ClearPopups();
        UiTest_ResetQuit();
    }
    void StartScanner() { ASSERT_EQ(_fn_Startup_G1(), 0); }
    void TearDown() override {
        _fn_Exit_G1();
        UiTest_ResetQuit();
        TempDirTest::TearDown();
    }
};

}  // namespace scantest
