// The device check of Read From Device in every configuration program that
// has one, as real processes against the module simulator: the program is
// started on a module as the scanner left it, reads it once, and then the
// technician presses Read From Device with another module on the line.
//  - Same model and firmware, another serial number (a batch of modules of
//    one model configured one after the other): the block is read, the
//    panel shows the new serial number and the settings report is written
//    under it.
//  - Another model or firmware: the popup "Device has been changed.\n Please
//    re-scan device.", the two log lines, and no block read.
// The programs wait 0.2 s for a reply and read the block with one try, so
// on a loaded machine a run can lose the link before it gets to the check;
// such a run is started again (three runs at most).
#include <algorithm>
#include <cstdio>
#include <ostream>

#include "alone_fixture.h"

using namespace e2e;

namespace {

// One configuration program and where its panel shows what the test reads.
struct ProgramRow {
    const char* name;    // its file name and script section
    const char* family;  // the simulator's family
    const char* com;     // COM.txt as the scanner leaves it
    const char* panel;   // its panel file
    int status, read, firmware, serial;  // controls of the configuration page
};
const ProgramRow kBrenta = {"Brenta", "brenta", "COM3\n2", "G20", 74, 62, 43, 42};
const ProgramRow kCalvo = {"Calvo", "calvo", "COM3\n2", "G32", 144, 140, 145, 143};
const ProgramRow kDorvik = {"Dorvik", "dorvik", "COM3\n2", "G31", 99, 98, 58, 57};
const ProgramRow kFelskM = {"Felsk_M", "felsk_m", "COM3\n0", "G02", 43, 42, 47, 45};

struct Identity {
    int model, firmware;
    long serial;
    int Mcode() const { return model << 8 | firmware; }
};

struct Case {
    const char* name;
    const ProgramRow* program;
    Identity file;    // what HW.txt holds
    Identity module;  // the module on the line when Read From Device is pressed
    bool readsOn;
};

const Case kCases[] = {
    {"BrentaOtherSerial", &kBrenta, {0x21, 7, 555}, {0x21, 7, 777}, true},
    {"CalvoOtherSerial", &kCalvo, {0x32, 7, 555}, {0x32, 7, 777}, true},
    {"DorvikOtherSerial", &kDorvik, {0x31, 7, 555}, {0x31, 7, 777}, true},
    {"FelskMOtherSerial", &kFelskM, {0x02, 7, 555}, {0x02, 7, 777}, true},
    {"BrentaOtherFirmware", &kBrenta, {0x21, 7, 555}, {0x21, 8, 555}, false},
    {"CalvoOtherModel", &kCalvo, {0x32, 7, 555}, {0x34, 7, 555}, false},
    {"DorvikOtherFirmware", &kDorvik, {0x31, 7, 555}, {0x31, 6, 555}, false},
    {"FelskMOtherModel", &kFelskM, {0x02, 7, 555}, {0x01, 7, 555}, false},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// HW.txt as the scanner writes it: four decimals, an empty line, four hex words.
std::string HwTxt(const Identity& id) {
    const int w[4] = {id.Mcode(), 0, static_cast<int>(id.serial >> 16), static_cast<int>(id.serial & 0xFFFF)};
    std::string s;
    char line[16];
    for (int v : w) {
        std::snprintf(line, sizeof line, "%d\n", v);
        s += line;
    }
    s += "\n";
    for (int v : w) {
        std::snprintf(line, sizeof line, "0x%04x\n", v);
        s += line;
    }
    return s;
}

std::string FirmwareText(int firmware) {
    char t[32];
    std::snprintf(t, sizeof t, "V%d%d", firmware / 10, firmware % 10);
    return t;
}

size_t Occurrences(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) n++;
    return n;
}

class IdentityCheck : public ProgramAlone, public ::testing::WithParamInterface<Case> {
protected:
    // What the program's log_value step with this label wrote.
    std::string Value(const std::string& label) const {
        const std::string head = std::string(GetParam().program->name) + "\tvalue\t" + label + "\t";
        for (const std::string& l : Transcript(transcript_).Lines())
            if (l.compare(0, head.size(), head) == 0) return l.substr(head.size());
        return "<none>";
    }

