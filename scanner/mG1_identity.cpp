// Sondrel (mG1), identity and launch: the identity words, COM.txt and
// HW.txt, the model table and the start of the configuration program.
#include "mG1.h"

#include <unistd.h>
#include <string>

#include "Modbus.h"
#include "datafile.h"
#include "log.h"
#include "mG1_local.h"
#include "mG1_registers.h"
#include "rs232.h"
#include "userint.h"
#include "utility.h"

using namespace g1;

namespace {
// clang-format off
const HwModel kHwModels[] = {
    {.code = 1, .logLine = "HW identify result: Felsk-E\n\n", .program = "Felsk_M.exe", .popup = nullptr},
    {.code = 2, .logLine = "HW identify result: Felsk-M\n", .program = "Felsk_M.exe", .popup = nullptr},
    {.code = 3, .logLine = "HW identify result: Felsk-R2\n\n", .program = "Felsk_R.exe", .popup = nullptr},
    {.code = 4, .logLine = "HW identify result: Felsk-R5\n\n", .program = "Felsk_R.exe", .popup = nullptr},
    {.code = 5, .logLine = "HW identify result: Felsk-R20\n\n", .program = "Felsk_R.exe", .popup = nullptr},
    {.code = 6, .logLine = "HW identify result: Felsk-R15\n\n", .program = "Felsk_R.exe", .popup = nullptr},
    {.code = 7, .logLine = "HW identify result: Felsk-R25\n\n", .program = "Felsk_R.exe", .popup = nullptr},
    {.code = 16, .logLine = nullptr, .program = nullptr, .popup = "Rusel"},
    {.code = 17, .logLine = nullptr, .program = nullptr, .popup = nullptr},
    {.code = 18, .logLine = nullptr, .program = nullptr, .popup = "Tobrin-D"},
    {.code = 0x21, .logLine = "HW identify result: Brenta\n\n", .program = "Brenta.exe", .popup = nullptr},
    {.code = 0x22, .logLine = "HW identify result: Brenta-C\n\n", .program = "Brenta.exe", .popup = nullptr},
    {.code = 0x23, .logLine = "HW identify result: Brenta-S\n\n", .program = "Brenta.exe", .popup = nullptr},
    {.code = 0x24, .logLine = "HW identify result: Brenta-D\n\n", .program = "Brenta.exe", .popup = nullptr},
    {.code = 0x31, .logLine = "HW identify result: Dorvik\n\n", .program = "Dorvik.exe", .popup = nullptr},
    {.code = 0x32, .logLine = "HW identify result: Calvo\n\n", .program = "Calvo.exe", .popup = nullptr},
    {.code = 0x34, .logLine = "HW identify result: Calvo-C\n\n", .program = "Calvo.exe", .popup = nullptr},
    {.code = 0x35, .logLine = "HW identify result: Calvo-S\n\n", .program = "Calvo.exe", .popup = nullptr},
    {.code = 0x36, .logLine = "HW identify result: Calvo-D\n\n", .program = "Calvo.exe", .popup = nullptr},
    {.code = 0x38, .logLine = "HW identify result: Dorvik-C\n\n", .program = "Dorvik.exe", .popup = nullptr},
    {.code = 0x39, .logLine = "HW identify result: Dorvik-S\n\n", .program = "Dorvik.exe", .popup = nullptr},
    {.code = 0x3A, .logLine = "HW identify result: Dorvik-D\n\n", .program = "Dorvik.exe", .popup = nullptr},
    {.code = 0x3F, .logLine = "HW identify result: Pellin\n\n", .program = "Dorvik.exe", .popup = nullptr},
};
// clang-format on

// Whether the program of "Name.exe" can be started from the suite folder.
bool Launchable(const char* program) {
    // A trailing ".exe" is dropped before the suite folder is searched, so "Brenta.exe" is tested
    // as SuiteFolder() + "/Brenta" with execute permission; a name that is exactly ".exe" keeps
    // its suffix because the size must exceed 4.
    std::string name = program;
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".exe") == 0) name.resize(name.size() - 4);
    std::string path = SuiteFolder() + "/" + name;
    return ::access(path.c_str(), X_OK) == 0;
}
}  // namespace

// Walks kHwModels in order and returns the first row whose code matches, so a code with no row
// (for example 8 or 0x33) gives nullptr.
const HwModel* _fn_HW_Model(int code) {
    for (const HwModel& m : kHwModels)
        if (m.code == code) return &m;
    return nullptr;
}

// The model byte of the Mcode; 0x0C26 (model 12, firmware 38) is a Felsk-E.
int _fn_Model_Code(unsigned short mcode) { return mcode == 0x0C26 ? 1 : modreg::ModelOf(mcode); }

