// Brenta (mG20): the configuration program of the Brenta family.
// The program's own globals and routines; the pieces it shares with the other
// configuration programs live in confshell/.
#pragma once
#include <cstdio>

#include "G20_ids.h"
#include "confshell.h"
#include "fields.h"
#include "panel.h"

// ---- globals ------------------------------------------------------------------------
extern int _vhgG20;      // main panel
extern int _vhgMenu20;   // its menu bar

// The ids of G20.json: P1_... the configuration page (_vgP1), P2_... the
// calibration page (_vgP2), written from the panel file at build time.

// ---- start-up and shell -------------------------------------------------------------------
int _main();
// The start-up up to the event loop (steps 1 to 8); _main runs it, then the loop.
void _fn_Startup();
int _fn_init();
void _fn_Exit_G20(int unused);
int _evG20(int panel, int event, void* callbackData, int eventData1, int eventData2);
int _fn_Help(int event, const char* topic);
int _fn_Esc_Esc_Exit();
void _evM11(int menuBar, int menuItem, void* callbackData, int panel);
void _evM21(int menuBar, int menuItem, void* callbackData, int panel);
void _evM22(int menuBar, int menuItem, void* callbackData, int panel);
void _evM23(int menuBar, int menuItem, void* callbackData, int panel);
// Brenta's callbacks, for RegisterCallbacks.
void BrentaRegisterCallbacks();
// Installs Brenta's literal table (the start-up does; tests do too).
void BrentaInstall();

// ---- texts ----------------------------------------------------------------------------------
int _fnLanguageG20();
void _fn_Change_Type_Label();

// ---- identity and recovery ------------------------------------------------------------------
unsigned char _fn_HW_info();
int _fn_Modbus_Recovery_ID_BAUD();
int _fn_Modbus_Read_ID_b_BAUD_b(short* words, FILE* log);
int _fn_Modbus_Write_ID(int idB, FILE* log);
int _fn_Modbus_Write_BAUD(int idB, int baudB, FILE* log);
int _fn_Read_0x0000_20(int slave, FILE* log);
int _fn_Read_HW(short* words);
int _fn_if_Device_replace();

