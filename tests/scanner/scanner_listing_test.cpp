// Port listing: the helper's records, the opening method, the device
// information road, the method file and the duplicate check.
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <chrono>
#include <vector>

#include "devinfo.h"
#include "mG1.h"
#include "rs232.h"
#include "scan_fixture.h"
#include "uitest.h"
#include "userint.h"

using namespace scantest;

namespace {

struct Pty {
    int master = -1;
    std::string path;
    Pty() {
        int slave = -1;
        char name[128] = {};
        if (::openpty(&master, &slave, name, nullptr, nullptr) == 0) path = name;
        if (slave >= 0) ::close(slave);
    }
    ~Pty() {
        if (master >= 0) ::close(master);
    }
};

struct Rec {
    int prolific;
    int port;
    std::string text;
};

// A helper data file: record 0 (unused), the records, as given.
std::string RecordFile(const std::vector<Rec>& recs) {
    std::string out(kComRecordSize, '\0');
    int i = 0;
    for (const Rec& r : recs) {
        ComListRecord c;
        c.index = ++i;
        c.prolific = r.prolific;
        c.port = r.port;
        std::snprintf(c.text, sizeof c.text, "%s", r.text.c_str());
        unsigned char raw[kComRecordSize];
        PackComRecord(c, raw);
        out.append(reinterpret_cast<const char*>(raw), kComRecordSize);
    }
    return out;
}

class ListingTest : public ScannerTest {
protected:
    void SetUp() override {
        ScannerTest::SetUp();
        gHelperWaitSeconds = 10.0;
        StartScanner();
    }
    void TearDown() override {
        ScannerTest::TearDown();
        gHelperWaitSeconds = 10.0;
    }
    // A helper stand-in that puts the prepared records in place as its data
    // file, in one step as the helper does: the scanner may look at any time.
    void HelperWrites(const std::string& data) {
        WriteFile("records.src", data);
        std::string path = suite_ + "/Prolific6";
        WriteFile(path, std::string("#!/bin/sh\ncp records.src records.tmp && mv records.tmp ") + kComListFile + "\n");
        ::chmod(path.c_str(), 0755);
    }
    std::vector<std::pair<std::string, int>> ListItems() {
        std::vector<std::pair<std::string, int>> items;
        int count = 0;
        GetNumListItems(_gvtpScan, SCAN_LIST, &count);
        for (int i = 0; i < count; ++i) {
            char label[256] = "";
            int value = 0;
            GetLabelFromIndex(_gvtpScan, SCAN_LIST, i, label, sizeof label);
            GetValueFromIndex(_gvtpScan, SCAN_LIST, i, &value);
            items.emplace_back(label, value);
        }
        return items;
    }
    std::string PageStatus() {
        char buf[128] = "";
        GetCtrlVal(_gvtpScan, SCAN_STATUS, buf, sizeof buf);
        return buf;
    }
};

// The port numbers of the records run from COM1 to COM256; 0, 257 and 300
// are no port numbers and are left out. Prolific and other adapters alternate.
const std::vector<Rec> kRecords = {
    {1, 3, "Prolific USB-to-Serial Comm Port (COM3)"},
    {0, 1, "Communications Port (COM1)"},
    {0, 0, "bad number"},
    {1, 257, "bad number (COM257)"},
    {1, 256, "Prolific USB-to-Serial Comm Port (COM256)"},
    {0, 4, "USB Serial Port (COM4)"},
    {0, 300, "bad number"},
    {1, kComRecordEnd, ""},
    {1, 9, "after the end (COM9)"},
};

TEST_F(ListingTest, Method10ListsEveryRecordUpToTheEnd) {
    WriteFile("Get_COM_method.txt", "10");
    HelperWrites(RecordFile(kRecords));
    EXPECT_EQ(_fn_Get_COM_Port(), 0);
    using Items = std::vector<std::pair<std::string, int>>;
    EXPECT_EQ(ListItems(), (Items{{"Prolific USB-to-Serial Comm Port (COM3)", 3},
                                  {"Communications Port (COM1)", 1},
                                  {"Prolific USB-to-Serial Comm Port (COM256)", 256},
                                  {"USB Serial Port (COM4)", 4}}));
    EXPECT_EQ(ReadFile("COM__Exist.txt"), "3\n1\n256\n4\n");
    EXPECT_EQ(ReadFile("Get_COM_method.txt"), "10");
    int max = 0;
    GetCtrlAttribute(_gvtpScan, SCAN_PROGRESS, ATTR_MAX_VALUE, &max);
    EXPECT_EQ(max, 20);
    std::string log = ReadFile("log.txt");
    EXPECT_NE(log.find("fn_Get_COM_Port_710 () :: Read Sys Device Info \n"
                       "\tProlific USB-to-Serial Comm Port (COM3)\n\tCommunications Port (COM1)\n"
                       "\tProlific USB-to-Serial Comm Port (COM256)\n\tUSB Serial Port (COM4)\n\n"
                       "check \"COM__Exist.txt\" \n\n"),
              std::string::npos);
}

TEST_F(ListingTest, Method11KeepsOnlyProlificRecords) {
    WriteFile("Get_COM_method.txt", "11");
    HelperWrites(RecordFile(kRecords));
    EXPECT_EQ(_fn_Get_COM_Port(), 0);
    using Items = std::vector<std::pair<std::string, int>>;
    EXPECT_EQ(ListItems(), (Items{{"Prolific USB-to-Serial Comm Port (COM3)", 3},
                                  {"Prolific USB-to-Serial Comm Port (COM256)", 256}}));
    EXPECT_EQ(ReadFile("COM__Exist.txt"), "3\n256\n");
}

// Records 1 to 256 are read, record 257 is not: a helper file of 257 port
// records lists the first 256 (here COM256 down to COM1), and the 257th,
// which repeats COM5, does not fail the duplicate check.
TEST_F(ListingTest, RecordsAreReadUpTo256) {
    WriteFile("Get_COM_method.txt", "10");
    std::vector<Rec> recs;
    for (int i = 1; i <= 256; ++i) {
        const int port = 257 - i;
        recs.push_back({i % 2, port, "Port (COM" + std::to_string(port) + ")"});
    }
    recs.push_back({1, 5, "Port (COM5)"});
    HelperWrites(RecordFile(recs));
    EXPECT_EQ(_fn_Get_COM_Port(), 0);
    std::vector<std::pair<std::string, int>> items = ListItems();
    ASSERT_EQ(items.size(), 256u);
    EXPECT_EQ(items.front(), std::make_pair(std::string("Port (COM256)"), 256));
    EXPECT_EQ(items.back(), std::make_pair(std::string("Port (COM1)"), 1));
    std::string expected;
    for (int port = 256; port >= 1; --port) expected += std::to_string(port) + "\n";
    EXPECT_EQ(ReadFile("COM__Exist.txt"), expected);
    EXPECT_EQ(PageStatus(), "");
    int max = 0;
    GetCtrlAttribute(_gvtpScan, SCAN_PROGRESS, ATTR_MAX_VALUE, &max);
    EXPECT_EQ(max, 5 * 256);
}

TEST_F(ListingTest, EndRecordFirstGivesAnEmptyList) {
    WriteFile("Get_COM_method.txt", "15");
    HelperWrites(RecordFile({{0, kComRecordEnd, ""}, {0, 5, "(COM5)"}}));
    EXPECT_EQ(_fn_Get_COM_Port(), 0);  // the duplicate check passes
    EXPECT_TRUE(ListItems().empty());
    EXPECT_EQ(ReadFile("COM__Exist.txt"), "");
    EXPECT_EQ(PageStatus(), "");
}

TEST_F(ListingTest, UnterminatedTextIsCut) {
    WriteFile("Get_COM_method.txt", "10");
    std::string data = RecordFile({{0, 7, ""}, {0, kComRecordEnd, ""}});
    std::fill(data.begin() + kComRecordSize + 12, data.begin() + 2 * kComRecordSize, 'X');
    HelperWrites(data);
    EXPECT_EQ(_fn_Get_COM_Port(), 0);
    ASSERT_EQ(ListItems().size(), 1u);
    EXPECT_EQ(ListItems()[0].first, std::string(119, 'X'));
}

TEST_F(ListingTest, RepeatedPortFailsTheDuplicateCheck) {
    WriteFile("Get_COM_method.txt", "10");
    HelperWrites(RecordFile({{0, 3, "A (COM3)"}, {0, 5, "B (COM5)"}, {0, 3, "C (COM3)"}, {0, kComRecordEnd, ""}}));
    SetCtrlAttribute(_gvtpScan, SCAN_AUTO, ATTR_DIMMED, 1);
    const int beeps = UiTest_Beeps();
    EXPECT_EQ(_fn_Get_COM_Port(), -1);
    EXPECT_EQ(UiTest_Beeps(), beeps + 1) << "the repeated number sounds the bell once";
    EXPECT_EQ(PageStatus(), "COM port number duplicated");
    int dimmed = 0;
    GetCtrlAttribute(_gvtpScan, SCAN_AUTO, ATTR_DIMMED, &dimmed);
    EXPECT_EQ(dimmed, 1);  // Auto Scan stays as it was
    std::string log = ReadFile("log.txt");
    EXPECT_NE(log.find("check if duplicated for COM port number \n\n\t(1) 3 \t[2] 5 [3] 3 \t"
                       "\xA1\xF7\xA1\xF7\xA1\xF7 COM port number 3 duplicated! \n\n"),
              std::string::npos)
        << log;
}

TEST_F(ListingTest, DuplicateCheckPassesAndFailsOnTheFile) {
    WriteFile("COM__Exist.txt", "4\n2\n9\n");
    const int beeps = UiTest_Beeps();
    EXPECT_EQ(_fn_Check_Duplicate_COM(), 0);
    EXPECT_EQ(UiTest_Beeps(), beeps);
    EXPECT_NE(ReadFile("log.txt").find("\n\t\xA1\xB8 No duplicate was found\n\n"), std::string::npos);
    // Numbers after a line that is not a number are not read.
    WriteFile("COM__Exist.txt", "4\n2\nx\n4\n");
    EXPECT_EQ(_fn_Check_Duplicate_COM(), 0);
    // The table holds 256 numbers: a repeat in the 256th is found, one in the
    // 257th is not read.
    std::string full;
    for (int n = 1; n <= 255; ++n) full += std::to_string(n) + "\n";
    WriteFile("COM__Exist.txt", full + "1\n");
    EXPECT_EQ(_fn_Check_Duplicate_COM(), -1);
    EXPECT_NE(ReadFile("log.txt").find("[255] 255 [256] 1 \t\xA1\xF7\xA1\xF7\xA1\xF7 COM port number 1 duplicated! \n\n"),
              std::string::npos);
    WriteFile("COM__Exist.txt", full + "256\n1\n");
    EXPECT_EQ(_fn_Check_Duplicate_COM(), 0);
    std::filesystem::remove("COM__Exist.txt");
    EXPECT_EQ(_fn_Check_Duplicate_COM(), -1);
    ASSERT_EQ(UiTest_Popups().size(), 1u);
    EXPECT_EQ(UiTest_Popups()[0].text, "open file NG :: COM__Exist.txt");
    EXPECT_EQ(UiTest_Popups()[0].title.rfind("G1.c :: ", 0), 0u);
}

// A FIFO or a device in place of the listing's files is no file: the
// listing neither waits on it nor takes it. The method file falls back to
// opening the ports; a port list that cannot be written fails the check.
TEST_F(ListingTest, FifosAndDevicesInPlaceOfTheListingFiles) {
    Pty a;
    ::setenv("KELMORA_PORTS", ("COM6=" + a.path).c_str(), 1);
    const struct {
        const char* file;
        const char* device;  // nullptr: a FIFO
        int result;
        const char* popup;  // nullptr: none
    } cases[] = {
        {"Get_COM_method.txt", nullptr, 0, nullptr},
        {"Get_COM_method.txt", "/dev/zero", 0, nullptr},
        {"COM__Exist.txt", nullptr, -1, "open file NG :: COM__Exist.txt"},
        {"COM__Exist.txt", "/dev/null", -1, "open file NG :: COM__Exist.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " as " + (c.device ? c.device : "a FIFO"));
        for (const char* name : {"Get_COM_method.txt", "COM__Exist.txt"}) std::filesystem::remove(name);
        WriteFile("Get_COM_method.txt", "20");
        std::filesystem::remove(c.file);
        ASSERT_EQ(c.device ? ::symlink(c.device, c.file) : ::mkfifo(c.file, 0600), 0);
        UiTest_ClearPopups();
        {
            Watchdog watchdog(30);
            EXPECT_EQ(_fn_Get_COM_Port(), c.result);
        }
        using Items = std::vector<std::pair<std::string, int>>;
        EXPECT_EQ(ListItems(), (Items{{"COM6", 6}}));
        if (c.popup) {
            ASSERT_EQ(UiTest_Popups().size(), 1u);
            EXPECT_EQ(UiTest_Popups()[0].text, c.popup);
        } else {
            EXPECT_TRUE(UiTest_Popups().empty());
            EXPECT_EQ(ReadFile("COM__Exist.txt"), "6\n");
        }
    }
}

TEST_F(ListingTest, MissingHelperFallsBackToOpening) {
    Pty a;
    ::setenv("KELMORA_PORTS", ("COM6=" + a.path).c_str(), 1);
    WriteFile("Get_COM_method.txt", "10");
    EXPECT_EQ(_fn_Get_COM_Port(), 0);
    std::string log = ReadFile("log.txt");
    EXPECT_NE(log.find("\xA1\xB9\xA1\xB9\xA1\xB9 Launch Prolific6.exe NG. \n\n"), std::string::npos);
    EXPECT_NE(log.find("fn_Get_COM_Port_720 () :: try COM1 ~ COM256 \n\tCOM6\n"), std::string::npos);
    EXPECT_EQ(ReadFile("Get_COM_method.txt"), "20");
    EXPECT_TRUE(UiTest_Popups().empty());
}

TEST_F(ListingTest, HelperWithoutFileFallsBackWithPopupAndIgnoresAStaleFile) {
    gHelperWaitSeconds = 0.3;
    WriteFile("Get_COM_method.txt", "10");
    WriteFile(kComListFile, RecordFile({{0, 5, "stale (COM5)"}, {0, kComRecordEnd, ""}}));
    std::string path = suite_ + "/Prolific6";
    WriteFile(path, "#!/bin/sh\nexit 0\n");
    ::chmod(path.c_str(), 0755);
    EXPECT_EQ(_fn_Get_COM_Port(), 0);
    ASSERT_EQ(UiTest_Popups().size(), 1u);
    EXPECT_EQ(UiTest_Popups()[0].text, std::string("open file NG :: ") + kComListFile);
    EXPECT_TRUE(ListItems().empty());
    EXPECT_EQ(ReadFile("Get_COM_method.txt"), "20");
}

// The scanner waits for the helper to end, not for its file: a helper that
// fails at once costs no wait, and while a slow one works the panel is drawn.
TEST_F(ListingTest, HelperIsWaitedForWithThePanelKeptDrawn) {
    const struct {
        const char* what;
        const char* script;
        bool listed;        // the list comes from the helper's records
        double atMost;      // seconds the listing may take (the bound is 10 s)
        bool drawn;         // the panel was drawn meanwhile
    } cases[] = {
        {"fails at once", "#!/bin/sh\nexit 1\n", false, 5.0, false},
        {"writes after a while", "#!/bin/sh\nsleep 0.5\ncp records.src d220_All_COM_list.dat\n", true, 9.0, true},
    };
    WriteFile("records.src", RecordFile({{1, 3, "Prolific USB-to-Serial Comm Port (COM3)"}, {0, kComRecordEnd, ""}}));
    ASSERT_EQ(DisplayPanel(_vhgG1), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile("Get_COM_method.txt", "10");
        std::string path = suite_ + "/Prolific6";
        WriteFile(path, c.script);
        ::chmod(path.c_str(), 0755);
        int draws = 0;
        UiTest_SetDrawHook([&] { ++draws; });
        auto t0 = std::chrono::steady_clock::now();
        _fn_Get_COM_Port();
        double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        UiTest_SetDrawHook(nullptr);
        EXPECT_LT(took, c.atMost);
        if (c.listed) {
            ASSERT_EQ(ListItems().size(), 1u);
            EXPECT_EQ(ListItems()[0].second, 3);
        } else {
            EXPECT_EQ(ReadFile("Get_COM_method.txt"), "20");  // fell back to opening the ports
        }
        if (c.drawn) {
            EXPECT_GT(draws, 0);
        }
    }
}

TEST_F(ListingTest, RealHelperListsThePortMap) {
    // The suite's own helper, from the build's suite folder.
    std::filesystem::copy_file(std::string(SUITE_DIR) + "/Prolific6", suite_ + "/Prolific6");
    // The first and the last port number, and one between.
    Pty a, b, c;
    ::setenv("KELMORA_PORTS", ("COM256=" + c.path + ";COM2=" + a.path + ";COM1=" + b.path).c_str(), 1);
    WriteFile("Get_COM_method.txt", "10");
    EXPECT_EQ(_fn_Get_COM_Port(), 0);
    using Items = std::vector<std::pair<std::string, int>>;
    EXPECT_EQ(ListItems(), (Items{{"Virtual Serial Port (COM1)", 1},
                                  {"Virtual Serial Port (COM2)", 2},
                                  {"Virtual Serial Port (COM256)", 256}}));
    EXPECT_EQ(ReadFile("COM__Exist.txt"), "1\n2\n256\n");
}

struct MethodCase {
    const char* content;  // nullptr: no file
    bool helper;          // the helper's records were used
};

TEST_F(ListingTest, MethodFileSelectsTheListing) {
    const MethodCase cases[] = {{"10", true}, {"15", true}, {"19", true}, {"21", false},
                                {"20", false}, {"abc", false}, {"", false}, {nullptr, false}};
    for (const MethodCase& c : cases) {
        if (c.content)
            WriteFile("Get_COM_method.txt", c.content);
        else
            std::filesystem::remove("Get_COM_method.txt");
        HelperWrites(RecordFile({{0, 4, "helper (COM4)"}, {0, kComRecordEnd, ""}}));
        _fn_Get_COM_Port();
        EXPECT_EQ(!ListItems().empty(), c.helper) << (c.content ? c.content : "(none)");
        if (!c.helper) {
            EXPECT_EQ(ReadFile("Get_COM_method.txt"), "20");
        }
    }
    std::string log = ReadFile("log.txt");
    // The missing file: two log lines, no popup.
    EXPECT_NE(log.find("\xA1\xB9\xA1\xB9\xA1\xB9 open file NG :: Get_COM_method.txt \n\n"), std::string::npos);
    EXPECT_TRUE(UiTest_Popups().empty());
}

// Both listings by opening the ports (the one of the method ring and the one
// that no road calls) try COM256 down to COM1.
TEST_F(ListingTest, OpeningMethodListsFromTheHighestAndSkipsHeldPorts) {
    Pty a, b, c, first, last;
    ::setenv("KELMORA_PORTS", ("COM2=" + a.path + ";COM7=" + b.path + ";COM5=" + c.path + ";COM1=" + first.path +
                               ";COM256=" + last.path)
                                  .c_str(),
             1);
    ASSERT_GE(OpenComConfig(40, "COM5", 9600, 0, 8, 1, 512, 512), 0);  // held elsewhere
    using Items = std::vector<std::pair<std::string, int>>;
    const Items expected = {{"COM256", 256}, {"COM7", 7}, {"COM2", 2}, {"COM1", 1}};
    EXPECT_EQ(_fn_Get_COM_Port_720(), 0);
    EXPECT_EQ(ListItems(), expected);
    EXPECT_EQ(ReadFile("COM__Exist.txt"), "256\n7\n2\n1\n");
    ClearListCtrl(_gvtpScan, SCAN_LIST);
    std::filesystem::remove("COM__Exist.txt");
    EXPECT_EQ(_mf_1_ComList__Search(), 0);
    CloseCom(40);
    EXPECT_EQ(ListItems(), expected);
    EXPECT_EQ(ReadFile("COM__Exist.txt"), "256\n7\n2\n1\n");
}

TEST_F(ListingTest, DeviceInformationRoadPutsProlificFirst) {
    // A fake sysfs with a Prolific adapter and another one; neither device
    // exists here, so only the pseudo-terminal opens.
    namespace fs = std::filesystem;
    std::string root = dir_ + "/sys";
    auto usb = [&](const std::string& bus, const std::string& vendor, const std::string& tty) {
        std::string dev = root + "/devices/usb1/" + bus;
        fs::create_directories(dev + "/" + bus + ":1.0/" + tty);
        WriteFile(dev + "/idVendor", vendor + "\n");
        WriteFile(dev + "/product", "Adapter\n");
        fs::create_directories(root + "/class/tty/" + tty);
        fs::create_directory_symlink(dev + "/" + bus + ":1.0/" + tty, root + "/class/tty/" + tty + "/device");
    };
    usb("1-1", "0403", "ttyUSB7");
    usb("1-2", "067b", "ttyUSB8");
    fs::create_directories(root + "/bus/usb/devices");
    ::setenv("KELMORA_SYSFS_ROOT", root.c_str(), 1);
    Pty p;
    ::setenv("KELMORA_PORTS", ("COM1=/dev/ttyUSB7;COM2=/dev/ttyUSB8;COM256=" + p.path).c_str(), 1);

    EXPECT_EQ(_mf_1_ComList__Search_WIN32API_Prolific(), 0);
    EXPECT_EQ(ReadFile("Dev_Mng_00_All_DEV.txt"),
              "Adapter (COM1)\nProlific USB-to-Serial Comm Port (COM2)\nVirtual Serial Port (COM256)\n");
    EXPECT_EQ(ReadFile("Dev_Mng_01_All_COM.txt"), ReadFile("Dev_Mng_00_All_DEV.txt"));
    EXPECT_EQ(ReadFile("Dev_Mng_02_COM_IS_Prolific.txt"), "Prolific USB-to-Serial Comm Port (COM2)\n");
    EXPECT_EQ(ReadFile("Dev_Mng_03_COM_NOT_Prolific.txt"), "Adapter (COM1)\nVirtual Serial Port (COM256)\n");
    EXPECT_EQ(ReadFile("Dev_Mng_04_COM_Prolific_First.txt"),
              "Prolific USB-to-Serial Comm Port (COM2)\nAdapter (COM1)\nVirtual Serial Port (COM256)\n");
    using Items = std::vector<std::pair<std::string, int>>;
    EXPECT_EQ(ListItems(), (Items{{"Virtual Serial Port (COM256)", 256}}));
    EXPECT_EQ(ReadFile("COM__Exist.txt"), "256\n");
    int max = 0;
    GetCtrlAttribute(_gvtpScan, SCAN_PROGRESS, ATTR_MAX_VALUE, &max);
    EXPECT_EQ(max, 5);
}

TEST_F(ListingTest, StaleDeviceFilesAreEmptiedWhenNothingIsFound) {
    WriteFile("Dev_Mng_00_All_DEV.txt", "Old Port (COM9)\n");
    EXPECT_EQ(_mf_1_ComList__Search_WIN32API_Prolific(), 0);
    EXPECT_EQ(ReadFile("Dev_Mng_00_All_DEV.txt"), "");
    EXPECT_EQ(ReadFile("Dev_Mng_04_COM_Prolific_First.txt"), "");
    EXPECT_TRUE(ListItems().empty());
}

// Each item of the method ring, from the first to the last, stores its
// method and lists the ports by it.
TEST_F(ListingTest, MethodRingStoresTheChoiceAndReturnsToTheScanPage) {
    Pty a;
    ::setenv("KELMORA_PORTS", ("COM3=" + a.path).c_str(), 1);
    const struct {
        int index;
        const char* method;
        const char* ports;  // COM__Exist.txt
    } cases[] = {
        {0, "20", "3\n"},     // opening the ports: the pseudo-terminal
        {1, "10", "7\n4\n"},  // every record of the helper
        {2, "11", "7\n"},     // its Prolific records
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        HelperWrites(RecordFile({{1, 7, "Prolific USB-to-Serial Comm Port (COM7)"},
                                 {0, 4, "USB Serial Port (COM4)"},
                                 {0, kComRecordEnd, ""}}));
        std::filesystem::remove("COM__Exist.txt");
        SetActiveTabPage(_vhgG1, G1_TAB, 1);
        SetCtrlIndex(_gvtpSet, SET_METHOD, c.index);
        UiTest_Commit(_gvtpSet, SET_METHOD);
        EXPECT_EQ(ReadFile("Get_COM_method.txt"), c.method);
        int page = -1;
        GetActiveTabPage(_vhgG1, G1_TAB, &page);
        EXPECT_EQ(page, 0);
        EXPECT_EQ(ReadFile("COM__Exist.txt"), c.ports);
    }
}

}  // namespace
