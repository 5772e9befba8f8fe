// Helpers of the common-library tests: a scripted serial port, a log stream
// in memory and a temporary working folder.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Modbus.h"
#include "../support/modbus_support.h"
#include "rs232.h"
#include "utility.h"

using Bytes = std::vector<unsigned char>;

// One answer of the module to one exchange: what ComRd returns.
struct Answer {
    Bytes bytes;        // sent back (at most what is asked for)
    int readError = 0;  // returned instead when not 0
    static Answer Silence() { return {}; }
    static Answer Error(int e) { return {{}, e}; }
};

// Serves a port number from a script: each read takes the next answer.
struct ScriptedPort : ComBackend {
    static constexpr int kWriteAll = 1 << 30;
    int port;
    int writeResult = kWriteAll;
    std::deque<Answer> answers;
    std::vector<Bytes> requests;  // each write

    explicit ScriptedPort(int p) : port(p) { ComInstallBackend(port, this); }
    ~ScriptedPort() override { ComInstallBackend(port, nullptr); }
    int write(const unsigned char* data, int count) override {
        requests.emplace_back(data, data + count);
        return writeResult == kWriteAll ? count : writeResult;
    }
    int read(unsigned char* data, int count, double) override {
        if (answers.empty()) return 0;
        Answer a = answers.front();
        answers.pop_front();
        if (a.readError != 0) return a.readError;
        int n = static_cast<int>(a.bytes.size());
        if (n > count) n = count;
        for (int i = 0; i < n; ++i) data[i] = a.bytes[static_cast<std::size_t>(i)];
        return n;
    }
};

// A fresh temporary folder as the working folder for the test's duration.
class TempFolder : public ::testing::Test {
protected:
    std::string before;
    std::string folder;

    void SetUp() override {
        before = std::filesystem::current_path().string();
        char pattern[] = "/tmp/common_lib_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        std::filesystem::current_path(folder);
    }
    void TearDown() override {
        std::filesystem::current_path(before);
        std::error_code ec;
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(folder, ec);
    }
    static std::string cwd() { return std::filesystem::current_path().string(); }
    static void writeFile(const std::string& name, const std::string& content) {
        std::ofstream f(name, std::ios::binary | std::ios::trunc);
        f << content;
    }
    static std::string readFile(const std::string& name) {
        std::ifstream f(name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }
};
