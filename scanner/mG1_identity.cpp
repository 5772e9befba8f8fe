// Sondrel (mG1), identity and launch: the identity words, COM.txt and
// HW.txt, the model table and the start of the configuration program.
#include "mG1.h"

#include <unistd.h>
#include <string>

#include "Modbus.h"
#include "datafile.h"
#include "log.h"
#include "mG1_local.h"
#include "rs232.h"
#include "userint.h"
#include "utility.h"

using namespace g1;

namespace {
// clang-format off
const HwModel kHwModels[] = {
    {1, "HW identify result: Felsk-E\n\n", "Felsk_M.exe", nullptr},
    {2, "HW identify result: Felsk-M\n", "Felsk_M.exe", nullptr},
    {3, "HW identify result: Felsk-R2\n\n", "Felsk_R.exe", nullptr},
    {4, "HW identify result: Felsk-R5\n\n", "Felsk_R.exe", nullptr},
    {5, "HW identify result: Felsk-R20\n\n", "Felsk_R.exe", nullptr},
    {6, "HW identify result: Felsk-R15\n\n", "Felsk_R.exe", nullptr},
    {7, "HW identify result: Felsk-R25\n\n", "Felsk_R.exe", nullptr},
    {16, nullptr, nullptr, "Rusel"},
    {17, nullptr, nullptr, nullptr},
    {18, nullptr, nullptr, "Tobrin-D"},
    {0x21, "HW identify result: Brenta\n\n", "Brenta.exe", nullptr},
    {0x22, "HW identify result: Brenta-C\n\n", "Brenta.exe", nullptr},
    {0x23, "HW identify result: Brenta-S\n\n", "Brenta.exe", nullptr},
    {0x24, "HW identify result: Brenta-D\n\n", "Brenta.exe", nullptr},
    {0x31, "HW identify result: Dorvik\n\n", "Dorvik.exe", nullptr},
    {0x32, "HW identify result: Calvo\n\n", "Calvo.exe", nullptr},
    {0x34, "HW identify result: Calvo-C\n\n", "Calvo.exe", nullptr},
    {0x35, "HW identify result: Calvo-S\n\n", "Calvo.exe", nullptr},
    {0x36, "HW identify result: Calvo-D\n\n", "Calvo.exe", nullptr},
    {0x38, "HW identify result: Dorvik-C\n\n", "Dorvik.exe", nullptr},
    {0x39, "HW identify result: Dorvik-S\n\n", "Dorvik.exe", nullptr},
    {0x3A, "HW identify result: Dorvik-D\n\n", "Dorvik.exe", nullptr},
    {0x3F, "HW identify result: Pellin\n\n", "Dorvik.exe", nullptr},
};
// clang-format on

// Whether the program of "Name.exe" can be started from the suite folder.
bool Launchable(const char* program) {
    std::string name = program;
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".exe") == 0) name.resize(name.size() - 4);
    std::string path = SuiteFolder() + "/" + name;
    return ::access(path.c_str(), X_OK) == 0;
}
}  // namespace

const HwModel* _fn_HW_Model(int code) {
    for (const HwModel& m : kHwModels)
        if (m.code == code) return &m;
    return nullptr;
}

int _fn_Model_Code(unsigned short mcode) { return mcode == 3110 ? 1 : mcode / 256; }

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

int _fn_Read_HW(short words[4]) {
    Log("\tModbus read HW info\n");
    for (int round = 0; round < 2; ++round) {
        int m = -2000;
        for (int t = 0; t < 3; ++t) {
            m = _fn_Modbus_R(1, 4, 0x1F00, 4, _pgLog, words);
            if (m == 0) return 0;
            Log("\tm=%d\n", m);
        }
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

int _fnIdentifyHW() {
    short words[4] = {0, 0, 0, 0};
    if (_fn_Read_HW(words) < 0) {
        CloseCom(1);  // the next listing must find the port
        return -1;
    }
    Log("HW info store in file \"HW.txt\"\n\n");
    if (_fn_Write_HW_txt(words) != 0) {
        CloseCom(1);
        return -1;
    }
    int code = _fn_Model_Code(static_cast<unsigned short>(words[0]));
    Log("Switch HW ( Distribution ) \n\n");

    const HwModel* m = _fn_HW_Model(code);
    if (!m) {
        Log("CAUTION :::: missing break in switch block would induce infinite loop\n");
        Log("HW was not identified.\n");
        Log("return to scan device\n\n");
        MessagePopup("", "HW was not identified");
        MessagePopup("CAUTION", "Missing break in switch may also induce this error");
        CloseCom(1);
        return 0;
    }
    if (!m->program) {
        if (m->popup) MessagePopup("", m->popup);
        CloseCom(1);
        return 0;
    }
    Log("%s", m->logLine);
    char title[32], text[128];
    std::snprintf(title, sizeof title, "%d", LOC_LAUNCH);
    std::snprintf(text, sizeof text, "Launch %s fail", m->program);
    if (!Launchable(m->program)) {
        // The scanner stays: the technician sees which program is missing.
        LogMarks(MARK_STAR, 3);
        Log(" %s\n\n", text);
        MessagePopup(title, text);
        CloseCom(1);
        return -1;
    }
    _fn_Exit_G1();
    if (LaunchExecutable(m->program) != 0) {
        MessagePopup(title, text);
        return -1;
    }
    return 0;
}
