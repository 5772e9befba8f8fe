// The controls that start Modbus traffic: dimmed while measuring runs, while
// an output or an input calibration point is on and while a write runs, each
// road leaving usable only the controls it needs itself; all usable again
// once the road is over.
#include <cctype>
#include <functional>
#include <ostream>

#include "dorvik_fixture.h"
#include "../support/dimming.h"

using namespace dt;
using testsupport::PageCtrl;

namespace {

// On the configuration page Read From Device, Write To Device, the measuring
// toggle and the output-calibration radios (output 1: 0/4mA, 20mA, Normal;
// output 2 the same); on the calibration page the measuring toggle and the
// eighteen input-calibration toggles.
const std::vector<PageCtrl> kModbusControls = {
    {&_vgP1, 98}, {&_vgP1, 97}, {&_vgP1, 117}, {&_vgP1, 78}, {&_vgP1, 77}, {&_vgP1, 76}, {&_vgP1, 83},
    {&_vgP1, 80}, {&_vgP1, 79}, {&_vgP2, 70},  {&_vgP2, 68}, {&_vgP2, 69}, {&_vgP2, 71}, {&_vgP2, 72},
    {&_vgP2, 73}, {&_vgP2, 74}, {&_vgP2, 75},  {&_vgP2, 76}, {&_vgP2, 77}, {&_vgP2, 78}, {&_vgP2, 79},
    {&_vgP2, 80}, {&_vgP2, 81}, {&_vgP2, 82},  {&_vgP2, 83}, {&_vgP2, 84}, {&_vgP2, 85}, {&_vgP2, 86},
};
const std::vector<int*> kPages = {&_vgP1, &_vgP2};

// A road that starts with one click and runs on until another ends it; a
// write runs and ends within the one click of its button.
struct Road {
    const char* name;
    PageCtrl start;                 // switched on to start the road
    PageCtrl end;                   // switched to endValue to end it
    int endValue;
    std::vector<PageCtrl> usable;   // of the list, what stays usable while it runs
    bool write = false;
};
void PrintTo(const Road& r, std::ostream* os) { *os << r.name; }

const Road kRoads[] = {
    {"measuring from page 0", {&_vgP1, 117}, {&_vgP1, 117}, 0, {{&_vgP1, 117}, {&_vgP2, 70}}},
    {"measuring from page 1", {&_vgP2, 70}, {&_vgP2, 70}, 0, {{&_vgP1, 117}, {&_vgP2, 70}}},
    {"output 1 at 0/4 mA", {&_vgP1, 78}, {&_vgP1, 76}, 1, {{&_vgP1, 78}, {&_vgP1, 77}, {&_vgP1, 76}}},
    {"output 1 at 20 mA", {&_vgP1, 77}, {&_vgP1, 76}, 1, {{&_vgP1, 78}, {&_vgP1, 77}, {&_vgP1, 76}}},
    {"output 2 at 0/4 mA", {&_vgP1, 83}, {&_vgP1, 79}, 1, {{&_vgP1, 83}, {&_vgP1, 80}, {&_vgP1, 79}}},
    {"output 2 at 20 mA", {&_vgP1, 80}, {&_vgP1, 79}, 1, {{&_vgP1, 83}, {&_vgP1, 80}, {&_vgP1, 79}}},
    {"input point RTD CH1 LO", {&_vgP2, 68}, {&_vgP2, 68}, 0, {{&_vgP2, 68}}},
    {"input point I CH1 HI", {&_vgP2, 77}, {&_vgP2, 77}, 0, {{&_vgP2, 77}}},
    {"input point RTD CH2 LO", {&_vgP2, 78}, {&_vgP2, 78}, 0, {{&_vgP2, 78}}},
    {"input point T/C CH1 HI", {&_vgP2, 73}, {&_vgP2, 73}, 0, {{&_vgP2, 73}}},
    {"input point I CH2 HI", {&_vgP2, 86}, {&_vgP2, 86}, 0, {{&_vgP2, 86}}},
    {"write", {&_vgP1, 97}, {&_vgP1, 97}, 0, {}, true},
};

class DimmingTest : public DorvikTest, public ::testing::WithParamInterface<Road> {
protected:
    std::string Mismatch(const std::vector<int>& states, const std::vector<PageCtrl>& usable) {
        return testsupport::DimMismatch(kModbusControls, states, usable, kPages);
    }
    std::string AllUsableMismatch() {
        return Mismatch(testsupport::DimmedStates(kModbusControls), kModbusControls);
    }
};

TEST_P(DimmingTest, ModbusControlsWhileARoadRuns) {
    const Road& r = GetParam();
    StartDorvik(Module());
    EXPECT_EQ(AllUsableMismatch(), "") << "before";
    std::vector<std::vector<int>> during;
    if (r.write) {
        // The module answers the first register write late: the panels are
        // drawn meanwhile, with the status "Writing".
        sim->injectFault(SimFault{SimFaultKind::Delay, 1, 200});
        during = testsupport::DimmedDuring(kModbusControls, [&] { return Status() == "Writing"; },
                                           [&] { PressWrite(); });
        ASSERT_FALSE(during.empty()) << "the panels were not drawn while writing";
        EXPECT_EQ(Status(), "Write Success") << sim->dumpFrames();
    } else {
        Click(*r.start.page, r.start.control, 1);
        ASSERT_EQ(Int(r.start.control, *r.start.page), 1) << "the road did not start";
        during.push_back(testsupport::DimmedStates(kModbusControls));
    }
    for (const std::vector<int>& states : during) EXPECT_EQ(Mismatch(states, r.usable), "") << "while it runs";
    if (!r.write) Click(*r.end.page, r.end.control, r.endValue);
    EXPECT_EQ(AllUsableMismatch(), "") << "afterwards";
    EXPECT_EQ(UiTest_Popups().size(), 0u) << "no popup on the road";
}

INSTANTIATE_TEST_SUITE_P(Roads, DimmingTest, ::testing::ValuesIn(kRoads),
                         [](const ::testing::TestParamInfo<Road>& i) {
                             std::string n;
                             for (const char* c = i.param.name; *c; c++)
                                 n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return n;
                         });

}  // namespace
