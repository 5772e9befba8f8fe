// Brenta's panel file G20: nothing drawn over anything else but the program's
// own overlays, every text within its control, in all three languages.
#include "../brenta2/brenta2_fixture.h"
#include "layout_run.h"

namespace {

class BrentaLayout : public b2::Brenta2Test {};

// Overlays Brenta makes on purpose.
const std::vector<layout::Allowed> kAllowed = {
    // "Open": the program shows the text of a measured value that reads as
    // open in place of the value and brings the one that applies to the
    // front (PV1 20/22, PV2 10/21, PV3 8/19 on the configuration page; 2/4,
    // 3/6, 5/7 on the calibration page).
    {0, {22, 21, 19}, {20, 10, 8}, "\"Open\" over the measured values, configuration page"},
    {1, {4, 6, 7}, {2, 3, 5}, "\"Open\" over the measured values, calibration page"},
    // The unit symbols deg.C, deg.F, com+ and com- lie stacked on the face of
    // the unit ring 46: the program brings the one of the chosen unit and
    // type to the front; a click goes through to the ring.
    {0, {81, 82, 83, 84}, {46, 81, 82, 83, 84}, "unit symbols stacked on the unit ring"},
    // The name of the selected type (97 .. 109) lies on its row of the type
    // list 44, shown by the program for the selected row only.
    {0, {97, 98, 99, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109}, {44}, "selected type on its row of the list"},
};

TEST_F(BrentaLayout, NothingOverlapsAndEveryTextFits) {
    Start();
    layout::CheckProgram({"G20", &_vhgG20, &_vhgMenu20, kAllowed, {}, nullptr});
}

}  // namespace
