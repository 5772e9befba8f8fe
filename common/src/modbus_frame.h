// The pieces both Modbus masters share: request frame, expected reply length,
// the checks before sending, and the decoding of a read reply. Each master
// keeps its own log layout and error arithmetic.
#pragma once
#include <cstdio>

#include "log.h"

#define FAULT3 MARK_FAULT MARK_FAULT MARK_FAULT
#define TIMEOUT3 MARK_TIMEOUT MARK_TIMEOUT MARK_TIMEOUT
#define EXCEPTION3 MARK_EXCEPTION MARK_EXCEPTION MARK_EXCEPTION

// Fills the 8 request bytes: slave, function, register and count (or value)
// high byte first, and a zero CRC.
void ModbusBuildRequest(unsigned char request[8], unsigned char slave, unsigned char function,
                        unsigned short reg, short countOrValue);

// The count of a read or the value of a write (request bytes 4 and 5).
int ModbusRequestField(const unsigned char request[8]);

// The expected reply length of a request: 8 for a write (5, 6), 2 x count + 5
// for a read (3, 4), 0 for any other function.
int ModbusExpectedLength(const unsigned char request[8]);

// Whether the caller's buffers hold the reply and the words of a request. A
// read reply carries its byte count in one byte, so 125 words is the most a
// module can send.
bool ModbusRequestFits(const unsigned char request[8], const unsigned char* reply, int replySize,
                       const short* words, int maxWords);

// Keeps a port error within -999..-1 (and a byte count within 0..999) so that
// the shifted Modbus codes stay negative and apart from each other.
int ModbusClampPortResult(int value);

// Logs a failed CRC check of a reply (check is the _VerifyCRC result).
void ModbusLogCrcFault(FILE* log, int check);

// Whether a reply (CRC already checked) answers the request: a write's echo
// repeats the request's function, register and value; a read reply carries
// the request's function and the byte count 2 x count. The slave byte is not
// compared: a module may answer an address write from its new address.
// false (with a fault line in the log) for anything else, e.g. the late echo
// of an earlier request or an exception reply.
bool ModbusReplyAnswers(FILE* log, const unsigned char request[8], const unsigned char* reply);

// Takes the words of a read reply of count words into words; false (logged)
// when the reply's byte count is not 2 x count.
bool ModbusTakeWords(FILE* log, const unsigned char* reply, int count, short* words);
