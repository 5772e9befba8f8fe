// Dorvik's start-up: the identity and its model names, the model Pellin's
// panel, the recovery of the saved address and baud rate, the failures that
// return to the scanner, the tab order, the language menu and the ends.
#include <ostream>

#include "dorvik_fixture.h"
#include "../support/fifo.h"

using namespace dt;

namespace {
class StartupTest : public DorvikTest {
protected:
    static bool QuitWith(int code) {
        int c = -1;
        return UiTest_QuitRequested(&c) && c == code;
    }
};
}  // namespace

TEST_F(StartupTest, ReadsTheModuleAndShowsItsIdentity) {
    SimModule m = Module(0x31, 5);
    m.serial = 0x00010002;
    m.resetRegisters();
    StartDorvik(m);
    EXPECT_EQ(Text(P1_MODEL), "Mardo-Dorvik");
    EXPECT_EQ(Text(P1_FW), "V05");
    EXPECT_EQ(Text(P1_SERIAL), "65538");
    EXPECT_EQ(Int(P1_TYPE1), 1);
    EXPECT_EQ(Int(P1_TYPE2), 10);
    // The tab order file is gone.
    EXPECT_NE(access("tab_order.txt", F_OK), 0);
    char title[256] = "";
    GetPanelAttribute(_vhgG31, ATTR_TITLE, title, sizeof title);
    EXPECT_STRNE(title, "Pellin");
}

TEST_F(StartupTest, ModelNames) {
    const struct {
        int model;
        const char* name;  // nullptr: empty text and a popup titled "mG31.c"
    } cases[] = {{0x31, "Mardo-Dorvik"}, {0x38, "Mardo-Dorvik-C"}, {0x39, "Mardo-Dorvik-S"},
                 {0x3A, "Mardo-Dorvik-D"}, {0x3F, "Pellin-C-T-S-M-C"}, {0x3B, nullptr},
                 {0x3E, nullptr}};
    for (const auto& c : cases) {
        EXPECT_EQ(DorvikModelName(c.model) ? std::string(DorvikModelName(c.model)) : "",
                  c.name ? std::string(c.name) : "")
            << c.model;
    }
    // An unknown model byte on the panel.
    SimModule m = Module(0x31);
    StartSim(m);
    WriteCom("COM9\n2");
    WriteFile("HW.txt", std::to_string(0x3B03) + "\n0\n1\n57920\n");
    ASSERT_EQ(Startup(), -1);
    EXPECT_EQ(Text(P1_MODEL), "");
    bool titled = false;
    for (const PopupRecord& p : UiTest_Popups()) titled |= p.title == "mG31.c";
    EXPECT_TRUE(titled);
}

// What the model changes on the panel, Dorvik against Pellin: the title, the
// items 11 and 12 of both type rings, the detail texts of types 11 and 12 of
// both channels (type 11's moved 2 pixels left on Pellin), and the values
// and pictures of the voltage calibration points.
namespace {
struct ModelPanel {
    const char* name;
    int model;
    const char* title;
    const char* item11;
    const char* item12;
    const char* detail11;
    const char* detail12;
    int detail11Shift;
    const char* vLow;
    const char* vHigh;
    const char* vPicture;
    int pellin;
};
void PrintTo(const ModelPanel& m, std::ostream* os) { *os << m.name; }

const ModelPanel kModelPanels[] = {
    {"Dorvik", 0x31, "Dorvik - Kelmora configuration", "Voltage", "Current", "-10~10V", "0~24mA", 0, "0.000",
     "10.000", "brenta_unit_V.png", 0},
    {"Pellin", 0x3F, "Pellin", "0~300mV", "0~24mA", "0~300mV", "0~24mA", -2, "0.00", "300.00", "u04_mV", 1},
};

class ModelPanelTest : public DorvikTest, public ::testing::WithParamInterface<ModelPanel> {};
}  // namespace

