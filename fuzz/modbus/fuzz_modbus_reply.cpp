// Arbitrary reply bytes from the module through a fake port 1 into one
// exchange of the master: no crash, no access outside the caller's buffers.
//
// Input: byte 0 picks the entry (_fnSendMSG, _fn_Modbus_R, _fn_Modbus_w,
// _fn_Modbus_r) and whether a log is written, byte 1 the function code, byte 2
// the count, bytes 3 and 4 the reply buffer size and words capacity handed to
// _fnSendMSG, byte 5 how the port answers (bytes, a port error, a bad write);
// the rest is what the module sends.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "Modbus.h"
#include "rs232.h"

namespace {

struct FuzzPort : ComBackend {
    const uint8_t* data = nullptr;
    std::size_t size = 0;
    int writeResult = 8;
    int readError = 0;

    int write(const unsigned char*, int) override { return writeResult; }
    int read(unsigned char* out, int count, double) override {
        if (readError != 0) return readError;
        std::size_t n = size < static_cast<std::size_t>(count) ? size : static_cast<std::size_t>(count);
        for (std::size_t i = 0; i < n; ++i) out[i] = data[i];
        data += n;
        size -= n;
        return static_cast<int>(n);
    }
};

FuzzPort g_port;
FILE* g_devNull = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ComInstallBackend(1, &g_port);
    g_devNull = std::fopen("/dev/null", "w");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 6) return 0;
    const uint8_t mode = data[0];
    const uint8_t function = data[1];
    const short count = static_cast<short>(static_cast<int8_t>(data[2]));
    const int replySize = data[3];
    const int maxWords = data[4];
    const uint8_t port = data[5];
    g_port.data = data + 6;
    g_port.size = size - 6;
    g_port.writeResult = (port & 0x03) == 0x03 ? static_cast<int8_t>(port) : 8;
    g_port.readError = (port & 0x0C) == 0x0C ? -static_cast<int>(port >> 4) - 1 : 0;
    FILE* log = (mode & 0x04) != 0 ? g_devNull : nullptr;

    if ((mode & 0x03) == 0) {
        // Exactly the sizes claimed, on the heap, so any overrun is caught.
        std::vector<unsigned char> reply(static_cast<std::size_t>(replySize));
        std::vector<short> words(static_cast<std::size_t>(maxWords));
        unsigned char request[8] = {1, function, 0, 0, 0, static_cast<unsigned char>(data[2]), 0, 0};
        _fnSendMSG(request, replySize > 0 ? reply.data() : nullptr, replySize,
                   maxWords > 0 ? words.data() : nullptr, maxWords, log);
    } else if ((mode & 0x03) == 1) {
        const int room = count > 0 ? count : 1;
        std::vector<short> words(static_cast<std::size_t>(room));
        _fn_Modbus_R(1, function, 0, count, log, words.data());
    } else if ((mode & 0x03) == 2) {
        std::vector<unsigned char> reply(8);
        _fn_Modbus_w(1, function, 20, count, log, reply.data());
    } else {
        _fn_Modbus_r(1, function, 0, count, log);
    }
    return 0;
}
