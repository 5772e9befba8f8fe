// Dorvik's panel file G31: nothing drawn over anything else but the program's
// own overlays, every text within its control, in all three languages.
#include "../dorvik/dorvik_fixture.h"
#include "layout_run.h"

namespace {

class DorvikLayout : public dt::DorvikTest {};

// Overlays Dorvik makes on purpose.
const std::vector<layout::Allowed> kAllowed = {
    // "Open": the program shows the text of a measured value that reads as
    // open in place of the value and brings the one that applies to the
    // front (139/145 and 138/140 on the configuration page, 89/91 and 88/90
    // on the calibration page).
    {0, {145, 140}, {139, 138}, "\"Open\" over the measured values, configuration page"},
    {1, {91, 90}, {89, 88}, "\"Open\" over the measured values, calibration page"},
    // The unit symbols of a channel (deg.C, deg.F, com+, com-) lie stacked
    // beside its unit ring: the program brings the one of the chosen unit
    // and type to the front (channel 1: 21 .. 24, channel 2: 17 .. 20); each
    // has the panel's colour behind it, so the one in front hides the others.
    {0, {21, 22, 23, 24}, {21, 22, 23, 24}, "channel 1 unit symbols stacked in one place"},
    {0, {17, 18, 19, 20}, {17, 18, 19, 20}, "channel 2 unit symbols stacked in one place"},
};

TEST_F(DorvikLayout, NothingOverlapsAndEveryTextFits) {
    StartDorvik(Module());
    layout::CheckProgram({"G31", &_vhgG31, &_vhgMenu, kAllowed, {}, nullptr});
}

}  // namespace
