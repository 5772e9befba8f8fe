// Dorvik (mG31): the configuration program of the two-channel Dorvik family
// and of the model Pellin. The program's own globals, control ids and
// routines; the pieces it shares with the other configuration programs live
// in confshell/.
#pragma once
#include <cstdio>

#include "G31_ids.h"
#include "confshell.h"
#include "fields.h"
#include "ical.h"
#include "measure.h"
#include "ocal.h"

using CtrlCb = int(int panel, int control, int event, void* callbackData, int eventData1,
                   int eventData2);
using MenuCb = void(int menuBar, int menuItem, void* callbackData, int panel);

// ---- globals ------------------------------------------------------------------------------
extern int _vhgG31;                 // main panel
extern int _vhgMenu;                // its menu bar
extern unsigned char& _vgBAUD;      // baud code of the link (the shared _vgBR)
extern unsigned char _vgPellin;     // 1: the module is the model Pellin
extern unsigned char _vgType1, _vgType2;  // type shown by each channel's caption
extern int _gaDecoder[2];           // divisors of PV1 and PV2

// The ids of G31.json: P1_... the configuration page (_vgP1), P2_... the
// calibration page (_vgP2), written from the panel file at build time.

// ---- start-up and shell (mG31) ---------------------------------------------------------------
int _main();
// The start-up up to the event loop; _main runs it, then the loop.
void _fn_Startup();
int _fn_init();
void _fn_Exit_G31();
int _evG31(int panel, int event, void* callbackData, int eventData1, int eventData2);
int _fn_Help(int event, const char* topic);
int _fn_Esc_Esc_Exit();
MenuCb _evM11, _evM21, _evM22, _evM23, _evM31;
CtrlCb _evT99, _ev101TM, _ev201TM, _ev301TM, _ev303R, _ev431TM, _evInfoFolder, _evInfoThis;
// Installs Dorvik's literal tables (the start-up does; tests do too).
void DorvikInstall();
void DorvikRegisterCallbacks();
// A new run: nothing marked, no point, no selection, not Pellin.
void DorvikResetRun();

// ---- identity, Pellin and recovery -------------------------------------------------------------
unsigned char _fn_HW_info();
void _fn_is_Pellin();
int _fn_Modbus_Recovery_IDb_BAUDb();
int _fn_Modbus_Read_ID_b_BAUD_b(short* words, FILE* log);
int _fn_Modbus_Read_0x0000(int slave, FILE* log);
int _fn_Read_HW(short* words);
int _fn_if_Device_replace();
// The model text of a model byte ("Mardo-Dorvik" ...); nullptr for another byte.
const char* DorvikModelName(int modelByte);

// ---- read road ----------------------------------------------------------------------------------
CtrlCb _ev31Read;
int _fn_Click_Button_Read();
int _fn_Dump_EEPROM();
void _fn_Log_Dump_EEPROM(const short* words);
int _fn_OOR_All();
void _fnModbus_Button_Toggle(int on);
// A register value its ring or switch cannot show marks the control red; while
// a field is so marked, Write To Device sends nothing (the filter ring, hidden
// below firmware 3, only keeps register 29 out). Shows the value and returns
// true when the control can show it.
bool DorvikShowChoice(int control, int value, bool isSwitch);
bool DorvikFieldUnshown(int control);
bool DorvikAnyUnshown();
void DorvikFieldChosen(int control);
void DorvikUnshownReset();

// ---- write road -----------------------------------------------------------------------------------
CtrlCb _ev31Write, _ev203N;
void _fn_Collect_Data(short* array, int count);
int _fn_Write_Parameters(const short* array, int count);
// After the register writes: the port follows the module to the baud code
// written; a changed speed counts only when the module answers there. 0 or
// negative (-4 COM.txt unreadable, -5 port not reopened, -6 not at the new speed).
int DorvikFollowBaud(bool changed);

// ---- the two channels: type and unit -----------------------------------------------------------------
CtrlCb _ev31_1_Type, _ev31_2_Type, _ev31_1_unit, _ev31_2_unit, _ev421RS, _ev521RS, _ev422SW,
    _ev522SW, _ev1_IR, _ev2_IR;
void _fn_Affected_by_Type_only_x(int channel);
void _fn_Affected_by_Type_Unit_x(int channel);
void _fn_Highlight_Active_Type_x(int channel);
void _fn_Highlight_Active_Unit_x(int channel);
void _fn_Highlight_Active_ERR_x(int channel);
void _fn_Highlight_Active_DIR_x(int channel);
void _fn_Change_Type_Label_x(int channel);
unsigned char _fn_Type_Short_Cut_Key_x(int channel, int keyCode);
int _fn_Forbidden();
// The caption of a type (0..12) in a language (1..3); nullptr otherwise.
const char* DorvikTypeCaption(int type, int language);

