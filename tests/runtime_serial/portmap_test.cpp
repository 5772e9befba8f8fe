// The COMn port map: names, the environment override, the map file and the
// numbering of present devices (on a fake /dev and /sys tree).
#include "portmap.h"

#include "rs232.h"
#include "test_support.h"
#include "../support/link_in_place.h"

#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using namespace testsupport;

namespace {

// A name gives its number only as "COM" in any letter case followed by 1 to 256 written without a
// leading zero, blank or sign; anything else gives 0. For example, "COM257" is one past the top,
// "COM03" has a leading zero and " COM3" has a leading blank.
TEST(PortName, ParsesComNumbers) {
    struct Case {
        const char* name;
        int number;
    };
    const Case cases[] = {
        {"COM3", 3},   {"com3", 3},   {"Com256", 256}, {"COM1", 1},   {"COM99", 99}, {"COM257", 0},
        {"COM0", 0},   {"com300", 0}, {"COM", 0},      {"COM3x", 0},  {" COM3", 0},  {"COM3 ", 0},
        {"COM03", 0},  {"LPT1", 0},   {"", 0},         {"COM1000", 0}, {"COM-1", 0}, {"CO3", 0},
        // Each letter of "COM" alone.
        {"DOM3", 0},   {"CPM3", 0},   {"CON3", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(PortNumberFromName(c.name), c.number) << c.name;
}

TEST(PortMapEnv, ParsesItemsAndSkipsBadOnes) {
    // Items are split at ';' and read as COMn=path; their order in the string is kept, and "env"
    // marks their origin.
    auto e = PortMapParseEnv("COM3=/dev/pts/4;COM7=/dev/ttyUSB0");
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].number, 3);
    EXPECT_EQ(e[0].device, "/dev/pts/4");
    EXPECT_EQ(e[0].source, "env");
    EXPECT_EQ(e[1].number, 7);
    EXPECT_EQ(e[1].device, "/dev/ttyUSB0");

    // Traced: "bad" has no '=', COM0 and COM257 fall outside 1..256, COM4 has a relative path,
    // COM8 and the ";;" item have an empty path, and COM5=/dev/dup repeats an earlier number. That
    // leaves com5, COM9, COM256 and COM1, in that order. Blanks around the name and the path are
    // trimmed.
    e = PortMapParseEnv(" com5 = /dev/a ; bad; COM0=/dev/x; COM4=relative;COM5=/dev/dup;;COM9=/dev/b;COM8=;"
                        "COM257=/dev/y;COM256=/dev/c;COM1=/dev/d");
    ASSERT_EQ(e.size(), 4u);
    EXPECT_EQ(e[0].number, 5);
    EXPECT_EQ(e[0].device, "/dev/a");
    EXPECT_EQ(e[1].number, 9);
    EXPECT_EQ(e[1].device, "/dev/b");
    EXPECT_EQ(e[2].number, 256);
    EXPECT_EQ(e[2].device, "/dev/c");
    EXPECT_EQ(e[3].number, 1);
    EXPECT_EQ(e[3].device, "/dev/d");
    // An empty variable yields no entries rather than an error.
    EXPECT_TRUE(PortMapParseEnv("").empty());
}

// One map line holds a port name, blanks or a tab, then an absolute path. '#' starts a comment,
// "\r\n" is accepted, and the path runs to the comment or the line's end with its outer blanks
// trimmed. Blanks inside the path are kept.
TEST(PortMapFile, CommentsBadAndLongLines) {
    TempDir dir;
    std::string text =
        "# Kelmora port map\n"
        "\n"
        "COM3 /dev/serial/by-id/usb-Prolific-port0   # the bench adapter\n"
        "com4\t/dev/ttyUSB1\r\n"
        "COM5\n"                                   // no path
        "COM6 relative/path\n"                     // not absolute
        "COM300 /dev/ttyUSB9\n"                    // number out of range
        "XYZ1 /dev/ttyUSB8\n"                      // not a port name
        "COM7 " + std::string(2000, 'x') + "\n"    // longer than a line may be
        "   COM8   /dev/tty ACM0  \n"              // a path with a blank is kept whole
        "COM3 /dev/duplicate\n"                    // the first line of a number wins
        "COM9 /dev/last-without-newline";
    writeFile(dir / "ports.map", text);
    auto e = PortMapParseFile(dir / "ports.map");
    // Of the twelve lines, only COM3, com4, COM8 and COM9 survive. The second COM3 line loses to
    // the first, and the 2005-character COM7 line is dropped whole rather than cut.
    ASSERT_EQ(e.size(), 4u);
    EXPECT_EQ(e[0].number, 3);
    EXPECT_EQ(e[0].device, "/dev/serial/by-id/usb-Prolific-port0");
    EXPECT_EQ(e[0].source, "file");
    EXPECT_EQ(e[1].number, 4);
    EXPECT_EQ(e[1].device, "/dev/ttyUSB1");
    EXPECT_EQ(e[2].number, 8);
    EXPECT_EQ(e[2].device, "/dev/tty ACM0");
    EXPECT_EQ(e[3].number, 9);
    EXPECT_EQ(e[3].device, "/dev/last-without-newline");

    // A missing map is an empty map, so lookups then fall through to other sources.
    EXPECT_TRUE(PortMapParseFile(dir / "missing.map").empty());
}

// The length check is inclusive. "COM2 " (5) + "/dev/" (5) + (kPortMapMaxLine - 10) characters
// gives exactly kPortMapMaxLine, which is read. One more character drops only that line, and COM4
// after it is still parsed.
TEST(PortMapFile, LineOfExactlyTheLimitIsRead) {
    TempDir dir;
    std::string device = "/dev/" + std::string(kPortMapMaxLine - 10, 'd');
    std::string atLimit = "COM2 " + device;
    ASSERT_EQ(atLimit.size(), kPortMapMaxLine);
    std::string overLimit = "COM1 " + device + "e";
    writeFile(dir / "ports.map", atLimit + "\n" + overLimit + "\nCOM4 /dev/x\n");
    auto e = PortMapParseFile(dir / "ports.map");
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].number, 2);
    EXPECT_EQ(e[0].device, device);
    EXPECT_EQ(e[1].number, 4);
}

