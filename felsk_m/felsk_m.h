// Felsk_M (mG02): the configuration program of the older Felsk family,
// variant M, and its sister model E: one input, one current output, eleven
// holding registers at the fixed slave address 1. The program's own globals,
// panel ids and routines; what it shares with the other configuration
// programs lives in confshell/.
#pragma once
#include <cstdio>

#include "G02_ids.h"
#include "confshell.h"
#include "felsk_m_regs.h"
#include "fields.h"
#include "ical.h"
#include "measure.h"
#include "ocal.h"

using CtrlCb = int(int panel, int control, int event, void* callbackData, int eventData1,
                   int eventData2);

// ---- globals ---------------------------------------------------------------------------------
extern int _vhgG02;   // main panel
extern int _vhgMenu;  // its menu bar

// The ids of G02.json: P1_... the parameter page (_vgP1), P2_... the
// calibration page (_vgP2), written from the panel file at build time.

// ---- start-up, identity from HW.txt, exit, menus and the main panel's keys ----------------------
int _main();
// The start-up up to the event loop; _main runs it, then the loop.
void _fn_Startup();
void _fn_init_G02();
unsigned char _fn_HW_info_from_File();
void _fn_Exit_G02();
int _evG02(int panel, int event, void* callbackData, int eventData1, int eventData2);
int _fn_Help(int event, const char* topic);
int _fn_Esc_Esc_Exit();
void _evM11(int menuBar, int menuItem, void* callbackData, int panel);
void _evM21(int menuBar, int menuItem, void* callbackData, int panel);
void _evM22(int menuBar, int menuItem, void* callbackData, int panel);
void _evM23(int menuBar, int menuItem, void* callbackData, int panel);
void _evM31(int menuBar, int menuItem, void* callbackData, int panel);
// The model name and panel title of identity word 0; nullptr name: none
// (popups for an unknown model when `popups`).
const char* FelskMModelName(int mcode);
void FelskMRegisterCallbacks();
const ConfProgram& FelskMProgram();
// A new run: no marks, no removed items, no calibration point (start-up, tests).
void FelskMResetRun();

// ---- Read From Device (identity check, register block, dump) and Write To Device ----------------
CtrlCb _ev02Read;
CtrlCb _ev02Write;
int _fn_if_Device_replace_G02();
int _fn_Modbus_Read_HW(short* words);
int _fn_Click_Button_Read();
int _fn_Dump_EEPROM_G02();
void _fn_Log_Dump_EEPROM_G02(const short* words);
// Registers 0..6 from the panel into words, listed in write_EEPROM.txt; a
// field that holds no module value is marked in skip.
void _fn_Collect_Data_G02(short* words, bool* skip = nullptr);
int _fn_Write_Parameters_G02(const short* words, const bool* skip = nullptr);

// ---- parameter page: type and unit, field helpers, range checks, marks, tab order, dimming ------
CtrlCb _ev02Type, _ev02Unit, _ev02IRng, _ev02_1_OSu, _ev02dir, _ev02err, _TEST;
CtrlCb _ev101TM, _ev201TM, _ev301TM, _evTB10, _evTB40, _ev401TM, _ev411TM, _evTAB;
void _fn_Highlight_Active_Type();
void _fn_Highlight_Active_Unit();
void _fn_Highlight_Active_ERR();
void _fn_Highlight_Active_DIR();
void _fn_Change_Type_Label();
void _fn_Affected_by_Type_only();
void _fn_Affected_by_Type_Unit();
int _fn_OOR_All();
int _fn_Query_Tab_Position();
void _fnModbus_Button_Toggle_G02(int flag);
// The long name of an input type (0..12) in a language (1..3); nullptr otherwise.
const char* FelskMTypeName(int type, int language);

void _mf_02_Type__HHCC(int* panel, int* control);
void _ff_02_Type__lang(const char* text);
void _mf_02_Type__SV(int value);
int _mf_02_Type__GV();
void _mf_02_Unit__HHCC(int* panel, int* control);
void _ff_02_Unit__lang(const char* text);
void _mf_02_Unit__SV(int value);
int _mf_02_Unit__GV();

