// The scanner's parsers and files: port numbers from device names, the
// Prolific rule, the helper's records, device descriptions, COM.txt, HW.txt.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>

#include "../support/link_in_place.h"
#include "devinfo.h"
#include "mG1.h"
#include "scan_fixture.h"
#include "uitest.h"
#include "userint.h"

using namespace scantest;

struct ComNameCase {
    const char* text;
    int number;
};

TEST(FindComNumber, TableOfNames) {
    const ComNameCase cases[] = {
        {"Prolific USB-to-Serial Comm Port (COM3)", 3},
        {"Communications Port (COM1)", 1},
        {"USB Serial Port (COM300)", 0},
        {"USB Serial Port", 0},
        {"(COM256)", 256},
        {"(COM257)", 0},
        {"(COM0)", 0},
        {"(COM)", 0},
        {"(COM1234)", 0},  // more than three digits is no port name
        {"(COM7", 0},      // no closing parenthesis
        {"Hub (port 2) (COM12)", 12},
        {"x(yCzOwM5)", 5},  // the letters only need to come in order
        {"(com3)", 0},      // the letters are capitals
        {"", 0},
        // Each of the four characters of "(COM" missing alone.
        {"Port COM5)", 0},
        {"Port (OM5)", 0},
        {"Port (CM5)", 0},
        {"Port (CO5)", 0},
    };
    for (const ComNameCase& c : cases) EXPECT_EQ(_fn_find_COMx_3092(c.text), c.number) << c.text;
    EXPECT_EQ(_fn_find_COMx_3092(nullptr), 0);
}

TEST(FindProlific, PatternRestartsWithoutComparingAgain) {
    const ComNameCase cases[] = {
        {"Prolific USB-to-Serial Comm Port (COM3)", 1},
        {"xxProlificxx", 1},
        {"prolific", 0},     // case-sensitive
        {"Prolifi", 0},      // incomplete
        {"PProlific", 0},    // the second P is not compared with "P" again
        {"ProProlific", 0},  // the same at the fourth letter
        {"Pro Prolific", 1},
        {"", 0},
        // A letter of "Prolific" different alone: the first, a middle one, the last.
        {"rrolific", 0},
        {"ProLific", 0},
        {"Prolifix", 0},
    };
    for (const ComNameCase& c : cases) EXPECT_EQ(_fn_find_COMx_Prolific(c.text), c.number) << c.text;
}

TEST(ComRecord, LittleEndianLayoutAndTerminatedText) {
    ComListRecord r;
    r.index = 1;
    r.prolific = 1;
    r.port = 3;
    std::snprintf(r.text, sizeof r.text, "Prolific USB-to-Serial Comm Port (COM3)");
    unsigned char raw[kComRecordSize];
    PackComRecord(r, raw);
    const unsigned char head[12] = {1, 0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0};
    EXPECT_EQ(std::memcmp(raw, head, 12), 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(raw + 12), r.text);

    r.port = kComRecordEnd;
    PackComRecord(r, raw);
    const unsigned char end[4] = {0x9d, 0xff, 0xff, 0xff};
    EXPECT_EQ(std::memcmp(raw + 8, end, 4), 0);

    // A text field without a zero keeps 119 characters and is terminated.
    std::memset(raw + 12, 'A', kComRecordTextSize);
    ComListRecord back;
    UnpackComRecord(raw, &back);
    EXPECT_EQ(back.port, kComRecordEnd);
    EXPECT_EQ(std::strlen(back.text), static_cast<size_t>(kComRecordTextSize - 1));
}

TEST(DeviceText, CleanedOfControlsAndParentheses) {
    EXPECT_EQ(CleanDeviceText("  FT232R USB UART (COM9)\n"), "FT232R USB UART [COM9]");
    EXPECT_EQ(CleanDeviceText("a\tb\x01" "c\xff"), "a b c");
    EXPECT_EQ(CleanDeviceText(std::string(300, 'x')).size(), 80u);
}