TEST_P(ModelPanelTest, PanelOfTheModel) {
    const ModelPanel& p = GetParam();
    StartDorvik(Module(p.model, 3));
    char title[256] = "";
    GetPanelAttribute(_vhgG31, ATTR_TITLE, title, sizeof title);
    EXPECT_STREQ(title, p.title);
    for (int ring : {P1_TYPE1, P1_TYPE2}) {
        SCOPED_TRACE(ring);
        char label[64] = "";
        GetLabelFromIndex(_vgP1, ring, 11, label);
        EXPECT_STREQ(label, p.item11);
        GetLabelFromIndex(_vgP1, ring, 12, label);
        EXPECT_STREQ(label, p.item12);
        int value = -1;
        GetValueFromIndex(_vgP1, ring, 11, &value);
        EXPECT_EQ(value, 11);
        GetValueFromIndex(_vgP1, ring, 12, &value);
        EXPECT_EQ(value, 12);
        // The last item of the ring stays the last.
        int count = 0;
        GetNumListItems(_vgP1, ring, &count);
        EXPECT_EQ(count, 13);
    }
    // Types 11 and 12 of channel 1 (55, 118) and channel 2 (41, 42); the
    // panel file places both channels' type 11 texts at 486 and 806.
    EXPECT_EQ(Text(55), p.detail11);
    EXPECT_EQ(Text(41), p.detail11);
    EXPECT_EQ(Text(118), p.detail12);
    EXPECT_EQ(Text(42), p.detail12);
    EXPECT_EQ(Attr(55, ATTR_LEFT), 486 + p.detail11Shift);
    EXPECT_EQ(Attr(41, ATTR_LEFT), 806 + p.detail11Shift);
    EXPECT_EQ(Attr(118, ATTR_LEFT), 486);
    EXPECT_EQ(Attr(42, ATTR_LEFT), 806);
    EXPECT_EQ(Text(P2_V_LO, _vgP2), p.vLow);
    EXPECT_EQ(Text(P2_V_HI, _vgP2), p.vHigh);
    for (int picture : {41, 42}) {
        const std::string file = UiTest_PictureFile(_vgP2, picture);
        EXPECT_NE(file.find(p.vPicture), std::string::npos) << picture << ": " << file;
    }
    EXPECT_EQ(_vgPellin, p.pellin);
}

INSTANTIATE_TEST_SUITE_P(Models, ModelPanelTest, ::testing::ValuesIn(kModelPanels),
                         [](const ::testing::TestParamInfo<ModelPanel>& i) { return std::string(i.param.name); });

// The saved pair puts the module back to its own address and speed, and the
// port follows it.
TEST_F(StartupTest, RecoveryFollowsTheSavedPair) {
    for (int baud : {0, 3}) {
        SimModule m = Module();
        m.savedAddress = 5;
        m.savedBaudCode = baud;
        m.resetRegisters();
        StartDorvik(m);
        EXPECT_EQ(sim->address(), 5);
        EXPECT_EQ(sim->baudCode(), baud);
        EXPECT_EQ(sim->lineBaud(), 4800L << baud);
        EXPECT_EQ(_vgID, 5);
        EXPECT_EQ(_vgBAUD, baud);
        EXPECT_EQ(Int(P1_ID), 5);
        // The ID write went to slave 1, the baud write and the rest to slave 5.
        std::vector<SimFrame> f = sim->frames();
        ASSERT_GE(f.size(), 3u);
        EXPECT_EQ(f[0].bytes, SimRequest(1, 3, 30, 2));
        EXPECT_EQ(f[1].bytes, SimRequest(1, 5, 19, 5));
        EXPECT_EQ(f[2].bytes, SimRequest(5, 6, 20, static_cast<uint16_t>(baud)));
        TearDown();
        SetUp();
    }
}

// Only the low byte of each saved word counts: a high byte in the words
// still brings the module back to its address and speed.
TEST_F(StartupTest, TheLowBytesOfTheSavedWordsAreFollowed) {
    for (auto [id, baud] : {std::pair{0x0105, 0x0103}, std::pair{0xFF05, 0x8003}}) {
        SCOPED_TRACE(std::to_string(id) + "/" + std::to_string(baud));
        SimModule m = Module();
        StartSim(m);
        sim->setHolding(30, static_cast<uint16_t>(id));
        sim->setHolding(31, static_cast<uint16_t>(baud));
        WriteCom("COM9\n2");
        WriteHwFor(m);
        ASSERT_EQ(Startup(), -1) << Log();
        EXPECT_EQ(Status(), "Read Success");
        EXPECT_EQ(_vgID, 5);
        EXPECT_EQ(_vgBAUD, 3);
        EXPECT_EQ(Int(P1_ID), 5);
        EXPECT_EQ(sim->address(), 5);
        EXPECT_EQ(sim->baudCode(), 3);
        EXPECT_EQ(sim->lineBaud(), 38400);
        // ID 5 to register 19 at slave 1, code 3 to register 20 at slave 5,
        // then the reads at slave 5 and 38400 bit/s.
        std::vector<SimFrame> f = sim->frames();
        ASSERT_GE(f.size(), 4u) << sim->dumpFrames();
        EXPECT_EQ(f[0].bytes, SimRequest(1, 3, 30, 2));
        EXPECT_EQ(f[1].bytes, SimRequest(1, 5, 19, 5));
        size_t i = 2;
        for (; i < f.size() && f[i].bytes.size() > 1 && f[i].bytes[1] == 6; i++)
            EXPECT_EQ(f[i].bytes, SimRequest(5, 6, 20, 3)) << i;
        EXPECT_GT(i, 2u) << "no baud write";
        ASSERT_LT(i, f.size()) << sim->dumpFrames();
        EXPECT_EQ(f[i].bytes, SimRequest(5, 3, 0, 1)) << "the try read";
        for (; i < f.size(); i++) {
            EXPECT_EQ(f[i].bytes[0], 5) << i;
            EXPECT_TRUE(f[i].bytes[1] == 3 || f[i].bytes[1] == 4) << i;
            EXPECT_EQ(f[i].lineBaud, 38400) << i;
        }
        TearDown();
        SetUp();
    }
}

