// The Modbus RTU master every program uses on serial port 1.
//
// One call makes one exchange: build the 8-byte request, append the CRC, write
// it, read the reply, check its length and CRC, decode the words of a read.
// Traffic lines go to the caller's log stream (which may be absent).
//
// Results: 0 success; w - 1000 port write error (w = what ComWrt returned);
// -2000 no reply; r - 2000 port read error; -2755 / -2756 CRC error at the low /
// high CRC byte, also for a short reply or a read reply whose byte count is
// not 2n; MODBUS_REFUSED when the request is refused before anything is sent.
#pragma once
#include <cstdint>
#include <cstdio>

// Refused before sending: function code not 3, 4, 5 or 6, or a count the
// entry's reply buffer cannot hold (R: 1..50, r: 1). No other failure uses it.
constexpr int MODBUS_REFUSED = -4000;

int _fn_Modbus_R(unsigned char slave, unsigned char function, unsigned short reg, short count,
                 FILE* log, short* words);
int _fn_Modbus_r(unsigned char slave, unsigned char function, unsigned short reg, short count,
                 FILE* log);
int _fn_Modbus_W(unsigned char slave, unsigned char function, unsigned short reg, short value,
                 FILE* log);
int _fn_Modbus_w(unsigned char slave, unsigned char function, unsigned short reg, short value,
                 FILE* log, unsigned char reply[8]);
// request: 8 bytes, bytes 0-5 filled. reply: replySize bytes. words: room for maxWords.
int _fnSendMSG(unsigned char request[8], unsigned char* reply, int replySize, short* words,
               int maxWords, FILE* log);

unsigned short _CRC16(unsigned short crc, unsigned char byte);
void _GetCRC(unsigned char* frame, int length);
int _VerifyCRC(const unsigned char* frame, int length);  // 0, 245 (low byte), 244 (high byte)
