// Serial devices of the machine with the names a technician knows them by,
// and the port records the port-listing helper Prolific6 writes.
//
// The ports are those of the port map (portmap.h): every "COMn" that has a
// device. Each gets a friendly name "<description> (COMn)". The description
// comes from sysfs: a USB adapter with the Prolific vendor id 067b is
// "Prolific USB-to-Serial Comm Port", another USB adapter shows its product
// string, an on-board UART is "Communications Port", a pseudo-terminal (the
// simulator) "Virtual Serial Port". Texts read from the devices are cleaned:
// printable ASCII only, parentheses turned into brackets (so a product string
// cannot pose as another port's "(COMn)"), at most 80 characters.
//
// The sysfs root is /sys, or the folder named by KELMORA_SYSFS_ROOT (tests).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct SerialDeviceInfo {
    int number = 0;            // n of "COMn"
    std::string device;        // device path from the port map
    std::string description;   // cleaned description, without the port name
    bool prolific = false;     // a USB adapter with the Prolific chip (vendor 067b)
    std::string friendlyName;  // "<description> (COMn)"
};

// The serial ports of the port map, sorted by number.
std::vector<SerialDeviceInfo> ListSerialDevices();
// The description of one device path; prolific (optional) tells the Prolific chip.
std::string DescribeSerialDevice(const std::string& devicePath, bool* prolific);
// Friendly names of every present device: the serial ports (as above) and the
// other USB devices (their product names). Returns 0, or -1 when the machine's
// device information cannot be read at all (the serial ports are still listed).
int ListDeviceFriendlyNames(std::vector<std::string>* names);
// Printable ASCII, brackets for parentheses, at most maxLength characters,
// surrounding blanks removed.
std::string CleanDeviceText(const std::string& text, std::size_t maxLength = 80);

// ---- d220_All_COM_list.dat: records of 132 bytes, little-endian. Record i
// (1..256) starts at byte i * 132; record 0 is a header only the helper uses.
constexpr int kComRecordSize = 132;
constexpr int kComRecordTextSize = 120;
constexpr int kComRecordMax = 256;
constexpr int32_t kComRecordEnd = -99;  // port number of the record that ends the list
constexpr const char* kComListFile = "d220_All_COM_list.dat";

struct ComListRecord {
    int32_t index = 0;      // bytes 0..3: the record's number (1..256); 0 in the header
    int32_t prolific = 0;   // bytes 4..7: 1 for a Prolific USB-to-serial adapter
    int32_t port = 0;       // bytes 8..11: port number; kComRecordEnd ends the list
    char text[kComRecordTextSize] = {};  // bytes 12..131: description, zero-terminated
};

void PackComRecord(const ComListRecord& record, unsigned char out[kComRecordSize]);
// Always terminates the text (a record without a zero keeps 119 characters).
void UnpackComRecord(const unsigned char in[kComRecordSize], ComListRecord* record);
// Writes the whole file (header, one record per device, the end record) to
// path through a temporary file renamed into place, so a reader never sees a
// half-written file. Returns 0 or -1 (also for a symbolic link in place of
// the file, which is left as it is).
int WriteComListFile(const std::string& path, const std::vector<SerialDeviceInfo>& devices);