class DeviceInfoTest : public TempDirTest {
protected:
    // A fake sysfs: ttyUSB0 on a Prolific adapter, ttyUSB1 on an FTDI adapter
    // whose product string tries to name another port, a USB mouse.
    void MakeSysfs() {
        namespace fs = std::filesystem;
        std::string root = dir_ + "/sys";
        auto usbDevice = [&](const std::string& bus, const std::string& vendor, const std::string& product,
                             const std::string& tty) {
            std::string devdir = root + "/devices/pci0/usb1/" + bus;
            fs::create_directories(devdir);
            WriteFile(devdir + "/idVendor", vendor + "\n");
            WriteFile(devdir + "/product", product + "\n");
            fs::create_directories(root + "/bus/usb/devices");
            fs::create_directory_symlink(devdir, root + "/bus/usb/devices/" + bus);
            if (!tty.empty()) {
                std::string intf = devdir + "/" + bus + ":1.0/" + tty;
                fs::create_directories(intf);
                fs::create_directories(root + "/class/tty/" + tty);
                fs::create_directory_symlink(intf, root + "/class/tty/" + tty + "/device");
            }
        };
        usbDevice("1-1", "067b", "USB-Serial Controller", "ttyUSB0");
        usbDevice("1-2", "0403", "FT232R USB UART (COM9)", "ttyUSB1");
        usbDevice("1-3", "046d", "USB Optical Mouse", "");
        ::setenv("KELMORA_SYSFS_ROOT", root.c_str(), 1);
    }
};

TEST_F(DeviceInfoTest, DescriptionsFromSysfs) {
    MakeSysfs();
    bool prolific = false;
    EXPECT_EQ(DescribeSerialDevice("/dev/ttyUSB0", &prolific), "Prolific USB-to-Serial Comm Port");
    EXPECT_TRUE(prolific);
    EXPECT_EQ(DescribeSerialDevice("/dev/ttyUSB1", &prolific), "FT232R USB UART [COM9]");
    EXPECT_FALSE(prolific);
    EXPECT_EQ(DescribeSerialDevice("/dev/ttyS0", &prolific), "Communications Port");
    EXPECT_EQ(DescribeSerialDevice("/dev/pts/7", &prolific), "Virtual Serial Port");
}

TEST_F(DeviceInfoTest, FriendlyNamesCarryThePortMapNames) {
    MakeSysfs();
    ::setenv("KELMORA_PORTS", "COM5=/dev/ttyUSB1;COM3=/dev/ttyUSB0", 1);
    std::vector<SerialDeviceInfo> list = ListSerialDevices();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].friendlyName, "Prolific USB-to-Serial Comm Port (COM3)");
    EXPECT_TRUE(list[0].prolific);
    EXPECT_EQ(list[1].friendlyName, "FT232R USB UART [COM9] (COM5)");
    // The cleaned product string cannot pose as another port.
    EXPECT_EQ(_fn_find_COMx_3092(list[1].friendlyName.c_str()), 5);

    std::vector<std::string> all;
    EXPECT_EQ(ListDeviceFriendlyNames(&all), 0);
    ASSERT_EQ(all.size(), 3u);  // two ports and the mouse; the adapters only once
    EXPECT_EQ(all[2], "USB Optical Mouse");
}

TEST_F(DeviceInfoTest, HelperFileHoldsOneRecordPerPortAndTheEnd) {
    MakeSysfs();
    ::setenv("KELMORA_PORTS", "COM3=/dev/ttyUSB0;COM5=/dev/ttyUSB1", 1);
    ASSERT_EQ(WriteComListFile(kComListFile, ListSerialDevices()), 0);
    std::string data = ReadFile(kComListFile);
    ASSERT_EQ(data.size(), 4u * kComRecordSize);  // header, two ports, end
    ComListRecord r;
    UnpackComRecord(reinterpret_cast<const unsigned char*>(data.data()) + kComRecordSize, &r);
    EXPECT_EQ(r.port, 3);
    EXPECT_EQ(r.prolific, 1);
    EXPECT_STREQ(r.text, "Prolific USB-to-Serial Comm Port (COM3)");
    UnpackComRecord(reinterpret_cast<const unsigned char*>(data.data()) + 2 * kComRecordSize, &r);
    EXPECT_EQ(r.port, 5);
    EXPECT_EQ(r.prolific, 0);
    UnpackComRecord(reinterpret_cast<const unsigned char*>(data.data()) + 3 * kComRecordSize, &r);
    EXPECT_EQ(r.port, kComRecordEnd);
    EXPECT_FALSE(Exists(std::string(kComListFile) + ".tmp"));
}

