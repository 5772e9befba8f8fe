// Calvo (mG32): the configuration program of the two-channel Calvo family.
// The program's own globals, panel ids and routines; the pieces it shares
// with the other configuration programs live in confshell/.
#pragma once
#include <cstdio>

#include "G32_ids.h"
#include "confshell.h"
#include "fields.h"
#include "ical.h"
#include "panel.h"

// ---- globals ------------------------------------------------------------------------
extern int _vhgG32;     // main panel
extern int _vhgMenu;    // its menu bar
extern int _vgOCcode;   // output calibration: 10 * output + step (confshell/ocal.h)
// _vgICcode (confshell/ical.h): input calibration, 10 * channel + point
extern int _giWpara;    // step of the write test timer
extern int _gaDecoder[3];

// The ids of G32.json: P1_... the configuration page (_vgP1), P2_... the
// calibration page (_vgP2), written from the panel file at build time.

// ---- the 18 input ranges -----------------------------------------------------------------
constexpr int CALVO_RANGES = 18;
enum CalvoUnit { CALVO_UNIT_MV, CALVO_UNIT_V, CALVO_UNIT_MA };
struct CalvoRange {
    const char* caption;  // "-480~480mV", the same in every language
    float ratedMin, ratedMax;
    int decimals;         // of the range, offset and measured-value fields
    CalvoUnit unit;
};
// nullptr for a code outside 0..17.
const CalvoRange* CalvoRangeOf(int code);
// The decimals of a range (2 for a code outside 0..17), and its register
// scale 10^decimals.
int CalvoDecimalsOf(int code);
int CalvoScaleOf(int code);

// ---- input calibration points ------------------------------------------------------------
struct CalvoPoint {
    const char* reference;  // "480mV" (log line)
    int range;              // input range code written to the channel
    short store[2];         // store code to SetCalFg, channel 1 / 2
};
const CalvoPoint* CalvoPointOf(int p);  // p = 1..8; nullptr otherwise

