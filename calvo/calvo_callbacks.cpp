// The callbacks Calvo's panel file binds, by name.
#include "calvo2.h"
#include "common_adapter.h"
#include "panel.h"
#include "progshell.h"
#include "userint.h"

namespace {
// Adapts _evG32, which takes no control id, to the six-argument control-callback form so it can
// sit in the table. The control id is dropped and the other arguments pass through in order.
int evG32Entry(int panel, int, int event, void* data, int e1, int e2) {
    return _evG32(panel, event, data, e1, e2);
}
}  // namespace

void CalvoRegisterCallbacks() {
    // Starts from the entries ShellCallbackEntries returns for these five names. The same five
    // names appear again in Calvo's own table below.
    std::vector<CallbackEntry> t = ShellCallbackEntries({"_evM11", "_evM21", "_evM22", "_evM23", "_evM31"});
    std::vector<CallbackEntry> own = {
        {"_evG32", evG32Entry}, {"_evGH", _evGH}, {"_evM11", _evM11}, {"_evM21", _evM21},
        {"_evM22", _evM22}, {"_evM23", _evM23}, {"_evM31", _evM31}, {"_evM41", _evM41},
        {"_evInfoFolder", _evInfoFolder}, {"_evInfoThis", _evInfoThis},
        {"_ev32Read", _ev32Read}, {"_ev32Write", _ev32Write}, {"_evTEST", _evTEST},
        {"_evTM_W_PARA", _evTM_W_PARA}, {"_ev32_1_type", _ev32_1_type}, {"_ev32_2_type", _ev32_2_type},
        {"_ev203N", _ev203N}, {"_ev32_OPMode", _ev32_OPMode}, {"_evSQRT", _evSQRT},
        {"_ev32_1_IR", _ev32_1_IR}, {"_ev32_2_IR", _ev32_2_IR}, {"_ev32_1_OSu", _ev32_1_OSu},
        {"_ev32_2_OSu", _ev32_2_OSu}, {"_ev32_Coeff", _ev32_Coeff}, {"_evORng", _evORng},
        {"_Formula32", _Formula32}, {"_evwtSQRT", _evwtSQRT}, {"_ev32_dir", _ev32_dir},
        {"_ev32_err", _ev32_err}, {"_ev101TM", _ev101TM}, {"_ev204R", _ev204R},
        {"_ev301TM", _ev301TM}, {"_ev303R", _ev303R}, {"_ev431TM", _ev431TM}, {"_ev601TM", _ev601TM},
        {"_ev32MS", _ev32MS}, {"_evT1", _evT1}, {"_evOC11RB", _evOC11RB}, {"_evOC12RB", _evOC12RB},
        {"_evOC13RB", _evOC13RB}, {"_evOC21RB", _evOC21RB}, {"_evOC22RB", _evOC22RB},
        {"_evOC23RB", _evOC23RB}, {"_evOC11NS", _evOC11NS}, {"_evOC12NS", _evOC12NS},
        {"_evOC21NS", _evOC21NS}, {"_evOC22NS", _evOC22NS}, {"_evT2", _evT2}, {"_evTG11", _evTG11},
        {"_evTG21", _evTG21}, {"_evTG12", _evTG12}, {"_evTG13", _evTG13}, {"_evTG14", _evTG14},
        {"_evTG15", _evTG15}, {"_evTG16", _evTG16}, {"_evTG17", _evTG17}, {"_evTG18", _evTG18},
        {"_evTG19", _evTG19}, {"_evTG22", _evTG22}, {"_evTG23", _evTG23}, {"_evTG24", _evTG24},
        {"_evTG25", _evTG25}, {"_evTG26", _evTG26}, {"_evTG27", _evTG27}, {"_evTG28", _evTG28},
        {"_evTG29", _evTG29}, {"_evT3", _evT3}, {"_evT4", _evT4},
    };
    // Calvo's own entries are appended after the shell's, so the list handed to RegisterCallbacks
    // holds the shell's entries first.
    t.insert(t.end(), own.begin(), own.end());
    RegisterCallbacks(t);
}

void CalvoResetRun() {
    ConfPanelReset();
    ConfOcalReset();
    // With _vgICcode at 0 no point switch is current. switchOfCode finds no entry for 0, so
    // _fn_Input_x_Calibration and _evT3 do nothing until a point switch commits its code.
    _vgICcode = 0;
}
