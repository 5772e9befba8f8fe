// Felsk_R (mG03): the configuration program of the older Felsk family,
// variant R: resistance-input transmitters with one current output whose
// model byte is their calibration-point mode (2, 5, 15, 20 or 25 points).
// The program's own globals, control ids and routines; what it shares with
// the other configuration programs lives in confshell/ and progshell/.
#pragma once
#include <cstdio>

#include "G03_ids.h"
#include "confshell.h"
#include "fields.h"
#include "measure.h"
#include "ocal.h"
#include "felsk_r_regs.h"
#include "older.h"

// ---- globals -------------------------------------------------------------------------
extern int _vhgG03;             // main panel
extern int _vhgMenu;            // its menu bar
extern unsigned char _vgNOP;    // calibration points of the module's mode: 2, 5, 15, 20, 25
extern int _gr;                 // result of the last kept run-time call
extern int _vgADpre;            // AD reading of the point stored last in a run (firmware 5)

// The ids of G03.json: P1_... page P1 (parameters, output trim, measuring,
// calibration tables), P2_... page P2 (the calibration-point mode), written
// from the panel file at build time.
// Columns of the progress table.
enum : int { TB_COL_AD = 3, TB_COL_STATE = 4 };

// States of a calibration row (column 4 of the progress table).
enum : int {
    ROW_IDLE = 0, ROW_READING = 1, ROW_SP_REFUSED = 100, ROW_SP_TAKEN = 101, ROW_SP_SENDING = 191,
    ROW_STORED = 200, ROW_STORE_REFUSED = 201, ROW_BELOW_PREVIOUS = 231, ROW_STORING = 290,
};

// ---- start-up and shell ----------------------------------------------------------------
int _main();
// The start-up up to the event loop; _main runs it, then the loop.
void FelskRStartup();
int _fn_init();
[[noreturn]] void _fn_Exit_G03();
int _evG03(int panel, int event, void* callbackData, int eventData1, int eventData2);
int _fn_click_menu_language(unsigned char language);
int _fn_Help(int event, const char* topic);
int _fn_Esc_Esc_Exit();
void _evM11(int menuBar, int menuItem, void* callbackData, int panel);
void _evM21(int menuBar, int menuItem, void* callbackData, int panel);
void _evM22(int menuBar, int menuItem, void* callbackData, int panel);
void _evM23(int menuBar, int menuItem, void* callbackData, int panel);
void _evM31(int menuBar, int menuItem, void* callbackData, int panel);
void FelskRRegisterCallbacks();
// A new run of the program's state (start-up, tests).
void FelskRReset();

