// Felsk_M's panel file G02: nothing drawn over anything else but the
// program's own overlays, every text within its control, in all three
// languages.
#include "../felsk_m/felsk_m_fixture.h"
#include "layout_run.h"

namespace {

class FelskMLayout : public fm::FelskMTest {};

// Overlays Felsk_M makes on purpose.
const std::vector<layout::Allowed> kAllowed = {
    // "Open": the program shows the text when the measured value reads as
    // open and brings it or the value to the front (2 over 74 on the
    // configuration page, 74 over 73 on the calibration page).
    {0, {2}, {74}, "\"Open\" over the measured value, configuration page"},
    {1, {74}, {73}, "\"Open\" over the measured value, calibration page"},
    // What the unit means for the type: deg.C, deg.F, com+ and com- (16 ..
    // 19) lie stacked under the unit ring, with the panel's colour behind
    // them; the program brings the one that applies to the front.
    {0, {16, 17, 18, 19}, {16, 17, 18, 19}, "unit texts stacked in one place"},
    // The name of the selected type (54 .. 66) lies on its row of the type
    // list 46, shown by the program for the selected row only.
    {0, {54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66}, {46}, "selected type on its row of the list"},
};

TEST_F(FelskMLayout, NothingOverlapsAndEveryTextFits) {
    Start();
    layout::CheckProgram({"G02", &_vhgG02, &_vhgMenu, kAllowed, {}, nullptr});
}

}  // namespace
