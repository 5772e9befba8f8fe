// Wenlo in a suite folder of its own: the panel files, a small language
// text form and a stand-in "Sondrel" that leaves started_Sondrel there.
#pragma once
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "../support/work_folder.h"
#include "uitest.h"

namespace launchertest {

namespace fs = std::filesystem;

// Whole files read and written.
using testsupport::ReadFile;
using testsupport::WriteFile;

// A small text form: two entries and the closing one, each text in its
// language's set: 讀取裝置 / 读取装置 and 寫入裝置 / 写入装置. The GB2312
// bytes are valid Big5 too, so only the characters tell the columns apart.
const char kTextForm[] =
    "#50100\n=1\tRead From Device\n=2\t\xC5\xAA\xA8\xFA\xB8\xCB\xB8m\n=3\t\xB6\xC1\xC8\xA1\xD7\xB0\xD6\xC3\n"
    "#50101\n=1\tWrite To Device\n=2\t\xBCg\xA4J\xB8\xCB\xB8m\n=3\t\xD0\xB4\xC8\xEB\xD7\xB0\xD6\xC3\n"
    "#-1\n";

// Whether a program this test started (the stand-in) still runs.
inline bool ChildrenRunning() {
    const std::string me = std::to_string(::getpid());
    std::error_code ec;
    for (const auto& e : fs::directory_iterator("/proc", ec)) {
        std::string stat = ReadFile(e.path().string() + "/stat");
        size_t close = stat.rfind(')');
        if (close == std::string::npos) continue;
        char state = 0;
        int ppid = 0;
        if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &ppid) == 2 && std::to_string(ppid) == me)
            return true;
    }
    return false;
}

// A fresh suite folder (KELMORA_SUITE_DIR) with the panel files, the language
// text form and a stand-in "Sondrel" that leaves started_Sondrel in the
// working folder. The launcher is started from another folder and works in
// the suite folder, the folder of the programs.
class LauncherTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/launcher_test_XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        root_ = tmpl;
        dir_ = root_ + "/suite";
        elsewhere_ = root_ + "/elsewhere";
        fs::create_directory(dir_);
        fs::create_directory(elsewhere_);
        oldDir_ = fs::current_path();
        fs::current_path(elsewhere_);
        fs::create_symlink(std::string(SOURCE_DIR) + "/data/panels", dir_ + "/panels");
        fs::create_directory(dir_ + "/lang");
        WriteFile(dir_ + "/lang/Wenlo_lang.lng", kTextForm);
        WriteFile(dir_ + "/Sondrel", "#!/bin/sh\necho started > started_Sondrel\n");
        ::chmod((dir_ + "/Sondrel").c_str(), 0755);
        ::setenv("KELMORA_SUITE_DIR", dir_.c_str(), 1);
        UiTest_SetAutoAnswerPopups(true);
        UiTest_ClearPopups();
    }
    void TearDown() override {
        // The stand-ins write into the folder; let them finish first.
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (ChildrenRunning() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        fs::current_path(oldDir_);
        std::error_code ec;
        fs::remove_all(root_, ec);
        ::unsetenv("KELMORA_SUITE_DIR");
    }
    std::string Path(const std::string& name) const { return dir_ + "/" + name; }
    std::string root_, dir_, elsewhere_;
    fs::path oldDir_;
};

}  // namespace launchertest