// An address byte of 0 or a baud code above 3 in the saved pair is no place
// to go: the program stays where the scanner left the module.
TEST_F(StartupTest, AnImpossibleSavedPairIsNotFollowed) {
    const struct {
        int id, baud;          // the saved words
        int idByte, baudCode;  // what the log line names
    } cases[] = {{0, 2, 0, 2}, {5, 7, 5, 7}, {0x0100, 2, 0, 2}, {5, 0x0104, 5, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + "/" + std::to_string(c.baud));
        SimModule m = Module();
        StartSim(m);
        sim->setHolding(30, static_cast<uint16_t>(c.id));
        sim->setHolding(31, static_cast<uint16_t>(c.baud));
        WriteCom("COM9\n2");
        WriteHwFor(m);
        ASSERT_EQ(Startup(), -1);
        EXPECT_EQ(Status(), "Read Success");
        EXPECT_EQ(_vgID, 1);
        EXPECT_EQ(sim->address(), 1);
        EXPECT_EQ(sim->baudCode(), 2);
        for (const Write& w : Writes(0)) {
            EXPECT_NE(std::get<1>(w), 19) << Text(Writes(0));
            EXPECT_NE(std::get<1>(w), 20) << Text(Writes(0));
        }
        char line[96];
        std::snprintf(line, sizeof line, "mG31.c :: saved ID_b %d, BAUD_b %d out of range, recovery skipped\n\n",
                      c.idByte, c.baudCode);
        EXPECT_NE(Log().find(line), std::string::npos) << Log();
        TearDown();
        SetUp();
    }
}

TEST_F(StartupTest, FailuresReturnToTheScanner) {
    const struct {
        const char* name;
        int fault;  // 0: silent module; 1: no HW.txt; 2: COM.txt gone after the start
        const char* popup;
    } cases[] = {
        {"silent", 0, "Modbus has read fail for 6 times. \nProgram will return to scan device."},
        {"no HW.txt", 1, "Open file \"HW.txt\" fail"},
    };
    for (const auto& c : cases) {
        SimModule m = Module();
        StartSim(m);
        WriteCom("COM9\n2");
        if (c.fault != 1) WriteHwFor(m);
        if (c.fault == 0) Silence(1000);
        EXPECT_EQ(Startup(), 0) << c.name;
        EXPECT_TRUE(PopupShown(c.popup)) << c.name;
        EXPECT_TRUE(ScannerStarted()) << c.name << ": the scanner was not started";
        TearDown();
        SetUp();
    }
}

// The try read after the re-open fails: back to the scanner, no read.
TEST_F(StartupTest, SilentAfterTheReopenReturnsToTheScanner) {
    SimModule m = Module();
    m.savedBaudCode = 1;
    m.resetRegisters();
    StartSim(m);
    WriteCom("COM9\n2");
    WriteHwFor(m);
    // Pair read, ID write and the baud write answered (at 9600); then silence.
    sim->injectFault(SimFault{SimFaultKind::Delay, 3, 0});
    sim->injectFault(SimFault{SimFaultKind::Silent, 1000, 0});
    EXPECT_EQ(Startup(), 0);
    EXPECT_TRUE(PopupShown("Modbus has write fail for 6 times. \nProgram will return to scan device."));
    EXPECT_TRUE(ScannerStarted());
    for (const SimFrame& f : sim->frames()) EXPECT_NE(f.bytes, SimRequest(1, 3, 0, 32));
}

