// Write To Device with one register the module leaves unanswered three
// times: the shared cases (../support/unanswered_write.h) on Felsk_R.
#include "felsk_r_fixture.h"
#include "../support/unanswered_write.h"

namespace {

class FelskRUnansweredWrite : public testsupport::UnansweredWriteTest<fr::FelskRTest> {
protected:
    void StartForWrite() override { StartProgramRead(Module(), "COM9\n0"); }
    int ScanStartItem() const override { return MENU_SCAN_START; }
};

TEST_P(FelskRUnansweredWrite, KeepsReadAndWriteDimmed) { RunCase(); }

INSTANTIATE_TEST_SUITE_P(Registers, FelskRUnansweredWrite,
                         ::testing::ValuesIn(testsupport::UnansweredWritesOf("Felsk_R")),
                         testsupport::UnansweredWriteName);

}  // namespace
