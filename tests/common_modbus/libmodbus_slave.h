// libmodbus's RTU slave on a pseudo-terminal, as an independent peer of our
// master (used by the interoperability test and the benchmark).
//
// One pty pair: libmodbus serves the master side's descriptor (handed over
// with modbus_set_socket, so it needs no device path of its own) on a thread
// of its own; our master, or a libmodbus master, opens the slave side's path
// (/dev/pts/N) like a serial device. The slave descriptor from openpty stays
// open for the slave's whole life, so the master side never sees a hang-up
// while a client closes and reopens the path.
#pragma once
#include <modbus.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <string>
#include <thread>

class LibmodbusSlave {
public:
    static constexpr int kSlave = 1;
    static constexpr int kHoldingCount = 100;              // holding registers 0..99
    static constexpr int kInputStart = 0x1F00;             // input registers 0x1F00..
    static constexpr int kInputCount = 16;

    LibmodbusSlave() {
        char name[128] = {0};
        if (openpty(&master_, &slave_, name, nullptr, nullptr) != 0) return;
        termios tio{};
        tcgetattr(slave_, &tio);
        cfmakeraw(&tio);  // no echo of requests back into the slave's replies
        tcsetattr(slave_, TCSANOW, &tio);
        path_ = name;
        mapping_ = modbus_mapping_new_start_address(0, 0, 0, 0, 0, kHoldingCount, kInputStart,
                                                    kInputCount);
        ctx_ = modbus_new_rtu(path_.c_str(), 9600, 'N', 8, 1);
        if (mapping_ == nullptr || ctx_ == nullptr) return;
        modbus_set_slave(ctx_, kSlave);
        modbus_set_socket(ctx_, master_);
        // Wake up now and then to see whether to stop.
        modbus_set_indication_timeout(ctx_, 0, 50000);
        thread_ = std::thread([this] { serve(); });
    }
    ~LibmodbusSlave() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (ctx_ != nullptr) modbus_free(ctx_);  // the descriptor is ours to close
        if (mapping_ != nullptr) modbus_mapping_free(mapping_);
        if (master_ >= 0) close(master_);
        if (slave_ >= 0) close(slave_);
    }
    LibmodbusSlave(const LibmodbusSlave&) = delete;
    LibmodbusSlave& operator=(const LibmodbusSlave&) = delete;

    bool ready() const { return thread_.joinable(); }
    const std::string& path() const { return path_; }       // /dev/pts/N
    uint16_t* holding() { return mapping_->tab_registers; }  // register 0 first
    uint16_t* input() { return mapping_->tab_input_registers; }  // 0x1F00 first
    int requests() const { return requests_; }

private:
    void serve() {
        uint8_t query[MODBUS_RTU_MAX_ADU_LENGTH];
        while (!stop_) {
            const int length = modbus_receive(ctx_, query);
            if (length > 0) {
                ++requests_;
                modbus_reply(ctx_, query, length, mapping_);
            }
        }
    }

    int master_ = -1;
    int slave_ = -1;
    std::string path_;
    modbus_t* ctx_ = nullptr;
    modbus_mapping_t* mapping_ = nullptr;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    std::thread thread_;
};
