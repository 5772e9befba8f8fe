// CRC-16/MODBUS and the request frames the master sends.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "scripted_port.h"

namespace {

using Bytes = std::vector<unsigned char>;

// The CRC register starts at 0xFFFF and takes each byte in turn through _CRC16; 0x4B37 is the
// standard check value of CRC-16/MODBUS over these nine digits.
TEST(Crc, CheckValueOverTheNineDigits) {
    unsigned short crc = 0xFFFF;
    for (const char* p = "123456789"; *p != '\0'; ++p)
        crc = _CRC16(crc, static_cast<unsigned char>(*p));
    EXPECT_EQ(crc, 0x4B37);

    // Eleven bytes hold the nine digits and two places that _GetCRC fills with the CRC of the
    // bytes before them, which _VerifyCRC then finds equal and answers 0.
    unsigned char frame[11];
    std::memcpy(frame, "123456789", 9);
    _GetCRC(frame, 11);
    EXPECT_EQ(frame[9], 0x37);  // low byte first
    EXPECT_EQ(frame[10], 0x4B);
    EXPECT_EQ(_VerifyCRC(frame, 11), 0);
}

TEST(Crc, VerifyNamesTheByteThatDiffers) {
    unsigned char frame[8] = {1, 3, 0, 0, 0, 26, 0, 0};
    _GetCRC(frame, 8);
    ASSERT_EQ(_VerifyCRC(frame, 8), 0);
    // Each case flips bits of the CRC bytes: the result is 245 whenever the low byte differs, even
    // with the high byte wrong too, and 244 when only the high byte differs.
    struct {
        unsigned char lowFlip, highFlip;
        int result;
    } cases[] = {{0x01, 0x00, 245}, {0x80, 0x40, 245}, {0x00, 0x01, 244}, {0x00, 0xFF, 244}};
    for (const auto& c : cases) {
        unsigned char bad[8];
        std::memcpy(bad, frame, 8);
        bad[6] ^= c.lowFlip;
        bad[7] ^= c.highFlip;
        EXPECT_EQ(_VerifyCRC(bad, 8), c.result) << int(c.lowFlip) << "/" << int(c.highFlip);
    }
    // Too short to hold a CRC: never good, never touched.
    EXPECT_EQ(_VerifyCRC(frame, 1), 245);
    // A null frame gives the same 245 as the one-byte frame above.
    EXPECT_EQ(_VerifyCRC(nullptr, 8), 245);
    unsigned char one = 0x55;
    _GetCRC(&one, 1);
    EXPECT_EQ(one, 0x55);
}

struct FrameCase {
    const char* what;
    int (*call)();
    Bytes request;
};

// Each entry runs one master call and gives the exact request it should write: slave, function,
// register and count or value, each high byte first, then the CRC; -300 goes out as FE D4, its
// 16-bit two's complement.
const FrameCase kFrames[] = {
    {"read 26 holding registers at 0",
     [] {
         short words[26];
         return _fn_Modbus_R(1, 3, 0, 26, nullptr, words);
     },
     {0x01, 0x03, 0x00, 0x00, 0x00, 0x1a, 0xc4, 0x01}},
    {"read the 4 identity words",
     [] {
         short words[4];
         return _fn_Modbus_R(1, 4, 0x1F00, 4, nullptr, words);
     },
     {0x01, 0x04, 0x1f, 0x00, 0x00, 0x04, 0xf6, 0x1d}},
    {"write -300", [] { return _fn_Modbus_W(1, 6, 5, -300, nullptr); },
     WithCrc({0x01, 0x06, 0x00, 0x05, 0xFE, 0xD4})},
    {"write 2 to register 20 with function 5",
     [] {
         unsigned char reply[8];
         return _fn_Modbus_w(7, 5, 20, 2, nullptr, reply);
     },
     WithCrc({0x07, 0x05, 0x00, 0x14, 0x00, 0x02})},
    {"probe one register", [] { return _fn_Modbus_r(0xF7, 3, 0xABCD, 1, nullptr); },
     WithCrc({0xF7, 0x03, 0xAB, 0xCD, 0x00, 0x01})},
};

// The port answers nothing, so every call ends in -2000 and what it wrote can be compared whole.
TEST(Crc, RequestFramesGoOutAsWorkedOut) {
    for (const FrameCase& f : kFrames) {
        ScriptedPort port;  // silent: the exchange ends in a time-out
        EXPECT_EQ(f.call(), -2000) << f.what;
        EXPECT_EQ(port.written, f.request) << f.what;
    }
    // The worked write of 2 to register 20 ends in 48 0f.
    const Bytes w = WithCrc({0x01, 0x06, 0x00, 0x14, 0x00, 0x02});
    // Index 6 holds the CRC low byte and index 7 the high byte.
    EXPECT_EQ(w[6], 0x48);
    EXPECT_EQ(w[7], 0x0f);
}

}  // namespace