// The port line is followed by the baud code with no newline. The file is closed even when a print
// failed, and any failure (the open, either print or the close) is reported under LOC_COM_TXT and
// returns -1.
int _fn_Write_COM_txt(const char* portName, int baudCode) {
    FILE* f = DataFileOpen("COM.txt", "w");
    bool ok = f != nullptr;
    if (f) {
        ok = std::fprintf(f, "%s\n", portName) > 0 && std::fprintf(f, "%d", baudCode) > 0;
        ok = (std::fclose(f) == 0) && ok;
    }
    if (!ok) {
        _fn_err_Open_File(LOC_COM_TXT, "COM.txt");
        return -1;
    }
    return 0;
}

int _fn_Write_HW_txt(const short words[4]) {
    FILE* f = DataFileOpen("HW.txt", "w");
    bool ok = f != nullptr;
    if (f) {
        // Each print runs before it is folded into ok, so one failed write never skips the later
        // ones. The cast makes a word of -1 print as 65535 here and as 0xffff below.
        for (int i = 0; i < 4; ++i) ok = std::fprintf(f, "%d\n", static_cast<unsigned short>(words[i])) > 0 && ok;
        ok = std::fprintf(f, "\n") > 0 && ok;
        for (int i = 0; i < 4; ++i) ok = std::fprintf(f, "0x%04x\n", static_cast<unsigned short>(words[i])) > 0 && ok;
        ok = (std::fclose(f) == 0) && ok;
    }
    if (!ok) {
        _fn_err_Open_File(LOC_HW_TXT, "HW.txt");
        return -1;
    }
    return 0;
}

// Tries at most six reads in two rounds of three, and the first read that returns 0 succeeds at
// once. m starts at -2000 and is replaced by each read's result, so a round's popup depends only
// on its third read being negative.
int _fn_Read_HW(short words[4]) {
    Log("\tModbus read HW info\n");
    for (int round = 0; round < 2; ++round) {
        int m = -2000;
        for (int t = 0; t < 3; ++t) {
            m = _fn_Modbus_R(kSlave, 4, IR_IDENTITY, IDENTITY_WORDS, _pgLog, words);
            if (m == 0) return 0;
            Log("\tm=%d\n", m);
        }
        // This popup follows the second round too, and then comes just before the failure popups.
        if (m < 0) MessagePopup("", "Modbus has fail for 3 times, Program will try 3 more times");
    }
    Log("fn_Read_HW () : fail\n");
    LogPrintf(_pgLog, "%s%s%s Error 1.11001 \n", MARK_ACTION, MARK_ACTION, MARK_ACTION);
    Log("Modbus read hardware information fail\n");
    Log("Program will goto mG1.c\n\n");
    MessagePopup("", "Modbus read hardware information fail");
    MessagePopup("", "Program will return to scan device");
    return -1;
}

// The order is read the words, store HW.txt, then choose the model. Every path that leaves the
// scanner running closes port 1, so the next listing can open it.
int _fnIdentifyHW() {
    short words[IDENTITY_WORDS] = {0, 0, 0, 0};
    if (_fn_Read_HW(words) < 0) {
        CloseCom(1);  // the next listing must find the port
        return -1;
    }
    Log("HW info store in file \"HW.txt\"\n\n");
    if (_fn_Write_HW_txt(words) != 0) {
        CloseCom(1);
        return -1;
    }
    // For example, an Mcode of 0x0C26 gives 1 (Felsk-E). Any other Mcode goes through
    // modreg::ModelOf.
    int code = _fn_Model_Code(static_cast<unsigned short>(words[modreg::ID_MCODE]));
    Log("Switch HW ( Distribution ) \n\n");

    const HwModel* m = _fn_HW_Model(code);
    // An unknown model returns 0 rather than -1: the scanner stays open for another scan, as it
    // does for the rows without a program.
    if (!m) {
        Log("CAUTION :::: missing break in switch block would induce infinite loop\n");
        Log("HW was not identified.\n");
        Log("return to scan device\n\n");
        MessagePopup("", "HW was not identified");
        MessagePopup("CAUTION", "Missing break in switch may also induce this error");
        CloseCom(1);
        return 0;
    }
    // Code 17 has neither popup nor program, so it only closes the port and returns.
    if (!m->program) {
        if (m->popup) MessagePopup("", m->popup);
        CloseCom(1);
        return 0;
    }
    Log("%s", m->logLine);
    char title[32], text[128];
    // The title is the number LOC_LAUNCH, and the text reads, for example, "Launch Brenta.exe
    // fail".
    std::snprintf(title, sizeof title, "%d", LOC_LAUNCH);
    std::snprintf(text, sizeof text, "Launch %s fail", m->program);
    // The check comes before _fn_Exit_G1, because after that call the panel, the log and the port
    // are gone.
    if (!Launchable(m->program)) {
        // The scanner stays: the technician sees which program is missing.
        LogMarks(MARK_STAR, 3);
        Log(" %s\n\n", text);
        MessagePopup(title, text);
        CloseCom(1);
        return -1;
    }
    _fn_Exit_G1();
    // Once _fn_Exit_G1 has run, a failed start can only show the popup, since the log is already
    // closed.
    if (LaunchExecutable(m->program) != 0) {
        MessagePopup(title, text);
        return -1;
    }
    return 0;
}
