// The Modbus RTU master on serial port 1 (see Modbus.h for the contract).
#include "Modbus.h"

#include <cstring>

#include "endsignal.h"
#include "log.h"
#include "modbus_frame.h"
#include "rs232.h"

namespace {

constexpr int kPort = 1;
constexpr int kReadReplySize = 105;  // 2 x 50 + 5: the largest read of _fn_Modbus_R
constexpr int kShortReplySize = 8;   // the echo of a write, or a read of one word

// Writes prefix, the bytes as "%02x " each, then suffix, as one write.
void logFrame(FILE* log, const char* prefix, const unsigned char* bytes, int count,
              const char* suffix) {
    if (log == nullptr) return;
    static const char hex[] = "0123456789abcdef";
    char line[8 + 3 * 256 + 8];  // a frame is at most 255 bytes
    if (count > 255) count = 255;
    std::size_t n = 0;
    for (const char* p = prefix; *p != '\0'; ++p) line[n++] = *p;
    for (int i = 0; i < count; ++i) {
        line[n++] = hex[bytes[i] >> 4];
        line[n++] = hex[bytes[i] & 0x0F];
        line[n++] = ' ';
    }
    for (const char* p = suffix; *p != '\0'; ++p) line[n++] = *p;
    std::fwrite(line, 1, n, log);
}

}  // namespace

unsigned short _CRC16(unsigned short crc, unsigned char byte) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) {
        if (crc & 1u)
            crc = static_cast<unsigned short>((crc >> 1) ^ 0xA001u);
        else
            crc = static_cast<unsigned short>(crc >> 1);
    }
    return crc;
}

static unsigned short crcOver(const unsigned char* frame, int length) {
    unsigned short crc = 0xFFFF;
    for (int i = 0; i < length; ++i) crc = _CRC16(crc, frame[i]);
    return crc;
}

void _GetCRC(unsigned char* frame, int length) {
    if (frame == nullptr || length < 2) return;
    const unsigned short crc = crcOver(frame, length - 2);
    frame[length - 2] = static_cast<unsigned char>(crc & 0xFF);
    frame[length - 1] = static_cast<unsigned char>(crc >> 8);
}

int _VerifyCRC(const unsigned char* frame, int length) {
    if (frame == nullptr || length < 2) return 245;
    const unsigned short crc = crcOver(frame, length - 2);
    if (frame[length - 2] != (crc & 0xFF)) return 245;
    if (frame[length - 1] != (crc >> 8)) return 244;
    return 0;
}

int _fnSendMSG(unsigned char request[8], unsigned char* reply, int replySize, short* words,
               int maxWords, FILE* log) {
    if (request == nullptr) return MODBUS_REFUSED;
    // A stop signal that came during the exchange before ends the program
    // here, before this one begins: the log holds every request sent.
    EndIfSignalled();
    const int function = request[1];
    const int field = ModbusRequestField(request);  // count of a read, value of a write
    const bool isRead = function == 3 || function == 4;
    const int expected = ModbusExpectedLength(request);

    // Refuse, before anything goes out, a request whose reply or words the
    // caller's buffers cannot hold.
    if (!ModbusRequestFits(request, reply, replySize, words, maxWords)) {
        LogPrintf(log, "\t" FAULT3 "Modbus request refused, nothing sent: function %d, count %d\n",
                  function, field);
        return MODBUS_REFUSED;
    }

    _GetCRC(request, 8);
    logFrame(log, "\tS ", request, 8, "\n");
    std::memset(reply, 0, static_cast<std::size_t>(expected));

    FlushOutQ(kPort);
    FlushInQ(kPort);
    int w = ComWrt(kPort, request, 8);
    if (w != 8) {
        w = ModbusClampPortResult(w);
        LogPrintf(log, "\t" FAULT3 "COM write NG, err code: %d\n", w);
        LogPrintf(log, "\tcheck Help of LW.CVI\n");
        return w - 1000;
    }

    int r = ComRd(kPort, reply, expected);
    if (r == 0) {
        LogPrintf(log, "\t" TIMEOUT3 "COM read Time-out\n");
        return -2000;
    }
    if (r < 0) {
        r = ModbusClampPortResult(r);
        LogPrintf(log, "\t" FAULT3 "COM read NG, err code: %d\n", r);
        LogPrintf(log, "\tcheck Help of LW.CVI\n");
        return r - 2000;
    }
    const bool shortReply = r < expected;
    if (shortReply) {
        LogPrintf(log, "\t" EXCEPTION3 "\tModbus102.h : Exception 0930 occured after COM read, n=%d\n",
                  r);
        LogPrintf(log, "\tIf BAUD changed, this exception would occure, \n");
        LogPrintf(log, "\tsince the return value of ComRd() is num of byte it received.\n\n");
    }
    FlushInQ(kPort);
    logFrame(log, "\tR ", reply, expected, "\n\n");

    // A short reply is judged as a full one would be (the zero-filled frame
    // goes through the same checks and log lines), but it is never a
    // success: a complete shorter frame (an exception reply) padded with
    // zeros can pass the CRC check.
    int code = 0;
    const int check = _VerifyCRC(reply, expected);
    if (check != 0) {
        ModbusLogCrcFault(log, check);
        code = check - 3000;
    } else if (!ModbusReplyAnswers(log, request, reply)) {
        // A reply to another request (a late echo, an exception) fails as a
        // bad CRC does.
        code = -2755;
    }
    if (shortReply) return -2755;
    if (code != 0) return code;
    if (isRead && !ModbusTakeWords(log, reply, field, words)) return -2755;
    return 0;
}

int _fn_Modbus_R(unsigned char slave, unsigned char function, unsigned short reg, short count,
                 FILE* log, short* words) {
    unsigned char request[8];
    unsigned char reply[kReadReplySize];
    std::memset(reply, 0, sizeof reply);
    ModbusBuildRequest(request, slave, function, reg, count);
    // The caller's array holds count words; the buffer bounds the count to 50.
    return _fnSendMSG(request, reply, kReadReplySize, words, count > 0 ? count : 0, log);
}

namespace {
// One exchange with the entry's own 8-byte reply buffer and 2-word array,
// both dropped on return: the probe read and the plain write.
int ExchangeKeepingNothing(unsigned char slave, unsigned char function, unsigned short reg,
                           short countOrValue, FILE* log) {
    unsigned char request[8];
    unsigned char reply[kShortReplySize];
    short words[2] = {0, 0};
    ModbusBuildRequest(request, slave, function, reg, countOrValue);
    return _fnSendMSG(request, reply, kShortReplySize, words, 2, log);
}
}  // namespace

int _fn_Modbus_r(unsigned char slave, unsigned char function, unsigned short reg, short count,
                 FILE* log) {
    return ExchangeKeepingNothing(slave, function, reg, count, log);
}

int _fn_Modbus_W(unsigned char slave, unsigned char function, unsigned short reg, short value,
                 FILE* log) {
    return ExchangeKeepingNothing(slave, function, reg, value, log);
}

int _fn_Modbus_w(unsigned char slave, unsigned char function, unsigned short reg, short value,
                 FILE* log, unsigned char reply[8]) {
    unsigned char request[8];
    short words[2] = {0, 0};
    ModbusBuildRequest(request, slave, function, reg, value);
    return _fnSendMSG(request, reply, kShortReplySize, words, 2, log);
}
