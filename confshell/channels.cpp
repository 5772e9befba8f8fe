/*
 * Maps a channel number to its row of control ids in a TwoChannelFields table. It passes those
 * ids, with the configuration page *t.page, on to the shared field operations, the picture copy
 * and the control reads. Only channel 1 selects row 0.
 */
#include "channels.h"

#include "confshell.h"
#include "userint.h"

const ChannelFieldIds& ConfChannelIds(const TwoChannelFields& t, int channel) {
    // Channel 1 selects row 0. Any other number, such as 0, 2 or 7, selects row 1.
    return t.channel[channel == 1 ? 0 : 1];
}

void ConfChannelHHCC(const TwoChannelFields& t, int channel, int ChannelFieldIds::*which, int* panel,
                     int* control) {
    *panel = *t.page;
    // A member pointer picks the field, for example &ChannelFieldIds::type. For channel 3 the
    // panel is still set but the control is left alone.
    if (channel == 1 || channel == 2) *control = t.channel[channel - 1].*which;
}

void ConfChannelTypeHHCC(const TwoChannelFields& t, int channel, int* panel, int* control) {
    ConfChannelHHCC(t, channel, &ChannelFieldIds::type, panel, control);
}

int ConfChannelType(const TwoChannelFields& t, int channel) {
    // The control is preset from ConfChannelIds, so a channel outside 1..2 still reads row 1's
    // type ring.
    int panel = 0, control = ConfChannelIds(t, channel).type;
    ConfChannelTypeHHCC(t, channel, &panel, &control);
    return ConfGetInt(panel, control);
}

void ConfChannelIRngInit(const TwoChannelFields& t, int channel, IRng_Field* f) {
    RangeInit(f, *t.page, ConfChannelIds(t, channel).range);
}

void ConfChannelOSInit(const TwoChannelFields& t, int channel, OS_Field* f) {
    const ChannelFieldIds& c = ConfChannelIds(t, channel);
    OSInit(f, *t.page, c.osUser, c.osRated, c.osText);
}

void ConfChannelUSInit(const TwoChannelFields& t, int channel, int pictures[3]) {
    for (int i = 0; i < 3; i++) pictures[i] = ConfChannelIds(t, channel).unitPictures[i];
}

void ConfChannelUSChange(const TwoChannelFields& t, int channel, int source) {
    int pictures[3];
    ConfChannelUSInit(t, channel, pictures);
    for (int p : pictures) CopyPicture(*t.page, source, *t.page, p);
}

int ConfChannelOffsetEvent(int channel, int event, int (*oor)(int channel),
                           int (*help)(int event, const char* topic)) {
    // The range check's result is ignored; the help call runs for every event.
    if (event == EVENT_COMMIT) oor(channel);
    help(event, "231_offset_correction.htm");
    return 0;
}
