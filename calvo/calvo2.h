// Calvo (mG32): the callbacks its panel file binds, and the literal tables of
// measuring and output calibration.
#pragma once
#include "calvo.h"
#include "measure.h"
#include "ocal.h"

using CtrlCb = int(int panel, int control, int event, void* callbackData, int eventData1,
                   int eventData2);

// Read and write.
CtrlCb _ev32Read, _ev32Write, _evTEST, _evTM_W_PARA;
// Types, ID field, output-1 mode and square root.
CtrlCb _ev32_1_type, _ev32_2_type, _ev203N, _ev32_OPMode, _evSQRT;
// Range and offset fields, the output-1 function.
CtrlCb _ev32_1_IR, _ev32_2_IR, _ev32_1_OSu, _ev32_2_OSu, _ev32_Coeff, _evORng, _Formula32, _evwtSQRT;
// Direction and fault selectors.
CtrlCb _ev32_dir, _ev32_err;
// Help-topic callbacks of heads and rings.
CtrlCb _ev101TM, _ev204R, _ev301TM, _ev303R, _ev431TM, _ev601TM;

// Measuring.
CtrlCb _ev32MS, _evT1;
int _fn_Read_PV(int panel, int control);

// Output calibration.
CtrlCb _evOC11RB, _evOC12RB, _evOC13RB, _evOC21RB, _evOC22RB, _evOC23RB;
CtrlCb _evOC11NS, _evOC12NS, _evOC21NS, _evOC22NS, _evT2;
int _fn_Ouput_x_Calibration(int panel, int control);
void _fn_CLR_and_Enable_RB_x(int output);
int _fn_OCNS(int panel, int control, int event, int eventData1, int eventData2);
void _fn_HotKey_for_Output(int panel, int control, int event, int keyCode);
int _fn_OCC_Limit(int panel, int control);

// Input and zero calibration.
CtrlCb _evTG11, _evTG21, _evTG12, _evTG13, _evTG14, _evTG15, _evTG16, _evTG17, _evTG18, _evTG19;
CtrlCb _evTG22, _evTG23, _evTG24, _evTG25, _evTG26, _evTG27, _evTG28, _evTG29, _evT3, _evT4;