// ---- calibration-point mode and table layouts ---------------------------------------------
struct FelskRMode {
    int points;             // 2, 5, 15, 20, 25
    unsigned char model;    // model byte (the Mcode written is model * 256)
    int rowsV04;            // table rows with firmware 4 and lower (0: not offered)
    int rowsV05;            // table rows from firmware 5
    int minFirmware;        // the lowest firmware whose ring offers the mode
    const char* label;      // ring item "2P" ...
    const char* modelText;  // "Mardo-Felsk-R  2" ...
};
// The mode of a point count, or of a model byte; nullptr for others.
const FelskRMode* FelskRModeOfPoints(int points);
const FelskRMode* FelskRModeOfModel(int model);
// Table rows of a mode and firmware form; 0 when the form has no such mode.
int FelskRRows(int points, bool v05);
// The point code of row `row` of `rows` (written to SetCalFg when the row is
// stored); -1 for a row outside 1..rows.
int FelskRPointCode(int row, int rows, int points, bool v05);
// The table layout of a mode and firmware form: geometry of controls 46 and
// 55, only the button of row 1 usable, the editable set points unlocked,
// the fixed set points of firmware 4. 0, or -1 for a mode without a layout.
int FelskRLayout(int points, bool v05);
// Rows of the three tables (counted on table 52).
int FelskRTableRows();
// The ring of P2 rebuilt for a firmware, and set to a mode (false when the
// ring does not offer it: the ring is marked and keeps its item).
void FelskRBuildRing(int firmware);
bool FelskRShowMode(int points);
int _evtgtNOP(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int _fn_Cali_Mode_V04(int points);
int _fn_Cali_Mode_V05(int points);
int _fn_2P_Cali_Mode_V04();
int _fn_5P_Cali_Mode_V04();
int _fn_15P_Cali_Mode_V04();
int _fn_20P_Cali_Mode_V04();
int _fn_2P_Cali_Mode_V05();
int _fn_5P_Cali_Mode_V05();
int _fn_15P_Cali_Mode_V05();
int _fn_20P_Cali_Mode_V05();
int _fn_25P_Cali_Mode_V05();

// ---- register block and Read From Device ----------------------------------------------------
int _ev03Read(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
void _fnModbus_Button_Toggle_G03(int flag);
int _fn_Click_Button_Read();
int _fn_Modbus_Read_HW(short* words);
unsigned char _fn_HW_info_G03();
int _fn_Dump_EEPROM_V04();
int _fn_Dump_EEPROM_V05();
int _fn_Dump_EEPROM_COMMON(const short* words, int count);
void _fn_Log_Dump_EEPROM(int count, const short* words);
// A register value that its selector cannot show marks the selector red and
// keeps it out of the write until the user chooses a value.
bool FelskRFieldUnshown(int control);
void FelskRFieldChosen(int control);

// ---- Write To Device ---------------------------------------------------------------------------
int _ev03Write(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
void _fn_Collect_Data_G03(short* list, int count);
int _fn_Modbus_Write_Parameters_G03(const short* list, int count);
int _fn_Modbus_Read_ErrCheck();

// ---- per-point input calibration ------------------------------------------------------------------
int _fn_Modbus_Write_Mcode(short mcode);
int _fn_Modbus_Write_SetCalFg(short code);
int _fn_Modbus_Write_SP(short setPoint);
int _evT3(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int _fn_OOR_Table(int table, int column, int row, int upper, int lower);
int _fn_OOR_Input_Cali_SP_V04(int row);
int _fn_OOR_Input_Cali_SP_V05(int row);
int _evTB56(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int _evTB57(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int _fn_Calibration_V04(int row);
int _fn_Calibration_V05(int row);

// ---- measuring and user mask ---------------------------------------------------------------------
int _ev02MS(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int _fn_Read_PV_G03(int panel, int control);
int _ev03_T1(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
void _mf_03_MSPV__init(MSPV_Field* f);
int _mf_03_MSPV__fr_FILE_to_GUI(short word);
void _mf_03_MSPV__SV(MSPV_Field f);
void _mf_03_MSPV__Set_Color_Open(MSPV_Field f, int open);
void _mf_03_MSPV__Open_or_Not(MSPV_Field f, int open);
void _mf_03_MSPV__Set_Color_End();
void _fn_User_Mask();

// ---- output trim ---------------------------------------------------------------------------------
int _ev03OC11RB(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int _ev03OC12RB(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int _ev03OC13RB(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int _ev03OC11NS(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int _ev03OC12NS(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int _fn_OCNS(int panel, int control, int event, int eventData1, int eventData2);
int _fn_Ouput_Calibration_G03(int panel, int control);
int _evT2(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
void _fn_HotKey_for_Output(int panel, int control, int event, int keyCode);
int _fn_OCC_Limit(int panel, int control);

// ---- selectors, texts and help -----------------------------------------------------------------------
int _ev03err(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int _ev03dir(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
void _fn_Highlight_Active_ERR();
void _fn_Highlight_Active_DIR();
int _fn_Language_G03();
using FelskRCallback = int(int panel, int control, int event, void* callbackData, int eventData1,
                           int eventData2);
// Right-click help entries of P1 (each opens its topic).
FelskRCallback _ev101TM, _ev201TM, _ev203PIC, _evTB10, _ev301TM, _evTB40, _ev401TM, _ev411TM,
    _ev501TM;

// ---- input range and offset fields ------------------------------------------------------------------
void _mf_03_IRng__init(IRng_Field* f);
void _ff_03_IRng__lang(const char* labelLo, const char* labelHi, const char* text);
void _mf_03_IRng__usr_SV(IRng_Field f);
void _mf_03_IRng__rat_SV(IRng_Field f);
void _mf_03_IRng__usr_GV(IRng_Field* f);
void _mf_03_IRng__rat_GV(IRng_Field* f);
void _ff_03_IRng__rat_MRiR();
int _mf_03_IRng__usr_fr_FILE_to_GUI(short lo, short hi);
void _mf_03_OS__init(OS_Field* f);
void _mf_03_OS__usr_SV(OS_Field f);
void _mf_03_OS__rat_SV(OS_Field f);
void _mf_03_OS__usr_GV(OS_Field* f);
void _mf_03_OS__rat_GV(OS_Field* f);
int _mf_03_OS__usr_OOR();
void _mf_03_OS__usr_Hi_Light(OS_Field f, int flag);
void _ff_03_OS__rat_MRsR();
int _mf_03_OS__usr_fr_GUI_to_FILE(short* word);
int _mf_03_OS__usr_fr_FILE_to_GUI(short word);
int _evIRng(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int _ev03_1_OSu(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int _TEST(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);

// ---- settings report ----------------------------------------------------------------------------------
int _fn_FelskR_info__gen();
