// A scripted serial port 1 for the Modbus master tests, and a log stream
// whose text the tests compare whole.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Modbus.h"
#include "../support/modbus_support.h"
#include "log.h"
#include "rs232.h"

// Serves port 1: records what is written and every call in order, answers
// each read with the scripted bytes (at most what was asked) or a port error.
struct ScriptedPort : ComBackend {
    static constexpr int kWriteAll = 1 << 30;  // write() reports the full count

    int writeResult = kWriteAll;
    int readError = 0;                    // returned by read() when not 0
    std::vector<unsigned char> reply;     // bytes the module sends
    std::vector<unsigned char> written;   // bytes the master wrote
    std::vector<int> readCounts;          // count asked by each read()
    std::string calls;                    // "O" flushOut, "I" flushIn, "W" write, "R" read

    ScriptedPort() { ComInstallBackend(1, this); }
    ~ScriptedPort() override { ComInstallBackend(1, nullptr); }

    int write(const unsigned char* data, int count) override {
        calls += 'W';
        written.insert(written.end(), data, data + count);
        return writeResult == kWriteAll ? count : writeResult;
    }
    int read(unsigned char* data, int count, double) override {
        calls += 'R';
        readCounts.push_back(count);
        if (readError != 0) return readError;
        int n = static_cast<int>(reply.size());
        if (n > count) n = count;
        for (int i = 0; i < n; ++i) data[i] = reply[static_cast<std::size_t>(i)];
        reply.erase(reply.begin(), reply.begin() + n);
        return n;
    }
    void flushIn() override { calls += 'I'; }
    void flushOut() override { calls += 'O'; }
};

// A module's reply to a read of the given words.
inline std::vector<unsigned char> ReadReply(unsigned char slave, unsigned char function,
                                            const std::vector<unsigned short>& words) {
    std::vector<unsigned char> frame{slave, function,
                                     static_cast<unsigned char>(2 * words.size())};
    for (unsigned short w : words) {
        frame.push_back(static_cast<unsigned char>(w >> 8));
        frame.push_back(static_cast<unsigned char>(w & 0xFF));
    }
    return WithCrc(frame);
}

// "prefix" + each byte as "%02x " + "suffix", as the traffic log writes frames.
inline std::string HexLine(const char* prefix, const std::vector<unsigned char>& bytes,
                           const char* suffix) {
    std::string line = prefix;
    char cell[4];
    for (unsigned char b : bytes) {
        std::snprintf(cell, sizeof cell, "%02x ", b);
        line += cell;
    }
    return line + suffix;
}
