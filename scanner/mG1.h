// Sondrel, the device scanner: finds the port and baud rate on which a
// Kelmora module answers, reads its identity, writes COM.txt and HW.txt and
// starts the configuration program for the model.
//
// The program is this library (all routines and globals of mG1, one file per
// concern) and a tiny main that calls _main; tests link the library and drive
// it headless.
#pragma once
#include <cstdio>
#include <string>

#include "progshell.h"

// ---- panel file G1.uir (data/panels/G1.json): panel 1 G1_PANEL (G1_...), its
// scan page SCAN_PAGE (SCAN_...) and settings page SET_PAGE (SET_...), menu
// bar 1 G1_MENUBAR (MENU_...), written from the panel file at build time.
#include "G1_ids.h"

// ---- the scanner's own log marks (Big5 bytes), one table
enum ScanMark : int { MARK_SQUARE, MARK_STAR, MARK_ARROW, MARK_HOLLOW_STAR, MARK_TIMER_ON, MARK_TIMER_OFF };
struct ScanMarkBytes {
    const char* symbol;  // what it shows in a Big5 viewer
    const char* bytes;   // the Big5 bytes written to the log
};
extern const ScanMarkBytes kScanMarks[6];
const char* ScanMarkText(ScanMark mark);  // the Big5 bytes

// ---- globals
extern int _vhgG1, _vhgMenu1, _gvtpScan, _gvtpSet;
extern unsigned char _vgLGG;
extern unsigned char _vgExit;
extern FILE* _gpF1;
extern int _gvBRi, _gvCOMx;
extern int _gr;
extern const ProgShell kSondrelShell;

// ---- start-up and shell (mG1.cpp)
int _main(int argc, char** argv);
// The start-up steps before the panel is shown: log, panels, _fn_init_G1.
// Returns 0, or negative when the panel file cannot be loaded.
int _fn_Startup_G1();
int _fn_init_G1();
int _fnLanguage1();
int _fn_G1_Status(int state);
int _fn_G1_Status_1116(int state);
int _fn_Esc_Esc_Exit();
void _fn_Exit_G1();
void _fn_click_menu_language();
int _fn_Help(int event, const char* topic);
int _evG1(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);

// ---- port listing (mG1_ports.cpp)
int _fn_Get_COM_Port();
int _fn_err_Get_COM_Method(int location);
int _fn_Get_COM_Port_710();
int _fn_Get_COM_Port_720();
int _fn_Rnd_R_File(FILE* stream, int i, unsigned char record[132]);
int _fn_Check_Duplicate_COM();
int _fn_err_Open_File(int location, const char* fileName);
int _mf_1_ComList__Search_WIN32API_Prolific();
int _mf_1_ComList__Search();
int _mf_1_ComList__Search_WIN32API(int prolificOnly);
int _cf_1_ComList__HHCC(int* panel, int* control);
int _fn_Get_Windows_Device_Manager_data(const char* fileName);
int _fn_find_COMx_3092(const char* text);
int _fn_find_COMx_Prolific(const char* text);
// How long the scanner waits for the port-listing helper to end (seconds).
extern double gHelperWaitSeconds;

// ---- Start-button scan (mG1_scan.cpp)
void _fnDetectCOM();
int _fn_Scan();
int _fn_Sondrel11();
int _fnScanBaud(const char* portName);
void _fn_Force_Write_ID_BAUD();
int _fn_Read_0x0000_1();

// ---- identity, model table, launch (mG1_identity.cpp)
struct HwModel {
    int code;             // model code (high byte of Mcode; 0x0C26 counts as 1)
    const char* logLine;  // "HW identify result: ...", nullptr: none
    const char* program;  // "Brenta.exe" ..., nullptr: none
    const char* popup;    // popup text of the codes 16 and 18, nullptr: none
};
// The model row of a code, or nullptr when the model is not identified.
const HwModel* _fn_HW_Model(int code);
int _fn_Model_Code(unsigned short mcode);
int _fn_Read_HW(short words[4]);
int _fnIdentifyHW();
// COM.txt: "<port>\n<code>" (no newline after the code). 0 or -1.
int _fn_Write_COM_txt(const char* portName, int baudCode);
// HW.txt: four "%d\n" as unsigned words, "\n", four "0x%04x\n". 0 or -1.
int _fn_Write_HW_txt(const short words[4]);

// ---- timer-driven scan page (mG1_timer.cpp)
int _fn_Stop_Txxx();
int _fn_Open_Com_Dev(int port, int baudCode, int parity, int dataBits, int stopBits, int show);
int _fn_err_Open_COM(int location, int error);
int _fn_Force_Write_ID_BR();
long _fn_BR_to_Baud(int baudCode);
int _fn_HHCC_Progress(int* panel, int* control);
int _fn_Set_Progress_Max(int n);
int _fn_Set_Progress_Value(int v);
int _fn_Get_Progress_Value();
int _fn_Inc_Progress();
int _fn_Get_COM_Amount();

// ---- callbacks bound by name in G1.uir
int _evBTS(int, int, int, void*, int, int);
int _evLST1(int, int, int, void*, int, int);
int _evSTR1(int, int, int, void*, int, int);
int _evN2(int, int, int, void*, int, int);
int _evBT11(int, int, int, void*, int, int);
int _evBT12(int, int, int, void*, int, int);
int _evBT13(int, int, int, void*, int, int);
int _evLST(int, int, int, void*, int, int);
int _ScanSpecific(int, int, int, void*, int, int);
int _evMBT(int, int, int, void*, int, int);
int _evProgress(int, int, int, void*, int, int);
int _evT235(int, int, int, void*, int, int);
int _evT802(int, int, int, void*, int, int);
int _evR1(int, int, int, void*, int, int);
int _evT99(int, int, int, void*, int, int);
void _evM11(int, int, void*, int);
void _evM21(int, int, void*, int);
void _evM22(int, int, void*, int);
void _evM23(int, int, void*, int);
void _evM31(int, int, void*, int);
void _evAbout(int, int, void*, int);
void _evSetting(int, int, void*, int);
void _evContent(int, int, void*, int);
void _evDrv130(int, int, void*, int);
void _evDrv170(int, int, void*, int);
// Registers every callback above under its name.
void _fn_Register_G1();
