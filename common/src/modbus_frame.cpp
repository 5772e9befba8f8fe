/*
 * Builds Modbus RTU request frames and checks replies against them for the masters.
 * ModbusBuildRequest lays out the 8 request bytes. Before sending, ModbusExpectedLength and
 * ModbusRequestFits size the reply and the word buffer from the function byte (1) and the field in
 * bytes 4-5. Once a reply's CRC is checked, ModbusReplyAnswers matches it to the request and
 * ModbusTakeWords unpacks a read's words high byte first. No state is kept between calls;
 * everything lives in the caller's buffers.
 */
#include "modbus_frame.h"

void ModbusBuildRequest(unsigned char request[8], unsigned char slave, unsigned char function,
                        unsigned short reg, short countOrValue) {
    // A negative value goes out as its 16-bit pattern: -1 becomes 0xFFFF, sent as bytes FF FF.
    const unsigned short field = static_cast<unsigned short>(countOrValue);
    request[0] = slave;
    request[1] = function;
    request[2] = static_cast<unsigned char>(reg >> 8);
    request[3] = static_cast<unsigned char>(reg & 0xFF);
    request[4] = static_cast<unsigned char>(field >> 8);
    request[5] = static_cast<unsigned char>(field & 0xFF);
    // No CRC is computed here; bytes 6 and 7 stay zero.
    request[6] = 0;
    request[7] = 0;
}

int ModbusRequestField(const unsigned char request[8]) { return request[4] * 256 + request[5]; }

int ModbusExpectedLength(const unsigned char request[8]) {
    const int function = request[1];
    if (function == 5 || function == 6) return 8;
    // For example, a read of 10 registers expects 25 bytes: slave, function, byte count, 20 data
    // bytes and 2 CRC bytes.
    if (function == 3 || function == 4) return 2 * ModbusRequestField(request) + 5;
    return 0;
}

bool ModbusRequestFits(const unsigned char request[8], const unsigned char* reply, int replySize,
                       const short* words, int maxWords) {
    const int function = request[1];
    const int field = ModbusRequestField(request);
    const int expected = ModbusExpectedLength(request);
    // An unknown function has expected length 0, so it never fits.
    if (expected == 0 || reply == nullptr || replySize < expected) return false;
    if (function == 3 || function == 4)
        return field >= 1 && field <= 125 && words != nullptr && maxWords >= field;
    return true;
}

int ModbusClampPortResult(int value) {
    if (value < -999) return -999;
    if (value > 999) return 999;
    return value;
}

void ModbusLogCrcFault(FILE* log, int check) {
    LogPrintf(log, "\t" FAULT3 "CRC verify NG, err code: %d\n", check);
    LogPrintf(log, "\tcheck Modbus.h VerifyCRC ()\n");
}

bool ModbusReplyAnswers(FILE* log, const unsigned char request[8], const unsigned char* reply) {
    const int function = request[1];
    if (reply[1] != function) {
        LogPrintf(log, "\t" FAULT3 "Modbus reply function NG: %d, expected %d\n", reply[1], function);
        return false;
    }
    if (function == 5 || function == 6) {
        for (int i = 2; i < 6; ++i) {
            if (reply[i] == request[i]) continue;
            LogPrintf(log,
                      "\t" FAULT3 "Modbus echo NG: register %d value %d, expected register %d value %d\n",
                      reply[2] * 256 + reply[3], reply[4] * 256 + reply[5], request[2] * 256 + request[3],
                      ModbusRequestField(request));
            return false;
        }
        return true;
    }
    const int count = ModbusRequestField(request);
    if (reply[2] != 2 * count) {
        LogPrintf(log, "\t" FAULT3 "Modbus reply byte count NG: %d, expected %d\n", reply[2], 2 * count);
        return false;
    }
    return true;
}

bool ModbusTakeWords(FILE* log, const unsigned char* reply, int count, short* words) {
    if (reply[2] != 2 * count) {
        LogPrintf(log, "\t" FAULT3 "Modbus reply byte count NG: %d, expected %d\n", reply[2],
                  2 * count);
        return false;
    }
    for (int i = 0; i < count; ++i)
        words[i] = static_cast<short>(
            static_cast<unsigned short>(reply[3 + 2 * i] * 256 + reply[4 + 2 * i]));
    return true;
}