void _mf_02_IRng__init(IRng_Field* f);
void _ff_02_IRng__lang(const char* labelLo, const char* labelHi, const char* text1, const char* text2);
int _ff_02_IRng__Query_Precision();
void _ff_02_IRng__Set_Precision();
void _mf_02_IRng__usr_SV(IRng_Field f);
void _mf_02_IRng__rat_SV(IRng_Field f);
void _mf_02_IRng__usr_GV(IRng_Field* f);
void _mf_02_IRng__rat_GV(IRng_Field* f);
void _mf_02_IRng__usr_GV_Swap(IRng_Field* f);
void _ff_02_IRng__rat_MRiR();
int _mf_02_IRng__usr_OOR();
void _mf_02_IRng__usr_Hi_Light(IRng_Field f);
int _ff_02_IRng__usr_CoDec();
short _ff_02_IRng__usr_Coding(float value);
int _mf_02_IRng__usr_fr_GUI_to_FILE(short* lo, short* hi);
int _mf_02_IRng__usr_fr_FILE_to_GUI(short lo, short hi);

void _mf_02_OS__init(OS_Field* f);
void _ff_02_OS__lang(const char* text);
int _ff_02_OS__Query_Precision();
void _ff_02_OS__Set_Precision();
void _mf_02_OS__usr_SV(OS_Field f);
void _mf_02_OS__rat_SV(OS_Field f);
void _mf_02_OS__usr_GV(OS_Field* f);
void _mf_02_OS__rat_GV(OS_Field* f);
void _ff_02_OS__rat_MRsR();
int _mf_02_OS__usr_OOR();
void _mf_02_OS__usr_Hi_Light(OS_Field f, int flag);
int _ff_02_OS__usr_CoDec();
short _ff_02_OS__usr_Coding(float value);
int _mf_02_OS__usr_fr_GUI_to_FILE(short* word);
int _mf_02_OS__usr_fr_FILE_to_GUI(short word);

void _mf_02_US__init(int pictures[3]);
void _mf_02_US__Change_Unit_Symbol();

// ---- measuring: command 40, the measured value on both pages ------------------------------------
extern int _gaDecoder[1];
CtrlCb _ev02Measure, _ev02_T1;
int _fn_Read_PV_G02(int panel, int control);
void _mf_02_MSPV__init(MSPV_Field* f);
void _mf_02_MSPV__SV(MSPV_Field f);
void _ff_02_MSPV__Set_Precision();
int _ff_02_MSPV__Query_Decode(int type);
void _ff_02_MSPV__Decoder();
void _mf_02_MSPV__Set_Color_Open(MSPV_Field f, int open);
void _mf_02_MSPV__Open_or_Not(MSPV_Field f, int open);
void _mf_02_MSPV__fr_FILE_to_GUI(const short* words);
void _mf_02_MSPV__Set_Color_End();

// ---- 4/20 mA output trim: radios, count fields, trim timer --------------------------------------
CtrlCb _ev02OC11RB, _ev02OC12RB, _ev02OC13RB, _ev02OC11NS, _ev02OC12NS, _evT2;
int _fn_Ouput_Calibration_G02(int panel, int control);
void _fn_Sync_OCC();
void _fn_HotKey_for_Output(int panel, int control, int event, int keyCode);
int _fn_OCC_Limit(int panel, int control);
int _fn_OCNS(int panel, int control, int event, int eventData1, int eventData2);

// ---- input calibration by sensor group: nine point toggles, raw readings ------------------------
const IcalLiterals& FelskMIcal();
CtrlCb _evTG11, _evTG12, _evTG13, _evTG14, _evTG15, _evTG16, _evTG17, _evTG18, _evTG19;
CtrlCb _evT3;
int _fn_Modbus_write_Type_Unit(int panel, int control);
int _fn_Input_Calibration_G02(int panel, int control);

// ---- texts in the current language and the settings report --------------------------------------
int _fn_Language_G02();
int _fn_FelskM_info__gen();