// ---- start-up and shell (calvo_shell.cpp) -------------------------------------------------
int _main();
// The start-up up to the event loop; _main runs it, then the loop.
void _fn_Startup();
int _fn_init();
int _fn_Set_Tab_Position();
void _fn_Exit_G32();
int _evG32(int panel, int event, void* callbackData, int eventData1, int eventData2);
int _fn_Help(int event, const char* topic);
int _fn_Esc_Esc_Exit();
void _evM11(int menuBar, int menuItem, void* callbackData, int panel);
void _evM31(int menuBar, int menuItem, void* callbackData, int panel);
int _evGH(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
// The callbacks of G32.json, for RegisterCallbacks.
void CalvoRegisterCallbacks();
// A new run: no field marked, no calibration point (start-up, tests).
void CalvoResetRun();

// ---- texts (calvo_texts.cpp) ---------------------------------------------------------------
int _fn_Language();
void _evM21(int menuBar, int menuItem, void* callbackData, int panel);
void _evM22(int menuBar, int menuItem, void* callbackData, int panel);
void _evM23(int menuBar, int menuItem, void* callbackData, int panel);

// ---- identity and recovery (calvo_identity.cpp) ---------------------------------------------
unsigned char _fn_HW_info();
int _fn_Modbus_Recovery_ID_BAUD();
int _fn_Modbus_Read_ID_b_BAUD_b(short* words, FILE* log);
int _fn_Modbus_Write_ID(int idB, FILE* log);
int _fn_Modbus_Write_BAUD(int baudB, FILE* log);
int _fn_Re_open_COM();
int _fn_Modbus_Read_0x0000(int slave, FILE* log);
int _fn_Modbus_Read_HW(short* words);
int _fn_if_Device_replace();

// ---- read road (calvo_read.cpp) --------------------------------------------------------------
int _fn_Click_Button_Read();
int _fn_Dump_EEPROM();
void _fn_Log_Dump_EEPROM(const short* words);
int _fn_OOR_All();
void _fnModbus_Button_Toggle(int on);

// ---- write road (calvo_write.cpp) ------------------------------------------------------------
// The write after the controls were dimmed: 0, or -3 when it failed. A
// write that stops before every register was sent leaves them dimmed; once
// the port has followed the module they are usable again.
int CalvoWrite();
int _fn_Collect_Data_2();
int _fn_Write_Para_2();
// After the write: the port follows the baud code written (ConfFollowBaud).
int CalvoFollowBaud();

// ---- types and single controls (calvo_types.cpp) --------------------------------------------
bool CalvoShortCutKey(int key);
unsigned char _fn_Type_Short_Cut_Key_x(int channel, int key);
int _fn_Affected_by_Type_only_x(int channel);
int _fn_Change_Type_Label_x(int channel);
int _fn_Highlight_Active_Type_x(int channel);

// ---- input and zero calibration (calvo_ical.cpp) --------------------------------------------
int _fn_Input_x_Calibration(int panel, int control);
int _fn_0mV_cali_x(int channel);
// The switch of the point or zero calibration that is on; 0 when none.
int CalvoActiveSwitch();

// ---- settings report (calvo_report.cpp) ------------------------------------------------------
int _fn_Calvo_info__gen();

// ---- per-field helpers of the inputs (calvo_fields.cpp) -------------------------------------
// The members for the channel given (1, any other value 2); the named members
// below pass the channel _gvCH selects.
int CalvoType(int ch);
void CalvoSetType(int ch, int code);
void CalvoTypeLang(int ch, const char* text);
void CalvoIRngInit(int ch, IRng_Field* f);
void CalvoIRngLang(int ch, const char* const* texts);  // labels low, high, texts 1, 2
void CalvoIRngSetPrecision(int ch);
void CalvoIRngRated(int ch, int code);  // the rated range of the code
int CalvoIRngCheck(int ch);
int CalvoIRngToWords(int ch, short* lo, short* hi);
void CalvoIRngFromWords(int ch, short lo, short hi);
void CalvoOSLang(int ch, const char* text);
void CalvoOSSetPrecision(int ch);
void CalvoOSRated(int ch);
int CalvoOSCheck(int ch);
int CalvoOSToWord(int ch, short* word);
void CalvoOSFromWord(int ch, short word);
void CalvoUnitSymbol(int ch);
void _mf_32_Type__HHCC(int* panel, int* control);
void _ff_32_Type__lang(const char* text);
void _mf_32_Type__SV(int value);
int _mf_32_Type__GV();
void _mf_32_IRng__init(IRng_Field* f);
void _ff_32_IRng__lang(const char* labelLo, const char* labelHi, const char* text1, const char* text2);
int _ff_32_IRng__Query_Precision();
void _ff_32_IRng__Set_Precision();
void _mf_32_IRng__usr_SV(IRng_Field f);
void _mf_32_IRng__rat_SV(IRng_Field f);
void _mf_32_IRng__usr_GV(IRng_Field* f);
void _mf_32_IRng__rat_GV(IRng_Field* f);
void _mf_32_IRng__usr_GV_Swap(IRng_Field* f);
void _ff_32_IRng__rat_MRiR(int type);
int _mf_32_IRng__usr_OOR();
void _mf_32_IRng__usr_Hi_Light(IRng_Field f);
int _ff_32_IRng__usr_CoDec();
short _ff_32_IRng__usr_Coding(float value);
int _ff_32_IRng__usr_fr_GUI_to_FILE(short* lo, short* hi);
int _ff_32_IRng__usr_fr_FILE_to_GUI(short lo, short hi);
void _mf_32_OS__init(OS_Field* f);
void _ff_32_OS__lang(const char* text);
int _ff_32_OS__Query_Precision();
void _ff_32_OS__Set_Precision();
void _mf_32_OS__usr_SV(OS_Field f);
void _mf_32_OS__rat_SV(OS_Field f);
void _mf_32_OS__usr_GV(OS_Field* f);
void _mf_32_OS__rat_GV(OS_Field* f);
void _ff_32_OS__rat_MRsR();
int _mf_32_OS__usr_OOR();
void _mf_32_OS__usr_Hi_Light(OS_Field f, int flag);
int _ff_32_OS__usr_CoDec();
short _ff_32_OS__usr_Coding(float value);
int _ff_32_OS__usr_fr_GUI_to_FILE(short* word);
int _ff_32_OS__usr_fr_FILE_to_GUI(short word);
void _mf_32_US__init(int pictures[3]);
void _mf_32_US__Change_Unit_Symbol();
void _mf_32_MSPV__init(MSPV_Field* f);
void _mf_32_MSPV__SV(MSPV_Field f);
void _ff_32_MSPV__Set_Precision();
int _ff_32_MSPV__Query_Decode(int type);
void _ff_32_MSPV__Decoder();
void _mf_32_MSPV__Set_Color_Open(MSPV_Field f, int open);
void _mf_32_MSPV__Open_or_Not(MSPV_Field f, int open);
void _mf_32_MSPV__fr_FILE_to_GUI(const short* words);
void _mf_32_MSPV__Set_Color_End();

// ---- per-field helpers of output 1 (calvo_output.cpp) ---------------------------------------
void _mf_32_Coeff__init(Coeff_Field* f);
void _mf_32_Coeff__SV(Coeff_Field f);
void _mf_32_Coeff__GV(Coeff_Field* f);
int _mf_32_Coeff__OOR();
void _mf_32_Coeff__fr_File_to_GUI(short a, short b, short c);
void _mf_32_Coeff__fr_GUI_to_File(short* a, short* b, short* c);
void _ff_32_Coeff__Toggle_Dim(int grey);
void _mf_32_SQRT__init(int* panel, int* control);
void _mf_32_SQRT__SV(int value);
int _mf_32_SQRT__GV();
void _ff_32_SQRT__Toggle_Dim(int dim);
void _mf_32_Formula__init(int* panel, int* control);
void _ff_32_Formula__Toggle_SQRT();
void _ff_32_Formula__Toggle_Dim(int grey);
void _mf_32_OP1Mode__init(int* panel, int* control);
int _mf_32_OP1Mode__GV();
int _mf_32_OP1Mode__SV(int mode);
void _ff_32_OP1Mode__PVS_Mode();
void _mf_32_ORng__init(ORng_Field* f);
void _ff_32_ORng__lang(const char* labelLo, const char* labelHi, const char* text1, const char* text2);
int _ff_32_ORng__Query_Precision();
void _ff_32_ORng__Set_Precision();
void _mf_32_ORng__usr_SV(ORng_Field f);
void _mf_32_ORng__rat_SV(ORng_Field f);
void _mf_32_ORng__usr_GV(ORng_Field* f);
void _mf_32_ORng__rat_GV(ORng_Field* f);
void _mf_32_ORng__usr_GV_Swap(ORng_Field* f);
// Puts a reversed input pair of either channel in order on the panel first.
int _ff_32_ORng__rat_MRoR();
// The same over the input pairs as they stand, not reordered (the read).
int CalvoORngRatedAsRead();
int _ff_32_ORng__usr_rat_OOL_OOR();
int _ff_32_ORng__usr_OOL_OOR();
void _mf_32_ORng__usr_High_Light(ORng_Field f);
int _mf_32_ORng__rat_High_Light(ORng_Field f);
int _ff_32_ORng__usr_CoDec();
short _ff_32_ORng__usr_Coding(float value);
int _ff_32_ORng__usr_fr_GUI_to_FILE(short* lo, short* hi);
int _ff_32_ORng__usr_fr_FILE_to_GUI(short lo, short hi);
void _ff_32_ORng__Toggle_Dim(int grey);

// ---- cover texts over the direction and fault selectors (calvo_cover.cpp) -------------------
struct CoverDesc {
    int panel;     // _vgP1
    int selector;  // the switch or ring
    int cover;     // the text control laid over it
};
int _cf_32_OPDIR__init(CoverDesc* d);
int _cf_32_ERR__init(CoverDesc* d);
int _mf_32_OPDIR__Lang(const char* text);
int _mf_32_ERR__Lang(const char* text);
int _mf_32_OPDIR__SV(int item);
int _mf_32_ERR__SV(int item);
int _mf_32_OPDIR__GV();
int _mf_32_ERR__GV();
int _mf_32_OPDIR__Get_Top_Left(int panel, int selector, int cover, int* top, int* left);
int _mf_32_ERR__Get_Top_Left(int panel, int selector, int cover, int* top, int* left);
int _mf_32_OPDIR__Cover_change_text(int panel, int selector, int cover, int item);
int _mf_32_ERR__Cover_change_text(int panel, int selector, int cover, int item);
int _mf_32_OPDIR__Cover_change_position(int panel, int selector, int cover, int item);
int _mf_32_ERR__Cover_change_position(int panel, int selector, int cover, int item);
int _mf_32_OPDIR__Cover_Text();
int _mf_32_ERR__Cover_Text();
// The same for the channel given (1, any other value 2).
void CalvoDirLang(int ch, const char* text);
void CalvoErrLang(int ch, const char* text);
void CalvoDirSet(int ch, int item);  // the item and its cover text
void CalvoErrSet(int ch, int item);
int CalvoDirGet(int ch);
int CalvoErrGet(int ch);
