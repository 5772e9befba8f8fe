#include "channels.h"

#include "confshell.h"
#include "userint.h"

const ChannelFieldIds& ConfChannelIds(const TwoChannelFields& t) {
    return t.channel[_gvCH == 1 ? 0 : 1];
}

void ConfChannelHHCC(const TwoChannelFields& t, int ChannelFieldIds::*which, int* panel, int* control) {
    *panel = *t.page;
    if (_gvCH == 1 || _gvCH == 2) *control = t.channel[_gvCH - 1].*which;
}

void ConfChannelTypeHHCC(const TwoChannelFields& t, int* panel, int* control) {
    ConfChannelHHCC(t, &ChannelFieldIds::type, panel, control);
}

int ConfChannelType(const TwoChannelFields& t) {
    int panel = 0, control = ConfChannelIds(t).type;
    ConfChannelTypeHHCC(t, &panel, &control);
    return ConfGetInt(panel, control);
}

void ConfChannelIRngInit(const TwoChannelFields& t, IRng_Field* f) {
    RangeInit(f, *t.page, ConfChannelIds(t).range);
}

void ConfChannelOSInit(const TwoChannelFields& t, OS_Field* f) {
    const ChannelFieldIds& c = ConfChannelIds(t);
    OSInit(f, *t.page, c.osUser, c.osRated, c.osText);
}

void ConfChannelUSInit(const TwoChannelFields& t, int pictures[3]) {
    for (int i = 0; i < 3; i++) pictures[i] = ConfChannelIds(t).unitPictures[i];
}

void ConfChannelUSChange(const TwoChannelFields& t, int source) {
    int pictures[3];
    ConfChannelUSInit(t, pictures);
    for (int p : pictures) CopyPicture(*t.page, source, *t.page, p);
}

int ConfChannelOffsetEvent(int channel, int event, int (*oor)(), int (*help)(int event, const char* topic)) {
    _gvCH = channel;
    if (event == EVENT_COMMIT) oor();
    help(event, "231_offset_correction.htm");
    return 0;
}
