/*
 * Steps a module's current outputs through their calibration points. A radio button maps to a code
 * made of the page's base plus the point's selection. ConfOcalStep writes that point's command to
 * the command register and, for a trim point, arms the timer; every tick then writes _vgOCcount to
 * the point's count register. The count comes from the point's count field and is held in
 * _vgOCcount, which the hot keys and the typed-value commit update and ConfOcalSync copies to the
 * field on both pages. _vgOCcode changes only after the command write succeeded, so ticks follow
 * the point the module is at.
 */
#include "ocal.h"

#include <cstdio>

#include "Modbus.h"
#include "confshell.h"
#include "log.h"
#include "userint.h"

int _vgOCcode = 0;
int _vgOCcount = 0;

namespace {
int pageHandle(const OcalLiterals& l, int i) { return l.pages[i] ? *l.pages[i] : 0; }

// The point whose count field (panel, control) is; nullptr when none.
const OcalPoint* pointOfCountField(const OcalLiterals& l, int panel, int control) {
    // A field matches only when both the page handle and the control id agree, so the same id on
    // two pages resolves by the page that fired.
    for (int k = 0; k < l.pointCount; k++)
        for (int i = 0; i < 2; i++)
            if (l.pages[i] && l.points[k].count[i] && pageHandle(l, i) == panel &&
                l.points[k].count[i] == control)
                return &l.points[k];
    return nullptr;
}

void setTimer(const OcalLiterals& l, int on) {
    if (l.timer.panel) SetCtrlAttribute(*l.timer.panel, l.timer.control, ATTR_ENABLED, on);
}

void setRadios(const OcalLiterals& l, const OcalPoint& p, int value) {
    for (int i = 0; i < 2; i++)
        if (l.pages[i] && p.radio[i]) SetCtrlVal(pageHandle(l, i), p.radio[i], value);
}

// The field is read as a 64-bit value and clamped: a typed -5 becomes 0 and 40000 becomes 32767.
int readCount(int panel, int control) {
    long long v = 0;
    GetCtrlVal(panel, control, &v);
    return ConfOcalClamp(v);
}
}  // namespace

int ConfOcalClamp(long long count) {
    return count < 0 ? 0 : count > OCAL_COUNT_MAX ? OCAL_COUNT_MAX : static_cast<int>(count);
}

void ConfOcalReset() {
    _vgOCcode = 0;
    _vgOCcount = 0;
}

const OcalPoint* ConfOcalPoint(const OcalLiterals& l, int code) {
    // Only the last two digits choose the point, so codes 312 and 112 both find selection 12; a
    // code of 0 or below (no selection) gives nullptr.
    if (code <= 0) return nullptr;
    for (int k = 0; k < l.pointCount; k++)
        if (l.points[k].selection == code % 100) return &l.points[k];
    return nullptr;
}

int ConfOcalCodeOfRadio(const OcalLiterals& l, int panel, int control) {
    // Each page adds its own codeBase: selection 12 on the second page with base 300 yields 312. 0
    // means the control is none of the radio buttons.
    for (int k = 0; k < l.pointCount; k++)
        for (int i = 0; i < 2; i++)
            if (l.pages[i] && l.points[k].radio[i] && pageHandle(l, i) == panel &&
                l.points[k].radio[i] == control)
                return l.codeBase[i] + l.points[k].selection;
    return 0;
}

void ConfOcalClearRadios(const OcalLiterals& l, int output) {
    for (int k = 0; k < l.pointCount; k++)
        if (l.points[k].output == output) setRadios(l, l.points[k], 0);
}

void ConfOcalSync(const OcalLiterals& l) {
    const OcalPoint* p = ConfOcalPoint(l, _vgOCcode);
    // Nothing is written while no point is selected or _vgOCcode names no point.
    if (!p) return;
    for (int i = 0; i < 2; i++)
        if (l.pages[i] && p->count[i]) SetCtrlVal(pageHandle(l, i), p->count[i], _vgOCcount);
}

