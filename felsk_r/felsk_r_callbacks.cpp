// The callbacks Felsk_R's panel file binds by name.
#include "common_adapter.h"
#include "felsk_r.h"
#include "progshell.h"
#include "userint.h"

namespace {
// Panel callbacks carry no control argument, so this wrapper drops it and lets _evG03 sit in the
// same table as the control callbacks.
int evG03Entry(int panel, int, int event, void* data, int e1, int e2) {
    return _evG03(panel, event, data, e1, e2);
}
}  // namespace

void FelskRRegisterCallbacks() {
    // The five names passed here are exactly the menu callbacks that the list below binds to
    // Felsk_R's own handlers.
    std::vector<CallbackEntry> t = ShellCallbackEntries({"_evM11", "_evM21", "_evM22", "_evM23", "_evM31"});
    const std::vector<CallbackEntry> own = {
        {"_evG03", evG03Entry},
        {"_evT88", _evT88},
        {"_evM11", _evM11},
        {"_evM21", _evM21},
        {"_evM22", _evM22},
        {"_evM23", _evM23},
        {"_evM31", _evM31},
        {"_evM41", _evM41},
        {"_evInfoFolder", _evInfoFolder},
        {"_evInfoThis", _evInfoThis},
        {"_ev03Read", _ev03Read},
        {"_ev03Write", _ev03Write},
        {"_evtgtNOP", _evtgtNOP},
        {"_evTB56", _evTB56},
        {"_evTB57", _evTB57},
        {"_evT3", _evT3},
        {"_ev02MS", _ev02MS},
        {"_ev03_T1", _ev03_T1},
        {"_ev03OC11RB", _ev03OC11RB},
        {"_ev03OC12RB", _ev03OC12RB},
        {"_ev03OC13RB", _ev03OC13RB},
        {"_ev03OC11NS", _ev03OC11NS},
        {"_ev03OC12NS", _ev03OC12NS},
        {"_evT2", _evT2},
        {"_ev03err", _ev03err},
        {"_ev03dir", _ev03dir},
        {"_evIRng", _evIRng},
        {"_ev03_1_OSu", _ev03_1_OSu},
        {"_TEST", _TEST},
        {"_ev101TM", _ev101TM},
        {"_ev201TM", _ev201TM},
        {"_ev203PIC", _ev203PIC},
        {"_evTB10", _evTB10},
        {"_ev301TM", _ev301TM},
        {"_evTB40", _evTB40},
        {"_ev401TM", _ev401TM},
        {"_ev411TM", _ev411TM},
        {"_ev501TM", _ev501TM},
    };
    // The shell entries come first and Felsk_R's own entries follow, so both sets go to
    // RegisterCallbacks as one table in one call.
    t.insert(t.end(), own.begin(), own.end());
    RegisterCallbacks(t);
}