// The helper writes at most 256 port records after record 0, numbered from
// 1, and the end record only while there is room for it: 255 ports end with
// it, 256 fill the file, a 257th is left out.
TEST_F(DeviceInfoTest, HelperFileHoldsAtMost256PortRecords) {
    for (int ports : {255, 256, 257}) {
        SCOPED_TRACE(std::to_string(ports) + " ports");
        std::vector<SerialDeviceInfo> devices;
        for (int n = 1; n <= ports; ++n) {
            SerialDeviceInfo d;
            d.number = n <= 256 ? n : 3;
            d.prolific = n % 2 == 1;
            d.friendlyName = "Port " + std::to_string(n);
            devices.push_back(d);
        }
        ASSERT_EQ(WriteComListFile(kComListFile, devices), 0);
        std::string data = ReadFile(kComListFile);
        ASSERT_EQ(data.size(), 257u * kComRecordSize);
        const auto* raw = reinterpret_cast<const unsigned char*>(data.data());
        ComListRecord r;
        UnpackComRecord(raw + kComRecordSize, &r);
        EXPECT_EQ(r.index, 1);
        EXPECT_EQ(r.port, 1);
        EXPECT_EQ(r.prolific, 1);
        EXPECT_STREQ(r.text, "Port 1");
        UnpackComRecord(raw + 255 * kComRecordSize, &r);
        EXPECT_EQ(r.index, 255);
        EXPECT_EQ(r.port, 255);
        EXPECT_EQ(r.prolific, 1);
        UnpackComRecord(raw + 256 * kComRecordSize, &r);
        EXPECT_EQ(r.index, 256);
        if (ports == 255) {
            EXPECT_EQ(r.port, kComRecordEnd);
        } else {
            EXPECT_EQ(r.port, 256);
            EXPECT_EQ(r.prolific, 0);
            EXPECT_STREQ(r.text, "Port 256");
        }
    }
}

// What stands in a sysfs root under an attribute's name may be no file: a
// FIFO nobody writes is not waited on and reads as empty. An attribute
// larger than the 200 bytes read (sysfs shows a page for each) gives its start.
TEST_F(DeviceInfoTest, AttributesThatAreNoFilesReadAsEmpty) {
    MakeSysfs();
    const std::string usb = dir_ + "/sys/devices/pci0/usb1/";
    for (const std::string& name : {usb + "1-2/idVendor", usb + "1-3/product"}) {
        ASSERT_TRUE(std::filesystem::remove(name));
        ASSERT_EQ(::mkfifo(name.c_str(), 0600), 0);
    }
    WriteFile(usb + "1-2/product", std::string(5000, 'P'));
    ::setenv("KELMORA_PORTS", "COM3=/dev/ttyUSB0;COM5=/dev/ttyUSB1", 1);
    Watchdog watchdog(20);
    bool prolific = true;
    EXPECT_EQ(DescribeSerialDevice("/dev/ttyUSB1", &prolific), std::string(80, 'P'));
    EXPECT_FALSE(prolific);
    std::vector<std::string> all;
    EXPECT_EQ(ListDeviceFriendlyNames(&all), 0);
    // The mouse has no name to show and is left out.
    EXPECT_EQ(all, (std::vector<std::string>{"Prolific USB-to-Serial Comm Port (COM3)",
                                             std::string(80, 'P') + " (COM5)"}));
}

