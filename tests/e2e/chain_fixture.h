// The fixture of the end-to-end tests: a working folder laid out like the
// suite folder, the simulator program, the environment of the programs, the
// waits on the automation transcript and the exits of the chain.
#pragma once
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "chain.h"

namespace e2e {

namespace fs = std::filesystem;

inline constexpr double kWait = 180;  // generous: sanitizers on a loaded 2-core machine

inline const std::string kSondrelLogHead = std::string(75, '#') + "\n";

// The suite folder laid out anew: the programs (hard links where possible,
// they are never written), and copies of the panel files, the help pages,
// the pictures, the language text form and the register-name lists. Files
// that a run of the suite leaves in the build's folder are not taken.
inline void LayOutSuite(const fs::path& from, const fs::path& to) {
    fs::create_directories(to);
    for (const auto& e : fs::directory_iterator(from)) {
        const std::string name = e.path().filename().string();
        if (e.is_directory()) {
            if (name == "panels" || name == "rsc" || name == "pictures")
                fs::copy(e.path(), to / name, fs::copy_options::recursive);
            continue;
        }
        if (!e.is_regular_file()) continue;
        const bool program = (fs::status(e.path()).permissions() & fs::perms::owner_exec) != fs::perms::none;
        if (program) {
            std::error_code ec;
            fs::create_hard_link(e.path(), to / name, ec);
            if (ec) fs::copy_file(e.path(), to / name);
        } else if (name.rfind("parameter_", 0) == 0 && e.path().extension() == ".dat") {
            fs::copy_file(e.path(), to / name);
        }
    }
    fs::create_directories(to / "lang");
    if (fs::exists(from / "lang" / "Wenlo_lang.lng")) fs::copy_file(from / "lang" / "Wenlo_lang.lng", to / "lang" / "Wenlo_lang.lng");
}

class SuiteChain : public ::testing::Test {
protected:
    void SetUp() override {
        // Programs that the chain leaves behind become our children.
        ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
        char tmpl[] = "/tmp/kelmora_e2e_XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        suite_ = dir_ + "/suite";
        LayOutSuite(SUITE_DIR, suite_);
        for (const char* p : {"Wenlo", "Sondrel", "kelmora_sim"})
            ASSERT_TRUE(Exists(suite_ + "/" + p)) << p << " is missing from the suite folder " << SUITE_DIR;
        ASSERT_TRUE(Exists(suite_ + "/lang/Wenlo_lang.lng"));
        ::mkdir((dir_ + "/xdg").c_str(), 0700);
        script_ = dir_ + "/chain.auto";
        transcript_ = dir_ + "/transcript.txt";
    }

    void TearDown() override {
        chain_.KillAll();
        sim_.Stop();
        if (HasFailure() || std::getenv("KELMORA_E2E_KEEP") != nullptr) {
            std::fprintf(stderr, "working folder kept: %s\ntranscript:\n%s\nprograms:\n%s", dir_.c_str(),
                         ReadFile(transcript_).c_str(), chain_.Describe().c_str());
        } else {
            std::error_code ec;
            fs::remove_all(dir_, ec);
        }
    }

    void StartSim(const std::vector<std::string>& args) {
        std::string err;
        ASSERT_TRUE(sim_.Start(suite_ + "/kelmora_sim", args, dir_, &err)) << err;
        chain_.Ignore(sim_.pid());
    }

    // The environment of the programs: headless, no real ports, the module
    // on COM3, the script and its transcript.
    std::vector<std::string> Env() const {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            if (std::strncmp(*e, "KELMORA_", 8) == 0 || std::strncmp(*e, "QT_QPA_PLATFORM=", 16) == 0 ||
                std::strncmp(*e, "XDG_RUNTIME_DIR=", 16) == 0 || std::strncmp(*e, "DISPLAY=", 8) == 0 ||
                std::strncmp(*e, "WAYLAND_DISPLAY=", 16) == 0)
                continue;
            env.push_back(*e);
        }
        env.push_back("QT_QPA_PLATFORM=offscreen");
        env.push_back("XDG_RUNTIME_DIR=" + dir_ + "/xdg");
        env.push_back("KELMORA_PORTS_DETECT=0");
        env.push_back("KELMORA_PORTS=COM3=" + sim_.device());
        env.push_back("KELMORA_AUTOMATION=" + script_);
        env.push_back("KELMORA_AUTOMATION_LOG=" + transcript_);
        env.insert(env.end(), extraEnv_.begin(), extraEnv_.end());
        return env;
    }

    pid_t Run(const std::string& program) {
        pid_t pid = Spawn({suite_ + "/" + program}, suite_, Env());
        EXPECT_GT(pid, 0) << "cannot start " << program;
        return pid;
    }

    // Waits for a transcript line of the program; false as soon as a step
    // failed or no program of the chain is left to write it.
    bool WaitStep(const std::string& program, const std::string& head) {
        Transcript t(transcript_);
        bool ended = false;
        WaitUntil(
            [&] {
                if (t.Has(program, head) || t.Failed()) return true;
                ended = chain_.Running().empty() && !t.Has(program, head);
                return ended;
            },
            kWait);
        return t.Has(program, head) && !t.Failed();
    }

    const ProgramExit* ExitOf(const std::string& name, int nth = 0) const {
        for (const ProgramExit& e : chain_.exits())
            if (e.name == name && nth-- == 0) return &e;
        return nullptr;
    }

    void ExpectCleanExits() const {
        for (const ProgramExit& e : chain_.exits())
            EXPECT_TRUE(WIFEXITED(e.status) && WEXITSTATUS(e.status) == 0) << chain_.Describe();
    }

    std::string Path(const std::string& name) const { return suite_ + "/" + name; }

    std::string dir_, suite_, script_, transcript_;
    std::vector<std::string> extraEnv_;  // "NAME=value" for the programs, beside the above
    SimProcess sim_;
    Chain chain_;
};

}  // namespace e2e
