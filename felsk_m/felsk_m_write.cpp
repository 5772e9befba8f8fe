// Write To Device: registers 0 to 6 from the panel, one request each.
#include "ctrlset.h"
#include "felsk_m.h"
#include "log.h"
#include "older.h"
#include "panel.h"
#include "userint.h"

namespace {
constexpr int kWritten = 7;  // registers 0 .. 6
const RegisterWriteLiterals kWrite = {
    .firstRegister = older::REG_TYPE,
    .function6Index = older::REG_FAULT,  // the fault signal
    .popupTitle = "ev02Write()",
    .sentFile = nullptr,
    .names = nullptr,
};
// The fields of registers 0, 1, 5 and 6 whose control may hold no module value.
struct Choice {
    int reg;
    int control;
};
const Choice kChoices[] = {{.reg = older::REG_TYPE, .control = P1_TYPE},
                           {.reg = older::REG_UNIT, .control = P1_UNIT},
                           {.reg = older::REG_DIRECTION, .control = P1_DIR},
                           {.reg = older::REG_FAULT, .control = P1_FAULT}};
}  // namespace

int _ev02Write(int panel, int control, int event, void*, int eventData1, int) {
    _fn_Tab_Next_Ctrl(event, eventData1, panel, control);
    int result = 0;
    if (event == EVENT_COMMIT) {
        LogPrintf(_pgLog, MARK_ACTION " user click button Write To Device \n");
        LogPrintf(_pgLog, "mG02.c :: ev02Write () \n\n");
        if (_fn_OOR_All() != 0) {
            // The red fields show why.
            result = -1;
        } else {
            _fnModbus_Button_Toggle_G02(0);
            ConfStatus(4);
            short words[kWritten] = {};
            bool skip[kWritten] = {};
            _fn_Collect_Data_G02(words, skip);
            if (_fn_Write_Parameters_G02(words, skip) < 0) {
                // The controls stay dimmed: the user scans again.
                result = -3;
            } else {
                _fn_FelskM_info__gen();
                ConfStatus(5);
                _fnModbus_Button_Toggle_G02(1);
                SetActiveCtrl(_vgP1, P1_WRITE);
            }
        }
    }
    _fn_Help(event, "212_read_write_device.htm");
    return result;
}

void _fn_Collect_Data_G02(short* words, bool* skip) {
    words[older::REG_TYPE] = static_cast<short>(_mf_02_Type__GV());
    words[older::REG_UNIT] = static_cast<short>(_mf_02_Unit__GV());
    _mf_02_IRng__usr_fr_GUI_to_FILE(&words[older::REG_RANGE_LO], &words[older::REG_RANGE_HI]);
    _mf_02_OS__usr_fr_GUI_to_FILE(&words[older::REG_OFFSET]);
    words[older::REG_DIRECTION] = static_cast<short>(ConfGetInt(_vgP1, P1_DIR));
    words[older::REG_FAULT] = static_cast<short>(ConfGetInt(_vgP1, P1_FAULT));
    // A selector that could not show the module's value keeps the module's
    // value: it is left out until the user chooses.
    if (skip)
        for (const Choice& c : kChoices) skip[c.reg] = ConfFieldUnshown(_vgP1, c.control);
    ConfWriteListing("mG02.c\t ev20Write button Write open this file\n", words, kWritten);
}

int _fn_Write_Parameters_G02(const short* words, const bool* skip) {
    return ConfWriteRegisters(kWrite, words, kWritten, skip);
}
