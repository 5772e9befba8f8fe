// Write To Device with one register the module leaves unanswered three
// times: the shared cases (../support/unanswered_write.h) on Dorvik.
#include "dorvik_fixture.h"
#include "../support/unanswered_write.h"

namespace {

class DorvikUnansweredWrite : public testsupport::UnansweredWriteTest<dt::DorvikTest> {
protected:
    void StartForWrite() override { StartProgramRead(Module(), "COM9\n2"); }
    int ScanStartItem() const override { return MENU_SCAN_START; }
};

TEST_P(DorvikUnansweredWrite, KeepsReadAndWriteDimmed) { RunCase(); }

INSTANTIATE_TEST_SUITE_P(Registers, DorvikUnansweredWrite,
                         ::testing::ValuesIn(testsupport::UnansweredWritesOf("Dorvik")),
                         testsupport::UnansweredWriteName);

}  // namespace