// Each lookup test runs in its own temporary folder, because "ports.map" and PortMapSet("") refer
// to the working folder. KELMORA_PORTS_DETECT is "0" throughout, and the lists seen here hold only
// "env" and "file" entries.
class PortMapLookupTest : public ::testing::Test {
protected:
    TempDir dir;
    ScopedCwd cwd{dir.path()};
    ScopedEnv noDetect{"KELMORA_PORTS_DETECT", "0"};
};

// Precedence is decided per number: the environment overrides COM3 but leaves COM4 to the file.
// The merged list is ordered by number, 3, 4, 9, each entry tagged with its origin. Out-of-range
// or unmapped names give "".
TEST_F(PortMapLookupTest, EnvironmentWinsOverTheFile) {
    writeFile("ports.map", "COM3 /dev/from-file3\nCOM4 /dev/from-file4\n");
    {
        ScopedEnv env("KELMORA_PORTS", "COM3=/dev/from-env3;COM9=/dev/from-env9");
        EXPECT_EQ(PortMapLookup("COM3"), "/dev/from-env3");
        EXPECT_EQ(PortMapLookup("com4"), "/dev/from-file4");
        EXPECT_EQ(PortMapLookup("COM9"), "/dev/from-env9");
        EXPECT_EQ(PortMapLookup("COM5"), "");
        EXPECT_EQ(PortMapLookup("COM300"), "");
        auto list = PortMapList();
        ASSERT_EQ(list.size(), 3u);
        EXPECT_EQ(list[0].number, 3);
        EXPECT_EQ(list[0].source, "env");
        EXPECT_EQ(list[1].number, 4);
        EXPECT_EQ(list[1].source, "file");
        EXPECT_EQ(list[2].number, 9);
    }
    // With the variable unset, the file's own COM3 shows again, so the override never changed the
    // file.
    ScopedEnv none("KELMORA_PORTS", nullptr);
    EXPECT_EQ(PortMapLookup("COM3"), "/dev/from-file3");
}

