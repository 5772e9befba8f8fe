// Brenta (mG20), what the technician does on the panel beyond read and
// write: the panel texts, the dimming of the controls that start Modbus
// traffic, measuring, output calibration and input calibration.
#pragma once
#include <vector>

#include "brenta.h"
#include "ical.h"
#include "texts.h"
#include "measure.h"
#include "ocal.h"

using CtrlCb = int(int panel, int control, int event, void* callbackData, int eventData1,
                   int eventData2);

// ---- panel texts ------------------------------------------------------------------------------
// Where each looked-up text lands, one entry per text id and control: the
// rows that go through a field helper expanded to the controls it labels
// (TT_TEXT, TT_LABEL, TT_ONOFF, TT_MENU, TT_ITEM or TT_TABPAGE).
std::vector<TextRow> BrentaTextTargets();

// ---- dimming and the remaining panel callbacks ----------------------------------------------------
int _evTEST(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int _fn_Toggle_Dimmed_Output_Funcion();
// Parameter callbacks and the help-only callbacks of heads and captions
// (brenta_callbacks.cpp).
CtrlCb _ev0203N, _ev20Type, _ev20Unit, _ev05_103R, _evSQRT, _ev0503RS, _ev0504SW, _ev0204R, _ev0303R;
CtrlCb _ev0103S, _evwtSQRT, _ev05_201TM, _ev05_101TM, _ev0401TM, _ev0301TM, _ev0501TM;

// ---- measuring ----------------------------------------------------------------------------------
const MeasureLiterals& BrentaMeasure();
CtrlCb _ev324TG;
CtrlCb _ev20_T1;
int _fn_Read_PV(int panel, int control);

// ---- output calibration ----------------------------------------------------------------------------
const OcalLiterals& BrentaOcal();
CtrlCb _ev05_203RB, _ev05_204RB, _ev05_205RB, _ev05_303RB, _ev05_304RB, _ev05_305RB;
CtrlCb _ev2103RB, _ev2104RB, _ev2105RB, _ev2203RB, _ev2204RB, _ev2205RB;
CtrlCb _ev05_206NS, _ev05_207NS, _ev05_306NS, _ev05_307NS;
CtrlCb _ev2106NS, _ev2107NS, _ev2206NS, _ev2207NS;
CtrlCb _evT2;
int _fn_Ouput_x_Calibration(int panel, int control);
void _fn_HotKey_for_Output(int panel, int control, int event, int keyCode);
int _fn_OCC_Limit(int panel, int control);
void _fn_Sync_OCC();
void _fn_CLR_ALL_RB_OP1();
void _fn_CLR_ALL_RB_OP2();

// ---- input calibration -----------------------------------------------------------------------------
const IcalLiterals& BrentaIcal();
CtrlCb _evTG11, _evTG12, _evTG13, _evTG14, _evTG15, _evTG16, _evTG17, _evTG18, _evTG19;
CtrlCb _evTG21, _evTG22, _evTG23, _evTG24, _evTG25, _evTG26, _evTG27, _evTG28, _evTG29;
CtrlCb _evT3;
int _fn_Modbus_write_Type_Unit(int panel, int control);
int _fn_Input_Calibration_G20(int panel, int control);

// A new run of the calibration features: no selection, no point (start-up, tests).
void BrentaCalibrationReset();
