// Serial device names from the port map and sysfs; the helper's port records.
#include "devinfo.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>

#include "datafile.h"
#include "portmap.h"

namespace fs = std::filesystem;

namespace {

// Every sysfs lookup in this file goes through this root, so KELMORA_SYSFS_ROOT, when set and
// non-empty, replaces /sys for all of them.
fs::path SysfsRoot() {
    const char* r = std::getenv("KELMORA_SYSFS_ROOT");
    return fs::path(r && *r ? r : "/sys");
}

// First line of a small sysfs file, at most 200 bytes. Read as a data file
// (a sysfs attribute is a regular file): whatever else stands under the name
// in another sysfs root is not waited on and reads as empty.
std::string ReadAttr(const fs::path& p) {
    FILE* f = DataFileOpen(p.c_str(), "rb", 200, DataFileOver::Cut);
    if (!f) return "";
    char buf[201] = {};
    const std::size_t n = std::fread(buf, 1, 200, f);
    std::fclose(f);
    std::string s(buf, n);
    std::size_t nl = s.find('\n');
    if (nl != std::string::npos) s.resize(nl);
    return s;
}

// The kernel's name of a device path: "ttyUSB0", "pts/3".
std::string KernelName(const std::string& devicePath) {
    // Links are followed first, so a by-id link that resolves to /dev/ttyUSB0 yields "ttyUSB0",
    // and /dev/pts/3 yields "pts/3". When the path cannot be resolved it is used as given, and a
    // path outside /dev yields its last component.
    std::error_code ec;
    fs::path p = fs::canonical(devicePath, ec);
    std::string s = ec ? devicePath : p.string();
    if (s.rfind("/dev/", 0) == 0) return s.substr(5);
    std::size_t slash = s.find_last_of('/');
    return slash == std::string::npos ? s : s.substr(slash + 1);
}

// Lowest byte first: 258 is written as 02 01 00 00. A negative value goes through the unsigned
// cast, and GetLE32 turns it back the same way.
void PutLE32(unsigned char* p, int32_t v) {
    uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(u >> (8 * i));
}
int32_t GetLE32(const unsigned char* p) {
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(p[i]) << (8 * i);
    return static_cast<int32_t>(u);
}

}  // namespace

// Parentheses become brackets, so after ListSerialDevices the only parentheses in a friendly name
// are its "(COMn)" suffix. Bytes outside printable ASCII become blanks. The cut at maxLength comes
// before the trim, so "  Foo(x)\n" gives "Foo[x]", and text that is all blanks gives "".
std::string CleanDeviceText(const std::string& text, std::size_t maxLength) {
    std::string out;
    for (unsigned char c : text) {
        if (out.size() >= maxLength) break;
        if (c == '(') c = '[';
        else if (c == ')') c = ']';
        else if (c < 0x20 || c > 0x7E) c = ' ';
        out.push_back(static_cast<char>(c));
    }
    std::size_t b = out.find_first_not_of(' ');
    if (b == std::string::npos) return "";
    std::size_t e = out.find_last_not_of(' ');
    return out.substr(b, e - b + 1);
}

std::string DescribeSerialDevice(const std::string& devicePath, bool* prolific) {
    if (prolific) *prolific = false;
    std::string name = KernelName(devicePath);
    if (name.rfind("pts/", 0) == 0 || name == "ptmx") return "Virtual Serial Port";

    std::error_code ec;
    fs::path dev = fs::canonical(SysfsRoot() / "class" / "tty" / name / "device", ec);
    if (!ec) {
        // Walk up from the interface to the USB device that carries the ids.
        fs::path p = dev;
        // At most 8 levels are climbed, stopping at the root, from the tty's device link to the
        // first folder that has an idVendor attribute.
        for (int depth = 0; depth < 8 && !p.empty() && p != p.root_path(); ++depth) {
            // An error while checking counts as the attribute not being there.
            if (fs::exists(p / "idVendor", ec)) {
                std::string vendor = CleanDeviceText(ReadAttr(p / "idVendor"), 8);
                std::transform(vendor.begin(), vendor.end(), vendor.begin(), ::tolower);
                if (vendor == "067b") {
                    if (prolific) *prolific = true;
                    return "Prolific USB-to-Serial Comm Port";
                }
                std::string product = CleanDeviceText(ReadAttr(p / "product"));
                if (!product.empty()) return product;
                return name.rfind("ttyACM", 0) == 0 ? "USB Serial Device" : "USB Serial Port";
            }
            p = p.parent_path();
        }
    }
    // Reached when sysfs has no USB device for the tty; the kernel name prefix alone picks the
    // description.
    if (name.rfind("ttyS", 0) == 0) return "Communications Port";
    if (name.rfind("ttyACM", 0) == 0) return "USB Serial Device";
    if (name.rfind("ttyUSB", 0) == 0) return "USB Serial Port";
    return "Serial Port";
}