// PortMapSet takes a folder, where "" means the working folder. An existing number's line is
// rewritten where it stands, a new number goes on a line at the end, and comments, blank lines and
// inline comments of other lines are kept.
TEST_F(PortMapLookupTest, SetReplacesOrAppendsAndKeepsComments) {
    writeFile("ports.map", "# my bench\nCOM3 /dev/old\n\nCOM5 /dev/five # spare\n");
    EXPECT_EQ(PortMapSet("", 3, "/dev/new"), 0);
    EXPECT_EQ(PortMapSet(dir.path(), 7, "/dev/seven"), 0);
    EXPECT_EQ(readFile("ports.map"), "# my bench\nCOM3 /dev/new\n\nCOM5 /dev/five # spare\nCOM7 /dev/seven\n");
    EXPECT_EQ(PortMapLookup("COM3"), "/dev/new");
    EXPECT_EQ(PortMapLookup("COM7"), "/dev/seven");
    // Numbers 0 and 257, one past each end of 1..256, are refused with kComErrBadParameter before
    // any write.
    EXPECT_EQ(PortMapSet("", 0, "/dev/x"), kComErrBadParameter);
    EXPECT_EQ(PortMapSet("", 257, "/dev/x"), kComErrBadParameter);
    // The first and the last port number are set.
    EXPECT_EQ(PortMapSet("", 1, "/dev/first"), 0);
    EXPECT_EQ(PortMapSet("", 256, "/dev/last"), 0);
    EXPECT_EQ(PortMapLookup("COM1"), "/dev/first");
    EXPECT_EQ(PortMapLookup("COM256"), "/dev/last");
    EXPECT_EQ(PortMapSet("", 2, "relative"), kComErrBadParameter);
    // A path with a newline would write a second entry line (here COM1) into the map, so it is
    // refused. So is a control character even when it is the last byte.
    EXPECT_EQ(PortMapSet("", 2, "/dev/a\nCOM1 /dev/b"), kComErrBadParameter);
    EXPECT_EQ(PortMapSet("", 2, "/dev/a\x7f"), kComErrBadParameter);  // a control character last
    // A folder that does not exist is a write failure, not a parameter error.
    EXPECT_EQ(PortMapSet(dir / "no-such-folder", 2, "/dev/x"), kComErrWrite);
}

// The entry of a number is replaced where it stands, in the first, a middle
// or the last line of the map; every other line stays, and nothing is added.
struct MapSetLine {
    const char* name;
    int number;
    const char* map;  // after the entry is set to /dev/new
};

// Each expected map is the starting map with only the chosen number's path changed. Its position,
// the comments and the line count stay the same.
const MapSetLine kMapSetLines[] = {
    {"FirstLine", 3, "COM3 /dev/new\n# bench\nCOM5 /dev/five\n# spare\nCOM7 /dev/seven\n"},
    {"MiddleLine", 5, "COM3 /dev/three\n# bench\nCOM5 /dev/new\n# spare\nCOM7 /dev/seven\n"},
    {"LastLine", 7, "COM3 /dev/three\n# bench\nCOM5 /dev/five\n# spare\nCOM7 /dev/new\n"},
};

class PortMapSetLine : public PortMapLookupTest, public ::testing::WithParamInterface<MapSetLine> {};

TEST_P(PortMapSetLine, ReplacesTheEntryWhereItStands) {
    writeFile("ports.map", "COM3 /dev/three\n# bench\nCOM5 /dev/five\n# spare\nCOM7 /dev/seven\n");
    EXPECT_EQ(PortMapSet("", GetParam().number, "/dev/new"), 0);
    EXPECT_EQ(readFile("ports.map"), GetParam().map);
    EXPECT_EQ(PortMapLookup("COM" + std::to_string(GetParam().number)), "/dev/new");
}

INSTANTIATE_TEST_SUITE_P(Lines, PortMapSetLine, ::testing::ValuesIn(kMapSetLines),
                         [](const ::testing::TestParamInfo<MapSetLine>& info) { return std::string(info.param.name); });

