// The cover texts over the output direction and fault signal selectors:
// a text control that repeats the chosen position's text at that position's
// place, one per selector and channel.
#include "calvo.h"
#include "ctrlset.h"
#include "userint.h"

namespace {
struct CoverField {
    int selector[2];  // channel 1, channel 2
    int cover[2];
    const char* items[3];
    int offset[3][2];  // top, left offsets from the selector by item
    int count;
};
const CoverField kOpDir = {{P1_DIR1, P1_DIR2},
                           {P1_DIR1_COVER, P1_DIR2_COVER},
                           {"0/4mA~20mA", "20mA~0/4mA", nullptr},
                           {{22, 15}, {2, 15}, {0, 0}},
                           2};
const CoverField kErr = {{P1_ERR1, P1_ERR2},
                         {P1_ERR1_COVER, P1_ERR2_COVER},
                         {"Down Scale", "Up Scale", "Cut"},
                         {{-3, -67}, {17, -53}, {37, -29}},
                         3};

void init(const CoverField& f, CoverDesc* d) {
    int ch = _gvCH == 1 ? 0 : 1;
    d->panel = _vgP1;
    d->selector = f.selector[ch];
    d->cover = f.cover[ch];
}

// The item's text into the cover and the cover to its place. An item the
// selector cannot hold leaves the cover as it is.
void changeText(const CoverField& f, const CoverDesc& d, int item) {
    if (item >= 0 && item < f.count) ConfSetVal(d.panel, d.cover, f.items[item]);
}
void changePosition(const CoverField& f, const CoverDesc& d, int item) {
    if (item < 0 || item >= f.count) return;
    int top = 0, left = 0;
    _mf_32_OPDIR__Get_Top_Left(d.panel, d.selector, d.cover, &top, &left);
    ConfSetAttr(d.panel, d.cover, ATTR_TOP, top + f.offset[item][0]);
    ConfSetAttr(d.panel, d.cover, ATTR_LEFT, left + f.offset[item][1]);
}
void coverText(const CoverField& f) {
    CoverDesc d;
    init(f, &d);
    int item = ConfGetInt(d.panel, d.selector);
    changeText(f, d, item);
    changePosition(f, d, item);
}

CoverDesc descOf(const CoverField& f) {
    CoverDesc d;
    init(f, &d);
    return d;
}
int setLabel(const CoverField& f, const char* text) {
    CoverDesc d = descOf(f);
    return ConfSetAttr(d.panel, d.selector, ATTR_LABEL_TEXT, text) < 0 ? -1 : 0;
}
int setItem(const CoverField& f, int item, bool isSwitch) {
    CoverDesc d = descOf(f);
    ConfShowChoice(d.panel, d.selector, item, isSwitch);
    return 0;
}
int getItem(const CoverField& f) {
    CoverDesc d = descOf(f);
    return ConfGetInt(d.panel, d.selector);
}
}  // namespace

// The members of both fields, side by side; the descriptor is that of the
// channel _gvCH selects.
int _cf_32_OPDIR__init(CoverDesc* d) { return init(kOpDir, d), 0; }
int _cf_32_ERR__init(CoverDesc* d) { return init(kErr, d), 0; }
int _mf_32_OPDIR__Lang(const char* text) { return setLabel(kOpDir, text); }
int _mf_32_ERR__Lang(const char* text) { return setLabel(kErr, text); }
int _mf_32_OPDIR__SV(int item) { return setItem(kOpDir, item, true); }
int _mf_32_ERR__SV(int item) { return setItem(kErr, item, false); }
int _mf_32_OPDIR__GV() { return getItem(kOpDir); }
int _mf_32_ERR__GV() { return getItem(kErr); }
int _mf_32_OPDIR__Get_Top_Left(int panel, int selector, int, int* top, int* left) {
    GetCtrlAttribute(panel, selector, ATTR_TOP, top);
    GetCtrlAttribute(panel, selector, ATTR_LEFT, left);
    return 0;
}
int _mf_32_ERR__Get_Top_Left(int panel, int selector, int cover, int* top, int* left) {
    return _mf_32_OPDIR__Get_Top_Left(panel, selector, cover, top, left);
}
int _mf_32_OPDIR__Cover_change_text(int panel, int selector, int cover, int item) {
    return changeText(kOpDir, {panel, selector, cover}, item), 0;
}
int _mf_32_ERR__Cover_change_text(int panel, int selector, int cover, int item) {
    return changeText(kErr, {panel, selector, cover}, item), 0;
}
int _mf_32_OPDIR__Cover_change_position(int panel, int selector, int cover, int item) {
    return changePosition(kOpDir, {panel, selector, cover}, item), 0;
}
int _mf_32_ERR__Cover_change_position(int panel, int selector, int cover, int item) {
    return changePosition(kErr, {panel, selector, cover}, item), 0;
}
int _mf_32_OPDIR__Cover_Text() { return coverText(kOpDir), 0; }
int _mf_32_ERR__Cover_Text() { return coverText(kErr), 0; }

// ---- callbacks of both selectors ----------------------------------------------------------
namespace {
int onSelector(const CoverField& f, int panel, int control, int event, const char* topic) {
    _gvCH = control == f.selector[0] ? 1 : 2;
    if (event == EVENT_COMMIT) {
        ConfFieldChosen(panel, control);
        coverText(f);
    }
    _fn_Help(event, topic);
    return 0;
}
}  // namespace

int _ev32_dir(int panel, int control, int event, void*, int, int) {
    return onSelector(kOpDir, panel, control, event, "242_output_dir.htm");
}
int _ev32_err(int panel, int control, int event, void*, int, int) {
    return onSelector(kErr, panel, control, event, "243_fault.htm");
}
