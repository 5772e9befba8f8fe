// The input fields of the two-channel programs (Calvo, Dorvik): each channel
// has its own type ring, input range pair, offset and unit pictures on the
// configuration page. One table of control ids per channel; the program's
// named members fill their
// descriptor through these and call the shared operations of fields.h.
#pragma once
#include "fields.h"

struct ChannelFieldIds {
    int type;              // the type ring
    RangeIds range;        // input range: user low, user high, rated min, rated max, texts
    int osUser, osRated, osText;  // offset: user value, rated limit, range text
    int unitPictures[3];   // the unit pictures beside the range and offset fields
    int unit = 0;          // the unit ring (Dorvik's deg.C / deg.F); 0: none
};

struct TwoChannelFields {
    int* page;                   // &_vgP1
    ChannelFieldIds channel[2];  // channel 1, channel 2
};

// Every operation takes the channel it works on: 1 the first, any other
// value the second. None of them reads or sets _gvCH; the program's named
// helpers (_mf_32_IRng__init ...) pass the channel their callers selected.
//
// The ids of the channel.
const ChannelFieldIds& ConfChannelIds(const TwoChannelFields& t, int channel);
// One control of the channel (`which`, e.g. &ChannelFieldIds::unit): page and
// control when the channel is 1 or 2; for any other value the control is left
// as the caller passed it.
void ConfChannelHHCC(const TwoChannelFields& t, int channel, int ChannelFieldIds::*which, int* panel,
                     int* control);
// The type ring of the channel, as ConfChannelHHCC.
void ConfChannelTypeHHCC(const TwoChannelFields& t, int channel, int* panel, int* control);
// The type ring's value of the channel.
int ConfChannelType(const TwoChannelFields& t, int channel);
void ConfChannelIRngInit(const TwoChannelFields& t, int channel, IRng_Field* f);
void ConfChannelOSInit(const TwoChannelFields& t, int channel, OS_Field* f);
void ConfChannelUSInit(const TwoChannelFields& t, int channel, int pictures[3]);
// The picture of `source` into the three unit pictures of the channel.
void ConfChannelUSChange(const TwoChannelFields& t, int channel, int source);
// The offset field callback's work for a channel: the range check (`oor`,
// the program's check of that channel's offset) on commit, then the help
// topic of the offsets through the program's _fn_Help. Returns 0.
int ConfChannelOffsetEvent(int channel, int event, int (*oor)(int channel),
                           int (*help)(int event, const char* topic));
