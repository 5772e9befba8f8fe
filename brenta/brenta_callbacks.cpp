// Brenta's parameter callbacks and the callback table its panel file binds.
#include <iterator>
#include <vector>

#include "brenta.h"
#include "brenta2.h"
#include "common_adapter.h"
#include "progshell.h"
#include "userint.h"

// ---- parameter callbacks -----------------------------------------------------------------
int _ev0203N(int panel, int control, int event, void*, int eventData1, int) {
    // Runs on every event, ahead of the commit handling, with the event and its first data value;
    // every parameter callback below opens the same way.
    _fn_Tab_Next_Ctrl(event, eventData1, panel, control);
    if (event == EVENT_COMMIT)
        _fn_OOR_other(_vgP1, P1_ID, ConfGetInt(_vgP1, P1_ID), 1, 255);
    // The help call is made for every event; _fn_Help gets the event and is given no topic filter
    // here.
    _fn_Help(event, "213_id_baud.htm");
    return 0;
}

int _ev20Type(int panel, int control, int event, void*, int eventData1, int) {
    _fn_Tab_Next_Ctrl(event, eventData1, panel, control);
    // A committed type marks the field chosen, then refreshes what depends on the type alone, then
    // what depends on type and unit together.
    if (event == EVENT_COMMIT) {
        ConfFieldChosen(_vgP1, P1_TYPE);
        _fn_Affected_by_Type_only();
        _fn_Affected_by_Type_Unit();
    } else if (event == EVENT_KEYPRESS) {
        // A key can set the type directly: a negative code means the key names no type, so the
        // value is left alone. The dependent controls are refreshed either way.
        int code = InputTypeOfKey(eventData1);
        if (code >= 0) {
            _mf_20_Type__SV(code);
            ConfFieldChosen(_vgP1, P1_TYPE);
        }
        _fn_Affected_by_Type_only();
        _fn_Affected_by_Type_Unit();
    }
    _fn_Help(event, "221_type.htm");
    return 0;
}

int _ev20Unit(int panel, int control, int event, void*, int eventData1, int) {
    _fn_Tab_Next_Ctrl(event, eventData1, panel, control);
    // A unit change refreshes only the controls that depend on type and unit; the type-only ones
    // do not depend on the unit.
    if (event == EVENT_COMMIT) {
        ConfFieldChosen(_vgP1, P1_UNIT);
        _fn_Affected_by_Type_Unit();
    }
    _fn_Help(event, "222_unit.htm");
    return 0;
}

int _ev05_103R(int panel, int control, int event, void*, int eventData1, int) {
    _fn_Tab_Next_Ctrl(event, eventData1, panel, control);
    if (event == EVENT_COMMIT) {
        ConfFieldChosen(_vgP1, P1_MODE);
        // After the output-1 mode is marked chosen, the controls that depend on that mode are
        // updated from it.
        _ff_20_OP1Mode__PVS_Mode();
    }
    _fn_Help(event, "244_output_function.htm");
    // Two help topics for the same event: the output-function page, then its Output-1 Mode anchor.
    // _evSQRT and the _evwtSQRT caption use the same pair.
    _fn_Help(event, "244_output_function.htm#Output-1_Mode");
    return 0;
}

int _evSQRT(int panel, int control, int event, void*, int eventData1, int) {
    _fn_Tab_Next_Ctrl(event, eventData1, panel, control);
    if (event == EVENT_COMMIT) {
        ConfFieldChosen(_vgP1, P1_SQRT);
        // Turning square root on or off recomputes the rated output range first, then toggles the
        // formula shown for it.
        _ff_20_ORng__rat_MRoR();
        _ff_20_Formula__Toggle_SQRT();
    }
    _fn_Help(event, "244_output_function.htm");
    _fn_Help(event, "244_output_function.htm#Output-1_Mode");
    return 0;
}

int _ev0503RS(int panel, int control, int event, void*, int eventData1, int) {
    _fn_Tab_Next_Ctrl(event, eventData1, panel, control);
    if (event == EVENT_COMMIT) {
        ConfFieldChosen(_vgP1, P1_FAULT);
        // The fault setting just committed is read back and passed on as the index of the choice
        // to highlight.
        _fn_Highlight_Active_ERR(ConfGetInt(_vgP1, P1_FAULT));
    }
    _fn_Help(event, "243_fault.htm");
    return 0;
}

int _ev0504SW(int panel, int control, int event, void*, int eventData1, int) {
    _fn_Tab_Next_Ctrl(event, eventData1, panel, control);
    if (event == EVENT_COMMIT) {
        ConfFieldChosen(_vgP1, P1_DIR);
        // The same for the output direction: its committed value selects what is highlighted.
        _fn_Highlight_Active_DIR(ConfGetInt(_vgP1, P1_DIR));
    }
    _fn_Help(event, "242_output_dir.htm");
    return 0;
}

int _ev0204R(int panel, int control, int event, void*, int eventData1, int) {
    _fn_Tab_Next_Ctrl(event, eventData1, panel, control);
    // Baud and filter commits only mark the field chosen; any baud-rate follow-up happens on the
    // write road (BrentaFollowBaud), not here.
    if (event == EVENT_COMMIT) ConfFieldChosen(_vgP1, P1_BAUD);
    _fn_Help(event, "213_id_baud.htm");
    return 0;
}

