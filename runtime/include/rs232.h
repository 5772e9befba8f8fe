// Serial ports by number (1..256), on termios.
//
// The suite names ports "COMn". A name is turned into a device path by the
// port map (see portmap.h): the environment override first, then the map file
// in the working folder, then the devices present on the machine.
//
// Every function returns a negative port error (-1..-999, listed below) on
// failure. ComRd returns the number of bytes received before n bytes arrived
// or the total time-out ran out (0 when nothing came). Bytes that arrived
// before a hang-up are returned first; the next ComRd reports the error.
//
// Only serial ports are opened: real UARTs, USB serial and ACM devices (also
// through their /dev/serial/by-id/ names) and pseudo-terminal slaves (the
// simulator). The program's own terminal (/dev/tty, or the terminal its
// standard streams or its session run in), /dev/ptmx, /dev/console, virtual
// terminals and the system's active consoles give kComErrNotSerial, before
// the device is opened where its name already tells; other devices and files
// give kComErrOpenFailed. CloseCom gives the device back the terminal
// settings it had when the port was opened.
//
// A device is held exclusively: a second port number, or another program of
// the suite, that opens the same device gets kComErrBusy. Started programs
// do not inherit open ports. A device that the user may not open gives
// kComErrPermission, a line on stderr, and ComErrorText(kComErrPermission)
// names the cure (the 'dialout' group).
//
// Call the port functions from one thread.
#pragma once
#include <cstddef>

// Port errors. Always within -1..-999 so that callers may shift them.
enum ComError : int {
    kComErrPortNumber = -2,     // port number outside 1..256
    kComErrNotOpen = -3,        // the port is not open
    kComErrUnknownName = -4,    // the "COMn" name has no device in the map
    kComErrNoDevice = -5,       // the device path does not exist
    kComErrPermission = -6,     // no rights on the device (user not in 'dialout')
    kComErrBusy = -7,           // another program (or port number) holds the device
    kComErrOpenFailed = -8,     // any other failure to open
    kComErrBadParameter = -9,   // baud, parity, data or stop bits not supported
    kComErrConfigFailed = -10,  // termios refused the settings
    kComErrWrite = -11,         // write failed
    kComErrRead = -12,          // read failed or the device went away
    kComErrHangUp = -13,        // the other side hung up
    kComErrNotSerial = -14,     // a terminal that is no serial port (see below)
};

// Opens a port. parity: 0 none, 1 odd, 2 even; dataBits 5..8; stopBits 1 or 2.
// Queue sizes are accepted for compatibility; the kernel keeps its own.
int OpenComConfig(int port, const char* deviceName, long baudRate, int parity,
                  int dataBits, int stopBits, int inputQueueSize, int outputQueueSize);
// Opens with 9600 8N1.
int OpenCom(int port, const char* deviceName);
int CloseCom(int port);  // harmless on a port that is not open (returns 0)
// Total time-out of each ComRd; 10 s after each open until it is set. 0
// makes ComRd return what has already arrived. A stalled ComWrt waits this
// long too, but at least 1 s. Negative or not finite: kComErrBadParameter.
// The port must be open.
int SetComTime(int port, double timeoutSeconds);
int FlushInQ(int port);
int FlushOutQ(int port);
int ComWrt(int port, const void* buffer, int count);
int ComRd(int port, void* buffer, int count);

// A short English text for a port error, for messages and the log.
const char* ComErrorText(int error);
// The device path the last OpenComConfig of a port used ("" when none).
const char* ComDevicePath(int port);
// The last error of a port in words, with the device and the cause, e.g.
// "/dev/ttyUSB0: No such file or directory"; "" after a good open.
// The pointer stays valid until the next call on that port.
const char* ComLastErrorDetail(int port);

// Test hook: a port number served by an object instead of a device. While a
// backend is installed the port counts as open; OpenComConfig on it succeeds
// without touching a device and CloseCom leaves the backend installed.
struct ComBackend {
    virtual ~ComBackend() = default;
    virtual int write(const unsigned char* data, int count) = 0;   // bytes written or negative
    // Reads up to count bytes within timeoutSeconds (total); bytes read, 0 or negative.
    virtual int read(unsigned char* data, int count, double timeoutSeconds) = 0;
    virtual void flushIn() {}
    virtual void flushOut() {}
};
void ComInstallBackend(int port, ComBackend* backend);  // nullptr removes it