TEST_F(PortMapLookupTest, NewFileGetsAHeader) {
    EXPECT_EQ(PortMapSet("", 2, "/dev/ttyUSB0"), 0);
    std::string text = readFile("ports.map");
    EXPECT_EQ(text.rfind("# ", 0), 0u);
    EXPECT_NE(text.find("\nCOM2 /dev/ttyUSB0\n"), std::string::npos);
    EXPECT_EQ(PortMapLookup("COM2"), "/dev/ttyUSB0");
}

// Fixed entries keep their numbers, and present devices take the lowest free numbers in the order
// given. Traced: 1 and 3 are taken, so usb-One gets 2, ttyUSB1 gets 4 and ttyACM0 gets 5. "/x/b"
// and "/x/link-to-b" are skipped because their real path equals COM3's device. The result is
// sorted by number and tagged "detected".
TEST(PortMapAssign, LowestFreeNumbersForUnmappedDevices) {
    std::vector<PortMapEntry> fixed = {{1, "/x/a", "file"}, {3, "/x/b", "env"}};
    std::vector<PortCandidate> present = {
        {"/dev/serial/by-id/usb-One", "/x/ttyUSB0"},
        {"/x/ttyUSB1", "/x/ttyUSB1"},
        {"/x/b", "/x/b"},                   // already COM3
        {"/x/link-to-b", "/x/b"},            // the same device under another name
        {"/x/ttyACM0", "/x/ttyACM0"},
    };
    auto list = PortMapAssign(fixed, present);
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[0].number, 1);
    EXPECT_EQ(list[1].number, 2);
    EXPECT_EQ(list[1].device, "/dev/serial/by-id/usb-One");
    EXPECT_EQ(list[1].source, "detected");
    EXPECT_EQ(list[2].number, 3);
    EXPECT_EQ(list[2].device, "/x/b");
    EXPECT_EQ(list[3].number, 4);
    EXPECT_EQ(list[3].device, "/x/ttyUSB1");
    EXPECT_EQ(list[4].number, 5);
    EXPECT_EQ(list[4].device, "/x/ttyACM0");
}

// With 1..255 taken, only 256 is free: new1 gets it, and new2 is dropped instead of getting a
// number past COM256.
TEST(PortMapAssign, NoNumberLeftStopsAtCom256) {
    std::vector<PortMapEntry> fixed;
    for (int n = 1; n <= 255; ++n) fixed.push_back({n, "/x/p" + std::to_string(n), "file"});
    auto list = PortMapAssign(fixed, {{"/x/new1", "/x/new1"}, {"/x/new2", "/x/new2"}});
    ASSERT_EQ(list.size(), 256u);
    EXPECT_EQ(list.back().number, 256);
    EXPECT_EQ(list.back().device, "/x/new1");
}