// ---- read road ------------------------------------------------------------------------------
int _ev20Read(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int _fn_Click_Button_Read();
int _fn_Dump_EEPROM();
void _fn_Log_Dump_EEPROM(const short* words);
int _fn_OOR_All();
void _fn_Highlight_Active_Type();
void _fn_Highlight_Active_Unit();

// ---- write road ---------------------------------------------------------------------------------
int _ev20Write(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int _fn_W_para__click();
int _fn_Collect_Data_2();
int _fn_Write_Para_2();
// After the register writes: the port follows the written baud rate, and a
// changed rate is confirmed by a read at the new speed (ConfFollowBaud).
// 0 or negative.
int BrentaFollowBaud();

// ---- callbacks, dimming (used by the read and write roads) ------------------------------------
void _fn_Affected_by_Type_only();
void _fn_Affected_by_Type_Unit();
void _fn_Highlight_Active_ERR(int index);
void _fn_Highlight_Active_DIR(int value);
void _fnModbus_Button_Toggle_G20(int flag);

// ---- settings report ---------------------------------------------------------------------------
int _fn_Brenta_info__gen();

// ---- per-field helpers: input fields ---------------------------------------------------------------
void _mf_20_Type__HHCC(int* panel, int* control);
void _ff_20_Type__lang(const char* text);
void _mf_20_Type__SV(int value);
int _mf_20_Type__GV();
void _mf_20_Unit__HHCC(int* panel, int* control);
void _ff_20_Unit__lang(const char* text);
void _mf_20_Unit__SV(int value);
int _mf_20_Unit__GV();

void _mf_20_IRng__init(IRng_Field* f);
void _ff_20_IRng__lang(const char* labelLo, const char* labelHi, const char* text1, const char* text2);
int _ff_20_IRng__Query_Precision();
void _ff_20_IRng__Set_Precision();
void _mf_20_IRng__usr_SV(IRng_Field f);
void _mf_20_IRng__rat_SV(IRng_Field f);
void _mf_20_IRng__usr_GV(IRng_Field* f);
void _mf_20_IRng__rat_GV(IRng_Field* f);
void _mf_20_IRng__usr_GV_Swap(IRng_Field* f);
void _ff_20_IRng__rat_MRiR();
int _mf_20_IRng__usr_OOR();
void _mf_20_IRng__usr_Hi_Light(IRng_Field f);
int _ff_20_IRng__usr_CoDec();
short _ff_20_IRng__usr_Coding(float value);
int _mf_20_IRng__usr_fr_GUI_to_FILE(short* lo, short* hi);
int _mf_20_IRng__usr_fr_FILE_to_GUI(short lo, short hi);

void _mf_20_OS__init(OS_Field* f);
void _ff_20_OS__lang(const char* text);
int _ff_20_OS__Query_Precision();
void _ff_20_OS__Set_Precision();
void _mf_20_OS__usr_SV(OS_Field f);
void _mf_20_OS__rat_SV(OS_Field f);
void _mf_20_OS__usr_GV(OS_Field* f);
void _mf_20_OS__rat_GV(OS_Field* f);
void _ff_20_OS__rat_MRsR();
int _mf_20_OS__usr_OOR();
void _mf_20_OS__usr_Hi_Light(OS_Field f, int flag);
int _ff_20_OS__usr_CoDec();
short _ff_20_OS__usr_Coding(float value);
int _mf_20_OS__usr_fr_GUI_to_FILE(short* word);
int _mf_20_OS__usr_fr_FILE_to_GUI(short word);
// The same for the offset given: 1 PV1 (register 6), any other PV2 (7).
void BrentaOSInit(int pv, OS_Field* f);
void BrentaOSLang(int pv, const char* text);
void BrentaOSSetPrecision(int pv);
void BrentaOSRated(int pv);
int BrentaOSCheck(int pv);
int BrentaOSToWord(int pv, short* word);
void BrentaOSFromWord(int pv, short word);

void _mf_20_US__init(int pictures[4]);
void _mf_20_US__Change_Unit_Symbol();

void _mf_20_MSPV__init(MSPV_Field* f);
void _mf_20_MSPV__SV(MSPV_Field f);
void _ff_20_MSPV__Set_Precision();
int _ff_20_MSPV__Query_Decode(int type);
void _ff_20_MSPV__Decoder();
void _mf_20_MSPV__Set_Color_Open(MSPV_Field f, int open);
void _mf_20_MSPV__Open_or_Not(MSPV_Field f, int open);
void _mf_20_MSPV__fr_FILE_to_GUI(const short* words);
void _mf_20_MSPV__Set_Color_End();
extern int _gaDecoder[3];

int _evIRng(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int _ev20_1_OSu(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int _ev20_2_OSu(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);

// ---- per-field helpers: output-1 function -------------------------------------------------------
void _mf_20_Coeff__init(Coeff_Field* f);
void _mf_20_Coeff__SV(Coeff_Field f);
void _mf_20_Coeff__GV(Coeff_Field* f);
int _mf_20_Coeff__OOR();
void _mf_20_Coeff__fr_File_to_GUI(short a, short b, short c);
void _mf_20_Coeff__fr_GUI_to_File(short* a, short* b, short* c);
void _ff_20_Coeff__Toggle_Dim(int grey);
void _mf_20_SQRT__init(int* panel, int* control);
void _mf_20_SQRT__SV(int value);
int _mf_20_SQRT__GV();
void _ff_20_SQRT__Toggle_Dim(int grey);
void _mf_20_Formula__init(int* panel, int* control);
void _ff_20_Formula__Toggle_SQRT();
void _ff_20_Formula__Toggle_Dim(int grey);
void _mf_20_OP1Mode__init(int* panel, int* control);
int _mf_20_OP1Mode__GV();
void _ff_20_OP1Mode__PVS_Mode();
void _mf_20_ORng__init(ORng_Field* f);
void _ff_20_ORng__lang(const char* labelLo, const char* labelHi, const char* text1, const char* text2);
int _ff_20_ORng__Query_Precision();
void _ff_20_ORng__Set_Precision();
void _mf_20_ORng__usr_SV(ORng_Field f);
void _mf_20_ORng__rat_SV(ORng_Field f);
void _mf_20_ORng__usr_GV(ORng_Field* f);
void _mf_20_ORng__rat_GV(ORng_Field* f);
void _mf_20_ORng__usr_GV_Swap(ORng_Field* f);
int _ff_20_ORng__rat_MRoR();
// The same over the input pair as it stands, not reordered (the read).
int BrentaORngRatedAsRead();
int _ff_20_ORng__usr_rat_OOL_OOR();
void _mf_20_ORng__usr_High_Light(ORng_Field f);
void _mf_20_ORng__rat_High_Light(ORng_Field f);
int _ff_20_ORng__usr_CoDec();
short _ff_20_ORng__usr_Coding(float value);
int _ff_20_ORng__usr_fr_GUI_to_FILE(short* lo, short* hi);
int _ff_20_ORng__usr_fr_FILE_to_GUI(short lo, short hi);
void _ff_20_ORng__Toggle_Dim(int grey);

int _evCoeff(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int _evORng(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
