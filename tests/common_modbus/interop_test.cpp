// Our master against libmodbus's RTU slave over a pseudo-terminal: the same
// frames seen from an independent implementation, checked on both sides.
#include <gtest/gtest.h>

#include <string>

#include "Modbus.h"
#include "libmodbus_slave.h"
#include "log.h"
#include "rs232.h"

namespace {

class Interop : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(slave_.ready()) << "no pty or libmodbus context";
        const int opened = OpenComConfig(1, slave_.path().c_str(), 9600, 0, 8, 1, 512, 512);
        ASSERT_EQ(opened, 0) << ComErrorText(opened);
        // Generous: a loaded machine may be slow to schedule the slave thread.
        ASSERT_EQ(SetComTime(1, 10.0), 0);
    }
    void TearDown() override { CloseCom(1); }

    LibmodbusSlave slave_;
};

TEST_F(Interop, ReadHoldingRegisters) {
    for (int i = 0; i < 26; ++i) slave_.holding()[i] = static_cast<uint16_t>(0x9000 + 0x111 * i);
    short words[26] = {0};
    ASSERT_EQ(_fn_Modbus_R(1, 3, 0, 26, nullptr, words), 0);
    for (int i = 0; i < 26; ++i) EXPECT_EQ(static_cast<uint16_t>(words[i]), 0x9000 + 0x111 * i) << i;

    // The full buffer of 50 words, from register 50 on.
    for (int i = 0; i < 50; ++i) slave_.holding()[50 + i] = static_cast<uint16_t>(i * 1000);
    short fifty[50] = {0};
    ASSERT_EQ(_fn_Modbus_R(1, 3, 50, 50, nullptr, fifty), 0);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(fifty[i], static_cast<short>(i * 1000)) << i;
}

TEST_F(Interop, ReadInputRegistersOfTheIdentity) {
    const uint16_t identity[4] = {0x2A13, 0x0001, 0x0012, 0xD687};
    for (int i = 0; i < 4; ++i) slave_.input()[i] = identity[i];
    short words[4] = {0};
    ASSERT_EQ(_fn_Modbus_R(1, 4, 0x1F00, 4, nullptr, words), 0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(static_cast<uint16_t>(words[i]), identity[i]) << i;
    EXPECT_EQ(_fn_Modbus_r(1, 4, 0x1F03, 1, nullptr), 0);
}

TEST_F(Interop, WriteOneRegister) {
    EXPECT_EQ(_fn_Modbus_W(1, 6, 20, -300, nullptr), 0);
    EXPECT_EQ(slave_.holding()[20], 0xFED4);

    unsigned char reply[8] = {0};
    EXPECT_EQ(_fn_Modbus_w(1, 6, 21, 40, nullptr, reply), 0);
    EXPECT_EQ(slave_.holding()[21], 40);
    const unsigned char echo[6] = {0x01, 0x06, 0x00, 0x15, 0x00, 0x28};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(reply[i], echo[i]) << i;

    // Read back through our master what libmodbus stored.
    short words[2] = {0};
    ASSERT_EQ(_fn_Modbus_R(1, 3, 20, 2, nullptr, words), 0);
    EXPECT_EQ(words[0], -300);
    EXPECT_EQ(words[1], 40);
}

// libmodbus answers a read beyond its registers with a 5-byte exception
// reply: a failure, logged as a short reply, never a success.
TEST_F(Interop, ExceptionReplyIsAFailure) {
    char* text = nullptr;
    size_t size = 0;
    FILE* log = open_memstream(&text, &size);
    short words[4] = {11, 22, 33, 44};
    // The read waits out the time-out for the bytes that never come.
    ASSERT_EQ(SetComTime(1, 3.0), 0);
    EXPECT_EQ(_fn_Modbus_R(1, 3, 98, 4, log, words), -2755);
    std::fclose(log);
    const std::string logged(text, size);
    std::free(text);
    EXPECT_NE(logged.find("Exception 0930 occured after COM read, n=5\n"), std::string::npos)
        << logged;
    EXPECT_NE(logged.find("\tR 01 83 02 "), std::string::npos) << logged;
    EXPECT_EQ(words[0], 11);
    EXPECT_EQ(words[3], 44);
}

TEST_F(Interop, OtherSlaveAddressGetsNoReply) {
    ASSERT_EQ(SetComTime(1, 0.3), 0);
    EXPECT_EQ(_fn_Modbus_r(2, 3, 0, 1, nullptr), -2000);
    // The slave still answers its own address afterwards. libmodbus pauses
    // and flushes its line after a frame for another slave, so a request sent
    // meanwhile is lost: retry as the programs do.
    ASSERT_EQ(SetComTime(1, 2.0), 0);
    int code = -1;
    for (int attempt = 0; attempt < 3 && code != 0; ++attempt) code = _fn_Modbus_r(1, 3, 0, 1, nullptr);
    EXPECT_EQ(code, 0);
}

}  // namespace
