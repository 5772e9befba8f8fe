// The simulator against an independent Modbus RTU master: libmodbus reads
// holding registers (function 3) and input registers (function 4) and writes
// one register (function 6), with its own framing, CRC and reply checks.
#include <gtest/gtest.h>
#include <modbus.h>

#include <cerrno>
#include <memory>

#include "sim.h"

namespace {

class SimLibmodbus : public ::testing::Test {
protected:
    std::unique_ptr<SimServer> sim;
    modbus_t* ctx = nullptr;

    // Closes and frees the context only if Start got far enough to create it, and stops the server
    // only if one was made, so a test that failed partway through Start still cleans up.
    void TearDown() override {
        if (ctx) {
            modbus_close(ctx);
            modbus_free(ctx);
        }
        if (sim) sim->stop();
    }

    // The master's speed is taken from the module's own rate, and the slave number must equal the
    // module's address, or requests go unanswered.
    void Start(const SimModule& m, int slave = 1) {
        sim = std::make_unique<SimServer>(m);
        ASSERT_EQ(0, sim->start());
        ctx = modbus_new_rtu(sim->devicePath().c_str(), static_cast<int>(sim->baudRate()), 'N', 8, 1);
        ASSERT_NE(nullptr, ctx);
        ASSERT_EQ(0, modbus_set_slave(ctx, slave));
        ASSERT_EQ(0, modbus_connect(ctx)) << modbus_strerror(errno);
        modbus_set_response_timeout(ctx, 2, 0);
    }
};

TEST_F(SimLibmodbus, ReadsHoldingAndInputRegisters) {
    SimModule m = SimModule::Make(SimFamily::Calvo);
    m.serial = 0x00012345;
    // With no jitter the measured registers read back exactly, so the comparison below can use
    // equality.
    m.jitter = 0;
    Start(m);
    uint16_t regs[32] = {0};
    ASSERT_EQ(32, modbus_read_registers(ctx, 0, 32, regs)) << modbus_strerror(errno);
    std::vector<uint16_t> block = sim->holdingBlock();
    for (int i = 0; i < 32; ++i) EXPECT_EQ(block[static_cast<size_t>(i)], regs[i]) << i;

    uint16_t id[4] = {0};
    // The identity block at 0x1F00 carries the serial split in words 2 and 3: 0x00012345 gives
    // 0x0001 and 0x2345.
    ASSERT_EQ(4, modbus_read_input_registers(ctx, 0x1F00, 4, id)) << modbus_strerror(errno);
    EXPECT_EQ(m.mcode(), id[0]);
    EXPECT_EQ(0x0001, id[2]);
    EXPECT_EQ(0x2345, id[3]);

    uint16_t pv[8] = {0};
    ASSERT_EQ(8, modbus_read_input_registers(ctx, 0x1000, 8, pv)) << modbus_strerror(errno);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(m.measured[static_cast<size_t>(i)], pv[i]) << i;
}

TEST_F(SimLibmodbus, WritesOneRegister) {
    Start(SimModule::Make(SimFamily::Brenta));
    // 0xFED4 is -300 as a 16-bit word.
    ASSERT_EQ(1, modbus_write_register(ctx, 6, 0xFED4)) << modbus_strerror(errno);
    EXPECT_EQ(0xFED4, sim->holding(6));
    // Writing 40 to register 21 starts measuring; the read of register 6 afterwards shows that the
    // earlier write survived it.
    ASSERT_EQ(1, modbus_write_register(ctx, 21, 40)) << modbus_strerror(errno);
    EXPECT_TRUE(sim->measuring());
    uint16_t v = 0;
    ASSERT_EQ(1, modbus_read_registers(ctx, 6, 1, &v));
    EXPECT_EQ(0xFED4, v);
}

TEST_F(SimLibmodbus, ExceptionsAreUnderstood) {
    Start(SimModule::Make(SimFamily::FelskM));
    uint16_t regs[12];
    // libmodbus turns the module's exception reply into -1 with errno set to the exception code.
    EXPECT_EQ(-1, modbus_read_registers(ctx, 0, 12, regs));   // one past the 11-register block
    EXPECT_EQ(EMBXILADD, errno);
    uint8_t bits[8];
    EXPECT_EQ(-1, modbus_read_bits(ctx, 0, 8, bits));         // no coils here
    EXPECT_EQ(EMBXILFUN, errno);
    ASSERT_EQ(11, modbus_read_registers(ctx, 0, 11, regs));   // and the line is fine afterwards
    // Function 5 writes the full register: a coil "on" (FF 00) lands as 0xFF00.
    ASSERT_EQ(1, modbus_write_bit(ctx, 5, 1));
    EXPECT_EQ(0xFF00, sim->holding(5));
}

TEST_F(SimLibmodbus, AnotherAddressAndSpeed) {
    SimModule m = SimModule::Make(SimFamily::Dorvik);
    // Baud code 3 is 38400, as the line speed check confirms; the slave passed to Start must match
    // the new address.
    m.address = 42;
    m.baudCode = 3;
    Start(m, 42);
    uint16_t regs[2] = {0};
    // Registers 19 and 20 hold the address and the baud code as configured.
    ASSERT_EQ(2, modbus_read_registers(ctx, 19, 2, regs)) << modbus_strerror(errno);
    EXPECT_EQ(42, regs[0]);
    EXPECT_EQ(3, regs[1]);
    EXPECT_EQ(38400, sim->lineBaud());
}

}  // namespace