// A fake /dev and /sys/class/tty: which devices are offered, in which order.
class FakeDeviceTree : public ::testing::Test {
protected:
    // The /dev nodes are empty regular files. One by-id link points at ttyUSB3 and one dangles.
    // Under sys, each ttyS entry gets a driver folder and a type to exercise one rule of the scan,
    // and the console list names ttyUSB7.
    void SetUp() override {
        dev = dir / "dev";
        sys = dir / "sys";
        for (const std::string& d : {dev, dev + "/serial", dev + "/serial/by-id", sys, sys + "/console"})
            ASSERT_EQ(mkdir(d.c_str(), 0755), 0) << d;
        for (const char* n : {"ttyUSB3", "ttyUSB10", "ttyUSB2", "ttyACM0", "ttyS0", "ttyS1", "ttyS2", "ttyS3",
                              "ttyS4", "ttyUSB7", "tty0"})
            writeFile(dev + "/" + n, "");
        ASSERT_EQ(symlink("../../ttyUSB3", (dev + "/serial/by-id/usb-Prolific-if00-port0").c_str()), 0);
        ASSERT_EQ(symlink("../../ttyUSB99", (dev + "/serial/by-id/usb-gone-port0").c_str()), 0);  // dangling
        uart("ttyS0", true, "4");   // a real 16550A
        uart("ttyS1", false, "");   // no driver bound
        uart("ttyS2", true, "0");   // driver, but no UART found
        uart("ttyS3", true, "4");   // the system console (console attribute)
        uart("ttyS4", true, "");    // type not readable: the driver decides
        writeFile(sys + "/ttyS3/console", "Y\n");
        ASSERT_EQ(mkdir((sys + "/ttyUSB7").c_str(), 0755), 0);
        writeFile(sys + "/console/active", "tty0 ttyUSB7\n");  // console on an adapter
    }
    // The entry's driver folder exists only when driver is true. Its type file exists only for a
    // non-empty type and holds the type plus a newline.
    void uart(const std::string& name, bool driver, const std::string& type) {
        std::string base = sys + "/" + name;
        ASSERT_EQ(mkdir(base.c_str(), 0755), 0);
        ASSERT_EQ(mkdir((base + "/device").c_str(), 0755), 0);
        if (driver) {
            ASSERT_EQ(mkdir((base + "/device/driver").c_str(), 0755), 0);
        }
        if (!type.empty()) writeFile(base + "/type", type + "\n");
    }
    // Strips "<dev>/" so that the expected lists can be written relative to the fake /dev.
    std::vector<std::string> devices(const std::vector<PortCandidate>& c) {
        std::vector<std::string> out;
        for (const PortCandidate& p : c) out.push_back(p.device.substr(dev.size() + 1));
        return out;
    }
    TempDir dir;
    std::string dev, sys;
};

// Expected order: live by-id links first, with the dangling one left out. ttyUSB3 is not listed
// again under its own name. USB adapters follow in numeric order (2 before 10), with ttyUSB7 left
// out as the active console, then ttyACM0, then the ttyS ports that pass the checks. ttyS1 lacks a
// driver, ttyS2 has type 0 and ttyS3 is the console; tty0 is never offered.
TEST_F(FakeDeviceTree, ScanOrderAndChecks) {
    auto found = PortMapScanDevices(dev, sys);
    EXPECT_EQ(devices(found), (std::vector<std::string>{"serial/by-id/usb-Prolific-if00-port0", "ttyUSB2",
                                                        "ttyUSB10", "ttyACM0", "ttyS0", "ttyS4"}));
    ASSERT_FALSE(found.empty());
    char real[4096];
    ASSERT_NE(realpath((dev + "/ttyUSB3").c_str(), real), nullptr);
    // A by-id entry carries the resolved path of its target, which is what PortMapAssign compares.
    EXPECT_EQ(found[0].realPath, real);
}

// What stands under a sysfs attribute's name may be no file: a FIFO nobody
// writes is not waited on and reads as empty. An unreadable console list
// names no console, an unreadable console flag is no console, an unreadable
// UART type leaves it to the driver.
TEST_F(FakeDeviceTree, AttributesThatAreNoFilesReadAsEmpty) {
    // Each FIFO reads as empty without blocking. With that, ttyUSB7 is no longer a console,
    // ttyS3's flag no longer marks it, and ttyS2 with no type is left to its driver, so all three
    // are now offered.
    for (const std::string& name : {sys + "/console/active", sys + "/ttyS3/console", sys + "/ttyS2/type"}) {
        ASSERT_EQ(unlink(name.c_str()), 0) << name;
        ASSERT_EQ(mkfifo(name.c_str(), 0600), 0) << name;
    }
    // The alarm ends the process if the scan waits on a FIFO, rather than letting the test hang.
    alarm(20);  // a read waiting on a FIFO ends the test
    auto found = PortMapScanDevices(dev, sys);
    alarm(0);
    EXPECT_EQ(devices(found), (std::vector<std::string>{"serial/by-id/usb-Prolific-if00-port0", "ttyUSB2",
                                                        "ttyUSB7", "ttyUSB10", "ttyACM0", "ttyS0", "ttyS2",
                                                        "ttyS3", "ttyS4"}));
}