    // One run of the program on the case's module. *lost is true when a
    // Modbus exchange failed on the way (a reply later than the programs'
    // 0.2 s port time-out, as on a loaded machine): that run shows nothing
    // of the check, and its programs are ended.
    void RunOnce(const Case& c, bool* lost) {
        const ProgramRow& p = *c.program;
        ASSERT_TRUE(Exists(Path(p.name))) << p.name << " is missing from the suite folder " << SUITE_DIR;
        StartSim({"--family", p.family, "--model", std::to_string(c.module.model), "--firmware",
                  std::to_string(c.module.firmware), "--serial", std::to_string(c.module.serial)});

        const std::string main = std::string(p.panel) + ":1";
        const std::string page = main + "/2:0";
        auto ctrl = [&](int id) { return page + " " + std::to_string(id); };
        // The start-up reads the module once, without the check. Ctrl+Shift+X
        // then starts the log afresh (Brenta and Felsk_M open it only so), the
        // button read runs inside its commit step, and two Esc end the program.
        const std::string script = std::string("[") + p.name + "]\n" +
                                   "wait_text " + ctrl(p.status) + " \"Read Success\" 120\n" +
                                   "log_value " + ctrl(p.serial) + " serial-at-start\n" +
                                   "key " + main + " 0 0x50058\n" +
                                   "commit " + ctrl(p.read) + " 60\n" +
                                   "log_value " + ctrl(p.status) + " status\n" +
                                   "log_value " + ctrl(p.firmware) + " firmware\n" +
                                   "log_value " + ctrl(p.serial) + " serial\n" +
                                   "log read-pressed\n" +
                                   "key " + main + " 0 0x300\n" +
                                   "key " + main + " 0 0x300\n";

        ASSERT_GT(RunAlone(p.name, p.com, HwTxt(c.file), script), 0);
        const std::string linkPopup = std::string(p.name) + "\tpopup\t";
        auto linkLost = [&] {
            for (const std::string& l : Transcript(transcript_).Lines()) {
                if (l.compare(0, linkPopup.size(), linkPopup) != 0) continue;
                // popup <title> <text>: every popup of a failed exchange on
                // these roads says "Modbus ...".
                const size_t text = l.find('\t', linkPopup.size());
                if (text != std::string::npos && l.compare(text + 1, 6, "Modbus") == 0) return true;
            }
            return false;
        };
        Transcript t(transcript_);
        WaitUntil(
            [&] {
                return t.Has(p.name, "log\tread-pressed") || t.Failed() || linkLost() ||
                       chain_.Running().empty();
            },
            kWait);
        *lost = linkLost();
        if (*lost) {
            chain_.KillAll();
            return;
        }
        ASSERT_TRUE(t.Has(p.name, "log\tread-pressed")) << t.Text();
    }
};

TEST_P(IdentityCheck, ReadFromDeviceWithAnotherModule) {
    const Case& c = GetParam();
    const ProgramRow& p = *c.program;
    bool lost = true;
    for (int attempt = 0; attempt < 3 && lost; attempt++) {
        if (attempt > 0) {
            TearDown();
            chain_ = Chain();
            SetUp();
        }
        ASSERT_NO_FATAL_FAILURE(RunOnce(c, &lost));
    }
    ASSERT_FALSE(lost) << "three runs lost the link: " << ReadFile(transcript_);
    ASSERT_TRUE(chain_.WaitEnd(kWait)) << "programs still running";
    ExpectCleanExits();
    EXPECT_EQ(ExitOf("Sondrel"), nullptr) << "the program went back to the scanner";
    Transcript t(transcript_);
    EXPECT_FALSE(t.Failed()) << t.Text();

    const std::string fileSerial = std::to_string(c.file.serial);
    const std::string moduleSerial = std::to_string(c.module.serial);
    EXPECT_EQ(Value("serial-at-start"), fileSerial);
    EXPECT_TRUE(Exists(Path("info/" + fileSerial + ".txt"))) << "no report of the read at start";
    const std::string log = ReadFile(Path("log.txt"));
    const std::string dumps = ReadFile(Path("dump_EEPROM.txt"));
    const std::string dumpHead = "fnLog_Dump_EEPROM() open this file\n";
    EXPECT_EQ(log.find("SN ="), std::string::npos) << log;

    if (c.readsOn) {
        EXPECT_EQ(t.Count(p.name, "popup"), 0) << t.Text();
        EXPECT_EQ(log.find("Device has been changed"), std::string::npos) << log;
        EXPECT_EQ(Occurrences(dumps, dumpHead), 2u) << "the block was not read again";
        EXPECT_EQ(Value("status"), "Read Success");
        EXPECT_EQ(Value("firmware"), FirmwareText(c.module.firmware));
        EXPECT_EQ(Value("serial"), moduleSerial);
        // The report follows the serial number shown.
        EXPECT_EQ(ReadFile(Path("info/this.txt")), moduleSerial);
        const std::string report = ReadFile(Path("info/" + moduleSerial + ".txt"));
        EXPECT_NE(report.find("Serial No.                     : " + moduleSerial + "\n"), std::string::npos)
            << report;
    } else {
        EXPECT_EQ(t.Count(p.name, "popup"), 1) << t.Text();
        EXPECT_TRUE(t.HasPopup(p.name, "", "Device has been changed.\n Please re-scan device.")) << t.Text();
        char lines[160];
        std::snprintf(lines, sizeof lines,
                      "Device has been changed. Please re-scan device.\n\nMcode = %d \t aRxW[0] = %d \n\n",
                      c.file.Mcode(), c.module.Mcode());
        EXPECT_EQ(Occurrences(log, lines), 1u) << log;
        EXPECT_EQ(Occurrences(dumps, dumpHead), 1u) << "the block of another module was read";
        EXPECT_EQ(Value("firmware"), FirmwareText(c.file.firmware));
        EXPECT_EQ(Value("serial"), fileSerial);
        EXPECT_EQ(ReadFile(Path("info/this.txt")), fileSerial);
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, IdentityCheck, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