int _ev0303R(int panel, int control, int event, void*, int eventData1, int) {
    _fn_Tab_Next_Ctrl(event, eventData1, panel, control);
    if (event == EVENT_COMMIT) ConfFieldChosen(_vgP1, P1_FILTER);
    _fn_Help(event, "233_filter.htm");
    return 0;
}

// Captions and section heads that only open their help topic.
SHELL_HELP_ONLY(_ev0103S, "211_device_info.htm")
SHELL_HELP_ONLY(_evwtSQRT, "244_output_function.htm", "244_output_function.htm#Output-1_Mode")
SHELL_HELP_ONLY(_ev05_201TM, "241_output_calibration.htm")
SHELL_HELP_ONLY(_ev05_101TM, "244_output_function.htm")
SHELL_HELP_ONLY(_ev0401TM, "220_input.htm")
SHELL_HELP_ONLY(_ev0301TM, "230_measure.htm")
SHELL_HELP_ONLY(_ev0501TM, "240_output.htm")

// ---- the table --------------------------------------------------------------------------------
namespace {
// Adapter for the table: entries take a control argument, but _evG20 is a panel callback without
// one, so the control is dropped and the rest passed through.
int evG20Entry(int panel, int, int event, void* data, int e1, int e2) {
    return _evG20(panel, event, data, e1, e2);
}
// The program's own callbacks, by the names the panel file binds.
const CallbackEntry kOwn[] = {
    {"_evG20", evG20Entry},
    {"_evT88", _evT88},
    {"_evM11", _evM11},
    {"_evM21", _evM21},
    {"_evM22", _evM22},
    {"_evM23", _evM23},
    {"_evM41", _evM41},
    {"_evLogTG", _evLogTG},
    {"_evInfo", _evInfo},
    {"_evInfoThis", _evInfoThis},
    {"_ev20Read", _ev20Read},
    {"_ev20Write", _ev20Write},
    {"_evIRng", _evIRng},
    {"_ev20_1_OSu", _ev20_1_OSu},
    {"_ev20_2_OSu", _ev20_2_OSu},
    {"_evCoeff", _evCoeff},
    {"_evORng", _evORng},
    {"_ev0203N", _ev0203N},
    {"_ev20Type", _ev20Type},
    {"_ev20Unit", _ev20Unit},
    {"_ev05_103R", _ev05_103R},
    {"_evSQRT", _evSQRT},
    {"_ev0503RS", _ev0503RS},
    {"_ev0504SW", _ev0504SW},
    {"_ev0204R", _ev0204R},
    {"_ev0303R", _ev0303R},
    {"_ev0103S", _ev0103S},
    {"_evwtSQRT", _evwtSQRT},
    {"_ev05_201TM", _ev05_201TM},
    {"_ev05_101TM", _ev05_101TM},
    {"_ev0401TM", _ev0401TM},
    {"_ev0301TM", _ev0301TM},
    {"_ev0501TM", _ev0501TM},
    {"_evTEST", _evTEST},
    {"_ev324TG", _ev324TG},
    {"_ev20_T1", _ev20_T1},
    {"_evT2", _evT2},
    {"_evT3", _evT3},
    {"_ev05_203RB", _ev05_203RB},
    {"_ev05_204RB", _ev05_204RB},
    {"_ev05_205RB", _ev05_205RB},
    {"_ev05_303RB", _ev05_303RB},
    {"_ev05_304RB", _ev05_304RB},
    {"_ev05_305RB", _ev05_305RB},
    {"_ev2103RB", _ev2103RB},
    {"_ev2104RB", _ev2104RB},
    {"_ev2105RB", _ev2105RB},
    {"_ev2203RB", _ev2203RB},
    {"_ev2204RB", _ev2204RB},
    {"_ev2205RB", _ev2205RB},
    {"_ev05_206NS", _ev05_206NS},
    {"_ev05_207NS", _ev05_207NS},
    {"_ev05_306NS", _ev05_306NS},
    {"_ev05_307NS", _ev05_307NS},
    {"_ev2106NS", _ev2106NS},
    {"_ev2107NS", _ev2107NS},
    {"_ev2206NS", _ev2206NS},
    {"_ev2207NS", _ev2207NS},
    {"_evTG11", _evTG11},
    {"_evTG12", _evTG12},
    {"_evTG13", _evTG13},
    {"_evTG14", _evTG14},
    {"_evTG15", _evTG15},
    {"_evTG16", _evTG16},
    {"_evTG17", _evTG17},
    {"_evTG18", _evTG18},
    {"_evTG19", _evTG19},
    {"_evTG21", _evTG21},
    {"_evTG22", _evTG22},
    {"_evTG23", _evTG23},
    {"_evTG24", _evTG24},
    {"_evTG25", _evTG25},
    {"_evTG26", _evTG26},
    {"_evTG27", _evTG27},
    {"_evTG28", _evTG28},
    {"_evTG29", _evTG29},
};
}  // namespace

// The shell's shared entries come first, with kOwn appended after them. The four menu names given
// are ones kOwn supplies itself; _evM41 is not among them.
void BrentaRegisterCallbacks() {
    std::vector<CallbackEntry> t = ShellCallbackEntries({"_evM11", "_evM21", "_evM22", "_evM23"});
    t.insert(t.end(), std::begin(kOwn), std::end(kOwn));
    // Every name the panel file binds must be in this table under exactly that spelling, or that
    // control has no callback to find.
    RegisterCallbacks(t);
}