std::vector<SerialDeviceInfo> ListSerialDevices() {
    std::vector<SerialDeviceInfo> out;
    for (const PortMapEntry& e : PortMapList()) {
        // Entries numbered outside 1 to 256, or with no device path, are dropped. The rest are
        // sorted by number and named like "USB Serial Port (COM3)".
        if (e.number < 1 || e.number > 256 || e.device.empty()) continue;
        SerialDeviceInfo d;
        d.number = e.number;
        d.device = e.device;
        d.description = DescribeSerialDevice(e.device, &d.prolific);
        d.friendlyName = d.description + " (COM" + std::to_string(e.number) + ")";
        out.push_back(std::move(d));
    }
    std::sort(out.begin(), out.end(),
              [](const SerialDeviceInfo& a, const SerialDeviceInfo& b) { return a.number < b.number; });
    return out;
}

// Serial names come first in COM order, then the products of other USB devices sorted by name, at
// most 512 of them. A USB device that carries a listed port is left out, found by comparing
// resolved paths. When the USB device folder cannot be read, -1 is returned and names still holds
// the serial names.
int ListDeviceFriendlyNames(std::vector<std::string>* names) {
    names->clear();
    std::set<fs::path> serialUsb;  // USB devices that carry a listed port
    for (const SerialDeviceInfo& d : ListSerialDevices()) {
        names->push_back(d.friendlyName);
        std::error_code ec;
        fs::path p = fs::canonical(SysfsRoot() / "class" / "tty" / KernelName(d.device) / "device", ec);
        for (int depth = 0; !ec && depth < 8 && !p.empty() && p != p.root_path(); ++depth) {
            if (fs::exists(p / "idVendor", ec)) {
                serialUsb.insert(p);
                break;
            }
            p = p.parent_path();
        }
    }
    std::error_code ec;
    fs::directory_iterator it(SysfsRoot() / "bus" / "usb" / "devices", ec);
    if (ec) return -1;
    std::vector<std::string> others;
    for (const fs::directory_entry& e : it) {
        if (others.size() >= 512) break;
        std::error_code ec2;
        // Entries in bus/usb/devices are resolved before the lookup, because the set holds
        // resolved paths.
        fs::path real = fs::canonical(e.path(), ec2);
        if (ec2 || serialUsb.count(real) || !fs::exists(real / "idVendor", ec2)) continue;
        std::string product = CleanDeviceText(ReadAttr(real / "product"));
        if (!product.empty()) others.push_back(product);
    }
    std::sort(others.begin(), others.end());
    names->insert(names->end(), others.begin(), others.end());
    return 0;
}

// Index, prolific flag and port go at byte offsets 0, 4 and 8, little-endian, and the text goes
// from offset 12. The zero fill leaves the record's unused bytes zero and the text terminated,
// since at most kComRecordTextSize - 1 bytes are copied.
void PackComRecord(const ComListRecord& r, unsigned char out[kComRecordSize]) {
    std::memset(out, 0, kComRecordSize);
    PutLE32(out + 0, r.index);
    PutLE32(out + 4, r.prolific);
    PutLE32(out + 8, r.port);
    std::size_t n = strnlen(r.text, kComRecordTextSize - 1);
    std::memcpy(out + 12, r.text, n);
}

void UnpackComRecord(const unsigned char in[kComRecordSize], ComListRecord* r) {
    r->index = GetLE32(in + 0);
    r->prolific = GetLE32(in + 4);
    r->port = GetLE32(in + 8);
    // The last text byte is forced to zero, so the unpacked text is terminated whatever the bytes
    // held.
    std::memcpy(r->text, in + 12, kComRecordTextSize);
    r->text[kComRecordTextSize - 1] = '\0';
}

// Writes a header record whose text gives the port count, then one record per device, indexed from
// 1, up to kComRecordMax, then an end record only when there is room. With 2 devices this is the
// header, records 1 and 2, and an end record with index 3; 0 means written, -1 failed.
int WriteComListFile(const std::string& path, const std::vector<SerialDeviceInfo>& devices) {
    std::string bytes;
    unsigned char rec[kComRecordSize];
    auto add = [&](const ComListRecord& r) {
        PackComRecord(r, rec);
        bytes.append(reinterpret_cast<const char*>(rec), sizeof rec);
    };
    ComListRecord header;
    std::snprintf(header.text, sizeof header.text, "Prolific6 port list, %zu ports",
                  std::min<std::size_t>(devices.size(), kComRecordMax));
    add(header);
    int i = 0;
    for (const SerialDeviceInfo& d : devices) {
        if (i >= kComRecordMax) break;
        ComListRecord r;
        r.index = ++i;
        r.prolific = d.prolific ? 1 : 0;
        r.port = d.number;
        std::snprintf(r.text, sizeof r.text, "%s", d.friendlyName.c_str());
        add(r);
    }
    if (i < kComRecordMax) {
        ComListRecord end;
        end.index = i + 1;
        end.port = kComRecordEnd;
        add(end);
    }
    // Replaced whole; a symbolic link in place of the file is left as it is.
    return DataFileReplace(path, bytes) ? 0 : -1;
}
