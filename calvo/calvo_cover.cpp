// The cover texts over the output direction and fault signal selectors:
// a text control that repeats the chosen position's text at that position's
// place, one per selector and channel.
#include "calvo.h"
#include "calvo2.h"
#include "ctrlset.h"
#include "userint.h"

namespace {
struct CoverField {
    int selector[2];  // channel 1, channel 2
    int cover[2];
    const char* items[3];
    int offset[3][2];    // top, left offsets from the selector by item
    int itemText[2][3];  // or: the item's text on the panel, where the cover goes (0: none)
    int count;
};
const CoverField kOpDir = {.selector = {P1_DIR1, P1_DIR2},
                           .cover = {P1_DIR1_COVER, P1_DIR2_COVER},
                           .items = {"0/4mA~20mA", "20mA~0/4mA", nullptr},
                           .offset = {{22, 15}, {2, 15}, {0, 0}},
                           .itemText = {},
                           .count = 2};
const CoverField kErr = {
    .selector = {P1_ERR1, P1_ERR2},
    .cover = {P1_ERR1_COVER, P1_ERR2_COVER},
    .items = {"Down Scale", "Up Scale", "Cut"},
    .offset = {},
    .itemText = {{P1_ERR1_ITEM0, P1_ERR1_ITEM1, P1_ERR1_ITEM2}, {P1_ERR2_ITEM0, P1_ERR2_ITEM1, P1_ERR2_ITEM2}},
    .count = 3};

void init(const CoverField& f, int channel, CoverDesc* d) {
    const int i = channel == 1 ? 0 : 1;
    d->panel = _vgP1;
    d->selector = f.selector[i];
    d->cover = f.cover[i];
}

// The item's text into the cover and the cover to its place. An item the
// selector cannot hold leaves the cover as it is.
void changeText(const CoverField& f, const CoverDesc& d, int item) {
    if (item >= 0 && item < f.count) ConfSetVal(d.panel, d.cover, f.items[item]);
}
void changePosition(const CoverField& f, const CoverDesc& d, int item) {
    if (item < 0 || item >= f.count) return;
    int top = 0, left = 0;
    const int text = f.itemText[d.selector == f.selector[0] ? 0 : 1][item];
    if (text) {
        // The item's text stands where the panel file puts the cover.
        GetCtrlAttribute(d.panel, text, ATTR_TOP, &top);
        GetCtrlAttribute(d.panel, text, ATTR_LEFT, &left);
        ConfSetAttr(d.panel, d.cover, ATTR_TOP, top);
        ConfSetAttr(d.panel, d.cover, ATTR_LEFT, left);
        return;
    }
    _mf_32_OPDIR__Get_Top_Left(d.panel, d.selector, d.cover, &top, &left);
    ConfSetAttr(d.panel, d.cover, ATTR_TOP, top + f.offset[item][0]);
    ConfSetAttr(d.panel, d.cover, ATTR_LEFT, left + f.offset[item][1]);
}
void coverText(const CoverField& f, int channel) {
    CoverDesc d;
    init(f, channel, &d);
    int item = ConfGetInt(d.panel, d.selector);
    changeText(f, d, item);
    changePosition(f, d, item);
}

CoverDesc descOf(const CoverField& f, int channel) {
    CoverDesc d;
    init(f, channel, &d);
    return d;
}
int setLabel(const CoverField& f, int channel, const char* text) {
    CoverDesc d = descOf(f, channel);
    return ConfSetAttr(d.panel, d.selector, ATTR_LABEL_TEXT, text) < 0 ? -1 : 0;
}
void setItem(const CoverField& f, int channel, int item, bool isSwitch) {
    CoverDesc d = descOf(f, channel);
    ConfShowChoice(d.panel, d.selector, item, isSwitch);
}
int getItem(const CoverField& f, int channel) {
    CoverDesc d = descOf(f, channel);
    return ConfGetInt(d.panel, d.selector);
}
}  // namespace

// The members of both fields, side by side, for the channel given.
void CalvoDirLang(int ch, const char* text) { setLabel(kOpDir, ch, text); }
void CalvoErrLang(int ch, const char* text) { setLabel(kErr, ch, text); }
void CalvoDirSet(int ch, int item) {
    setItem(kOpDir, ch, item, true);
    coverText(kOpDir, ch);
}
void CalvoErrSet(int ch, int item) {
    setItem(kErr, ch, item, false);
    coverText(kErr, ch);
}
int CalvoDirGet(int ch) { return getItem(kOpDir, ch); }
int CalvoErrGet(int ch) { return getItem(kErr, ch); }

// The named members: the descriptor is that of the channel _gvCH selects.
int _cf_32_OPDIR__init(CoverDesc* d) { return init(kOpDir, _gvCH, d), 0; }
int _cf_32_ERR__init(CoverDesc* d) { return init(kErr, _gvCH, d), 0; }
int _mf_32_OPDIR__Lang(const char* text) { return setLabel(kOpDir, _gvCH, text); }
int _mf_32_ERR__Lang(const char* text) { return setLabel(kErr, _gvCH, text); }
int _mf_32_OPDIR__SV(int item) { return setItem(kOpDir, _gvCH, item, true), 0; }
int _mf_32_ERR__SV(int item) { return setItem(kErr, _gvCH, item, false), 0; }
int _mf_32_OPDIR__GV() { return getItem(kOpDir, _gvCH); }
int _mf_32_ERR__GV() { return getItem(kErr, _gvCH); }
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
int _mf_32_OPDIR__Cover_Text() { return coverText(kOpDir, _gvCH), 0; }
int _mf_32_ERR__Cover_Text() { return coverText(kErr, _gvCH), 0; }

// ---- callbacks of both selectors ----------------------------------------------------------
namespace {
int onSelector(const CoverField& f, int panel, int control, int event, const char* topic) {
    const int channel = control == f.selector[0] ? 1 : 2;
    _gvCH = channel;  // the selector callbacks select their channel on every event
    if (event == EVENT_COMMIT) {
        ConfFieldChosen(panel, control);
        coverText(f, channel);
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