// ---- per-field helpers ----------------------------------------------------------------------------------
// The members for the channel given (1, any other value 2); the named members
// below pass the channel _gvCH selects.
int DorvikType(int ch);
void DorvikSetType(int ch, int code);
int DorvikUnit(int ch);
void DorvikSetUnit(int ch, int unit);
bool DorvikPellin300mV(int ch);  // a Pellin channel on type 11: the 0~300 mV range
void DorvikTypeLang(int ch, const char* text);
void DorvikUnitLang(int ch, const char* text);
void DorvikIRngLang(int ch, const char* const* texts);  // labels low, high, texts 1, 2
void DorvikIRngSetPrecision(int ch);
void DorvikIRngRated(int ch);  // the rated range of its type and unit
int DorvikIRngCheck(int ch);
int DorvikIRngToWords(int ch, short* lo, short* hi);
void DorvikIRngFromWords(int ch, short lo, short hi);
void DorvikOSLang(int ch, const char* text);
void DorvikOSSetPrecision(int ch);
void DorvikOSRated(int ch);
int DorvikOSCheck(int ch);
int DorvikOSToWord(int ch, short* word);
void DorvikOSFromWord(int ch, short word);
void DorvikUnitSymbol(int ch);
void _mf_31_Type__HHCC(int* panel, int* control);
void _ff_31_Type__lang(const char* text);
void _mf_31_Type__SV(int value);
int _mf_31_Type__GV();
void _mf_31_Unit__HHCC(int* panel, int* control);
void _ff_31_Unit__lang(const char* text);
void _mf_31_Unit__SV(int value);
int _mf_31_Unit__GV();
int _fn_is_Pellin_300mV();

void _mf_31_IRng__init(IRng_Field* f);
void _ff_31_IRng__lang(const char* labelLo, const char* labelHi, const char* text1, const char* text2);
int _ff_31_IRng__Query_Precision();
void _ff_31_IRng__Set_Precision();
void _mf_31_IRng__usr_SV(IRng_Field f);
void _mf_31_IRng__rat_SV(IRng_Field f);
void _mf_31_IRng__usr_GV(IRng_Field* f);
void _mf_31_IRng__rat_GV(IRng_Field* f);
void _mf_31_IRng__usr_GV_Swap(IRng_Field* f);
void _ff_31_IRng__rat_MRiR(int type, int unit);
int _mf_31_IRng__usr_OOR();
void _mf_31_IRng__usr_Hi_Light(IRng_Field f);
int _ff_31_IRng__usr_CoDec();
short _ff_31_IRng__usr_Coding(float value);
int _ff_31_IRng__usr_fr_GUI_to_FILE(short* lo, short* hi);
int _ff_31_IRng__usr_fr_FILE_to_GUI(short lo, short hi);

void _mf_31_OS__init(OS_Field* f);
void _ff_31_OS__lang(const char* text);
int _ff_31_OS__Query_Precision();
void _ff_31_OS__Set_Precision();
void _mf_31_OS__usr_SV(OS_Field f);
void _mf_31_OS__rat_SV(OS_Field f);
void _mf_31_OS__usr_GV(OS_Field* f);
void _mf_31_OS__rat_GV(OS_Field* f);
void _ff_31_OS__rat_MRsR();
int _mf_31_OS__usr_OOR();
void _mf_31_OS__usr_Hi_Light(OS_Field f, int flag);
int _ff_31_OS__usr_CoDec();
short _ff_31_OS__usr_Coding(float value);
int _ff_31_OS__usr_fr_GUI_to_FILE(short* word);
int _ff_31_OS__usr_fr_FILE_to_GUI(short word);

void _mf_31_US__init(int pictures[3]);
void _mf_31_US__Change_Unit_Symbol();

void _mf_31_MSPV__init(MSPV_Field* f);
void _mf_31_MSPV__SV(MSPV_Field f);
void _ff_31_MSPV__Set_Precision();
int _ff_31_MSPV__Query_Decode(int type);
void _ff_31_MSPV__Decoder();
void _mf_31_MSPV__Set_Color_Open(MSPV_Field f, int open);
void _mf_31_MSPV__Open_or_Not(MSPV_Field f, int open);
void _mf_31_MSPV__fr_FILE_to_GUI(const short* words);
void _mf_31_MSPV__Set_Color_End();

CtrlCb _ev1_OSu, _ev2_OSu, _evCH;

// ---- texts, tab order, geometry dump ----------------------------------------------------------------------
int _fn_Language();
void _fn_click_menu_language();
int _fn_Set_Tab_Position();
int _fn_GUI_position();
int _fn_GUI_position_log(int panel, int control, FILE* stream, int kind);

// ---- measuring -------------------------------------------------------------------------------------------
CtrlCb _ev324TG, _ev31_T1;
int _fn_Read_PV_31(int panel, int control);

// ---- output calibration ------------------------------------------------------------------------------------
CtrlCb _ev433RB, _ev434RB, _ev435RB, _ev533RB, _ev534RB, _ev535RB;
CtrlCb _ev436NS, _ev437NS, _ev536NS, _ev537NS, _evT2;
int _fn_Ouput_x_Calibration(int panel, int control);
void _fn_CLR_and_Enable_RB_x(int output);
void _fn_HotKey_for_Output(int panel, int control, int event, int keyCode);
int _fn_OCC_Limit(int panel, int control);

// ---- input calibration -------------------------------------------------------------------------------------
const IcalLiterals& DorvikIcal();
CtrlCb _evTG11, _evTG12, _evTG13, _evTG14, _evTG15, _evTG16, _evTG17, _evTG18, _evTG19;
CtrlCb _evTG21, _evTG22, _evTG23, _evTG24, _evTG25, _evTG26, _evTG27, _evTG28, _evTG29;
CtrlCb _evT3;
int _fn_Modbus_write_Type_Unit(int panel, int control);
int _fn_Input_x_Calibration(int panel, int control);

// ---- settings report ----------------------------------------------------------------------------------------
int _fn_Dorvik_info__gen();