// The helper's file is written through a temporary file; a FIFO nobody reads
// under that name is not waited on: nothing is written, -1.
TEST_F(DeviceInfoTest, HelperFileIsNotWrittenIntoAFifo) {
    MakeSysfs();
    ::setenv("KELMORA_PORTS", "COM3=/dev/ttyUSB0", 1);
    const std::string tmp = std::string(kComListFile) + ".tmp";
    ASSERT_EQ(::mkfifo(tmp.c_str(), 0600), 0);
    {
        Watchdog watchdog(20);
        EXPECT_EQ(WriteComListFile(kComListFile, ListSerialDevices()), -1);
    }
    EXPECT_FALSE(Exists(kComListFile));
    struct stat st {};
    ASSERT_EQ(::lstat(tmp.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// A symbolic link in place of the helper's file or of its temporary file, to
// a file outside the folder or dangling, is neither written through nor
// replaced: nothing is written anywhere, -1, and the link stays.
TEST_F(DeviceInfoTest, HelperFileIsNotWrittenThroughASymbolicLink) {
    using testsupport::LinkTo;
    MakeSysfs();
    ::setenv("KELMORA_PORTS", "COM3=/dev/ttyUSB0", 1);
    const std::string tmp = std::string(kComListFile) + ".tmp";
    for (const std::string& name : {std::string(kComListFile), tmp}) {
        for (LinkTo kind : {LinkTo::File, LinkTo::Nothing}) {
            SCOPED_TRACE(name + " as " + testsupport::LinkToText(kind));
            testsupport::OutsideFolder outside;
            ASSERT_TRUE(outside.Plant(name, kind));
            EXPECT_EQ(WriteComListFile(kComListFile, ListSerialDevices()), -1);
            EXPECT_TRUE(outside.Untouched());
            EXPECT_TRUE(testsupport::IsSymbolicLink(name));
            std::filesystem::remove(name);
        }
    }
}

using HandOverFiles = TempDirTest;

TEST_F(HandOverFiles, HwTxtByteExact) {
    const short words[4] = {0x2105, 0, 0x0001, static_cast<short>(0xE240)};
    ASSERT_EQ(_fn_Write_HW_txt(words), 0);
    EXPECT_EQ(ReadFile("HW.txt"), "8453\n0\n1\n57920\n\n0x2105\n0x0000\n0x0001\n0xe240\n");
    // Four different words, each in its own line in both halves.
    const short other[4] = {0x3F0A, static_cast<short>(0x8001), 0x00FF, 0x0100};
    ASSERT_EQ(_fn_Write_HW_txt(other), 0);
    EXPECT_EQ(ReadFile("HW.txt"), "16138\n32769\n255\n256\n\n0x3f0a\n0x8001\n0x00ff\n0x0100\n");
}

TEST_F(HandOverFiles, ComTxtByteExact) {
    ASSERT_EQ(_fn_Write_COM_txt("COM4", 0), 0);
    EXPECT_EQ(ReadFile("COM.txt"), "COM4\n0");
    ASSERT_EQ(_fn_Write_COM_txt("COM12", 2), 0);
    EXPECT_EQ(ReadFile("COM.txt"), "COM12\n2");
    ASSERT_EQ(_fn_Write_COM_txt("COM1", 0), 0);
    EXPECT_EQ(ReadFile("COM.txt"), "COM1\n0");
    ASSERT_EQ(_fn_Write_COM_txt("COM256", 2), 0);
    EXPECT_EQ(ReadFile("COM.txt"), "COM256\n2");
}

// What stands under the names may be no file at all: a folder, a FIFO
// nobody reads (the write must not wait for a reader), a device, a symbolic
// link out of the folder (to a file there, or dangling). Nothing is written
// anywhere and the message names the file.
TEST_F(HandOverFiles, UnwritableFilesAreNamedInTheMessage) {
    using testsupport::LinkTo;
    UiTest_SetAutoAnswerPopups(true);
    const struct {
        const char* what;
        std::function<int(const char*)> make;  // nullptr: a link out of the folder
        LinkTo link;
    } cases[] = {
        {"a folder", [](const char* p) { return ::mkdir(p, 0755); }, LinkTo::File},
        {"a FIFO", [](const char* p) { return ::mkfifo(p, 0600); }, LinkTo::File},
        {"a device", [](const char* p) { return ::symlink("/dev/null", p); }, LinkTo::File},
        {"a link to a file outside", nullptr, LinkTo::File},
        {"a dangling link", nullptr, LinkTo::Nothing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UiTest_ClearPopups();
        testsupport::OutsideFolder outside[2];
        const char* const names[2] = {"COM.txt", "HW.txt"};
        for (int i = 0; i < 2; i++) {
            std::filesystem::remove_all(names[i]);
            ASSERT_TRUE(c.make ? c.make(names[i]) == 0 : outside[i].Plant(names[i], c.link));
        }
        Watchdog watchdog(30);
        EXPECT_EQ(_fn_Write_COM_txt("COM4", 0), -1);
        const short words[4] = {1, 2, 3, 4};
        EXPECT_EQ(_fn_Write_HW_txt(words), -1);
        ASSERT_EQ(UiTest_Popups().size(), 2u);
        EXPECT_EQ(UiTest_Popups()[0].text, "open file NG :: COM.txt");
        EXPECT_EQ(UiTest_Popups()[1].text, "open file NG :: HW.txt");
        for (const testsupport::OutsideFolder& o : outside) EXPECT_TRUE(o.Untouched());
    }
}

TEST(ModelCode, HighByteExceptFelskE) {
    EXPECT_EQ(_fn_Model_Code(0x0C26), 1);
    EXPECT_EQ(_fn_Model_Code(0x0C27), 12);
    EXPECT_EQ(_fn_Model_Code(0x0C25), 12);
    EXPECT_EQ(_fn_Model_Code(0x0105), 1);
    EXPECT_EQ(_fn_Model_Code(0x00FF), 0);
    EXPECT_EQ(_fn_Model_Code(0x3FFF), 0x3F);
    EXPECT_EQ(_fn_Model_Code(0x2205), 0x22);
    EXPECT_EQ(_fn_Model_Code(0xFFFF), 255);
}

// A setting out of range is named in a popup and the port is not opened; the
// first setting out of range is the one named.
TEST(OpenComDev, SettingOutOfRangeIsNamedAndNothingOpens) {
    struct Case {
        int port, baudCode, parity, dataBits, stopBits;
        const char* title;
        const char* text;
    };
    const Case cases[] = {
        {0, 4, 0, 8, 1, "fn_Open_Com()", "COM port number out of range"},
        {257, 4, 0, 8, 1, "fn_Open_Com()", "COM port number out of range"},
        {1, -1, 0, 8, 1, "fn_Open_Com :: Baud Rate Sequence", "BR out of range"},
        {1, 11, 0, 8, 1, "fn_Open_Com :: Baud Rate Sequence", "BR out of range"},
        {1, 4, -1, 8, 1, "fn_Open_Com :: Parity Bit", "vPB out of range"},
        {1, 4, 5, 8, 1, "fn_Open_Com :: Parity Bit", "vPB out of range"},
        {1, 4, 0, 4, 1, "fn_Open_Com :: Data Bit", "vDB out of range"},
        {1, 4, 0, 9, 1, "fn_Open_Com :: Data Bit", "vDB out of range"},
        {1, 4, 0, 8, 0, "fn_Open_Com :: Stop Bit", "vSB out of range"},
        {1, 4, 0, 8, 3, "fn_Open_Com :: Stop Bit", "vSB out of range"},
        {0, 11, 5, 9, 3, "fn_Open_Com()", "COM port number out of range"},
        {1, 4, 5, 9, 3, "fn_Open_Com :: Parity Bit", "vPB out of range"},
    };
    UiTest_SetAutoAnswerPopups(true);
    for (const Case& c : cases) {
        UiTest_ClearPopups();
        EXPECT_EQ(_fn_Open_Com_Dev(c.port, c.baudCode, c.parity, c.dataBits, c.stopBits, 0), -1)
            << c.text;
        ASSERT_EQ(UiTest_Popups().size(), 1u) << c.text;
        EXPECT_EQ(UiTest_Popups()[0].title, c.title);
        EXPECT_EQ(UiTest_Popups()[0].text, c.text);
    }
    UiTest_ClearPopups();
}

// The settings at the ends of their ranges pass the checks: no popup, and the
// open goes on to the serial layer (which knows no such port here). The
// "Current Use" table shows each setting, the parity by its name, the baud
// rate as 4800 x 2^code.
class OpenComDevShown : public ScannerTest {
protected:
    void SetUp() override {
        ScannerTest::SetUp();
        StartScanner();
    }
};

TEST_F(OpenComDevShown, SettingsAtTheEndsOfTheirRanges) {
    struct Case {
        int port, baudCode, parity, dataBits, stopBits;
        const char* cells[5];
    };
    const Case cases[] = {
        {1, 0, 0, 8, 1, {"COM1", "4800", "None", "8", "1"}},
        {2, 1, 1, 7, 2, {"COM2", "9600", "Odd", "7", "2"}},
        {3, 2, 2, 6, 1, {"COM3", "19200", "Even", "6", "1"}},
        {255, 3, 3, 5, 2, {"COM255", "38400", "Mark", "5", "2"}},
        {256, 10, 4, 5, 1, {"COM256", "4915200", "Space", "5", "1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cells[0]);
        UiTest_ClearPopups();
        int r = _fn_Open_Com_Dev(c.port, c.baudCode, c.parity, c.dataBits, c.stopBits, 1);
        EXPECT_LT(r, 0);
        EXPECT_NE(r, -1);  // not a range check
        EXPECT_TRUE(UiTest_Popups().empty());
        for (int row = 1; row <= 5; ++row) {
            char text[64] = "";
            GetTableCellVal(_gvtpScan, SCAN_TABLE, MakePoint(1, row), text, sizeof text);
            EXPECT_STREQ(text, c.cells[row - 1]) << "row " << row;
        }
        EXPECT_EQ(_fn_BR_to_Baud(c.baudCode), std::atol(c.cells[1]));
    }
}
