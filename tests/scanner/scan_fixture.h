// Shared pieces of the scanner tests: a temporary working folder with the
// panel files, a suite folder for stand-in programs, file helpers.
#pragma once
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace scantest {

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void WriteFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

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
// suite folder of its own (KELMORA_SUITE_DIR) and no detected ports.
class TempDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/scanner_test_XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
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
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
        ::unsetenv("KELMORA_SUITE_DIR");
        ::unsetenv("KELMORA_PORTS");
        ::unsetenv("KELMORA_SYSFS_ROOT");
    }
    std::string dir_, suite_;
    std::filesystem::path oldDir_;
};

}  // namespace scantest