// The recovery reopens the port the program opened at start, whatever
// COM.txt says by then (gone, not a file, another port): the module is
// followed to its saved address and speed, and no popup is shown.
TEST_F(StartupTest, RecoveryReopensThePortOpenedAtStart) {
    const struct {
        const char* name;
        const char* com;  // COM.txt at the reopen; nullptr: a folder in its place
    } cases[] = {{"not a file", nullptr}, {"another port", "COM7\n2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimModule m = Module();
        m.savedAddress = 5;
        m.savedBaudCode = 3;
        m.resetRegisters();
        StartSim(m);
        WriteCom("COM9\n2");
        WriteHwFor(m);
        DorvikInstall();
        DorvikResetRun();
        DorvikRegisterCallbacks();
        _vhgG31 = LoadPanel(0, "G31.uir", 1);
        ASSERT_GT(_vhgG31, 0);
        _vhgMenu = LoadMenuBar(_vhgG31, "G31.uir", 1);
        _fn_Open_COM();
        _fn_init();
        ASSERT_EQ(_fn_HW_info(), 0);
        std::remove("COM.txt");
        if (c.com)
            WriteCom(c.com);
        else
            mkdir("COM.txt", 0755);
        UiTest_ClearPopups();
        EXPECT_EQ(_fn_Modbus_Recovery_IDb_BAUDb(), 0);
        EXPECT_TRUE(UiTest_Popups().empty()) << UiTest_Popups().front().text;
        EXPECT_EQ(_vgID, 5);
        EXPECT_EQ(_vgBAUD, 3);
        // The try read at the saved pair went over the port opened at start.
        EXPECT_EQ(sim->frames().back().bytes, SimRequest(5, 3, 0, 1));
        EXPECT_EQ(sim->frames().back().lineBaud, 38400);
        // The program reads on there (a slow answer on a loaded machine
        // stays an answer).
        SetComTime(1, 1.0);
        EXPECT_EQ(_fn_Click_Button_Read(), 0);
        TearDown();
        SetUp();
    }
}

TEST_F(StartupTest, TabOrderAndLanguageMenu) {
    StartDorvik(Module());
    const int p1[] = {56, 61, 13, 12, 63, 64, 78, 82, 77, 81, 76, 30, 60, 6, 5,
                      65, 66, 83, 85, 80, 84, 79, 69, 70, 126, 125, 91, 117, 98, 97};
    for (int i = 0; i < static_cast<int>(sizeof p1 / sizeof p1[0]); i++)
        EXPECT_EQ(Attr(p1[i], ATTR_CTRL_TAB_POSITION), i) << p1[i];
    const int p2[] = {68, 69, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84, 85, 86};
    for (int i = 0; i < 18; i++) EXPECT_EQ(Attr(p2[i], ATTR_CTRL_TAB_POSITION, _vgP2), i) << p2[i];

    // Big5 from the menu: language.txt, the panel's set, the texts and the captions.
    ConfStatus(2);
    UiTest_SelectMenu(_vhgMenu, 8);
    EXPECT_EQ(ReadFile("language.txt"), "2");
    EXPECT_EQ(_vgLGG, 2);
    EXPECT_EQ(Text(P1_CAPTION1), "\xBC\xF6\xB9\x71\xBD\xA2 K");
    EXPECT_EQ(Text(P1_CAPTION2), "PT-100");
    EXPECT_EQ(Status(), "\xB2\xD5\xBA\x41");  // "Configuration" in Big5
    char label[256] = "";
    GetCtrlAttribute(_vgP1, P1_READ, ATTR_LABEL_TEXT, label);
    EXPECT_STREQ(label, "\xB1\x71\xB8\xCB\xB8\x6D\xC5\xAA\xA8\xFA");  // 從裝置讀取
    UiTest_SelectMenu(_vhgMenu, 9);
    EXPECT_EQ(Text(P1_CAPTION1), "\xC8\xC8\xB5\xE7\xF1\xEE K");
}

TEST_F(StartupTest, ScanStartAndExits) {
    StartDorvik(Module());
    EXPECT_EQ(Ends([] { UiTest_SelectMenu(_vhgMenu, 11); }), 0);
    EXPECT_TRUE(ScannerStarted());
    TearDown();
    SetUp();
    StartDorvik(Module());
    // File > Exit ends at once with the loop's code 31.
    EXPECT_EQ(Ends([] { UiTest_SelectMenu(_vhgMenu, 5); }), 0);
    EXPECT_TRUE(QuitWith(31));
    TearDown();
    SetUp();
    StartDorvik(Module());
    // Two Esc presses end it too.
    EXPECT_EQ(Ends([] {
                  UiTest_PressKey(_vhgG31, 0, KEY_ESC);
                  UiTest_PressKey(_vhgG31, 0, KEY_ESC);
              }),
              0);
    EXPECT_TRUE(QuitWith(31));
}

// The geometry dump: one entry per control in the dump's order, with the
// place (kind 2), the place and size (kind 4), or also the label's (kind 8).
TEST_F(StartupTest, GeometryDump) {
    StartDorvik(Module());
    ASSERT_EQ(_fn_GUI_position(), 0);
    std::string gui = ReadFile("GUI.txt");
    auto attr = [](int panel, int control, int a) {
        int v = 0;
        GetCtrlAttribute(panel, control, a, &v);
        return std::to_string(v);
    };
    auto geo = [&](int panel, int control) {
        return "\tT=" + attr(panel, control, ATTR_TOP) + "\tL=" + attr(panel, control, ATTR_LEFT) + "\tH=" +
               attr(panel, control, ATTR_HEIGHT) + "\tW=" + attr(panel, control, ATTR_WIDTH);
    };
    auto label = [&](int control) {
        return "\tT=" + attr(_vgP1, control, ATTR_LABEL_TOP) + "\tL=" + attr(_vgP1, control, ATTR_LABEL_LEFT) +
               "\tH=" + attr(_vgP1, control, ATTR_LABEL_HEIGHT) + "\tW=" + attr(_vgP1, control, ATTR_LABEL_WIDTH);
    };
    std::string head = "-\tTab\n\tT=" + attr(_vhgG31, 2, ATTR_TOP) + "\tL=" + attr(_vhgG31, 2, ATTR_LEFT) +
                       "\n\n-\tblock Device Information\n\tT=" + attr(_vgP1, 62, ATTR_TOP) + "\tL=" +
                       attr(_vgP1, 62, ATTR_LEFT) + "\n\n-\tDecoration\n" + geo(_vgP1, 67) + "\n\n-\tHW Version\n" +
                       geo(_vgP1, 59) + "\n" + label(59) + "\n\n";
    EXPECT_EQ(gui.rfind(head, 0), 0u) << gui.substr(0, 400);
    int entries = 0;
    for (size_t at = gui.find("-\t"); at != std::string::npos; at = gui.find("\n-\t", at + 1)) entries++;
    EXPECT_EQ(entries, 47);
    const std::string tail = "-\tN.S(20mA)\n" + geo(_vgP1, 84) + "\n\n";
    EXPECT_EQ(gui.substr(gui.size() - tail.size()), tail);
}

// A FIFO in place of a calibration log, with a reader (a plain open would
// take it) or without (a plain open would wait for ever), is neither waited
// on nor taken: Dorvik starts and reads the module, its log says it goes on
// without that file, and the other calibration log is open as ever.
TEST_F(StartupTest, ACalibrationFileThatIsAFifoIsNeitherWaitedOnNorTaken) {
    const struct Case {
        const char* file;
        bool reader;
    } cases[] = {
        {"CALIBRATION_i.txt", false},
        {"CALIBRATION_i.txt", true},
        {"CALIBRATION_o.txt", false},
        {"CALIBRATION_o.txt", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.reader ? " with a reader" : " without a reader"));
        TearDown();
        SetUp();
        testsupport::FifoInPlace fifo(c.file, c.reader);
        ASSERT_TRUE(fifo.made());
        {
            testsupport::OpenWatchdog watchdog(testsupport::kStartUpWatchdogSeconds);
            StartDorvik(Module());
        }
        const std::string log = Log();
        EXPECT_NE(log.find(std::string("Open file \"") + c.file +
                           "\" fail (not a regular file): going on without it \n\n"),
                  std::string::npos)
            << log;
        EXPECT_TRUE(fifo.stillThere());
        const bool input = std::string(c.file) == "CALIBRATION_i.txt";
        EXPECT_EQ(_pFg_CAi == nullptr, input);
        EXPECT_EQ(_pFg_CAo == nullptr, !input);
        EXPECT_TRUE(testsupport::IsRegularFile(input ? "CALIBRATION_o.txt" : "CALIBRATION_i.txt"));
    }
}

// The geometry dump neither waits on nor writes into a FIFO under its name;
// the log says it goes on without the file.
TEST_F(StartupTest, GeometryDumpDoesNotWaitOnAFifo) {
    StartDorvik(Module());
    for (bool reader : {false, true}) {
        SCOPED_TRACE(reader ? "with a reader" : "without a reader");
        testsupport::FifoInPlace fifo("GUI.txt", reader);
        ASSERT_TRUE(fifo.made());
        const size_t before = Log().size();
        {
            testsupport::OpenWatchdog watchdog(20);
            EXPECT_EQ(_fn_GUI_position(), 0);
        }
        EXPECT_EQ(Log().substr(before),
                  "Open file \"GUI.txt\" fail (not a regular file): going on without it \n\n");
        EXPECT_TRUE(fifo.stillThere());
    }
}
