// Dorvik's panel file G31: nothing drawn over anything else but the program's
// own overlays, every text within its control, in all three languages, with
// a Dorvik module and with a Pellin module (whose type 11 and 12 texts the
// program sets itself, type 11's moved 2 pixels to the left).
#include <ostream>

#include "../dorvik/dorvik_fixture.h"
#include "layout_run.h"

namespace {

struct LayoutModel {
    const char* name;
    int model;
};
void PrintTo(const LayoutModel& m, std::ostream* os) { *os << m.name; }
const LayoutModel kLayoutModels[] = {{"Dorvik", 0x31}, {"Pellin", 0x3F}};

class DorvikLayout : public dt::DorvikTest, public ::testing::WithParamInterface<LayoutModel> {};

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

TEST_P(DorvikLayout, NothingOverlapsAndEveryTextFits) {
    StartDorvik(Module(GetParam().model));
    ASSERT_EQ(_vgPellin, GetParam().model == 0x3F ? 1 : 0);
    layout::CheckProgram({"G31", &_vhgG31, &_vhgMenu, kAllowed, {}, nullptr});
}

INSTANTIATE_TEST_SUITE_P(Models, DorvikLayout, ::testing::ValuesIn(kLayoutModels),
                         [](const ::testing::TestParamInfo<LayoutModel>& i) { return std::string(i.param.name); });

}  // namespace