int ConfOcalStep(const OcalLiterals& l, int code, int panel, int control) {
    const OcalPoint* p = ConfOcalPoint(l, code);
    if (!p) return -1;
    // A point without a count register is Normal: it ends trimming instead of arming the timer.
    const bool normal = p->countRegister < 0;
    if (l.streamPerClick) {
        // With streamPerClick the trim log is closed and reopened for append at each click, so
        // each step's traffic follows the earlier steps in the same file.
        if (_pFg_CAo) std::fclose(_pFg_CAo);
        _pFg_CAo = LogStreamOpen("CALIBRATION_o.txt", "a");
    }
    LogPrintf(_pgLog, "%s", p->clickLog ? p->clickLog : "");
    LogPrintf(_pgLog, "\t\t check \"CALIBRATION_o.txt\" \n\n");
    // ConfStatus gets 0 for Normal and 8 for a trim point.
    ConfStatus(normal ? 0 : 8);
    LogPrintf(_pgLog, "%s", l.commandLog ? l.commandLog : "");
    // The command goes to the shared command register with the point's own function code, up to
    // three tries.
    int r = ConfTries(3, [&] {
        return _fn_Modbus_W(_vgID, p->function, l.commandRegister, p->command, _pgLog);
    });
    if (r < 0) {
        LogPrintf(_pgLog, "Modbus write Set Calibration Flag NG. \n\n");
        MessagePopup("", "Modbus write Set Calibration Flag fail");
        // The module stays at its point: so do the buttons and the timer.
        SetCtrlVal(panel, control, 0);
        // The radio buttons of the point in _vgOCcode are ticked again; with no selection, none
        // are.
        if (const OcalPoint* now = ConfOcalPoint(l, _vgOCcode)) setRadios(l, *now, 1);
        return -1;
    }
    // Only now does the selection change, after the module accepted the command.
    _vgOCcode = code;
    if (l.modbusButtons) l.modbusButtons(0);
    // Every point's count fields are dimmed; only the chosen trim point's fields are undimmed
    // below, so only its count can be edited.
    for (int k = 0; k < l.pointCount; k++)
        for (int i = 0; i < 2; i++)
            if (l.pages[i] && l.points[k].count[i])
                SetCtrlAttribute(pageHandle(l, i), l.points[k].count[i], ATTR_DIMMED, 1);
    // The radio buttons of the same output are cleared and undimmed before the chosen point's are
    // ticked; those of the other output are left as they are.
    ConfOcalClearRadios(l, p->output);
    for (int k = 0; k < l.pointCount; k++)
        if (l.points[k].output == p->output)
            for (int i = 0; i < 2; i++)
                if (l.pages[i] && l.points[k].radio[i])
                    SetCtrlAttribute(pageHandle(l, i), l.points[k].radio[i], ATTR_DIMMED, 0);
    setRadios(l, *p, 1);
    // Normal stops the timer and re-enables the traffic controls; a trim point leaves those
    // controls dimmed while the timer writes.
    if (normal) {
        setTimer(l, 0);
        if (l.modbusButtons) l.modbusButtons(1);
        if (l.streamPerClick && _pFg_CAo) {
            std::fclose(_pFg_CAo);
            _pFg_CAo = nullptr;
        }
        return 0;
    }
    for (int i = 0; i < 2; i++)
        if (l.pages[i] && p->count[i])
            SetCtrlAttribute(pageHandle(l, i), p->count[i], ATTR_DIMMED, 0);
    // The count is taken from the first page when the point has a field there, otherwise from the
    // second; ConfOcalSync then copies it to both pages.
    int first = l.pages[0] && p->count[0] ? 0 : 1;
    _vgOCcount = readCount(pageHandle(l, first), p->count[first]);
    ConfOcalSync(l);
    setTimer(l, 0);
    setTimer(l, 1);
    return 0;
}

int ConfOcalRadioCommit(const OcalLiterals& l, int panel, int control) {
    int code = ConfOcalCodeOfRadio(l, panel, control);
    // A control that is none of the radio buttons gives code 0, for which ConfOcalStep returns -1
    // without any write.
    int r = ConfOcalStep(l, code, panel, control);
    const OcalPoint* p = ConfOcalPoint(l, code);
    int focus = control;
    // Focus moves to the chosen point's count field on the page that fired; for Normal, which has
    // no count field, it stays on the radio button.
    if (p)
        for (int i = 0; i < 2; i++)
            if (l.pages[i] && pageHandle(l, i) == panel && p->count[i]) focus = p->count[i];
    SetActiveCtrl(panel, focus);
    return r;
}

int ConfOcalTick(const OcalLiterals& l, int event) {
    if (event != EVENT_TIMER_TICK) return 0;
    const OcalPoint* p = ConfOcalPoint(l, _vgOCcode);
    // Ticks with no selection or at Normal write nothing.
    if (!p || p->countRegister < 0) return 0;
    // One try with function 5; the write's result is not used, and its traffic goes to the trim
    // stream _pFg_CAo.
    _fn_Modbus_W(_vgID, 5, static_cast<unsigned short>(p->countRegister),
                 static_cast<short>(ConfOcalClamp(_vgOCcount)), _pFg_CAo);
    return 0;
}

void ConfOcalHotKey(const OcalLiterals& l, int panel, int control, int keyCode) {
    if (keyCode != KEY_LEFT && keyCode != KEY_RIGHT) return;
    int count = readCount(panel, control);
    // Right adds 16 and left subtracts 16, saturating at the ends: 100 becomes 116 or 84, 32760
    // right gives 32767, and 10 left gives 0.
    if (keyCode == KEY_RIGHT)
        count = count < OCAL_COUNT_MAX - OCAL_STEP ? count + OCAL_STEP : OCAL_COUNT_MAX;
    else
        count = count > OCAL_STEP ? count - OCAL_STEP : 0;
    const OcalPoint* p = pointOfCountField(l, panel, control);
    // Only a field of the point the module is at changes _vgOCcount, and the new count then
    // appears on both pages.
    if (p && p == ConfOcalPoint(l, _vgOCcode)) {
        _vgOCcount = count;
        ConfOcalSync(l);
    } else {
        // A field of a point the module is not at keeps its count to itself.
        SetCtrlVal(panel, control, count);
    }
}

int ConfOcalLimit(const OcalLiterals& l, int panel, int control) {
    long long typed = 0;
    GetCtrlVal(panel, control, &typed);
    // A typed 40000 is shown back as 32767; _fn_OOR_other then checks the clamped count against
    // 0..32767, and its result is returned.
    int count = ConfOcalClamp(typed);
    if (count != typed) SetCtrlVal(panel, control, count);
    int r = _fn_OOR_other(panel, control, count, 0, OCAL_COUNT_MAX);
    const OcalPoint* p = pointOfCountField(l, panel, control);
    // As with the hot keys, only the current point's field feeds _vgOCcount.
    if (p && p == ConfOcalPoint(l, _vgOCcode)) {
        _vgOCcount = count;
        ConfOcalSync(l);
    }
    return r;
}
