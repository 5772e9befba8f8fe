// Calvo's panel file G32: nothing drawn over anything else but the program's
// own overlays, every text within its control, in all three languages.
#include "../calvo/calvo_fixture.h"
#include "layout_run.h"

namespace {

class CalvoLayout : public cv::CalvoTest {};

// Overlays Calvo makes on purpose.
const std::vector<layout::Allowed> kAllowed = {
    // The cover texts: after each read and each choice the program writes the
    // chosen item's text into the cover and moves it onto that item's place
    // beside the fault ring (channel 1: ring 4, cover 5, item texts 940..942;
    // channel 2: ring 2, cover 3, item texts 920..922), and onto the chosen
    // position's text of the upright direction switch (8 with cover 9, 6
    // with cover 7). The cover has the panel's colour behind its text.
    {0, {5}, {4, 940, 941, 942}, "channel 1 fault cover over its ring's item texts"},
    {0, {3}, {2, 920, 921, 922}, "channel 2 fault cover over its ring's item texts"},
    {0, {9}, {8}, "channel 1 direction cover over its switch"},
    {0, {7}, {6}, "channel 2 direction cover over its switch"},
    // "Open": the program shows the text of a measured value that reads as
    // open in place of the value and brings the one that applies to the
    // front (PV1 28/30, PV2 33/29, PV3 31/27 on the configuration page; 4/6,
    // 9/5, 7/3 on the calibration page).
    {0, {30, 29, 27}, {28, 33, 31}, "\"Open\" over the measured values, configuration page"},
    {1, {6, 5, 3}, {4, 9, 7}, "\"Open\" over the measured values, calibration page"},
};

TEST_F(CalvoLayout, NothingOverlapsAndEveryTextFits) {
    StartCalvo(Module());
    layout::CheckProgram({"G32", &_vhgG32, &_vhgMenu, kAllowed, {}, nullptr});
}

}  // namespace