TEST_F(FakeDeviceTree, DeviceMappedByItsByIdLinkIsNotOfferedAgain) {
    std::vector<PortMapEntry> fixed = {{2, dev + "/serial/by-id/usb-Prolific-if00-port0", "file"}};
    // The first candidate names ttyUSB3 directly, but its realPath matches the resolved by-id link
    // fixed as COM2. So it is skipped, ttyUSB2 takes the free number 1, and the list stays at two
    // entries.
    std::vector<PortCandidate> present = {{dev + "/ttyUSB3", ""}, {dev + "/ttyUSB2", dev + "/ttyUSB2"}};
    char real[4096];
    ASSERT_NE(realpath((dev + "/ttyUSB3").c_str(), real), nullptr);
    present[0].realPath = real;
    auto list = PortMapAssign(fixed, present);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].number, 1);
    EXPECT_EQ(list[0].device, dev + "/ttyUSB2");
    EXPECT_EQ(list[1].number, 2);
}

TEST_F(FakeDeviceTree, AppendWritesNewDevicesOnce) {
    ScopedEnv noEnv("KELMORA_PORTS", nullptr);
    writeFile(dir / "ports.map", "# bench\nCOM1 " + dev + "/serial/by-id/usb-Prolific-if00-port0\n");
    auto present = PortMapScanDevices(dev, sys);
    // The new devices are appended after the existing lines at the lowest free numbers: COM1 is
    // held by the by-id link, so 2..6 follow in scan order. A second call with the same devices
    // finds them all mapped and leaves the file byte for byte the same.
    EXPECT_EQ(PortMapAppend(dir.path(), present), 0);
    std::string once = readFile(dir / "ports.map");
    EXPECT_EQ(once, "# bench\nCOM1 " + dev + "/serial/by-id/usb-Prolific-if00-port0\n" + "COM2 " + dev +
                        "/ttyUSB2\nCOM3 " + dev + "/ttyUSB10\nCOM4 " + dev + "/ttyACM0\nCOM5 " + dev +
                        "/ttyS0\nCOM6 " + dev + "/ttyS4\n");
    EXPECT_EQ(PortMapAppend(dir.path(), present), 0);
    EXPECT_EQ(readFile(dir / "ports.map"), once);
}

TEST_F(FakeDeviceTree, AppendLeavesNumbersOfTheEnvironmentFree) {
    ScopedEnv env("KELMORA_PORTS", "COM1=/dev/pts/77");
    // The environment's COM1 counts as taken, so ttyACM0 gets COM2. Only that line is written, and
    // the environment entry never enters the file.
    EXPECT_EQ(PortMapAppend(dir.path(), {{dev + "/ttyACM0", dev + "/ttyACM0"}}), 0);
    auto e = PortMapParseFile(dir / "ports.map");
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].number, 2);
}

// A map over 1 MiB keeps every line when an adapter is added: the file is
// replaced whole, never cut.
TEST_F(FakeDeviceTree, AppendToALargeMapKeepsEveryLine) {
    ScopedEnv noEnv("KELMORA_PORTS", nullptr);
    std::string map = "COM1 " + dev + "/serial/by-id/usb-Prolific-if00-port0\n";
    // Notes are added until the map passes 3 << 19 bytes (1.5 MiB). The map is rewritten whole, so
    // every note survives and a newline is inserted after the unterminated COM9 line before COM2
    // is added.
    for (int i = 0; map.size() < (3u << 19); ++i) map += "# note " + std::to_string(i) + std::string(100, '.') + "\n";
    map += "COM9 " + dev + "/ttyS4";  // the last line, without a newline
    writeFile(dir / "ports.map", map);
    EXPECT_EQ(PortMapAppend(dir.path(), {{dev + "/ttyACM0", dev + "/ttyACM0"}}), 0);
    EXPECT_EQ(readFile(dir / "ports.map"), map + "\nCOM2 " + dev + "/ttyACM0\n");
    // The file is parsed in file order, so COM9 comes before the newly appended COM2.
    auto e = PortMapParseFile(dir / "ports.map");  // in file order
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[1].number, 9);
    EXPECT_EQ(e[1].device, dev + "/ttyS4");
    EXPECT_EQ(e[2].number, 2);
}

