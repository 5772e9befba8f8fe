// Small helpers the Modbus and common-library tests share: a log stream in
// memory whose text is compared whole, and frames with their CRC appended.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Modbus.h"

// A log stream in memory.
struct MemLog {
    char* data = nullptr;
    std::size_t size = 0;
    FILE* stream = open_memstream(&data, &size);
    ~MemLog() {
        if (stream != nullptr) std::fclose(stream);
        std::free(data);
    }
    std::string text() {
        std::fflush(stream);
        return std::string(data, size);
    }
};

// The bytes with their CRC appended.
inline std::vector<unsigned char> WithCrc(std::vector<unsigned char> frame) {
    frame.push_back(0);
    frame.push_back(0);
    _GetCRC(frame.data(), static_cast<int>(frame.size()));
    return frame;
}
