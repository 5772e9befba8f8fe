// Write To Device with one register the module leaves unanswered three
// times: the shared cases (../support/unanswered_write.h) on Felsk_M.
#include "felsk_m_fixture.h"
#include "../support/unanswered_write.h"

namespace {

class FelskMUnansweredWrite : public testsupport::UnansweredWriteTest<fm::FelskMTest> {
protected:
    void StartForWrite() override { StartProgramRead(Module(), "COM9\n0"); }
    int ScanStartItem() const override { return MENU_SCAN_START; }
};

TEST_P(FelskMUnansweredWrite, KeepsReadAndWriteDimmed) { RunCase(); }

INSTANTIATE_TEST_SUITE_P(Registers, FelskMUnansweredWrite,
                         ::testing::ValuesIn(testsupport::UnansweredWritesOf("Felsk_M")),
                         testsupport::UnansweredWriteName);

}  // namespace