// What is no port map (larger than 16 MiB, a FIFO, a device) is neither read,
// nor waited for, nor rewritten.
TEST_F(FakeDeviceTree, WhatIsNoMapIsNeitherReadNorRewritten) {
    ScopedEnv noEnv("KELMORA_PORTS", nullptr);
    const std::string line = "COM1 " + dev + "/ttyS0\n";
    writeFile(dir / "ports.map", line);
    // truncate makes the map one byte over 16 MiB without writing its bytes. The map is then not
    // parsed, and neither append nor set rewrites it: the size and the first line stay as they
    // were.
    ASSERT_EQ(truncate((dir / "ports.map").c_str(), (16 << 20) + 1), 0);
    EXPECT_TRUE(PortMapParseFile(dir / "ports.map").empty());
    EXPECT_EQ(PortMapAppend(dir.path(), {{dev + "/ttyACM0", dev + "/ttyACM0"}}), kComErrWrite);
    EXPECT_EQ(PortMapSet(dir.path(), 5, dev + "/ttyACM0"), kComErrWrite);
    struct stat st {};
    ASSERT_EQ(stat((dir / "ports.map").c_str(), &st), 0);
    EXPECT_EQ(st.st_size, (16 << 20) + 1);
    EXPECT_EQ(readFile(dir / "ports.map").substr(0, line.size()), line);

    ASSERT_EQ(unlink((dir / "ports.map").c_str()), 0);
    // A FIFO under the map's name is neither waited on nor replaced, and stays a FIFO afterwards.
    ASSERT_EQ(mkfifo((dir / "ports.map").c_str(), 0600), 0);
    EXPECT_TRUE(PortMapParseFile(dir / "ports.map").empty());
    EXPECT_EQ(PortMapAppend(dir.path(), {{dev + "/ttyACM0", dev + "/ttyACM0"}}), kComErrWrite);
    ASSERT_EQ(stat((dir / "ports.map").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));

    ASSERT_EQ(unlink((dir / "ports.map").c_str()), 0);
    // A link to /dev/zero is a device, not a map, so it reads as empty and the append fails.
    ASSERT_EQ(symlink("/dev/zero", (dir / "ports.map").c_str()), 0);
    EXPECT_TRUE(PortMapParseFile(dir / "ports.map").empty());
    EXPECT_EQ(PortMapAppend(dir.path(), {{dev + "/ttyACM0", dev + "/ttyACM0"}}), kComErrWrite);
}

// A map that is a symbolic link (to a map outside the folder, or dangling)
// is read through the link, but never written through it nor replaced: a
// new device is not added, the file outside keeps its bytes and nothing is
// created outside.
TEST_F(FakeDeviceTree, AMapThatIsASymbolicLinkIsReadButNeverWritten) {
    using testsupport::LinkTo;
    ScopedEnv noEnv("KELMORA_PORTS", nullptr);
    const std::string line = "COM1 " + dev + "/ttyS0\n";
    // The link is followed for reading, giving one entry when it points to a file and none when it
    // dangles. Append and set both return kComErrWrite in either case, the link itself is left in
    // place, and it is removed before the next kind is planted.
    for (LinkTo kind : {LinkTo::File, LinkTo::Nothing}) {
        SCOPED_TRACE(testsupport::LinkToText(kind));
        testsupport::OutsideFolder outside("ports.map", line);
        ASSERT_TRUE(outside.Plant(dir / "ports.map", kind));
        EXPECT_EQ(PortMapParseFile(dir / "ports.map").size(), kind == LinkTo::File ? 1u : 0u);
        EXPECT_EQ(PortMapAppend(dir.path(), {{dev + "/ttyACM0", dev + "/ttyACM0"}}), kComErrWrite);
        EXPECT_EQ(PortMapSet(dir.path(), 5, dev + "/ttyACM0"), kComErrWrite);
        EXPECT_TRUE(outside.Untouched());
        EXPECT_TRUE(testsupport::IsSymbolicLink(dir / "ports.map"));
        ASSERT_EQ(unlink((dir / "ports.map").c_str()), 0);
    }
}

}  // namespace
