// Wenlo, the launcher (mG0).
#include "mG0.h"

#include <cstdio>
#include <string>

#include "datafile.h"
#include "endsignal.h"
#include "lang.h"
#include "log.h"
#include "userint.h"
#include "utility.h"

const char* const kWelcomeFile = "welcome.txt";
const char* const kDumpFile = "dump_EEPROM.txt";
const char* const kComMethodFile = "Get_COM_method.txt";
const char* const kLogFile = "log.txt";
const char* const kLangTextForm = "Wenlo_lang.lng";
const char* const kLangRecordForm = "Wenlo_lang.dat";
const char* const kLangListing = "Wenlo_lang_dump.txt";

int _fn_Enter_Suite_Folder_G0() {
    const std::string suite = SuiteFolder();
    return SetDir(suite.c_str());
}

// The welcome flag: the number in welcome.txt. A missing file is created
// with "1" and the flag taken as 1. A file without a number reads as 0.
// Like every data file it is read only when it is a regular file: anything
// else under the name (a FIFO, a device) counts as missing and is left alone.
int _fn_Welcome_G0() {
    int flag = 0;
    FILE* f = DataFileOpen(kWelcomeFile, "r");
    if (f == nullptr) {
        f = DataFileOpen(kWelcomeFile, "w");
        if (f != nullptr) {
            std::fprintf(f, "1");
            std::fclose(f);
        }
        return 1;
    }
    if (std::fscanf(f, "%d", &flag) != 1) flag = 0;
    std::fclose(f);
    return flag;
}

int _fn_Load_Welcome_Panel_G0() { return LoadPanel(0, "G0.uir", G0_WELCOME_PANEL); }

// The welcome panel is loaded and discarded again; it is never shown.
void _fn_Welcome_Panel_G0() {
    int panel = _fn_Load_Welcome_Panel_G0();
    if (panel > 0) DiscardPanel(panel);
}

// Opening the dump with "w" empties it; the stream is closed again at once
// so the configuration programs find a plain empty file.
void _fn_Empty_Dump_G0() {
    FILE* f = DataFileOpen(kDumpFile, "w");
    if (f != nullptr) std::fclose(f);
}

// The scanner lists only Prolific USB-to-serial ports (method 11) until the
// user picks another method; an existing choice is kept.
void _fn_Default_Com_Method_G0() {
    FILE* f = DataFileOpen(kComMethodFile, "r");
    if (f != nullptr) {
        std::fclose(f);
        return;
    }
    f = DataFileOpen(kComMethodFile, "w");
    if (f == nullptr) return;
    std::fprintf(f, "11");
    std::fclose(f);
}

// The log header; the scanner empties log.txt again at its own start.
int _fn_Log_Header_G0() {
    FILE* log = DataFileOpen(kLogFile, "w");
    if (log == nullptr) {
        MessagePopup("mG0.c", "log.txt open fail");
        return -1;
    }
    std::fprintf(log, "=======================================\n");
    std::fprintf(log, "Log of Wenlo 4.00\n");
    std::fprintf(log, "=======================================\n\n");
    std::fprintf(log, "mG0.c  main()  open this file\n\n");
    std::fprintf(log, "Launch Sondrel.exe ( mG1.c ) \n\n");
    std::fclose(log);
    return 0;
}

void _fn_End_On_Signal_G0() {
    if (EndSignalPending() == 0) return;
    _pgLog = LogOpenFile(kLogFile, "a");
    EndIfSignalled();
}

int _fn_Launch_Sondrel_G0() {
    int r = LaunchExecutable("Sondrel.exe");
    if (r != 0) MessagePopup("", "Launch Sondrel.exe fail");
    return r;
}

int _main() {
    // A stop signal lets the steps finish their files; the launcher then
    // ends before it starts the scanner.
    LogEndOnSignals();
    _fn_Enter_Suite_Folder_G0();
    if (_fn_Welcome_G0() == 1) _fn_Welcome_Panel_G0();
    // The language database is rebuilt at every start; on failure its own
    // popups tell the user and the configuration programs keep the record
    // form of an earlier start.
    _fn_Lang_File_1301(kLangTextForm, kLangRecordForm, kLangListing);
    _fn_Empty_Dump_G0();
    _fn_Default_Com_Method_G0();
    _fn_Log_Header_G0();
    _fn_End_On_Signal_G0();
    _fn_Launch_Sondrel_G0();
    // A stop signal from here on ends the launcher by that signal.
    EndSignalsLastCheck();
    return 0;
}
